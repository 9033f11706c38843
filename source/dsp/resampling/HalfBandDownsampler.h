#pragma once

#include "dsp/simd/AlsoBuiltFor.h"

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orbo::dsp
{

/** The way down of an oversampler made of half-band polyphase IIR stages, computed exactly as
    juce::dsp::Oversampling computes it (per channel the same operations in the same order), but
    for groups of eight channels at once in lanes.

    Each stage halves the rate with two cascades of first-order allpass sections,
    y = a x + s, s = x - a y: the direct path on the even samples, the delayed path on the odd
    ones, out = (previous delayed output + direct output) / 2. After the last stage a first-order
    Thiran allpass, y[n] = x[n - 1] + alpha (x[n] - y[n - 1]), adds the fraction of a sample that
    makes the total latency whole; it runs on the last stage's output while that is still in
    lanes.

    Both paths of a group of channels run side by side in one set of lanes, the direct path on the
    channels' even samples and the delayed path on their odd ones (a path with fewer sections than
    the other passes its samples through the missing ones unchanged): groups of four channels for
    up to four, else of eight. Up to three
    groups run side by side, sample by sample, so that the processor works on one while another
    waits for its previous sample. Between two stages the samples stay in the order the lanes hold
    them.

    Silence into filters whose every state is zero gives silence and leaves the states at zero:
    such a block is cleared instead of filtered.

    `prepare` allocates; `process` allocates nothing. */
class HalfBandDownsampler
{
public:
    /** The downsampling filter of one stage, as given to juce::dsp::Oversampling. */
    struct StageDesign
    {
        float transitionWidth;
        float stopbandDecibels;
    };

    /** Stages in the order of the oversampler (the first works at the host rate), for up to
        numChannels channels and blocks of up to maximumBlockSize host samples, and the
        oversampler's fractional delay (0 for none). Clears every state. */
    void prepare (const std::vector<StageDesign>& designs, size_t numChannels, size_t maximumBlockSize, float fractionalDelay);

    /** False when the fractional delay needs a delay line longer than one sample; the caller then
        keeps to juce::dsp::Oversampling's own way down. */
    bool canProcess() const noexcept { return supported; }

    /** How late the way down brings a low-frequency sound out, in output samples, fraction
        included: its group delay near 0 Hz, as juce::dsp::Oversampling's way down has it too
        (the same filters and fraction) whether or not canProcess(). 0 before prepare(). */
    double getDelay() const noexcept { return delay; }

    /** Downsamples `input` (2^stages x the output's samples, at least the output's channels)
        into `output`. */
    void process (const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output) noexcept;

private:
    static constexpr size_t maximumSections = 32; // per path
    static constexpr size_t maximumChannels = 64;
    static constexpr size_t maximumGroupSize = 8;
    static constexpr size_t maximumGroups = maximumChannels / 4;

    /** Sixteen floats, aligned for the widest registers: both paths of one group. */
    struct alignas (64) Line
    {
        float values[2 * maximumGroupSize];
    };

    struct Stage
    {
        std::vector<float> direct, delayed; // each path's coefficients
        std::vector<Line> state;            // [section][group]: both paths' allpass states
        std::vector<Line> previous;         // [group]: the delayed path's previous output (first half)
    };

    /** One stage over every group of channels; the last one (towards the host rate) also delays
        by the fraction. Reads the channels or the lanes between stages, and writes either. */
    ORBO_DECLARED_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX2)
    void processStage (size_t stage, const float* const* channelsIn, float* const* channelsOut, size_t numOutputSamples) noexcept;

    /** The filters' part of getDelay(). */
    static double lowFrequencyDelay (const std::vector<Stage>& stages) noexcept;

    /** True when every filter state is exactly zero. */
    bool isAtRest() const noexcept;

    std::vector<Stage> stages;
    std::vector<std::vector<Line>> intermediate; // the input of stage s, for every stage but the last: [group][sample][channel]
    std::vector<float> silence, discard;          // stand-ins for the lanes beyond the last channel
    size_t groupSize = 8; // channels per group: the lanes of one path
    size_t numChannels = 0, numGroups = 0;
    size_t maximumBlockSize = 0;
    bool supported = false;
    double delay = 0.0;

    bool delayed = false;
    float alpha = 0.0f;
    std::vector<Line> fractionInput, fractionOutput; // [group]: the Thiran's x[n - 1] and y[n - 1] (first half)
};

} // namespace orbo::dsp
