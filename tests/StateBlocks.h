#pragma once

#include <juce_core/juce_core.h>

namespace orbo::test
{
    /** A host's state block around any text, in the layout juce::AudioProcessor::copyXmlToBinary
        writes (magic number, length, the text and a zero byte), even for text that is no XML. */
    inline juce::MemoryBlock stateBlockOf (const juce::String& text)
    {
        juce::MemoryBlock block;
        juce::MemoryOutputStream stream (block, false);
        stream.writeInt (0x21324356);
        stream.writeInt ((int) text.getNumBytesAsUTF8());
        stream << text;
        stream.writeByte (0);
        stream.flush();
        return block;
    }
}
