/*
 * Checks PresetFileWriter. withPresetExtension appends ".xml" unless the chosen name already ends
 * in exactly ".xml". write creates missing folders, puts the XML declaration, an empty line and
 * two-space indented XML with CRLF line ends in the file, and returns false when the file cannot
 * be made. On a full disk it leaves no new or partial file and leaves an existing file as it was,
 * and saving over a file keeps its permission bits. The full disk comes from FullDisk: a tiny
 * tmpfs when running as root, a file size limit otherwise.
 */
#include <gtest/gtest.h>

#include "FullDisk.h"
#include "presets/PresetFileWriter.h"

#include <sys/stat.h>

using orbo::presets::PresetFileWriter;

TEST (PresetFileWriter, SavesUnderTheXmlExtension)
{
    const juce::File folder ("/tmp/presets");

    const struct
    {
        const char* chosen;
        const char* expected;
    } cases[] = {
        { "Mine.xml", "Mine.xml" },
        { "Mine", "Mine.xml" },
        { "My.Kit.xml", "My.Kit.xml" },
        // Whatever follows a dot is part of the name.
        { "Verse 1.5", "Verse 1.5.xml" },
        { "Mine.txt", "Mine.txt.xml" },
        { "Mine.XML", "Mine.XML.xml" },
        { "Name.xml.bak", "Name.xml.bak.xml" },
    };

    // Whole File paths under the same folder are compared; the ".XML" and ".txt" cases show that
    // the match is case-sensitive and that only ".xml" counts.
    for (const auto& c : cases)
        EXPECT_EQ (PresetFileWriter::withPresetExtension (folder.getChildFile (c.chosen)), folder.getChildFile (c.expected)) << c.chosen;
}

TEST (PresetFileWriter, WritesTheDeclarationAnEmptyLineAndTheIndentedXml)
{
    juce::TemporaryFile temporaryFolder;
    // Neither the temporary folder nor "new folder" exists yet, so write has to create both.
    const auto file = temporaryFolder.getFile().getChildFile ("new folder/Mine.xml");

    juce::XmlElement preset ("VINTOR");
    preset.setAttribute ("schemaVersion", "1.2.0");
    auto* parameters = preset.createNewChildElement ("PARAMETERS");
    auto* param = parameters->createNewChildElement ("PARAM");
    param->setAttribute ("id", "kickDecay");
    param->setAttribute ("value", 0.5);

    ASSERT_TRUE (PresetFileWriter::write (preset, file));
    // CRLF line ends, two-space indentation, and the double 0.5 written as "0.5".
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<VINTOR schemaVersion=\"1.2.0\">\r\n"
               "  <PARAMETERS>\r\n"
               "    <PARAM id=\"kickDecay\" value=\"0.5\"/>\r\n"
               "  </PARAMETERS>\r\n"
               "</VINTOR>\r\n");

    // The folder tree made under the temporary path is removed here.
    temporaryFolder.getFile().deleteRecursively();
}

TEST (PresetFileWriter, ReportsAFileThatCannotBeCreated)
{
    // The blocker is a regular file, so no path beneath it can be created and write must report
    // false.
    juce::TemporaryFile blocker;
    blocker.getFile().replaceWithText ("a file, not a folder");

    EXPECT_FALSE (PresetFileWriter::write (juce::XmlElement ("VINTOR"), blocker.getFile().getChildFile ("Mine.xml")));
}

// On a full disk a new preset leaves no file behind (it was listed as a preset and refused when
// chosen), and an existing one stays as it was; nothing else is left in the folder either.
TEST (PresetFileWriter, AWriteThatFailsLeavesNoNewFileAndTheOldOneWhole)
{
    juce::TemporaryFile temporaryFolder;
    const auto folder = temporaryFolder.getFile().getChildFile ("Presets");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    juce::XmlElement preset ("VINTOR");
    preset.setAttribute ("schemaVersion", "1.2.0");
    // 2000 characters of padding make the preset larger than anything that still fits, under
    // either kind of full disk.
    preset.createNewChildElement ("PARAMETERS")->setAttribute ("padding", juce::String::repeatedString ("x", 2000));

    {
        // FullDisk wants an empty folder. Existing.xml is written before fill, so under the size
        // limit the cap comes from its 4 bytes: largest 4 + 1 = 5 bytes.
        orbo::test::FullDisk disk (folder);
        const auto existing = folder.getChildFile ("Existing.xml");
        ASSERT_TRUE (existing.replaceWithText ("kept"));
        disk.fill();
        SCOPED_TRACE (disk.isRealFileSystem() ? "a full tmpfs" : "a file size limit");

        EXPECT_FALSE (PresetFileWriter::write (preset, folder.getChildFile ("New.xml")));
        // Saving over an existing preset must fail as well, and must not touch the file.
        EXPECT_FALSE (PresetFileWriter::write (preset, existing));

        EXPECT_EQ (existing.loadFileAsString(), "kept");

        // Hidden files included: the text is written to one first.
        juce::StringArray left;
        // With recursion off, findFilesAndDirectories lists the folder's direct entries, hidden
        // ones included; "filler" belongs to FullDisk and is skipped.
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (file.getFileName() != "filler")
                left.add (file.getFileName());
        // Only the old file is left: no New.xml and no temporary file from either failed write.
        EXPECT_EQ (left, juce::StringArray ("Existing.xml"));
    }

    temporaryFolder.getFile().deleteRecursively();
}

// Saving over a preset replaces the file; the permissions the user gave it stay.
TEST (PresetFileWriter, ASavedOverPresetKeepsItsPermissions)
{
    juce::TemporaryFile temporaryFolder;
    ASSERT_TRUE (temporaryFolder.getFile().createDirectory().wasOk());
    const auto file = temporaryFolder.getFile().getChildFile ("Mine.xml");
    ASSERT_TRUE (file.replaceWithText ("old"));

    // 0444 makes the file read-only, yet write must still succeed and leave that mode as it was.
    for (const auto mode : { 0600, 0640, 0444 })
    {
        ASSERT_EQ (::chmod (file.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        ASSERT_TRUE (PresetFileWriter::write (juce::XmlElement ("VINTOR"), file)) << std::oct << mode;

        struct stat status {};
        ASSERT_EQ (::stat (file.getFullPathName().toRawUTF8(), &status), 0);
        // Masking with 07777 keeps the permission, setuid, setgid and sticky bits and drops the
        // file-type bits.
        EXPECT_EQ (status.st_mode & 07777, (mode_t) mode) << std::oct << mode;
        EXPECT_TRUE (file.loadFileAsString().contains ("<VINTOR"));
    }

    temporaryFolder.getFile().deleteRecursively();
}
