#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

namespace orbo::test
{

/** A Standalone settings file of about 5 bytes a level in which JUCE's file reader finds `depth`
    elements, each inside the one before and never closed, in the audio set-up's value: "<" and
    ">" in over-long UTF-8 ("C0 BC", "C0 BE"). An invalid byte in a comment made the gate read it
    all as Windows-1252, as well-formed flat text; JUCE's reader ended the Standalone in its
    recursion at every start. */
inline std::string makeOverlongNestedSettings (int depth)
{
    std::string bytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><!-- \xff --><VALUE name=\"audioSetup\">");

    for (int i = 0; i < depth; ++i)
        bytes += "\xc0\xbc" "a\xc0\xbe";

    return bytes + "</VALUE></PROPERTIES>\n";
}

/** The encodings in which JUCE's PropertiesFile reads a settings file. */
enum class SettingsEncoding { utf8, utf8WithByteOrderMark, utf16LittleEndian, utf16BigEndian };

/** `text` as a file's bytes in `encoding` (characters of the Basic Multilingual Plane only). */
inline juce::MemoryBlock encodeSettings (const juce::String& text, SettingsEncoding encoding)
{
    juce::MemoryOutputStream out;

    if (encoding == SettingsEncoding::utf8WithByteOrderMark)
        out.write ("\xef\xbb\xbf", 3);

    if (encoding == SettingsEncoding::utf8 || encoding == SettingsEncoding::utf8WithByteOrderMark)
    {
        out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return out.getMemoryBlock();
    }

    const auto bigEndian = encoding == SettingsEncoding::utf16BigEndian;

    for (const auto character : juce::String::charToString (0xfeff) + text)
        bigEndian ? out.writeShortBigEndian ((short) character) : out.writeShort ((short) character);

    return out.getMemoryBlock();
}

/** Where a settings file ends a part of its text. */
enum class SettingsPart { startTag, documentElement };

/** A settings file of three properties, as JUCE's Standalone writes it, in `encoding`, but with a
    note in the document element's start tag, of `padding` characters and "x" for what is left,
    so that `part` ends with byte `end` of the file (in UTF-16, an even number). */
inline juce::MemoryBlock makeSettingsEndingAt (SettingsPart part, std::size_t end, SettingsEncoding encoding, juce::juce_wchar padding = 'x')
{
    const juce::String before ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n\n<PROPERTIES note=\"");
    const juce::String close ("\">");
    const juce::String values ("\n  <VALUE name=\"windowX\" val=\"40\"/>\n  <VALUE name=\"shouldMuteInput\" val=\"1\"/>\n"
                               "  <VALUE name=\"audioSetup\">\n    <DEVICESETUP deviceType=\"ALSA\"/>\n  </VALUE>\n</PROPERTIES>");
    const auto partAfterNote = part == SettingsPart::startTag ? close : close + values;

    const auto bytesOf = [encoding] (const juce::String& text) { return encodeSettings (text, encoding).getSize(); };
    const auto fixed = bytesOf (before + partAfterNote);
    const auto bytesPerPadding = bytesOf (before + partAfterNote + juce::String::charToString (padding)) - fixed;
    const auto bytesPerX = bytesOf (before + partAfterNote + "x") - fixed;

    const auto numPadding = (end - fixed) / bytesPerPadding;
    const auto numX = (end - fixed - numPadding * bytesPerPadding) / bytesPerX;
    const auto note = juce::String::repeatedString (juce::String::charToString (padding), (int) numPadding)
                    + juce::String::repeatedString ("x", (int) numX);
    return encodeSettings (before + note + close + values + "\n", encoding);
}

} // namespace orbo::test
