#include <gtest/gtest.h>

#include "presets/PresetFileWriter.h"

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

    for (const auto& c : cases)
        EXPECT_EQ (PresetFileWriter::withPresetExtension (folder.getChildFile (c.chosen)), folder.getChildFile (c.expected)) << c.chosen;
}

TEST (PresetFileWriter, WritesTheDeclarationAnEmptyLineAndTheIndentedXml)
{
    juce::TemporaryFile temporaryFolder;
    const auto file = temporaryFolder.getFile().getChildFile ("new folder/Mine.xml");

    juce::XmlElement preset ("VINTOR");
    preset.setAttribute ("schemaVersion", "1.2.0");
    auto* parameters = preset.createNewChildElement ("PARAMETERS");
    auto* param = parameters->createNewChildElement ("PARAM");
    param->setAttribute ("id", "kickDecay");
    param->setAttribute ("value", 0.5);

    ASSERT_TRUE (PresetFileWriter::write (preset, file));
    EXPECT_EQ (file.loadFileAsString(),
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n"
               "<VINTOR schemaVersion=\"1.2.0\">\r\n"
               "  <PARAMETERS>\r\n"
               "    <PARAM id=\"kickDecay\" value=\"0.5\"/>\r\n"
               "  </PARAMETERS>\r\n"
               "</VINTOR>\r\n");

    temporaryFolder.getFile().deleteRecursively();
}

TEST (PresetFileWriter, ReportsAFileThatCannotBeCreated)
{
    juce::TemporaryFile blocker;
    blocker.getFile().replaceWithText ("a file, not a folder");

    EXPECT_FALSE (PresetFileWriter::write (juce::XmlElement ("VINTOR"), blocker.getFile().getChildFile ("Mine.xml")));
}

