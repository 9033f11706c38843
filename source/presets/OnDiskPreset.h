#pragma once

#include "presets/PresetBase.h"
#include "state/UntrustedXml.h"

namespace orbo::presets
{

/** A preset file found by the scan of a preset folder; named after its file (see PresetFileName). */
struct OnDiskPreset final : public PresetBase
{
    OnDiskPreset() = default;
    OnDiskPreset (juce::String presetName, juce::File presetFile)
        : PresetBase (std::move (presetName)), file (std::move (presetFile)) {}

    /** Parses the file; null when it is missing, no regular file (a named pipe is never waited
        for), refused as no preset could be (too large, too deep) or does not parse. */
    std::unique_ptr<juce::XmlElement> createXml() const override
    {
        return vintor::untrusted_xml::parseFile (file);
    }

    juce::File file;
};

} // namespace orbo::presets
