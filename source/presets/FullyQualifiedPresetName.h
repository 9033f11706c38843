#pragma once

#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace orbo::presets
{

/** Where a preset lives: built into the plug-in, or in a file of a preset folder. */
enum class PresetKind : std::int32_t
{
    InMemory = 0,
    OnDisk = 1
};

/** A preset's identity: its kind, the pack that holds it and its name within the pack.

    The text form joins the three with "/" ("InMemory/Factory/Trap", "OnDisk/User/Mine"); the Init
    preset has no pack, so its text is "InMemory//Init". Pack names hold no "/", so everything after
    the second "/" is the preset name, which may hold "/" itself ("OnDisk/User/Verse/Chorus"). */
struct FullyQualifiedPresetName
{
    PresetKind kind = PresetKind::InMemory;
    juce::String packName;
    juce::String presetName;

    static juce::String toString (const FullyQualifiedPresetName& name);
    juce::String toString() const { return toString (*this); }

    /** Reads a text form; fewer than two "/", or an empty preset name, give the default name, and
        an unknown kind text reads as InMemory. */
    static FullyQualifiedPresetName fromString (const juce::String& text);

    bool operator== (const FullyQualifiedPresetName& other) const
    {
        return kind == other.kind && packName == other.packName && presetName == other.presetName;
    }

    bool operator!= (const FullyQualifiedPresetName& other) const { return ! operator== (other); }
};

inline juce::String FullyQualifiedPresetName::toString (const FullyQualifiedPresetName& name)
{
    const juce::String kindText (name.kind == PresetKind::InMemory ? "InMemory" : "OnDisk");
    return kindText + "/" + name.packName + "/" + name.presetName;
}

inline FullyQualifiedPresetName FullyQualifiedPresetName::fromString (const juce::String& text)
{
    const auto firstSlash = text.indexOfChar ('/');
    const auto secondSlash = firstSlash < 0 ? -1 : text.indexOfChar (firstSlash + 1, '/');

    if (secondSlash < 0 || secondSlash + 1 == text.length())
        return {};

    const auto kindText = text.substring (0, firstSlash);
    return { kindText == "OnDisk" ? PresetKind::OnDisk : PresetKind::InMemory,
             text.substring (firstSlash + 1, secondSlash),
             text.substring (secondSlash + 1) };
}

} // namespace orbo::presets

/** Lets a juce::CachedValue keep a preset name in a tree property, as its text form. */
template <>
struct juce::VariantConverter<orbo::presets::FullyQualifiedPresetName>
{
    static orbo::presets::FullyQualifiedPresetName fromVar (const juce::var& v)
    {
        return orbo::presets::FullyQualifiedPresetName::fromString (v.toString());
    }

    static juce::var toVar (const orbo::presets::FullyQualifiedPresetName& name)
    {
        return orbo::presets::FullyQualifiedPresetName::toString (name);
    }
};
