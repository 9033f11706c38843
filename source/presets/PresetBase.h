#pragma once

#include <juce_core/juce_core.h>

#include <memory>

namespace orbo::presets
{

/** Anything that can produce a preset's XML: the built-in presets and the preset files. */
struct PresetBase
{
    juce::String name;

    /** The preset's XML, or null when there is none or it does not parse. */
    virtual std::unique_ptr<juce::XmlElement> createXml() const = 0;

protected:
    PresetBase() = default;
    explicit PresetBase (juce::String presetName) : name (std::move (presetName)) {}
    PresetBase (const PresetBase&) = default;
    PresetBase& operator= (const PresetBase&) = default;
    ~PresetBase() = default;
};

} // namespace orbo::presets
