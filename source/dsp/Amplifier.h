#pragma once

#include "dsp/ModulationInput.h"
#include "dsp/ParameterSmoothing.h"
#include "dsp/SmoothedParameter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

namespace orbo
{

/** The gain and pan stage: multiplies a block by a smoothed linear gain plus an optional
    audio-rate gain modulation (added unscaled), limited to 0 .. `maximumGain`, and a stereo
    block also by equal-power pan gains. Blocks of one channel or more than two get no pan.
    `prepare` allocates nothing; `process` allocates nothing and takes blocks no wider than
    prepared, of any length (the modulation inputs must be as long as the block).
    Gains that are constant over a block (no ramp running, a modulation that does not move) are
    computed once and applied as one multiplication per sample. The per-sample loops are also
    built for AVX2, chosen at run time: the same float operations, so the same bits. */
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

    /** Moves the settings and ramps on by n samples of a block of that many channels as
        process() would, touching no audio. */
    void advance (size_t numSamples, size_t numChannels) noexcept;

    Parameters parameters;
    ModulationInput gainModulation;
    ModulationInput panModulation;
    float maximumGain = 1.0f;

private:
    void processPiece (juce::dsp::AudioBlock<float> block, size_t offset) noexcept;
    /** Fills the gain scratch with clamp (gain + modulation, 0, maximumGain); returns false
        (and the constant gain) when it does not vary over the piece. */
    bool fillGains (size_t numSamples, size_t offset, float& constantGain) noexcept;
    /** Fills the pan scratch with the equal-power gains; returns false (and the constant
        gains) when the pan does not vary over the piece. */
    bool fillPanGains (size_t numSamples, size_t offset, float& constantLeft, float& constantRight) noexcept;

    // The per-sample gains of a piece: the gain, then the left and right pan gains. Held inside
    // the amplifier, so that preparing it (on any thread) never allocates; longer blocks are
    // worked through in pieces of this length.
    static constexpr size_t pieceLength = 256;
    std::array<std::array<float, pieceLength>, 3> scratch {};
    size_t numChannels = 0;
    size_t maximumBlockSize = 0;
};

} // namespace orbo
