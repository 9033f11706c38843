#pragma once

#include "dsp/ModulationInput.h"
#include "dsp/ParameterSmoothing.h"
#include "dsp/SmoothedParameter.h"

#include <juce_dsp/juce_dsp.h>

namespace orbo
{

/** The gain and pan stage: multiplies a block by a smoothed linear gain plus an optional
    audio-rate gain modulation (added unscaled), limited to 0 .. `maximumGain`, and a stereo
    block also by equal-power pan gains. Blocks of one channel or more than two get no pan.
    `prepare` sizes every buffer; `process` allocates nothing and takes blocks no wider than
    prepared, of any length (the modulation inputs must be as long as the block). */
class Amplifier
{
public:
    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;

        SmoothedParameter gain { 0.0f };
        SmoothedParameter pan { 0.0f };
    };

    void prepare (const juce::dsp::ProcessSpec& spec);
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    Parameters parameters;
    ModulationInput gainModulation;
    ModulationInput panModulation;
    float maximumGain = 1.0f;

private:
    void processPiece (juce::dsp::AudioBlock<float> block, size_t offset) noexcept;
    void fillGainView (size_t numSamples) noexcept;
    void fillPanView (size_t numSamples, size_t offset) noexcept;

    juce::AudioBuffer<float> workBuffer;
    juce::dsp::AudioBlock<float> gainView, panView, levelView, lowerLimitView, upperLimitView;
    size_t numChannels = 0;
    size_t maximumBlockSize = 0;
};

} // namespace orbo
