#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>
#include <optional>

namespace orbo
{
class AudioProcessorValueTreeState;
struct ModulationInput;
}

namespace orbo::vintor
{

/** Connects a voice's module settings to the processor parameters when the voice is built: a
    setting is pointed at the parameter's atomic raw value and given its mapping, and a
    parameter's range becomes module limits and the span of modulation inputs. Ids that the
    parameter state does not hold leave the setting unbound and the limits at their defaults. */
class VoiceParameterAttachment
{
public:
    using Mapping = std::function<float (float const&)>;

    /** A parameter's range as the modules use it: start and max (end, start). */
    struct Limits
    {
        float minimum = 0.0f;
        float maximum = 0.0f;
    };

    explicit VoiceParameterAttachment (AudioProcessorValueTreeState& parameterState);

    /** Points the setting at the parameter's raw value (null when absent) and replaces its
        mapping; the value already stored in the setting stays as its fallback. */
    template <typename Setting>
    void bind (Setting& setting, const juce::String& id, Mapping mapping = {}) const
    {
        setting.source = getRawValue (id);
        setting.mapping = std::move (mapping);
    }

    const std::atomic<float>* getRawValue (const juce::String& id) const;

    /** {start, max (end, start)} of the parameter's range; none when the id is not held. */
    std::optional<Limits> getPlainLimits (const juce::String& id) const;

    /** {0, c} with c = 1200 log2 (max (end, start) / start), the range's width in cents; c is 0
        when the start is 0 or the range is empty. None when the id is not held. */
    std::optional<Limits> getCentsLimits (const juce::String& id) const;

    /** Stores the plain (or cents) limits as the input's minimum and maximum; false, leaving the
        input alone, when the id is not held. */
    bool setModulationRange (ModulationInput& input, const juce::String& id, bool inCents = false) const;

    /** Stores (0, 1), the span of inputs fed by envelopes and unipolar amounts. */
    static void setUnitModulationRange (ModulationInput& input) noexcept;

private:
    AudioProcessorValueTreeState& parameterState;
};

} // namespace orbo::vintor
