#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace orbo::presets
{
    enum class PresetKind : std::int32_t
    {
        InMemory = 0,
        OnDisk = 1
    };

    /** A preset's identity: where it lives, its pack and its name. Its text form joins the three
        with "/", e.g. "InMemory/Factory/H 1 Easy 4-4"; the initial preset is "InMemory//Init".

        Stand-in of the state and presets subsystem: the smallest version that lets the plug-in
        core build, wire and destroy its objects. */
    struct FullyQualifiedPresetName
    {
        PresetKind kind = PresetKind::InMemory;
        juce::String packName;
        juce::String presetName;

        juce::String toString() const
        {
            return juce::String (kind == PresetKind::InMemory ? "InMemory" : "OnDisk") + "/" + packName + "/" + presetName;
        }

        static FullyQualifiedPresetName fromString (const juce::String& text)
        {
            const auto kindText = text.upToFirstOccurrenceOf ("/", false, false);
            const auto rest = text.fromFirstOccurrenceOf ("/", false, false);
            return { kindText == "OnDisk" ? PresetKind::OnDisk : PresetKind::InMemory,
                     rest.upToFirstOccurrenceOf ("/", false, false),
                     rest.fromFirstOccurrenceOf ("/", false, false) };
        }

        bool operator== (const FullyQualifiedPresetName& other) const
        {
            return kind == other.kind && packName == other.packName && presetName == other.presetName;
        }

        bool operator!= (const FullyQualifiedPresetName& other) const { return ! operator== (other); }
    };
}

namespace juce
{
    template <>
    struct VariantConverter<orbo::presets::FullyQualifiedPresetName>
    {
        static orbo::presets::FullyQualifiedPresetName fromVar (const var& v)
        {
            return orbo::presets::FullyQualifiedPresetName::fromString (v.toString());
        }

        static var toVar (const orbo::presets::FullyQualifiedPresetName& name) { return name.toString(); }
    };
}
