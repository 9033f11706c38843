#include "presets/PresetManager.h"
#include "core/Identifiers.h"

namespace orbo::presets
{
    PresetManager::PresetManager (InitPreset initialPreset,
                                  std::vector<InMemoryPresetPack> inMemoryPacks,
                                  std::vector<PackFolder> onDiskFolders,
                                  const juce::String& defaultPresetName)
        : initPreset (std::move (initialPreset)),
          factoryPacks (std::move (inMemoryPacks)),
          packFolders (std::move (onDiskFolders))
    {
        const auto append = [this] (FullyQualifiedPresetName name)
        {
            if (! indexOf (name).has_value())
                inMemoryPresetNames.push_back (std::move (name));
        };

        append ({ PresetKind::InMemory, {}, initPreset.name });

        for (const auto& pack : factoryPacks)
            for (const auto& [presetName, preset] : pack.presets)
                append ({ pack.kind, pack.name, presetName });

        defaultPreset = defaultPresetName.isNotEmpty() ? FullyQualifiedPresetName { PresetKind::InMemory, "Factory", defaultPresetName }
                                                       : FullyQualifiedPresetName { PresetKind::InMemory, {}, initPreset.name };

        presetManagerTree = juce::ValueTree (vintor::ids::PRESET_MANAGER);
        presetManagerTree.setProperty (vintor::ids::currentlySelectedPreset, defaultPreset.toString(), nullptr);
        refreshCachedValues();
    }

    std::optional<size_t> PresetManager::indexOf (const FullyQualifiedPresetName& name) const
    {
        const auto& list = name.kind == PresetKind::InMemory ? inMemoryPresetNames : onDiskPresetNames;
        const auto offset = name.kind == PresetKind::InMemory ? size_t { 0 } : inMemoryPresetNames.size();

        for (size_t i = 0; i < list.size(); ++i)
            if (list[i] == name)
                return offset + i;

        return std::nullopt;
    }

    void PresetManager::loadPresetAtIndex (size_t index)
    {
        if (index >= inMemoryPresetNames.size() + onDiskPresetNames.size())
            return;

        const auto xml = createXml (index);
        currentlySelectedPreset = index < inMemoryPresetNames.size() ? inMemoryPresetNames[index]
                                                                     : onDiskPresetNames[index - inMemoryPresetNames.size()];
        if (xml != nullptr)
            presetLoaded.emit (*xml);
    }

    void PresetManager::refreshCachedValues()
    {
        currentlySelectedPreset.referTo (presetManagerTree, vintor::ids::currentlySelectedPreset, nullptr);
    }

    std::unique_ptr<juce::XmlElement> PresetManager::createXml (size_t index) const
    {
        if (index == 0)
            return initPreset.createXml();

        if (index >= inMemoryPresetNames.size())
            return nullptr;

        const auto& entry = inMemoryPresetNames[index];
        for (const auto& pack : factoryPacks)
            if (pack.name == entry.packName)
                if (const auto preset = pack.presets.find (entry.presetName); preset != pack.presets.end())
                    return preset->second.createXml();

        return nullptr;
    }
}
