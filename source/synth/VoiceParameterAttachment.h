#pragma once

#include "core/ModulationRecords.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

namespace orbo
{
class ParameterSource;
struct ModulationInput;

namespace parameters
{
    class AudioParameterFloat;
}
}

namespace orbo::vintor
{
struct ParameterInfo;

/** A parameter's range as the modules use it. */
struct ParameterLimits
{
    float minimum = 0.0f;
    float maximum = 0.0f;
};

/** One voice parameter as a voice's modules use it: its atomic raw value, its modulation records,
    its range as module limits and as a modulation depth in cents. */
struct VoiceParameter
{
    parameters::AudioParameterFloat& parameter;
    const std::atomic<float>& raw;
    /** {start, max (end, start)}. */
    ParameterLimits plain;
    /** {0, c} with c = 1200 log2 (max (end, start) / start), the range's width in cents; c is 0
        when the start is not positive or the range is empty. */
    ParameterLimits cents;

    /** The modulation sum that the synthesiser publishes for this parameter. */
    ModulationValue& modulation() const noexcept;
};

/** Connects a voice's module settings to the processor parameters when the voice is built. A
    parameter is found by its descriptor record; one that the parameter source does not hold is an
    error at construction, so a misnamed setting can never become a dead knob. */
class VoiceParameterAttachment
{
public:
    using Mapping = std::function<float (float const&)>;

    explicit VoiceParameterAttachment (const ParameterSource& parameterState);

    /** The float parameter of that record; throws std::invalid_argument when the source holds none. */
    VoiceParameter find (const ParameterInfo& info) const;

    /** Points the setting at the parameter's raw value and replaces its mapping. */
    template <typename Setting>
    static void bind (Setting& setting, const VoiceParameter& parameter, Mapping mapping = {})
    {
        setting.source = &parameter.raw;
        setting.setMapping (std::move (mapping));
    }

    /** Stores the limits as the input's minimum and maximum. */
    static void setModulationRange (ModulationInput& input, const ParameterLimits& limits) noexcept;

    /** Stores (0, 1), the span of inputs fed by envelopes and unipolar amounts. */
    static void setUnitModulationRange (ModulationInput& input) noexcept;

private:
    const ParameterSource& parameterState;
};

} // namespace orbo::vintor
