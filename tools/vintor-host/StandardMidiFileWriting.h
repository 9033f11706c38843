#pragma once

#include <juce_core/juce_core.h>

#include <initializer_list>

/** The pieces a standard MIDI file is written from, for vintor-host and for the tests that build
    files byte by byte. */
namespace orbo::vintor::host::standard_midi_file
{
    /** A variable-length number: seven bits a byte, most significant first, the top bit set on
        every byte but the last. A file's numbers stop at 2^28 - 1 (four bytes); a larger value
        takes five. */
    inline void writeVariableLength (juce::OutputStream& out, juce::uint32 value)
    {
        juce::uint8 bytes[5];
        int count = 0;

        do
        {
            bytes[count++] = (juce::uint8) (value & 0x7f);
            value >>= 7;
        } while (value != 0);

        while (--count > 0)
            out.writeByte ((char) (bytes[count] | 0x80));

        out.writeByte ((char) bytes[0]);
    }

    /** Bytes as they are listed. */
    inline void writeBytes (juce::OutputStream& out, std::initializer_list<int> bytes)
    {
        for (const auto byte : bytes)
            out.writeByte ((char) byte);
    }
}
