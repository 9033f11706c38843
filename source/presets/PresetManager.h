#pragma once

#include "core/Signal.h"
#include "presets/FullyQualifiedPresetName.h"
#include "presets/InMemoryPreset.h"

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

namespace orbo::presets
{
    /** A folder of preset files that forms an on-disk pack. */
    struct PackFolder
    {
        juce::String name;
        juce::File folder;
    };

    /** The list of every preset the plug-in can load (the initial preset first, then the presets
        of the in-memory packs in name order), the current preset and the loading of a preset by
        list index.

        Stand-in of the state and presets subsystem: it lists and loads the in-memory presets;
        the on-disk packs and their background scan are left to the real preset manager. */
    class PresetManager
    {
    public:
        PresetManager (InitPreset initialPreset,
                       std::vector<InMemoryPresetPack> inMemoryPacks,
                       std::vector<PackFolder> onDiskFolders,
                       const juce::String& defaultPresetName);

        /** The entry's position in the list; none when no entry has the same kind, pack and name. */
        std::optional<size_t> indexOf (const FullyQualifiedPresetName& name) const;

        /** Makes the preset's XML, stores the entry as the current preset and emits `presetLoaded`.
            An index at or beyond the list's end is ignored. */
        void loadPresetAtIndex (size_t index);

        void refreshCachedValues();

        std::vector<FullyQualifiedPresetName> inMemoryPresetNames;
        std::vector<FullyQualifiedPresetName> onDiskPresetNames;
        InitPreset initPreset;
        std::vector<InMemoryPresetPack> factoryPacks;
        std::vector<PackFolder> packFolders;
        FullyQualifiedPresetName defaultPreset;
        juce::CachedValue<FullyQualifiedPresetName> currentlySelectedPreset;
        juce::ValueTree presetManagerTree;
        Signal<const juce::XmlElement&> presetLoaded;

    private:
        std::unique_ptr<juce::XmlElement> createXml (size_t index) const;
    };
}
