/*
 * Looks up a voice's float parameter in the parameter source and packs it as a VoiceParameter: the
 * parameter, its atomic raw value, its plain limits and its width in cents. find throws when the
 * parameter is missing, so it fails while the voice is built. The static helpers then copy a pair
 * of limits into a modulation input's minimum and maximum.
 */
#include "synth/VoiceParameterAttachment.h"

#include "core/AudioParameterFloat.h"
#include "core/ParameterSource.h"
#include "core/ParameterInfo.h"
#include "dsp/modulation/ModulationInput.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace orbo::vintor
{

ModulationValue& VoiceParameter::modulation() const noexcept
{
    return parameter.modulationValue;
}

VoiceParameterAttachment::VoiceParameterAttachment (const ParameterSource& parameterStateToUse)
    : parameterState (parameterStateToUse)
{
}

VoiceParameter VoiceParameterAttachment::find (const ParameterInfo& info) const
{
    const auto id = info.parameterID.getParamID();
    auto* parameter = dynamic_cast<parameters::AudioParameterFloat*> (parameterState.getParameter (id));
    // Both lookups must succeed. A parameter that exists but is not an AudioParameterFloat also
    // gives nullptr from the dynamic_cast, so it throws too.
    const auto* raw = parameterState.getRawParameterValue (id);

    if (parameter == nullptr || raw == nullptr)
        throw std::invalid_argument ("a voice needs the float parameter '" + id.toStdString() + "', which the parameter source does not hold");

    const auto& range = parameter->getNormalisableRange();
    // An inverted range (end below start) collapses to the single point start rather than giving a
    // negative span.
    const ParameterLimits plain { range.start, std::max (range.end, range.start) };

    // A width in cents needs a range of positive frequencies; any other has none (a negative start
    // would give the logarithm of a negative ratio).
    ParameterLimits cents;
    // Example: a range of 20 to 20000 gives 1200 · log2 (1000) ≈ 11959 cents. A start of 0 or an
    // empty range leaves cents at {0, 0}.
    if (plain.minimum > std::numeric_limits<float>::min() && ! juce::approximatelyEqual (plain.maximum, plain.minimum))
        cents.maximum = std::max (1200.0f * std::log2 (plain.maximum / plain.minimum), 0.0f);

    return { *parameter, *raw, plain, cents };
}

void VoiceParameterAttachment::setModulationRange (ModulationInput& input, const ParameterLimits& limits) noexcept
{
    input.minimum = limits.minimum;
    input.maximum = limits.maximum;
}

void VoiceParameterAttachment::setUnitModulationRange (ModulationInput& input) noexcept
{
    setModulationRange (input, { 0.0f, 1.0f });
}

} // namespace orbo::vintor
