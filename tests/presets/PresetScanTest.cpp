// The scan of a preset folder and the reading of a chosen preset, with names of ".xml" files that
// are no regular files: a named pipe "Pipe.xml" made choosing the preset "Pipe" wait for ever.

#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "core/SpecialFiles.h"
#include "presets/PresetManager.h"

namespace orbo::presets
{
namespace
{
    // The marker names the file that was read; Init's marker is "Init".
    std::string makePresetText (const juce::String& marker)
    {
        return ("<VINTOR schemaVersion=\"1.2.0\" marker=\"" + marker + "\"><PARAMETERS/></VINTOR>").toStdString();
    }

    struct PresetScanFixture : ::testing::Test
    {
        std::unique_ptr<PresetManager> makeManager()
        {
            // There are no factory packs and no default name, so the list is Init followed by the
            // user presets.
            auto manager = std::make_unique<PresetManager> (InitPreset { "Init", initText.data(), initText.size() },
                                                            std::vector<InMemoryPresetPack> {},
                                                            std::vector<PackFolder> { { "User", userFolder } },
                                                            juce::String());
            connection = manager->presetLoaded.connect ([this] (const juce::XmlElement& xml)
            {
                loadedMarkers.add (xml.getStringAttribute ("marker"));
            });
            return manager;
        }

        /** Waits for the scan that the manager starts. */
        static void finishScan (PresetManager& manager)
        {
            ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! manager.getOnDiskPacks().isScanPending(); }));
        }

        static juce::StringArray listedNames (const PresetManager& manager)
        {
            juce::StringArray names;
            for (int i = 0; i < manager.getNumPresets(); ++i)
                names.add (manager.getPresetName (i)->presetName);
            return names;
        }

        void writePreset (const juce::String& name)
        {
            // The file is the name plus ".xml" and its marker is the name unchanged, so the marker
            // shows which spelling of a file was read.
            ASSERT_TRUE (userFolder.getChildFile (name + ".xml").replaceWithText (makePresetText (name)));
        }

        const std::string initText = makePresetText ("Init");
        juce::TemporaryFile temporaryFolder;
        juce::File userFolder = temporaryFolder.getFile();
        juce::StringArray loadedMarkers;
        orbo::Connection connection;

        void SetUp() override { ASSERT_TRUE (userFolder.createDirectory().wasOk()); }
        void TearDown() override { orbo::test::removeFolder (userFolder); }
    };
}

TEST_F (PresetScanFixture, ListsRegularFilesAndLinksToThemAndLogsEverythingElse)
{
    writePreset ("Regular");
    // Linked.xml becomes a symbolic link to Regular.xml and is listed as a preset of its own.
    ASSERT_TRUE (userFolder.getChildFile ("Regular.xml").createSymbolicLink (userFolder.getChildFile ("Linked.xml"), false));

    for (const auto kind : orbo::test::allSpecialFiles)
        ASSERT_TRUE (orbo::test::makeSpecialFile (orbo::test::makeSpecialFileName (userFolder, kind), kind));

    // Opening a named pipe for reading can block until a writer appears, so the scan and the loads
    // run under the watchdog while the log is captured.
    const orbo::test::EndsTheRunIfBlocked watchdog;
    const orbo::test::LogCapture log;
    auto manager = makeManager();
    finishScan (*manager);

    // Only Init, the link and the regular file are listed; no special file is.
    EXPECT_EQ (listedNames (*manager), juce::StringArray ({ "Init", "Linked", "Regular" }));

    for (const auto kind : orbo::test::allSpecialFiles)
    {
        const auto line = "Vintor: no preset in " + orbo::test::makeSpecialFileName (userFolder, kind).getFullPathName() + ": "
                        + orbo::test::describeRefusal (kind);
        // Each special file is logged exactly once, with its full path and the reason.
        EXPECT_EQ (log.count (line), 1) << line;
    }

    // Index 1 "Linked" and index 2 "Regular" both read the text of Regular.xml.
    manager->loadPresetAtIndex (1);
    manager->loadPresetAtIndex (2);
    EXPECT_EQ (loadedMarkers, juce::StringArray ({ "Regular", "Regular" }));
}

// Presets are listed under the names their file names map back to. An older file spelled otherwise
// ("What?.xml" beside "What%3F.xml", both "What?") gives way to the file the name is saved as,
// whatever order the folder lists them in.
TEST_F (PresetScanFixture, ListsTheNamesFileNamesMapBackToWithOneFileForEachName)
{
    // Each name here is written as a file name, and its marker is that raw file name.
    for (const auto* fileName : { "a%2Fb", "What?", "What%3F", " Kick ", "%2Ehidden" })
        writePreset (fileName);

    auto manager = makeManager();
    finishScan (*manager);

    // "a%2Fb" reads as "a/b" and "%2Ehidden" as ".hidden"; "What?" and "What%3F" both read as
    // "What?" and give one entry; a space sorts before '.', and '.' before letters.
    EXPECT_EQ (listedNames (*manager), juce::StringArray ({ "Init", " Kick ", ".hidden", "What?", "a/b" }));
    // For the shared name, the file the name is saved as, What%3F.xml, wins over What?.xml.
    EXPECT_EQ (manager->findFile ({ PresetKind::OnDisk, "User", "What?" }), userFolder.getChildFile ("What%3F.xml"));

    // value_or(-1) turns a missing entry into an index that loads nothing, which the marker check
    // then shows.
    manager->loadPresetAtIndex (manager->indexOf ({ PresetKind::OnDisk, "User", "What?" }).value_or (-1));
    manager->loadPresetAtIndex (manager->indexOf ({ PresetKind::OnDisk, "User", "a/b" }).value_or (-1));
    // The markers show the encoded file names were the ones read.
    EXPECT_EQ (loadedMarkers, juce::StringArray ({ "What%3F", "a%2Fb" }));
}

// A preset listed as a regular file that is something else by the time it is chosen.
TEST_F (PresetScanFixture, APresetThatBecameAPipeIsChosenWithoutWaitingAndChangesNothing)
{
    for (const auto kind : orbo::test::allSpecialFiles)
    {
        SCOPED_TRACE (orbo::test::describeSpecialFile (kind));
        // A fresh folder and manager for each kind, so every case starts from a regular file
        // listed as "Swapped".
        orbo::test::removeFolder (userFolder);
        ASSERT_TRUE (userFolder.createDirectory().wasOk());
        writePreset ("Swapped");

        auto manager = makeManager();
        finishScan (*manager);
        const auto index = manager->indexOf ({ PresetKind::OnDisk, "User", "Swapped" });
        ASSERT_TRUE (index.has_value());

        const auto file = userFolder.getChildFile ("Swapped.xml");
        ASSERT_TRUE (file.deleteFile());
        // After the scan has listed it as a regular file, the file is replaced by one of the
        // special kind.
        ASSERT_TRUE (orbo::test::makeSpecialFile (file, kind));

        const orbo::test::EndsTheRunIfBlocked watchdog;
        const orbo::test::LogCapture log;
        // Choosing it must return without blocking, emit nothing and log exactly one "ignored"
        // line with the path and reason.
        manager->loadPresetAtIndex (*index);

        EXPECT_TRUE (loadedMarkers.isEmpty());
        EXPECT_EQ (log.getLines(), juce::StringArray ("Vintor: ignored " + file.getFullPathName() + ": " + orbo::test::describeRefusal (kind)));
    }
}

} // namespace orbo::presets
