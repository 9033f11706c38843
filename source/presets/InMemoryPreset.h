#pragma once

#include "presets/FullyQualifiedPresetName.h"

#include <juce_core/juce_core.h>

#include <map>
#include <memory>

namespace orbo::presets
{
    /** A preset whose XML text is embedded in the plug-in. Copying copies the name and the pointer,
        never the bytes, which live as long as the program.

        Stand-in of the state and presets subsystem. */
    class InMemoryPreset
    {
    public:
        InMemoryPreset() = default;
        InMemoryPreset (juce::String presetName, const char* xmlData, juce::int64 numBytes)
            : name (std::move (presetName)), data (xmlData), size (numBytes) {}

        virtual ~InMemoryPreset() = default;

        /** The preset's XML: the bytes read as one character each, up to the byte count or a zero
            byte; null when there are no bytes or they do not parse. */
        virtual std::unique_ptr<juce::XmlElement> createXml() const
        {
            if (data == nullptr)
                return nullptr;

            juce::String text;
            for (juce::int64 i = 0; i < size && data[i] != 0; ++i)
                text += (juce::juce_wchar) (unsigned char) data[i];

            return juce::parseXML (text);
        }

        juce::String name;
        const char* data = nullptr;
        juce::int64 size = 0;
    };

    /** The in-memory preset that holds the initial state, "Init". */
    class InitPreset : public InMemoryPreset
    {
    public:
        using InMemoryPreset::InMemoryPreset;
    };

    /** A named pack of in-memory presets, ordered by name in juce::String order (code points). */
    struct InMemoryPresetPack
    {
        PresetKind kind = PresetKind::InMemory;
        juce::String name;
        std::map<juce::String, InMemoryPreset> presets;
    };
}
