#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

namespace orbo::dsp
{

/** The way down of an oversampler made of half-band polyphase IIR stages, computed exactly as
    juce::dsp::Oversampling computes it (per channel the same operations in the same order), but
    for several channels at once in SIMD registers.

    Each stage halves the rate with two cascades of first-order allpass sections,
    y = a x + s, s = x - a y: the direct path on the even samples, the delayed path on the odd
    ones, out = (previous delayed output + direct output) / 2. After the last stage a first-order
    Thiran allpass, y[n] = x[n - 1] + alpha (x[n] - y[n - 1]), adds the fraction of a sample that
    makes the total latency whole; it runs on the last stage's output while that is still in
    registers.

    A stage whose two paths have as many sections each runs them side by side, the direct path in
    one half of a wide register and the delayed path in the other, where the processor has the
    registers: four channels per AVX register, eight per AVX-512 one. There, up to three groups of
    channels also run side by side, sample by sample, so that the processor works on one while
    another waits for its previous sample. Between two stages the samples stay in the order the
    registers hold them.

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

    /** The widest registers the way down may use; it takes the widest the processor has up to
        these. Every choice gives the same bits. */
    enum class Registers
    {
        narrow, // four channels, one path at a time
        avx,    // both paths of four channels side by side
        avx512  // both paths of eight channels side by side
    };

    /** Stages in the order of the oversampler (the first works at the host rate), for up to
        numChannels channels and blocks of up to maximumBlockSize host samples, and the
        oversampler's fractional delay (0 for none). Clears every state. */
    void prepare (const std::vector<StageDesign>& designs, size_t numChannels, size_t maximumBlockSize, float fractionalDelay,
                  Registers widest = Registers::avx512);

    /** False when the fractional delay needs a delay line longer than one sample; the caller then
        keeps to juce::dsp::Oversampling's own way down. */
    bool canProcess() const noexcept { return supported; }

    /** Downsamples `input` (2^stages x the output's samples, at least the output's channels)
        into `output`. */
    void process (const juce::dsp::AudioBlock<float>& input, juce::dsp::AudioBlock<float>& output) noexcept;

private:
    using Register = juce::dsp::SIMDRegister<float>;
    static constexpr size_t lanes = Register::SIMDNumElements;
    static constexpr size_t maximumSections = 32;
    static constexpr size_t maximumLanes = 64;

    /** Where one group of channels (one per lane) reads a stage's input and writes its output:
        the channels themselves, or, between stages, a buffer that holds the group's samples as
        the registers hold them (sample n of the group's channel c at [n * group size + c]), so
        that nothing is transposed on the way from one stage to the next. */
    struct GroupSignals
    {
        const float* const* channelsIn = nullptr; // or
        const float* lanesIn = nullptr;
        float* const* channelsOut = nullptr; // or
        float* lanesOut = nullptr;
        size_t firstChannel = 0;
    };

    /** Floats kept aligned for the widest register. */
    struct alignas (64) Line
    {
        float values[16];
    };

    struct Stage
    {
        std::vector<float> coefficients; // direct path first, then the delayed path
        size_t directSections = 0;
        std::vector<Line> state;         // [section][channel]: one allpass state per section and channel
        std::vector<Line> delayed;       // [channel]: the delayed path's previous output
    };

    /** One stage over every group of channels; the last one (towards the host rate) also delays
        by the fraction. */
    void processStage (Stage& stage, const GroupSignals* groups, size_t numGroups, size_t numOutputSamples, bool lastStage) noexcept;

    /** processStage() in narrow registers; section counts above 0 are fixed at compile time. */
    template <size_t fixedDirect, size_t fixedSections>
    void processGroups (Stage& stage, const GroupSignals* groups, size_t numGroups, size_t numOutputSamples, bool withFraction) noexcept;

    /** True when every filter state is exactly zero. */
    bool isAtRest() const noexcept;

    static float* floats (std::vector<Line>& lines) noexcept { return lines.front().values; }

    std::vector<Stage> stages;
    std::vector<std::vector<Line>> intermediate; // the input of stage s, for every stage but the last: [channel's group][sample][channel]
    std::vector<float> silence, discard;         // stand-ins for the lanes beyond the last channel
    size_t numChannels = 0, numLanes = 0;        // numLanes: the channels rounded up to whole groups of every width
    size_t maximumBlockSize = 0;
    size_t groupSize = 4;                        // channels per group: 4 (narrow, AVX) or 8 (AVX-512)
    bool supported = false, wide = false;

    bool delayed = false;
    float alpha = 0.0f;
    std::vector<Line> fractionInput, fractionOutput; // [channel]: the Thiran's x[n - 1] and y[n - 1]
};

} // namespace orbo::dsp
