#pragma once

#include "presets/FullyQualifiedPresetName.h"
#include "presets/OnDiskPreset.h"

#include <map>

namespace orbo::presets
{

/** A preset folder as the scanner saw it: its presets by name (read from their file names). */
struct OnDiskPresetPack
{
    PresetKind kind = PresetKind::OnDisk;
    juce::String name;
    std::map<juce::String, OnDiskPreset> presets;
    juce::File folder;
};

/** A folder to scan and the pack name its presets are listed under. */
struct PackFolder
{
    juce::String name;
    juce::File folder;
};

} // namespace orbo::presets
