/*
 * Maps preset names to file names and back by writing some characters as "%" and two upper-case
 * hex digits. fromPresetName escapes the always-written characters, spaces at either end, a
 * leading dot, and any "%" that reading would otherwise turn into a code. toPresetName strips the
 * extension and turns back only the codes that decodeAt accepts, so any other "%" text reads as it
 * stands. Both share decodeAt, so a "%" is escaped exactly when the reader would otherwise decode
 * it.
 */
#include "presets/PresetFileName.h"

#include <optional>
#include <vector>

namespace orbo::presets
{
namespace
{
    /** Characters that never stand in a preset's file name as they are. */
    bool isAlwaysWritten (juce::juce_wchar c)
    {
        return c < 0x20 || c == 0x7f || juce::CharPointer_ASCII ("/\\:*?\"<>|").indexOf (c) >= 0;
    }

    /** Characters whose codes a file name is read back with. */
    bool hasCode (juce::juce_wchar c)
    {
        return isAlwaysWritten (c) || c == '%' || c == '.' || c == ' ';
    }

    int upperCaseHexDigit (juce::juce_wchar c)
    {
        if (c >= '0' && c <= '9')
            return (int) (c - '0');

        if (c >= 'A' && c <= 'F')
            return (int) (c - 'A') + 10;

        return -1;
    }

    /** The character that "%" at `percent` stands for, when it starts a code. */
    std::optional<juce::juce_wchar> decodeAt (const std::vector<juce::juce_wchar>& text, std::size_t percent)
    {
        // A code needs two more characters after the "%", at indices percent + 1 and percent + 2,
        // so percent + 2 must still lie inside the text.
        if (text[percent] != '%' || percent + 2 >= text.size())
            return std::nullopt;

        const auto high = upperCaseHexDigit (text[percent + 1]);
        const auto low = upperCaseHexDigit (text[percent + 2]);

        // Only upper-case hex digits count, the ones the writer produces, so "%2f" is plain text
        // and not a code.
        if (high < 0 || low < 0)
            return std::nullopt;

        const auto c = (juce::juce_wchar) (high * 16 + low);
        // A code for a character that is never escaped, such as "%41", is not a code, so a
        // hand-written file name that holds it keeps it as text.
        return hasCode (c) ? std::optional<juce::juce_wchar> (c) : std::nullopt;
    }

    std::vector<juce::juce_wchar> toCharacters (const juce::String& text)
    {
        std::vector<juce::juce_wchar> characters;
        for (auto p = text.getCharPointer(); ! p.isEmpty();)
            characters.push_back (p.getAndAdvance());
        return characters;
    }
}

juce::String PresetFileName::fromPresetName (const juce::String& presetName)
{
    const auto characters = toCharacters (presetName);
    const auto size = characters.size();

    // For a name made only of spaces, firstNonSpace reaches size and endOfNonSpace stays at size,
    // so every space is escaped.
    std::size_t firstNonSpace = 0;
    while (firstNonSpace < size && characters[firstNonSpace] == ' ')
        ++firstNonSpace;

    auto endOfNonSpace = size;
    while (endOfNonSpace > firstNonSpace && characters[endOfNonSpace - 1] == ' ')
        --endOfNonSpace;

    juce::String fileName;
    fileName.preallocateBytes (presetName.getNumBytesAsUTF8() + 8);

    for (std::size_t i = 0; i < size; ++i)
    {
        const auto c = characters[i];
        // Example: the typed name "%2F" starts with a "%" that would decode to "/", so it is
        // written as "%25", giving "%252F.xml", which reads back as "%2F".
        const auto written = isAlwaysWritten (c)
                          || (c == ' ' && (i < firstNonSpace || i >= endOfNonSpace))
                          || (c == '.' && i == 0)
                          || (c == '%' && decodeAt (characters, i).has_value());

        if (written)
            fileName << "%" << juce::String::toHexString ((int) c).paddedLeft ('0', 2).toUpperCase();
        else
            fileName += juce::String::charToString (c);
    }

    return fileName + extension;
}

juce::String PresetFileName::toPresetName (const juce::String& fileName)
{
    // The ".xml" match is case-sensitive, so "Song.XML" goes through the second branch and also
    // gives "Song".
    const auto base = fileName.endsWith (extension) ? fileName.dropLastCharacters (juce::String (extension).length())
                    : fileName.containsChar ('.')  ? fileName.upToLastOccurrenceOf (".", false, false)
                                                   : fileName;

    const auto characters = toCharacters (base);
    juce::String presetName;
    presetName.preallocateBytes (base.getNumBytesAsUTF8());

    for (std::size_t i = 0; i < characters.size(); ++i)
    {
        if (const auto decoded = decodeAt (characters, i))
        {
            presetName += juce::String::charToString (*decoded);
            // This skips the two digits; the loop's increment then moves past the code.
            i += 2;
        }
        else
        {
            presetName += juce::String::charToString (characters[i]);
        }
    }

    return presetName;
}

} // namespace orbo::presets
