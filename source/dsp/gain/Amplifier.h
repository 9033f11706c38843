#pragma once

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/gain/EqualPowerGains.h"
#include "dsp/modulation/ModulationInput.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/parameters/SmoothedParameter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <limits>

namespace orbo
{

/** The gain and pan stage: multiplies a block by a smoothed linear gain plus an optional
    audio-rate gain modulation (added unscaled), limited to 0 .. `maximumGain`, and a stereo
    block also by equal-power pan gains. Blocks of one channel or more than two get no pan.
    `prepare` allocates nothing; `process` allocates nothing and takes blocks no wider than
    prepared, of any length (the modulation inputs must be as long as the block).
    Gains that are constant over a block (no ramp running, a modulation that does not move) are
    computed once and applied as one multiplication per sample; a modulated gain is added, limited
    and applied in the same pass over the samples. The per-sample loops are also
    built for AVX2, chosen at run time: the same float operations, so the same bits. */
class Amplifier
{
public:
    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;
        void startAtSettings() noexcept override;

        SmoothedParameter gain { 0.0f };
        SmoothedParameter pan { 0.0f };
    };

    /** Where processMonoToStereo() leaves the left and right result: added into `sums` and,
        where `copies` are not null, also stored into them. */
    struct StereoDestination
    {
        float* sums[2];
        float* copies[2];
    };

    /** The gain modulation is read through ModulationInput::samples(), so a sole source at weight
        1 reaches it without a copy. */
    Amplifier() noexcept { gainModulation.takesSoleSource = true; }

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** process() of a stereo pair whose two channels both hold `mono` (prepared for two
        channels), without making the pair: each sample of the result is the same float as
        there, written only where the destination says. One pass per channel reads the mono
        samples and writes the outputs. */
    void processMonoToStereo (const float* mono, const StereoDestination& destination, size_t numSamples) noexcept;

    /** Moves the settings and ramps on by n samples of a block of that many channels as
        process() would, touching no audio. */
    void advance (size_t numSamples, size_t numChannels) noexcept;

    Parameters parameters;
    ModulationInput gainModulation;
    ModulationInput panModulation;
    float maximumGain = 1.0f;

private:
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void processPiece (juce::dsp::AudioBlock<float> block, size_t offset) noexcept;
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    void processMonoPiece (const float* mono, const StereoDestination& destination, size_t offset, size_t numSamples) noexcept;
    /** Fills the pan scratch with the equal-power gains; returns false (and the constant
        gains) when the pan does not vary over the piece. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX2)
    bool fillPanGains (size_t numSamples, size_t offset, float& constantLeft, float& constantRight) noexcept;

    // The per-sample gains of a piece: the gain, then the left and right pan gains. Held inside
    // the amplifier, so that preparing it (on any thread) never allocates; longer blocks are
    // worked through in pieces of this length.
    static constexpr size_t pieceLength = 256;
    std::array<std::array<float, pieceLength>, 3> scratch {};
    size_t numChannels = 0;
    size_t maximumBlockSize = 0;
    /** The last constant pan position and its gains (none at first: NaN equals nothing). */
    struct
    {
        float position = std::numeric_limits<float>::quiet_NaN();
        dsp::EqualPowerGains gains;
    } constantPan;
};

} // namespace orbo
