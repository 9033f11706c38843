// The Standalone's own settings file, which JUCE's Standalone reads as it starts: a file nested
// 100,000 deep ended the program before its window opened.

#include <gtest/gtest.h>

#include "HostileSettings.h"
#include "core/SpecialFiles.h"
#include "standalone/StandaloneSettings.h"
#include "state/ActingAsNobody.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cstddef>
#include <cstring>

#include <sys/stat.h>

namespace standalone_settings = orbo::vintor::standalone_settings;

namespace
{
    juce::String nested (const juce::String& tag, int depth)
    {
        return juce::String::repeatedString ("<" + tag + ">", depth) + juce::String::repeatedString ("</" + tag + ">", depth);
    }

    /** The same as the text of an attribute. */
    juce::String escapedNested (int depth)
    {
        return juce::String::repeatedString ("&lt;a&gt;", depth) + juce::String::repeatedString ("&lt;/a&gt;", depth);
    }

    juce::String properties (const juce::String& values)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n" + values + "</PROPERTIES>\n";
    }

    /** `before`, then "x" up to byte 8191, an "\u00e9" of two bytes across the end of the first
        8192 bytes, then `after`. */
    juce::String withACharacterAcross8192 (const juce::String& before, const juce::String& after)
    {
        const auto padding = 8191 - (int) before.getNumBytesAsUTF8();
        return before + juce::String::repeatedString ("x", padding) + juce::String (juce::CharPointer_UTF8 ("\xc3\xa9")) + after;
    }

    /** What JUCE's Standalone writes: the audio set-up as an element, the rest as attributes. */
    juce::String writeAsJuceDoes (const juce::File& file)
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Vintor";
        options.millisecondsBeforeSaving = -1; // no timer: saved below
        juce::PropertiesFile settings (file, options);
        const auto audioSetup = juce::parseXML ("<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"default\"/>");
        settings.setValue ("audioSetup", audioSetup.get());
        settings.setValue ("shouldMuteInput", true);
        settings.setValue ("filterState", "VkMyIQ==");
        settings.setValue ("windowX", 40);
        settings.saveIfNeeded();
        return file.loadFileAsString();
    }

    struct StandaloneSettingsFixture : orbo::test::TemporaryFolderFixture
    {
        juce::File file = folder.getChildFile ("Vintor.settings");

        juce::StringArray filesInFolder() const
        {
            juce::StringArray names;
            for (const auto& child : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
                names.add (child.getFileName());
            names.sort (false);
            return names;
        }
    };
}

TEST (StandaloneSettings, TheFileIsWhereJucesStandaloneKeepsIt)
{
    EXPECT_EQ (standalone_settings::getFile(), juce::File ("~/.config/Vintor.settings"));
}

TEST_F (StandaloneSettingsFixture, FilesJuceWouldReadSafelyPassAndOthersAreRefusedWithTheirReason)
{
    const struct
    {
        const char* description;
        juce::String text;
        const char* problem; // null: passes; empty: refused for any reason
    } cases[] = {
        { "empty", "", nullptr },
        { "written by JUCE's Standalone", writeAsJuceDoes (folder.getChildFile ("written")), nullptr },
        { "not XML", "audioSetup=ALSA", "" },
        { "other XML", "<SETTINGS a=\"1\"/>", nullptr },
        { "nested 100,000 deep", properties ("<VALUE name=\"audioSetup\">" + nested ("a", 100000) + "</VALUE>\n"), "deeper than" },
        // JUCE reads the file's bytes itself, and takes over-long forms for "<" and ">".
        { "nested 100,000 deep in over-long UTF-8, with an invalid byte",
          [] { const auto bytes = orbo::test::makeOverlongNestedSettings (100000); return juce::String::fromUTF8 (bytes.data(), (int) bytes.size()); }(),
          "not valid UTF-8" },
        // As an attribute's text the nesting costs references: 100,000 levels are refused for those.
        { "a value nested 100,000 deep as text", properties ("<VALUE name=\"audioSetup\" val=\"" + escapedNested (100000) + "\"/>\n"), "references" },
        { "a value nested 1,000 deep as text", properties ("<VALUE name=\"audioSetup\" val=\"" + escapedNested (1000) + "\"/>\n"), "the value \"audioSetup\": nested deeper" },
        { "a value of XML with a document type", properties ("<VALUE name=\"audioSetup\" val=\"  &lt;!DOCTYPE a&gt;&lt;a/&gt;\"/>\n"), "the value \"audioSetup\"" },
        { "a document type", "<!DOCTYPE PROPERTIES [<!ENTITY e \"x\">]><PROPERTIES/>", "" },
        // JUCE parses the first 8192 bytes alone first, up to the first element's start tag.
        { "a long value with a character across the first 8192 bytes",
          withACharacterAcross8192 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES>\n<VALUE name=\"a\" val=\"", "\"/>\n</PROPERTIES>\n"),
          nullptr },
        { "a start tag with a character across the first 8192 bytes",
          withACharacterAcross8192 ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES note=\"", "\">\n</PROPERTIES>\n"),
          "reads alone first" },
        { "binary properties", "PROP\x01", "binary properties" },
        { "compressed binary properties", "CPRP\x1f", "binary properties" },
    };

    for (const auto& c : cases)
    {
        // The string's bytes as they are: JUCE's text writer would count over-long forms short.
        const auto* bytes = c.text.toRawUTF8();
        ASSERT_TRUE (file.replaceWithData (bytes, std::strlen (bytes))) << c.description;
        const auto refusal = standalone_settings::findProblem (file);

        const auto reason = refusal.has_value() ? refusal->reason : juce::String ("passed");
        EXPECT_EQ (refusal.has_value(), c.problem != nullptr) << c.description << ": " << reason;

        if (c.problem != nullptr)
        {
            EXPECT_TRUE (reason.contains (c.problem)) << c.description << ": " << reason;
        }
    }

    // A file that is too large is refused before it is read whole.
    ASSERT_TRUE (file.replaceWithText (properties ("<VALUE name=\"a\" val=\"" + juce::String::repeatedString ("x", 17 * 1024 * 1024) + "\"/>")));
    ASSERT_TRUE (standalone_settings::findProblem (file).has_value());
    EXPECT_TRUE (standalone_settings::findProblem (file)->reason.contains ("larger than"));

    // What is no regular file: JUCE would wait for ever on a named pipe; nothing where nothing is.
    for (const auto kind : orbo::test::allSpecialFiles)
    {
        orbo::test::removeFolder (file);
        file.deleteFile();
        ASSERT_TRUE (orbo::test::makeSpecialFile (file, kind));
        const auto refusal = standalone_settings::findProblem (file);

        const auto expected = kind == orbo::test::SpecialFile::linkToNothing ? juce::String ("passed") : orbo::test::describeRefusal (kind);
        EXPECT_EQ (refusal.has_value() ? refusal->reason : juce::String ("passed"), expected);

        orbo::test::removeFolder (folder);
        ASSERT_TRUE (folder.createDirectory().wasOk());
    }
}

// JUCE's first look parses the file's first 8192 bytes alone, as far as the document element's
// start tag: cut inside an attribute's value, it fails. In UTF-16 the second parse takes the text
// of the first look again, so nothing beyond those bytes is ever read: a document element that
// ends beyond them fails to parse. Either way JUCE starts with no property at all and its next
// save replaces the file, so the gate refuses it. The bound counts the file's bytes: a letter in
// UTF-16 takes twice its bytes in UTF-8, a "\u20ac" two thirds. (JUCE still reads a start tag cut
// just after its last attribute's closing quote, and a document element cut inside its end tag,
// but the gate asks for the whole of either: JUCE's Standalone writes neither such an attribute
// nor UTF-16.)
TEST_F (StandaloneSettingsFixture, WhatJuceReadsFirstMustEndWithinTheFilesFirst8192BytesInEveryEncoding)
{
    using orbo::test::SettingsEncoding;
    using orbo::test::SettingsPart;

    const juce::String tagCut ("the document element's start tag does not end within the file's first 8192 bytes, which JUCE reads alone first");
    const juce::String documentCut ("UTF-16 whose document element does not end within the file's first 8192 bytes, all that JUCE reads of UTF-16");

    const struct
    {
        const char* description;
        SettingsEncoding encoding;
        juce::juce_wchar padding;
        SettingsPart part;
        std::size_t end;
        int propertiesJuceReads;
        juce::String problem; // empty: passes
    } cases[] = {
        { "UTF-8", SettingsEncoding::utf8, 'x', SettingsPart::startTag, 8192, 3, {} },
        { "UTF-8", SettingsEncoding::utf8, 'x', SettingsPart::startTag, 8193, 3, tagCut }, // cut after the closing quote
        { "UTF-8", SettingsEncoding::utf8, 'x', SettingsPart::startTag, 8194, 0, tagCut },
        { "UTF-8 with a byte-order mark", SettingsEncoding::utf8WithByteOrderMark, 'x', SettingsPart::startTag, 8192, 3, {} },
        { "UTF-8 with a byte-order mark", SettingsEncoding::utf8WithByteOrderMark, 'x', SettingsPart::startTag, 8194, 0, tagCut },
        { "UTF-16 LE", SettingsEncoding::utf16LittleEndian, 'x', SettingsPart::documentElement, 8192, 3, {} },
        { "UTF-16 LE", SettingsEncoding::utf16LittleEndian, 'x', SettingsPart::documentElement, 8194, 3, documentCut }, // cut inside the end tag
        { "UTF-16 LE", SettingsEncoding::utf16LittleEndian, 'x', SettingsPart::documentElement, 8192 + 2 * 13, 0, documentCut }, // before it
        { "UTF-16 LE", SettingsEncoding::utf16LittleEndian, 'x', SettingsPart::startTag, 8194, 0, documentCut },
        { "UTF-16 BE", SettingsEncoding::utf16BigEndian, 'x', SettingsPart::documentElement, 8192, 3, {} },
        { "UTF-16 BE", SettingsEncoding::utf16BigEndian, 'x', SettingsPart::documentElement, 8192 + 2 * 13, 0, documentCut },
        { "UTF-16 LE of characters of three bytes in UTF-8", SettingsEncoding::utf16LittleEndian, 0x20ac, SettingsPart::documentElement, 8192, 3, {} },
        { "UTF-16 LE, read whole", SettingsEncoding::utf16LittleEndian, 'x', SettingsPart::documentElement, 6328, 3, {} },
    };

    const auto countPropertiesJuceReads = [this]
    {
        juce::PropertiesFile::Options options;
        options.applicationName = "Vintor";
        options.millisecondsBeforeSaving = -1;
        return juce::PropertiesFile (file, options).getAllProperties().size();
    };

    for (const auto& c : cases)
    {
        const auto bytes = orbo::test::makeSettingsEndingAt (c.part, c.end, c.encoding, c.padding);
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        SCOPED_TRACE (juce::String (c.description) + (c.part == SettingsPart::startTag ? ", the start tag" : ", the document element")
                      + " ending at byte " + juce::String (c.end) + " of " + juce::String (bytes.getSize()));

        EXPECT_EQ (countPropertiesJuceReads(), c.propertiesJuceReads);

        const auto refusal = standalone_settings::findProblem (file);
        EXPECT_EQ (refusal.has_value() ? refusal->reason : juce::String(), c.problem);
    }
}

TEST_F (StandaloneSettingsFixture, ARefusedFileIsRenamedWithOneLogLineAndAPassingOneStays)
{
    const auto hostile = properties ("<VALUE name=\"audioSetup\">" + nested ("a", 100000) + "</VALUE>\n");

    for (const auto* expected : { "Vintor.settings.refused", "Vintor.settings(2).refused" })
    {
        ASSERT_TRUE (file.replaceWithText (hostile, false, false, nullptr));
        const orbo::test::LogCapture log;
        EXPECT_TRUE (standalone_settings::setAsideIfRefused (file));

        EXPECT_FALSE (file.exists());
        EXPECT_TRUE (folder.getChildFile (expected).loadFileAsString() == hostile) << expected; // too long to print
        ASSERT_EQ (log.getLines().size(), 1);
        EXPECT_TRUE (log.getLines()[0].startsWith ("Vintor: set aside " + file.getFullPathName() + " as " + expected + " ("))
            << log.getLines()[0];
        EXPECT_TRUE (log.getLines()[0].endsWith ("); the Standalone starts with its default settings")) << log.getLines()[0];
    }

    const auto written = writeAsJuceDoes (file);
    const orbo::test::LogCapture log;
    EXPECT_TRUE (standalone_settings::setAsideIfRefused (file));
    EXPECT_EQ (file.loadFileAsString(), written);
    EXPECT_TRUE (log.getLines().isEmpty());
    EXPECT_EQ (filesInFolder(), juce::StringArray ({ "Vintor.settings", "Vintor.settings(2).refused", "Vintor.settings.refused" }));
}

// A file that cannot be read (mode 000) would be replaced at JUCE's first save: it is set aside
// as well.
TEST_F (StandaloneSettingsFixture, AFileThatCannotBeReadIsSetAsideToo)
{
    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0777), 0);
    ASSERT_TRUE (file.replaceWithText ("<PROPERTIES/>"));
    ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), 0), 0);

    const orbo::test::ActingAsNobody nobody;
    if (! orbo::test::ActingAsNobody::filesOfMode000FailToOpen())
        GTEST_SKIP() << "the program runs as root and could not act as another user";

    const orbo::test::LogCapture log;
    EXPECT_TRUE (standalone_settings::setAsideIfRefused (file));

    EXPECT_FALSE (file.exists());
    EXPECT_TRUE (folder.getChildFile ("Vintor.settings.refused").exists());
    ASSERT_EQ (log.getLines().size(), 1);
    EXPECT_TRUE (log.getLines()[0].contains ("(Permission denied)")) << log.getLines()[0];
}

// Where nothing can be renamed (a folder that is not the user's), a file that JUCE cannot read
// either lets the Standalone start; one that JUCE would read stops it before JUCE reads it.
TEST_F (StandaloneSettingsFixture, WhereNothingCanBeSetAsideOnlyAFileJuceCannotReadLetsItStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make a folder that the program may not write";

    ASSERT_EQ (::chmod (folder.getFullPathName().toRawUTF8(), 0755), 0);
    const auto unreadable = folder.getChildFile ("Unreadable.settings");
    ASSERT_TRUE (unreadable.replaceWithText ("<PROPERTIES/>"));
    ASSERT_EQ (::chmod (unreadable.getFullPathName().toRawUTF8(), 0), 0);
    ASSERT_TRUE (file.replaceWithText (properties ("<VALUE name=\"audioSetup\">" + nested ("a", 1000) + "</VALUE>\n")));

    const orbo::test::ActingAsNobody nobody;
    const orbo::test::LogCapture log;
    EXPECT_TRUE (standalone_settings::setAsideIfRefused (unreadable));
    EXPECT_FALSE (standalone_settings::setAsideIfRefused (file));

    EXPECT_TRUE (unreadable.exists());
    EXPECT_TRUE (file.existsAsFile());
    ASSERT_EQ (log.getLines().size(), 2);
    EXPECT_TRUE (log.getLines()[0].contains ("nor set it aside")) << log.getLines()[0];
    EXPECT_TRUE (log.getLines()[1].startsWith ("Vintor: did not start: " + file.getFullPathName())) << log.getLines()[1];
}
