/*
 * Checks that an InMemoryPreset, a name plus a pointer and byte count into text it does not own,
 * parses that text as XML in createXml. Each byte is read as one character, reading stops at the
 * count or at a zero byte, and createXml gives null when there is no data or the text does not
 * parse.
 */
#include <gtest/gtest.h>

#include "presets/InMemoryPreset.h"

using orbo::presets::InMemoryPreset;

namespace
{
    // The preset points into `bytes` (see CopiesShareTheBytes), so the string must outlive the
    // returned value.
    InMemoryPreset presetOver (const std::string& bytes, std::size_t size)
    {
        return { "Test", bytes.data(), size };
    }
}

TEST (InMemoryPreset, ParsesItsBytes)
{
    const std::string text = "<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS/></VINTOR>";
    auto xml = presetOver (text, text.size()).createXml();

    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("VINTOR"));
    EXPECT_NE (xml->getChildByName ("PARAMETERS"), nullptr);
}

TEST (InMemoryPreset, ReadsUpToTheByteCountOrAZeroByte)
{
    const std::string text = "<A></A>";
    EXPECT_NE (presetOver (text, text.size()).createXml(), nullptr);
    // A count of 3 keeps only "<A>", which leaves the element unclosed, so parsing fails.
    EXPECT_EQ (presetOver (text, 3).createXml(), nullptr);

    // The explicit length keeps the zero byte; reading stops at it, leaving "<A>", which does not
    // parse.
    const std::string withZero ("<A>\0</A>", 8);
    EXPECT_EQ (presetOver (withZero, withZero.size()).createXml(), nullptr);
}

TEST (InMemoryPreset, ReadsEachByteAsOneCharacter)
{
    const std::string text = "<A name=\"\xe9\"/>";
    auto xml = presetOver (text, text.size()).createXml();

    ASSERT_NE (xml, nullptr);
    // The lone byte 0xe9 becomes a single character of that value, not the start of a UTF-8
    // sequence.
    EXPECT_EQ (xml->getStringAttribute ("name"), juce::String::charToString (0xe9));
}

TEST (InMemoryPreset, NoDataOrUnparsableTextGivesNull)
{
    EXPECT_EQ (InMemoryPreset().createXml(), nullptr);

    const std::string text = "<A><B></A>";
    EXPECT_EQ (presetOver (text, text.size()).createXml(), nullptr);
}

TEST (InMemoryPreset, CopiesShareTheBytes)
{
    const std::string text = "<A/>";
    const auto preset = presetOver (text, text.size());
    const auto copy = preset;

    // A copy holds the same pointer, so the text is never duplicated.
    EXPECT_EQ (copy.data, text.data());
    EXPECT_EQ (copy.name, "Test");
}
