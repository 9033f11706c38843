/*
 * Tests DefaultSettings, which reads its three values (uiScale, tooltipsEnabled,
 * oversamplingFactor) from an XML file when constructed and writes changes back later, on the
 * message loop. Each test gets a settings path under its own temporary folder, and the fixture
 * deletes that folder afterwards. The tests check several things: how bad or out-of-range values
 * are corrected, that loading never writes, that several changes in one turn give a single save,
 * and that a pending change is flushed on destruction. They also check that special, unreadable or
 * space-starved files are left exactly as they were.
 */
#include <gtest/gtest.h>

#include "ActingAsNobody.h"
#include "MessageLoop.h"
#include "core/RegularFile.h"
#include "core/SpecialFiles.h"
#include "presets/FullDisk.h"
#include "state/DefaultSettings.h"

#include <optional>

#include <sys/stat.h>

using orbo::vintor::DefaultSettings;

namespace
{
    struct DefaultSettingsFixture : ::testing::Test
    {
        juce::TemporaryFile temporaryFolder;
        // The path is two folders below the temporary path, so a save must create those folders
        // itself.
        juce::File settingsFile = temporaryFolder.getFile().getChildFile ("Orbo/Vintor/DefaultSettings.xml");

        void writeSettingsFile (const juce::String& text)
        {
            // juce::File::create also makes the missing parent folders, so a test can write the
            // file before any DefaultSettings exists.
            settingsFile.create();
            settingsFile.replaceWithText (text);
        }

        void TearDown() override { temporaryFolder.getFile().deleteRecursively(); }
    };

    // This is the exact text of a saved file whose values equal the built-in defaults, including
    // JUCE's CRLF line endings and the blank line after the declaration.
    const juce::String defaultFileText = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
                                         "<DEFAULT_SETTINGS uiScale=\"1.0\" tooltipsEnabled=\"1\" oversamplingFactor=\"1\"/>\r\n";
}

// The cases show the rules. Missing, unparsable, empty or wrongly rooted files give the defaults
// 1.0, true and 1. In a parsed file an absent or unreadable tooltipsEnabled or oversamplingFactor
// reads as false or 0. uiScale falls back to 1.0 when absent, zero, negative or not a number, and
// is otherwise clamped to 0.5 to 2.0. oversamplingFactor is clamped to 0 to 2, so 40 gives 2 and
// -3 gives 0.
TEST_F (DefaultSettingsFixture, LoadsTheFileOrFallsBackToTheBuiltInDefaults)
{
    const struct
    {
        const char* description;
        const char* fileText; // null: no file
        float uiScale;
        bool tooltipsEnabled;
        int oversamplingFactor;
    } cases[] = {
        { "missing", nullptr, 1.0f, true, 1 },
        { "complete", "<DEFAULT_SETTINGS uiScale=\"1.4\" tooltipsEnabled=\"0\" oversamplingFactor=\"2\"/>", 1.4f, false, 2 },
        { "partial", "<DEFAULT_SETTINGS uiScale=\"1.5\"/>", 1.5f, false, 0 },
        { "unparsable", "<DEFAULT_SETTINGS uiScale=\"1.5\"><A></DEFAULT_SETTINGS>", 1.0f, true, 1 },
        { "other root", "<SETTINGS uiScale=\"1.5\" oversamplingFactor=\"2\"/>", 1.0f, true, 1 },
        { "empty", "", 1.0f, true, 1 },
        { "no zoom", "<DEFAULT_SETTINGS tooltipsEnabled=\"1\" oversamplingFactor=\"2\"/>", 1.0f, true, 2 },
        { "zero zoom", "<DEFAULT_SETTINGS uiScale=\"0\" oversamplingFactor=\"1\"/>", 1.0f, false, 1 },
        { "negative zoom", "<DEFAULT_SETTINGS uiScale=\"-2\" oversamplingFactor=\"1\"/>", 1.0f, false, 1 },
        { "huge values", "<DEFAULT_SETTINGS uiScale=\"1e30\" oversamplingFactor=\"40\"/>", 2.0f, false, 2 },
        { "tiny zoom, negative oversampling", "<DEFAULT_SETTINGS uiScale=\"0.01\" oversamplingFactor=\"-3\"/>", 0.5f, false, 0 },
        { "words", "<DEFAULT_SETTINGS uiScale=\"big\" oversamplingFactor=\"many\"/>", 1.0f, false, 0 },
        { "not numbers", "<DEFAULT_SETTINGS uiScale=\"nan\" tooltipsEnabled=\"nan\" oversamplingFactor=\"-inf\"/>", 1.0f, false, 0 },
        // JUCE's own integer reader overflows on the lowest int.
        { "lowest int", "<DEFAULT_SETTINGS uiScale=\"-2147483648\" tooltipsEnabled=\"-2147483648\" oversamplingFactor=\"-2147483648\"/>", 1.0f, true, 0 },
    };

    for (const auto& c : cases)
    {
        // Each case starts with no file, so the "missing" case is not fed the previous case's
        // text.
        settingsFile.deleteFile();
        if (c.fileText != nullptr)
            writeSettingsFile (c.fileText);

        DefaultSettings settings (settingsFile);
        EXPECT_FLOAT_EQ (settings.uiScale.get(), c.uiScale) << c.description;
        EXPECT_EQ (settings.tooltipsEnabled.get(), c.tooltipsEnabled) << c.description;
        EXPECT_EQ (settings.oversamplingFactor.get().get(), c.oversamplingFactor) << c.description;
    }
}

TEST_F (DefaultSettingsFixture, LoadingCreatesAndChangesNoFile)
{
    {
        DefaultSettings settings (settingsFile);
        // Running the queued messages before destruction gives any deferred save its chance, so
        // the check below also covers asynchronous writes.
        orbo::test::runPendingMessages();
    }
    // The folder is absent too, so construction creates no folders, not just no file.
    EXPECT_FALSE (settingsFile.getParentDirectory().exists());

    const juce::String damaged = "<DEFAULT_SETTINGS uiScale=";
    writeSettingsFile (damaged);
    {
        DefaultSettings settings (settingsFile);
        orbo::test::runPendingMessages();
    }
    EXPECT_EQ (settingsFile.loadFileAsString(), damaged);
}

TEST_F (DefaultSettingsFixture, ChangesInOneTurnCreateTheFolderAndWriteTheFileOnce)
{
    DefaultSettings settings (settingsFile);

    // The second assignment keeps uiScale at its current value, and the third restores
    // tooltipsEnabled, so the one save should match defaultFileText.
    settings.tooltipsEnabled = false;
    settings.uiScale = 1.0f;
    settings.tooltipsEnabled = true;
    // Right after the assignments nothing is on disk yet: the write is deferred to the message
    // loop.
    EXPECT_FALSE (settingsFile.exists());

    ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return settingsFile.existsAsFile(); }));
    EXPECT_EQ (settingsFile.loadFileAsString(), defaultFileText);

    // If the three changes had queued more than one save, a later one would recreate the deleted
    // file here.
    settingsFile.deleteFile();
    orbo::test::runPendingMessages();
    EXPECT_FALSE (settingsFile.exists()) << "the three changes gave one save";
}

// The values are assigned in a different order from the one in the file, so the expected text
// shows the attribute order is fixed by the writer.
TEST_F (DefaultSettingsFixture, TheFileHoldsTheThreePropertiesInOrder)
{
    DefaultSettings settings (settingsFile);
    settings.oversamplingFactor = 2;
    settings.uiScale = 1.5f;
    settings.tooltipsEnabled = false;
    ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return settingsFile.existsAsFile(); }));

    EXPECT_EQ (settingsFile.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<DEFAULT_SETTINGS uiScale=\"1.5\" tooltipsEnabled=\"0\" oversamplingFactor=\"2\"/>\r\n");
}

// No message loop runs before the instance goes, so only its destruction can have written this
// file.
TEST_F (DefaultSettingsFixture, AChangeStillPendingIsSavedWhenTheInstanceGoes)
{
    {
        DefaultSettings settings (settingsFile);
        settings.tooltipsEnabled = false;
    }

    ASSERT_TRUE (settingsFile.existsAsFile());
    EXPECT_TRUE (settingsFile.loadFileAsString().contains ("tooltipsEnabled=\"0\""));
}

TEST_F (DefaultSettingsFixture, ReloadingKeepsTheTreeWhenTheFileIsDamaged)
{
    writeSettingsFile ("<DEFAULT_SETTINGS uiScale=\"1.4\" tooltipsEnabled=\"0\" oversamplingFactor=\"2\"/>");
    DefaultSettings settings (settingsFile);

    // A valid file read again replaces every value, here 1.4 becoming 0.8.
    writeSettingsFile ("<DEFAULT_SETTINGS uiScale=\"0.8\" tooltipsEnabled=\"1\" oversamplingFactor=\"0\"/>");
    settings.loadFromFile();
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 0.8f);

    // An unparsable file read again leaves the values from the last good load (0.8 and true), not
    // the built-in defaults.
    writeSettingsFile ("not xml");
    settings.loadFromFile();
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 0.8f);
    EXPECT_TRUE (settings.tooltipsEnabled.get());

    // Reloading is no change of the user's: nothing is written back.
    orbo::test::runPendingMessages();
    EXPECT_EQ (settingsFile.loadFileAsString(), "not xml");
}

// A file that no settings file could be (nested 200,000 deep, a 50 MB attribute) reads as one
// that does not parse: the built-in defaults at start-up, and the file stays as it is.
TEST_F (DefaultSettingsFixture, AFileNoSettingsCouldBeIsRefusedAndStays)
{
    const juce::String texts[] = {
        "<DEFAULT_SETTINGS uiScale=\"1.4\">" + juce::String::repeatedString ("<a>", 200000)
            + juce::String::repeatedString ("</a>", 200000) + "</DEFAULT_SETTINGS>",
        "<DEFAULT_SETTINGS uiScale=\"1.4\" note=\"" + juce::String::repeatedString ("x", 50 * 1024 * 1024) + "\"/>",
    };

    for (const auto& text : texts)
    {
        writeSettingsFile (text);
        {
            DefaultSettings settings (settingsFile);
            // A reload is tried as well as the load in the constructor, so both paths must refuse
            // the file.
            settings.loadFromFile();
            EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.0f);
            EXPECT_TRUE (settings.tooltipsEnabled.get());
            EXPECT_EQ (settings.oversamplingFactor.get().get(), 1);
            orbo::test::runPendingMessages();
        }
        // An unchanged byte count shows that the refusal wrote nothing over the huge file.
        EXPECT_EQ (settingsFile.getSize(), (juce::int64) text.getNumBytesAsUTF8());
    }
}

// A named pipe in place of the file blocked every instance, and every vintor-host command, for
// ever. What is no regular file gives the built-in defaults at once, with one line in the log.
TEST_F (DefaultSettingsFixture, WhatIsNoRegularFileGivesTheDefaultsWithoutWaiting)
{
    // The watchdog guards against the constructor blocking on a special file.
    const orbo::test::EndsTheRunIfBlocked watchdog;
    ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory().wasOk());

    for (const auto kind : orbo::test::allSpecialFiles)
    {
        SCOPED_TRACE (orbo::test::describeSpecialFile (kind));
        // The folder is rebuilt each round, because the previous kind of special file still sits
        // at the settings path.
        orbo::test::removeFolder (settingsFile.getParentDirectory());
        ASSERT_TRUE (settingsFile.getParentDirectory().createDirectory().wasOk());
        ASSERT_TRUE (orbo::test::makeSpecialFile (settingsFile, kind));

        const orbo::test::LogCapture log;
        {
            DefaultSettings settings (settingsFile);
            EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.0f);
            EXPECT_TRUE (settings.tooltipsEnabled.get());
            EXPECT_EQ (settings.oversamplingFactor.get().get(), 1);

            // What the user keeps there is not replaced by a change.
            settings.tooltipsEnabled = false;
            orbo::test::runPendingMessages();
        }
        // Asking why the path is not a regular file after the instance is gone gives the same
        // refusal, so the special file was not replaced.
        EXPECT_EQ (orbo::regular_file::findWhyNotRegular (settingsFile), orbo::test::describeRefusal (kind));
        // Exactly one log line is expected: the path, the refusal text and the note. The change
        // made above adds no further line.
        EXPECT_EQ (log.getLines(), juce::StringArray ("Vintor: ignored " + settingsFile.getFullPathName() + ": "
                                                      + orbo::test::describeRefusal (kind) + DefaultSettings::unreadableFileNote));
    }

    orbo::test::removeFolder (settingsFile.getParentDirectory());
}

// A settings file the user may not read (mode 000 in a folder the user may write) holds settings
// never seen: the next change of one setting replaced the file, and its mode, with the defaults.
TEST_F (DefaultSettingsFixture, AFileThatCannotBeReadIsNeverWrittenOverAndChangesStayInMemory)
{
    const juce::String text = "<DEFAULT_SETTINGS uiScale=\"1.4\" tooltipsEnabled=\"0\" oversamplingFactor=\"2\"/>";
    writeSettingsFile (text);
    const auto path = settingsFile.getFullPathName();
    // Mode 000 makes the file unreadable to anyone but a user who ignores permissions.
    ASSERT_EQ (::chmod (path.toRawUTF8(), 0), 0);

    const orbo::test::LogCapture log;
    // The instance is held in an optional so it can be built as another user inside the scope
    // below and still be used after it.
    std::optional<DefaultSettings> settings;
    {
        const orbo::test::ActingAsNobody nobody;
        // If a mode-000 file still opens while acting as another user, the refusal under test
        // cannot happen, so the test is skipped.
        if (! orbo::test::ActingAsNobody::filesOfMode000FailToOpen())
            GTEST_SKIP() << "the program runs as root and could not act as another user";

        settings.emplace (settingsFile);
    }

    // The unreadable file gives the built-in uiScale rather than its 1.4.
    EXPECT_FLOAT_EQ (settings->uiScale.get(), 1.0f);
    EXPECT_EQ (log.getLines(), juce::StringArray ("Vintor: ignored " + path + ": Permission denied" + DefaultSettings::unreadableFileNote));

    // The change is kept in memory and read back, although the file is never written.
    settings->uiScale = 1.2f;
    orbo::test::runPendingMessages();
    EXPECT_FLOAT_EQ (settings->uiScale.get(), 1.2f);
    settings->tooltipsEnabled = false;
    // Destroying the instance with a change pending would save it if the file had been readable.
    settings.reset(); // a change still pending when the instance goes

    struct stat status {};
    ASSERT_EQ (::stat (path.toRawUTF8(), &status), 0);
    // The permission bits are still 000, so the file was not replaced or re-created with new
    // permissions.
    EXPECT_EQ (status.st_mode & 07777, 0u);
    ::chmod (path.toRawUTF8(), 0600);
    // The mode is restored only so the contents can be read and compared.
    EXPECT_EQ (settingsFile.loadFileAsString(), text);
    // Still one log line: neither the later change nor the destruction logged again.
    EXPECT_EQ (log.getLines().size(), 1);
}

// On a full disk a first save left an empty settings file behind; a save over a file cut short by
// a nearly full disk put the cut-off text in its place.
TEST_F (DefaultSettingsFixture, ASaveOnAFullDiskLeavesNoNewFileAndTheOldOneWhole)
{
    const auto folder = settingsFile.getParentDirectory();
    const juce::String existing = "<DEFAULT_SETTINGS uiScale=\"1.4\" tooltipsEnabled=\"0\" oversamplingFactor=\"2\"/>";

    // The test runs once without a settings file and once with an old one already in place.
    for (const auto hasFile : { false, true })
    {
        orbo::test::removeFolder (folder);
        ASSERT_TRUE (folder.createDirectory().wasOk());

        orbo::test::FullDisk disk (folder);
        if (hasFile)
        {
            // The old file is written before the disk is filled so that it fits. The raw bytes are
            // kept as given, with no Unicode text and no line-ending conversion.
            ASSERT_TRUE (settingsFile.replaceWithText (existing, false, false, nullptr));
        }

        disk.fill();
        SCOPED_TRACE (juce::String (disk.isRealFileSystem() ? "a full tmpfs" : "a file size limit") + (hasFile ? ", a file" : ", no file"));

        DefaultSettings settings (settingsFile);
        settings.uiScale = 1.5f;
        settings.tooltipsEnabled = true;
        orbo::test::runPendingMessages();

        // The entry named "filler" is skipped, so any other leftover entry, such as a half-written
        // file, shows up in the list.
        juce::StringArray left;
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (file.getFileName() != "filler")
                left.add (file.getFileName());

        // Without a previous file nothing may be left behind, not even an empty one.
        EXPECT_EQ (left, hasFile ? juce::StringArray ("DefaultSettings.xml") : juce::StringArray());

        if (hasFile)
        {
            EXPECT_EQ (settingsFile.loadFileAsString(), existing);
        }
    }
}

// tooltipsEnabledChanged fires only when tooltipsEnabled itself takes a new value. It passes that
// value, so a uiScale change and an assignment of the current value both stay silent.
TEST_F (DefaultSettingsFixture, TooltipChangesAreSignalledWithTheNewValue)
{
    DefaultSettings settings (settingsFile);
    std::vector<bool> signalled;
    auto connection = settings.tooltipsEnabledChanged.connect ([&] (bool enabled) { signalled.push_back (enabled); });

    settings.uiScale = 1.2f;
    settings.tooltipsEnabled = true; // unchanged: nothing
    settings.tooltipsEnabled = false;

    EXPECT_EQ (signalled, std::vector<bool> { false });
}
