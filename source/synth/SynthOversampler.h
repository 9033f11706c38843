#pragma once

#include "dsp/resampling/HalfBandDownsampler.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace orbo::vintor
{

/** The synthesis' oversampling for one setting, host sample rate, block size and channel count:
    JUCE's oversampler with integer latency for the way up, and the same filters' way down computed
    several channels at once. A factor of 1 (setting 0) holds no oversampler at all.

    Built whole off the audio thread (construction allocates) and handed to it finished; the audio
    thread's calls allocate nothing. */
class SynthOversampler
{
public:
    /** One half-band polyphase IIR stage: transition widths (fractions of the rate) and stop-band
        attenuations (dB) of its up- and downsampling filters. */
    struct StageDesign
    {
        float upTransitionWidth;
        float upStopbandDecibels;
        float downTransitionWidth;
        float downStopbandDecibels;
    };

    /** The stages for a setting n (2^n times), the first working at the host rate: it gets the
        narrower transitions (0.05 up, 0.06 down) and the stronger stop bands (-90 and -75 dB);
        each further stage the wider transitions (0.1, 0.12) and 10 dB less attenuation. */
    static std::vector<StageDesign> stageDesigns (int exponent);

    /** The downsampling filters of stageDesigns(), as the fast way down takes them. */
    static std::vector<orbo::dsp::HalfBandDownsampler::StageDesign> downsamplingStages (int exponent);

    /** JUCE's oversampler for a setting n > 0, its stages added, integer latency on, not yet
        initialised. */
    static std::unique_ptr<juce::dsp::Oversampling<float>> makeOversampling (int exponent, size_t numChannels);

    /** The fraction of a sample that an initialised oversampler with integer latency delays its
        output by to make the latency whole, found as the oversampler finds it. */
    static float fractionalDelayOf (juce::dsp::Oversampling<float>& oversampling);

    /** Builds everything for a setting (clamped to 0..2), the host's rate and maximum block size,
        and numChannels channels. Allocates. */
    SynthOversampler (int exponent, size_t numChannels, double hostSampleRate, int hostBlockSize);

    int getFactor() const noexcept { return 1 << exponent; }
    size_t getNumChannels() const noexcept { return numChannels; }

    /** How late the sound comes out, to the nearest host sample: the way down's delay at low
        frequencies, fraction included (0 without oversampling). What the host is told. */
    int getLatencySamples() const noexcept { return latency; }

    /** The same delay, unrounded, in host samples. */
    double getDelay() const noexcept { return downsampler.getDelay(); }

    /** The host's maximum block size that this oversampler was built for. */
    int getHostBlockSize() const noexcept { return hostBlockSize; }

    /** The rate and maximum block size the synthesiser renders at. */
    double getRenderSampleRate() const noexcept { return hostSampleRate * getFactor(); }
    int getRenderBlockSize() const noexcept { return hostBlockSize * getFactor(); }

    /** Unique for every oversampler built in this process: tells a newly handed one from the
        one the synthesiser was prepared for. */
    std::uint64_t getSerialNumber() const noexcept { return serialNumber; }

    /** An oversampled block, and whether every sample of it is known to be +0. */
    struct Image
    {
        juce::dsp::AudioBlock<float> block;
        bool holdsZeros;
    };

    /** Audio thread, factor > 1: the oversampled image of up to the host block size of samples
        in at most getNumChannels() channels; `holdsZeros` when every sample of them is known to
        be +0 (a cleared host buffer), which spares looking. The block lives in this object's
        buffers and is valid until the next call. */
    Image upsample (const juce::dsp::AudioBlock<float>& channels, bool holdsZeros) noexcept;

    /** Audio thread, factor > 1: filters `oversampled` (from upsample()) back down into `output`
        and adds the fractional delay. */
    void downsample (const juce::dsp::AudioBlock<float>& oversampled, juce::dsp::AudioBlock<float>& output) noexcept;

private:
    const int exponent;
    const size_t numChannels;
    const double hostSampleRate;
    const int hostBlockSize;
    const std::uint64_t serialNumber;

    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    orbo::dsp::HalfBandDownsampler downsampler;
    int latency = 0;

    // The upsampler's filters are linear: while they have only ever been fed silence their state
    // is zero, and silence in gives silence out. Such a block is not filtered; this buffer, cleared,
    // stands for what the filters would write.
    juce::AudioBuffer<float> restingImage;
    bool upsamplerAtRest = true;

    JUCE_DECLARE_NON_COPYABLE (SynthOversampler)
};

} // namespace orbo::vintor
