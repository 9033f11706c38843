#include "synth/VoiceParameterAttachment.h"

#include "core/AudioProcessorValueTreeState.h"
#include "dsp/ModulationInput.h"

#include <cmath>
#include <limits>

namespace orbo::vintor
{

VoiceParameterAttachment::VoiceParameterAttachment (AudioProcessorValueTreeState& parameterStateToUse)
    : parameterState (parameterStateToUse)
{
}

const std::atomic<float>* VoiceParameterAttachment::getRawValue (const juce::String& id) const
{
    return parameterState.getRawParameterValue (id);
}

std::optional<VoiceParameterAttachment::Limits> VoiceParameterAttachment::getPlainLimits (const juce::String& id) const
{
    auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (parameterState.getParameter (id));

    if (parameter == nullptr)
        return std::nullopt;

    const auto& range = parameter->getNormalisableRange();
    return Limits { range.start, std::max (range.end, range.start) };
}

std::optional<VoiceParameterAttachment::Limits> VoiceParameterAttachment::getCentsLimits (const juce::String& id) const
{
    const auto plain = getPlainLimits (id);

    if (! plain.has_value())
        return std::nullopt;

    if (std::abs (plain->minimum) <= std::numeric_limits<float>::min()
        || juce::approximatelyEqual (plain->maximum, plain->minimum))
        return Limits { 0.0f, 0.0f };

    const auto cents = 1200.0f * std::log2 (plain->maximum / plain->minimum);
    return Limits { 0.0f, std::max (cents, 0.0f) };
}

bool VoiceParameterAttachment::setModulationRange (ModulationInput& input, const juce::String& id, bool inCents) const
{
    const auto limits = inCents ? getCentsLimits (id) : getPlainLimits (id);

    if (! limits.has_value())
        return false;

    input.minimum = limits->minimum;
    input.maximum = limits->maximum;
    return true;
}

void VoiceParameterAttachment::setUnitModulationRange (ModulationInput& input) noexcept
{
    input.minimum = 0.0f;
    input.maximum = 1.0f;
}

} // namespace orbo::vintor
