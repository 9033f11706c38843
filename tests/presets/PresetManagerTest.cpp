/*
 * Drives a PresetManager built from an Init preset, one in-memory "Factory" pack and one on-disk
 * "User" folder, and checks the single list it exposes: Init first, then the factory presets, then
 * the user presets once the background scan ends. The fixture records the marker attribute of
 * every XML the presetLoaded signal emits, so each test compares that record with what it expects
 * to be loaded, skipped or refused. Scans run off the message thread; finishScan pumps the message
 * loop until no scan is pending. ThreadStall holds a scan mid-way for the tests of destruction and
 * of a save made during a scan.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "ThreadStall.h"
#include "presets/PresetManager.h"

#include <atomic>
#include <thread>

namespace orbo::presets
{
namespace
{
    const std::string initXml = "<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS/><SEQUENCE/></VINTOR>";

    std::string presetXml (const juce::String& marker)
    {
        return ("<VINTOR schemaVersion=\"1.2.0\" marker=\"" + marker + "\"><PARAMETERS/></VINTOR>").toStdString();
    }

    /** Factory texts live as long as the program, as the embedded ones do. */
    const std::vector<std::string>& factoryTexts()
    {
        // Each factory preset's marker is its own name, so loading it records that name.
        static const std::vector<std::string> texts { presetXml ("b"), presetXml ("H 1 Easy 4-4"), presetXml ("Absolutely"), presetXml ("Trap") };
        return texts;
    }

    // `which` indexes both arrays (0 "b", 1 "H 1 Easy 4-4", 2 "Absolutely", 3 "Trap"); for example
    // {3} gives a pack holding only "Trap". The entries point into the static texts, which outlive
    // every manager.
    InMemoryPresetPack makeFactoryPack (std::initializer_list<int> which)
    {
        static const char* names[] = { "b", "H 1 Easy 4-4", "Absolutely", "Trap" };
        InMemoryPresetPack pack { PresetKind::InMemory, "Factory", {} };

        for (auto i : which)
            pack.presets.emplace (names[i], InMemoryPreset { names[i], factoryTexts()[(size_t) i].data(), factoryTexts()[(size_t) i].size() });

        return pack;
    }

    struct PresetManagerFixture : ::testing::Test
    {
        // Without contents, the file's marker is its file name, so loading "Mine.xml" records
        // "Mine.xml".
        void writePreset (const juce::String& fileName, const juce::String& contents = {})
        {
            const auto file = userFolder.getChildFile (fileName);
            file.create();
            file.replaceWithText (contents.isEmpty() ? juce::String (presetXml (fileName)) : contents);
        }

        std::unique_ptr<PresetManager> makeManager (std::initializer_list<int> factory = { 0, 1, 2, 3 },
                                                    const juce::String& defaultName = "H 1 Easy 4-4")
        {
            // By default all four factory presets are included and "H 1 Easy 4-4" is the default
            // name; a scan of the user folder is already pending right after construction (see
            // DestroyingDuringAScanStopsTheScanner).
            auto manager = std::make_unique<PresetManager> (InitPreset { "Init", initXml.data(), initXml.size() },
                                                            std::vector<InMemoryPresetPack> { makeFactoryPack (factory) },
                                                            std::vector<PackFolder> { { "User", userFolder } },
                                                            defaultName);
            connection = manager->presetLoaded.connect ([this] (const juce::XmlElement& xml)
            {
                loadedMarkers.add (xml.getStringAttribute ("marker", "<none>"));
            });
            return manager;
        }

        static void finishScan (PresetManager& manager)
        {
            // A false result from runMessageLoopUntil fails the test here.
            ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! manager.getOnDiskPacks().isScanPending(); }));
        }

        /** Starts scans until one is held up mid-way. */
        static void holdUpAScan (PresetManager& manager, orbo::test::ThreadStall& stall)
        {
            manager.rescan();

            // hold() returning false means the scan ended before it could be held; it is then
            // allowed to finish and a new one is started, until one is caught mid-way.
            while (! stall.hold())
            {
                finishScan (manager);
                manager.rescan();
            }
        }

        static juce::StringArray listedNames (const PresetManager& manager)
        {
            juce::StringArray names;
            for (int i = 0; i < manager.getNumPresets(); ++i)
                names.add (FullyQualifiedPresetName::toString (*manager.getPresetName (i)));
            return names;
        }

        // The temporary file's path serves as the user folder; SetUp makes it a directory and
        // TearDown removes it.
        juce::TemporaryFile temporaryFolder;
        juce::File userFolder = temporaryFolder.getFile();
        juce::StringArray loadedMarkers;
        orbo::Connection connection;

        void SetUp() override { userFolder.createDirectory(); }
        void TearDown() override { userFolder.deleteRecursively(); }
    };
}

TEST_F (PresetManagerFixture, ListsInitThenFactoryInCodePointOrderThenUserPresetsAfterTheScan)
{
    // Hidden and mixed-case names are listed and ".XML" is accepted, while "notes.txt" and the
    // preset inside "sub" are not listed.
    writePreset ("B.xml");
    writePreset ("a.xml");
    writePreset ("A.xml");
    writePreset (".hidden.xml");
    writePreset ("notes.txt");
    writePreset ("Upper.XML");
    userFolder.getChildFile ("sub").createDirectory();
    userFolder.getChildFile ("sub/Nested.xml").replaceWithText (presetXml ("Nested"));

    auto manager = makeManager();
    // Factory order follows code points: capitals sort before lower case, so "b" comes last.
    const juce::StringArray inMemory { "InMemory//Init", "InMemory/Factory/Absolutely", "InMemory/Factory/H 1 Easy 4-4",
                                       "InMemory/Factory/Trap", "InMemory/Factory/b" };
    EXPECT_EQ (listedNames (*manager).joinIntoString (", "), inMemory.joinIntoString (", "));

    finishScan (*manager);

    auto expected = inMemory;
    // '.' sorts before letters, and "A", "B" and "Upper" come before "a".
    expected.addArray ({ "OnDisk/User/.hidden", "OnDisk/User/A", "OnDisk/User/B", "OnDisk/User/Upper", "OnDisk/User/a" });
    EXPECT_EQ (listedNames (*manager).joinIntoString (", "), expected.joinIntoString (", "));

    // Five in-memory entries take indices 0 to 4, then .hidden 5, A 6, B 7, Upper 8.
    EXPECT_EQ (manager->indexOf ({ PresetKind::OnDisk, "User", "Upper" }), 8);
    EXPECT_EQ (manager->indexOf ({ PresetKind::InMemory, "Factory", "Trap" }), 3);
    // The kind is part of the lookup, so a factory name under OnDisk is not found.
    EXPECT_EQ (manager->indexOf ({ PresetKind::OnDisk, "Factory", "Trap" }), std::nullopt);
    EXPECT_EQ (manager->getPresetName (-1), std::nullopt);
    EXPECT_EQ (manager->getPresetName (manager->getNumPresets()), std::nullopt);
}

TEST_F (PresetManagerFixture, StartsWithTheDefaultPresetAsCurrent)
{
    auto manager = makeManager();
    // The default becomes current without presetLoaded firing (checked below); index 2 is Init 0,
    // Absolutely 1, H 1 Easy 4-4 2.
    EXPECT_EQ (manager->presetManagerTree["currentlySelectedPreset"].toString(), "InMemory/Factory/H 1 Easy 4-4");
    EXPECT_EQ (manager->getCurrentPresetIndex(), 2);

    // An empty default name makes Init current.
    auto withoutDefault = makeManager ({ 0 }, {});
    EXPECT_EQ (withoutDefault->currentlySelectedPreset.get(), (FullyQualifiedPresetName { PresetKind::InMemory, {}, "Init" }));
    EXPECT_TRUE (loadedMarkers.isEmpty());
}

TEST_F (PresetManagerFixture, LoadingByIndexEmitsTheXmlAndMakesTheEntryCurrent)
{
    writePreset ("Mine.xml");
    auto manager = makeManager();
    finishScan (*manager);

    // Index 0 is Init, 3 is "Trap", and 5 is the first user preset, "Mine".
    manager->loadPresetAtIndex (0);
    manager->loadPresetAtIndex (3);
    manager->loadPresetAtIndex (5);
    EXPECT_EQ (loadedMarkers, juce::StringArray ({ "<none>", "Trap", "Mine.xml" }));
    EXPECT_EQ (manager->presetManagerTree["currentlySelectedPreset"].toString(), "OnDisk/User/Mine");

    // The same preset again is applied again.
    manager->loadPresetAtIndex (5);
    // Loading the current preset again still emits, giving a fourth load.
    EXPECT_EQ (loadedMarkers.size(), 4);
}

TEST_F (PresetManagerFixture, IndicesOutsideTheListChangeNothing)
{
    auto manager = makeManager();
    finishScan (*manager);

    // Below zero, exactly the count, and past it.
    for (auto index : { -1, -1000, manager->getNumPresets(), manager->getNumPresets() + 7 })
        manager->loadPresetAtIndex (index);

    EXPECT_TRUE (loadedMarkers.isEmpty());
    // The current preset stays the default, at index 2.
    EXPECT_EQ (manager->getCurrentPresetIndex(), 2);
}

TEST_F (PresetManagerFixture, APresetFileThatIsGoneBrokenOrNotAStateChangesNothing)
{
    // Broken does not parse, Other parses but is not a preset state, and Gone is deleted after the
    // scan, so it stays listed but cannot be read.
    writePreset ("Broken.xml", "<VINTOR><PARAMETERS></VINTOR>");
    writePreset ("Other.xml", "<SETTINGS uiScale=\"2.0\"/>");
    writePreset ("Gone.xml");
    auto manager = makeManager();
    finishScan (*manager);

    userFolder.getChildFile ("Gone.xml").deleteFile();
    manager->loadPresetAtIndex (*manager->indexOf ({ PresetKind::OnDisk, "User", "Broken" }));
    manager->loadPresetAtIndex (*manager->indexOf ({ PresetKind::OnDisk, "User", "Gone" }));
    manager->loadPresetAtIndex (*manager->indexOf ({ PresetKind::OnDisk, "User", "Other" }));

    EXPECT_TRUE (loadedMarkers.isEmpty());
    EXPECT_EQ (manager->presetManagerTree["currentlySelectedPreset"].toString(), "InMemory/Factory/H 1 Easy 4-4");
}

TEST_F (PresetManagerFixture, NextAndPreviousStopAtTheEndsOfTheList)
{
    // With no user files the list has entries 0 to 4.
    auto manager = makeManager();
    finishScan (*manager);

    // Index 4, "b", is the last entry, so next loads nothing; at Init (index 0), previous loads
    // nothing.
    manager->loadPresetAtIndex (4);
    manager->loadNextPreset();
    manager->loadPresetAtIndex (0);
    manager->loadPreviousPreset();
    EXPECT_EQ (loadedMarkers, juce::StringArray ({ "b", "<none>" }));

    // From Init, next goes to index 1 ("Absolutely") and previous comes back.
    manager->loadNextPreset();
    manager->loadPreviousPreset();
    EXPECT_EQ (loadedMarkers, juce::StringArray ({ "b", "<none>", "Absolutely", "<none>" }));
}

TEST_F (PresetManagerFixture, NextFromAPresetNotInTheListGoesToTheFirstAfterInit)
{
    auto manager = makeManager();
    // A name the list lacks: previous does nothing, and next loads index 1, the first entry after
    // Init.
    manager->currentlySelectedPreset = FullyQualifiedPresetName { PresetKind::OnDisk, "User", "Unknown" };

    manager->loadPreviousPreset();
    EXPECT_TRUE (loadedMarkers.isEmpty());

    manager->loadNextPreset();
    EXPECT_EQ (loadedMarkers, juce::StringArray ({ "Absolutely" }));
}

TEST_F (PresetManagerFixture, RandomNeverDrawsInitAndNeedsTwoEntries)
{
    // With only Init there is nothing to draw from, so no load.
    auto onlyInit = makeManager ({}, {});
    finishScan (*onlyInit);
    onlyInit->loadRandomPreset();
    EXPECT_TRUE (loadedMarkers.isEmpty());

    // With Init and "Trap", every draw must be index 1; each of the 20 draws loads, even when it
    // repeats the current preset.
    auto two = makeManager ({ 3 });
    finishScan (*two);
    for (int i = 0; i < 20; ++i)
        two->loadRandomPreset();
    EXPECT_EQ (loadedMarkers.size(), 20);
    EXPECT_EQ (loadedMarkers.indexOf ("<none>"), -1);
    EXPECT_EQ (two->getCurrentPresetIndex(), 1);
}

TEST_F (PresetManagerFixture, ARescanLoadsOnlyTheLastRequestedNameOnce)
{
    auto manager = makeManager();
    finishScan (*manager);

    // These files appear after the first scan, so only a rescan finds them.
    writePreset ("First.xml");
    writePreset ("Second.xml");
    // Only the last requested name, "Second", is loaded once the scan ends, and no slot stays
    // connected to presetPacksChanged.
    manager->rescanOnDiskPresets ({ PresetKind::OnDisk, "User", "First" });
    manager->rescanOnDiskPresets ({ PresetKind::OnDisk, "User", "Second" });
    finishScan (*manager);

    EXPECT_EQ (loadedMarkers, juce::StringArray ({ "Second.xml" }));
    EXPECT_EQ (manager->getOnDiskPacks().presetPacksChanged.getNumSlots(), 0u);

    // The next scan loads nothing more.
    manager->rescan();
    finishScan (*manager);
    EXPECT_EQ (loadedMarkers.size(), 1);
}

TEST_F (PresetManagerFixture, RescanningAfterADeletionDropsTheFileAndKeepsTheCurrentName)
{
    writePreset ("Mine.xml");
    auto manager = makeManager();
    finishScan (*manager);
    manager->loadPresetAtIndex (5);

    int changes = 0;
    auto changed = manager->getOnDiskPacks().presetPacksChanged.connect ([&] { ++changes; });

    userFolder.getChildFile ("Mine.xml").deleteFile();
    // Two rescans in a row lead to one change notification.
    manager->rescan();
    manager->rescan();
    finishScan (*manager);

    EXPECT_EQ (changes, 1);
    // Back to the five in-memory entries; the current name is kept but no longer has an index.
    EXPECT_EQ (manager->getNumPresets(), 5);
    EXPECT_EQ (manager->presetManagerTree["currentlySelectedPreset"].toString(), "OnDisk/User/Mine");
    EXPECT_EQ (manager->getCurrentPresetIndex(), std::nullopt);
}

TEST_F (PresetManagerFixture, AMissingFolderGivesAnEmptyUserPack)
{
    // With the folder missing, the scan still yields the User pack, only empty.
    userFolder.deleteRecursively();
    auto manager = makeManager();
    finishScan (*manager);

    EXPECT_EQ (manager->getNumPresets(), 5);
    ASSERT_EQ (manager->getOnDiskPacks().packs.size(), 1u);
    EXPECT_TRUE (manager->getOnDiskPacks().packs[0].presets.empty());
}

TEST_F (PresetManagerFixture, FindsPresetsByNameForOldStates)
{
    // "Trap" exists both in the factory pack and as a user file; by bare name the user file wins,
    // and an unknown name still maps to a User preset name.
    writePreset ("Trap.xml");
    writePreset ("Mine.xml");
    auto manager = makeManager();
    finishScan (*manager);

    const struct
    {
        const char* name;
        const char* expected;
    } cases[] = {
        { "Trap", "OnDisk/User/Trap" },
        { "Absolutely", "InMemory/Factory/Absolutely" },
        { "Init", "InMemory//Init" },
        { "Mine", "OnDisk/User/Mine" },
        { "Somebody Else's", "OnDisk/User/Somebody Else's" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FullyQualifiedPresetName::toString (manager->findPresetByName (c.name)), c.expected) << c.name;
}

TEST_F (PresetManagerFixture, TheHostMayReadTheListWhileScansAreTakenOver)
{
    // 50 user files plus 5 in-memory entries gives the 55 checked at the end.
    for (int i = 0; i < 50; ++i)
        writePreset ("P" + juce::String (i) + ".xml");

    auto manager = makeManager();
    std::atomic<bool> stop { false };

    // While the main thread replaces the list with rescans, this thread keeps reading the count,
    // names and indices; -1 and count probe both bounds, and every name handed out must be found
    // again by indexOf.
    std::thread host ([&]
    {
        while (! stop)
        {
            const auto count = manager->getNumPresets();
            for (int i = -1; i <= count; ++i)
                if (auto name = manager->getPresetName (i))
                {
                    EXPECT_TRUE (manager->indexOf (*name).has_value());
                }

            manager->getCurrentPresetIndex();
        }
    });

    for (int scan = 0; scan < 20; ++scan)
    {
        manager->rescan();
        finishScan (*manager);
    }

    stop = true;
    host.join();
    EXPECT_EQ (manager->getNumPresets(), 55);
}

TEST_F (PresetManagerFixture, DestroyingDuringAScanStopsTheScanner)
{
    // 300 files keep the scan running when each manager is destroyed right after construction.
    for (int i = 0; i < 300; ++i)
        writePreset ("P" + juce::String (i) + ".xml");

    for (int i = 0; i < 5; ++i)
    {
        auto manager = makeManager();
        EXPECT_TRUE (manager->getOnDiskPacks().isScanPending());
    }

    // Runs the messages still queued after all the managers are gone.
    orbo::test::runPendingMessages();
}

// A scanner thread held up for longer than any stop time-out (a busy machine, a slow disk) is
// waited for: a timed stop would kill it and end the process.
TEST_F (PresetManagerFixture, DestroyingWaitsForAScannerThatIsHeldUp)
{
    // 2000 empty files make each scan long enough to be caught by the stall.
    for (int i = 0; i < 2000; ++i)
        userFolder.getChildFile ("P" + juce::String (i) + ".xml").create();

    auto manager = makeManager();
    orbo::test::ThreadStall stall;
    holdUpAScan (*manager, stall);

    // The stall is released after 1.5 s while reset blocks; the manager must wait for the scanner
    // rather than give up on it.
    std::thread releaser ([&stall] { std::this_thread::sleep_for (std::chrono::milliseconds (1500)); stall.release(); });
    manager.reset();
    releaser.join();
    orbo::test::runPendingMessages();
}

TEST_F (PresetManagerFixture, AFileSavedWhileAScanRunsIsStillLoaded)
{
    // Enough files that a scan is still running right after it started.
    for (int i = 0; i < 5000; ++i)
        userFolder.getChildFile ("P" + juce::String (i) + ".xml").create();

    auto manager = makeManager();
    finishScan (*manager);

    orbo::test::ThreadStall stall;
    holdUpAScan (*manager, stall);
    // The request arrives while a held scan runs, and Saved.xml is written only after that scan
    // ends, so only a further scan started for the request can load it.
    manager->rescanOnDiskPresets ({ PresetKind::OnDisk, "User", "Saved" });
    ASSERT_TRUE (manager->getOnDiskPacks().isScanRunning());
    stall.release();

    // The running scan has listed the folder before the file is written.
    while (manager->getOnDiskPacks().isScanRunning())
        juce::Thread::sleep (1);

    writePreset ("Saved.xml");

    ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! loadedMarkers.isEmpty(); }));
    EXPECT_EQ (loadedMarkers, juce::StringArray ("Saved.xml"));
    // The loaded file also becomes the current preset.
    EXPECT_EQ (manager->currentlySelectedPreset.get().presetName, "Saved");
}

} // namespace orbo::presets
