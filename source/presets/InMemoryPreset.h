#pragma once

#include "presets/FullyQualifiedPresetName.h"
#include "presets/PresetBase.h"

#include <cstddef>
#include <map>
#include <vector>

namespace orbo::presets
{

/** A preset whose XML text is built into the plug-in. It points at the bytes and never owns them:
    copying copies the name and the pointer. */
struct InMemoryPreset : public PresetBase
{
    InMemoryPreset() = default;
    InMemoryPreset (juce::String presetName, const void* xmlData, std::size_t numBytes)
        : PresetBase (std::move (presetName)), data (static_cast<const char*> (xmlData)), size (numBytes) {}

    virtual ~InMemoryPreset() = default;

    /** Reads the bytes one character each (up to the byte count or a zero byte) and parses them. */
    std::unique_ptr<juce::XmlElement> createXml() const override
    {
        if (data == nullptr)
            return nullptr;

        std::vector<juce::juce_wchar> characters;
        characters.reserve (size + 1);

        for (std::size_t i = 0; i < size && data[i] != 0; ++i)
            characters.push_back (static_cast<juce::juce_wchar> (static_cast<unsigned char> (data[i])));

        characters.push_back (0);
        const juce::String text (juce::CharPointer_UTF32 (characters.data()));
        return juce::XmlDocument (text).getDocumentElement();
    }

    const char* data = nullptr;
    std::size_t size = 0;
};

/** The in-memory preset that holds the initial state, always first in the preset list. */
struct InitPreset : public InMemoryPreset
{
    using InMemoryPreset::InMemoryPreset;
    ~InitPreset() override = default;
};

/** A named set of built-in presets ("Factory"), listed in the order of their names. */
struct InMemoryPresetPack
{
    PresetKind kind = PresetKind::InMemory;
    juce::String name;
    std::map<juce::String, InMemoryPreset> presets;
};

} // namespace orbo::presets
