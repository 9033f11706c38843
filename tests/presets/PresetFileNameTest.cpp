#include <gtest/gtest.h>

#include "presets/PresetFileName.h"

using orbo::presets::PresetFileName;

namespace
{
    juce::String fromUtf8 (const char* text) { return juce::String::fromUTF8 (text); }
}

// Every name is read back whole from the file it is saved as, so no two names share a file.
TEST (PresetFileName, ANameIsSavedAsAFileThatReadsBackAsTheSameName)
{
    const struct
    {
        const char* name;
        const char* fileName;
    } cases[] = {
        { "Groove", "Groove.xml" },
        { "Verse 1.5", "Verse 1.5.xml" },
        { "Verse 1.6", "Verse 1.6.xml" },
        { "Groove v2.1", "Groove v2.1.xml" },
        { "Name.xml.bak", "Name.xml.bak.xml" },
        { "Mine.xml", "Mine.xml.xml" },
        { "a/b", "a%2Fb.xml" },
        { "a\\b:c*d?e\"f<g>h|i", "a%5Cb%3Ac%2Ad%3Fe%22f%3Cg%3Eh%7Ci" ".xml" },
        { "tab\there", "tab%09here.xml" },
        { ".hidden", "%2Ehidden.xml" },
        { ".", "%2E.xml" },
        { "...", "%2E...xml" },
        { "  Kick  ", "%20%20Kick%20%20.xml" },
        { "Kick and Snare", "Kick and Snare.xml" },
        { " . ", "%20.%20.xml" },
        { "100%", "100%.xml" },
        { "50% wet", "50% wet.xml" },
        { "%41", "%41.xml" },       // no code of a written character
        { "%2f", "%2f.xml" },       // codes are upper case
        { "%2F", "%252F.xml" },     // would read as "/"
        { "%%2F%", "%%252F%.xml" },
        { "%2", "%2.xml" },
        { "a%20b", "a%2520b.xml" },
        { "Grüße ✓", "Grüße ✓.xml" },
    };

    for (const auto& c : cases)
    {
        const auto name = fromUtf8 (c.name);
        EXPECT_EQ (PresetFileName::fromPresetName (name), fromUtf8 (c.fileName)) << c.name;
        EXPECT_EQ (PresetFileName::toPresetName (PresetFileName::fromPresetName (name)), name) << c.name;
    }
}

// Files written by hand, or saved before names were mapped, keep the names they were listed under.
TEST (PresetFileName, AFileNameReadsAsItIsButForTheCodesOfWrittenCharacters)
{
    const struct
    {
        const char* fileName;
        const char* name;
    } cases[] = {
        { "Mine.xml", "Mine" },
        { "What?.xml", "What?" },
        { " Kick .xml", " Kick " },
        { "My.Kit.xml", "My.Kit" },
        { "Loud.XML", "Loud" },
        { "50%.xml", "50%" },
        { "a%2fb.xml", "a%2fb" },
        { "a%41b.xml", "a%41b" },
        { "a%2Fb.xml", "a/b" },
        { "%25.xml", "%" },
        { "%2E%2E.xml", ".." },
        { ".xml", "" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PresetFileName::toPresetName (fromUtf8 (c.fileName)), fromUtf8 (c.name)) << c.fileName;

    EXPECT_EQ (PresetFileName::toPresetName (juce::File ("/tmp/User/a%2Fb.xml")), "a/b");
}
