/*
 * Builds the embedded presets. Each preset is named from its resource's original file name and
 * made over that resource's bytes and size. The factory pack gathers every entry of the factory
 * resource list into one pack named "Factory".
 */
#include "core/EmbeddedResources.h"

#include <FactoryPresetData.h>
#include <InitialStateData.h>

namespace orbo::vintor::embedded_resources
{
    namespace
    {
        // Both resource groups share this helper: the two function pointers choose which generated
        // group the resource name is looked up in.
        template <typename Preset>
        Preset makePreset (const char* resourceName,
                           const char* (*getNamedResource) (const char*, int&),
                           const char* (*getOriginalFilename) (const char*))
        {
            // The lookup fills `size` through its reference argument, and the preset is given both
            // the data pointer and that size.
            int size = 0;
            const auto* data = getNamedResource (resourceName, size);
            return Preset (presetNameFromFileName (juce::String::fromUTF8 (getOriginalFilename (resourceName))), data, size);
        }
    }

    presets::InitPreset makeInitPreset()
    {
        return makePreset<presets::InitPreset> ("Init_xml", InitialStateData::getNamedResource,
                                                InitialStateData::getNamedResourceOriginalFilename);
    }

    presets::InMemoryPresetPack makeFactoryPresetPack()
    {
        presets::InMemoryPresetPack pack { presets::PresetKind::InMemory, "Factory", {} };

        for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
        {
            auto preset = makePreset<presets::InMemoryPreset> (FactoryPresetData::namedResourceList[i],
                                                               FactoryPresetData::getNamedResource,
                                                               FactoryPresetData::getNamedResourceOriginalFilename);
            pack.presets.emplace (preset.name, preset); // keeps the first of equal names
        }

        return pack;
    }

    juce::String presetNameFromFileName (const juce::String& fileName)
    {
        const auto trimmed = fileName.trim();
        // Example: " Kick.xml " trims to "Kick.xml", where ".xml" is found at index 4, giving
        // "Kick". "a.xml.xml" gives "a.xml", since only the last match is cut. The search is
        // case-sensitive, so ".XML" stays in the name.
        const auto extension = trimmed.lastIndexOf (".xml");
        return extension < 0 ? trimmed : trimmed.substring (0, extension);
    }
}
