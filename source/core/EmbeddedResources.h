#pragma once

#include "presets/InMemoryPreset.h"

namespace orbo::vintor
{
    /** The presets that the plug-in carries inside itself, made from the embedded resource groups
        (cmake/VintorResources.cmake). Nothing is copied: the presets point into the embedded bytes,
        which live as long as the program, and parse them only when loaded. */
    namespace embedded_resources
    {
        /** The initial preset "Init", from the embedded "Init.xml". */
        presets::InitPreset makeInitPreset();

        /** The pack "Factory" of every embedded factory preset, in name order; when two files give
            the same preset name, the first in the resource list wins. */
        presets::InMemoryPresetPack makeFactoryPresetPack();

        /** A preset's name from its file name: white space trimmed at both ends, then cut before the
            last ".xml" (a name without ".xml" stays whole). */
        juce::String presetNameFromFileName (const juce::String& fileName);
    }
}
