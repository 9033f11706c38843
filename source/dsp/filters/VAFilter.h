#pragma once

#include "dsp/parameters/BooleanParameter.h"
#include "dsp/parameters/IntegerParameter.h"
#include "dsp/modulation/ModulationInput.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/parameters/SmoothedParameter.h"
#include "dsp/filters/va/FilterLanes.h"
#include "dsp/filters/va/VAFirstOrderFilter.h"
#include "dsp/filters/va/VAKorg35Filter.h"
#include "dsp/filters/va/VAMoogFilter.h"
#include "dsp/filters/va/VAStateVariableFilter.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <memory>
#include <type_traits>
#include <vector>

namespace orbo
{

/** The voice's filter module: filters a block in place with one of four virtual-analog kinds
    (one filter per channel), writing back the response its output setting selects. Gain and
    resonance ramp linearly and the cutoff geometrically (0.1 s after the first prepare); the
    cutoff takes a per-sample modulation in cents of the limits' ratio, the resonance one within
    `resonanceModulation`'s range.

    The linear kinds (first-order, state-variable) run their filters as the lanes of one loop per
    recursion: a module's channels, or two modules filtered together. The coefficients are made
    in runs of samples ahead of that loop (the cutoffs' exponentials and the prewarping tangents
    as vectors); a run over which they hold (nothing ramps or modulates, or the cutoff stays at a
    limit) makes them once and is filtered several steps at a time. Silence into a linear filter at
    rest gives silence without any filtering. The saturating kinds (Korg-35, Moog) run sample by
    sample. `prepare` builds the filters; the rest allocates nothing. */
class VAFilter
{
public:
    enum Kind { firstOrder = 0, stateVariable, korg35, moog, noFilter };

    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;
        void startAtSettings() noexcept override;

        SmoothedParameter gain { 1.0f };
        GeometricSmoothedParameter cutoff { 20.0f };
        SmoothedParameter resonance { 0.0f };
        SmoothedParameter third { 0.0f };
        IntegerParameter kind { firstOrder };
        IntegerParameter output { 0 };
        BooleanParameter saturation { false };
    };

    struct CutoffLimits
    {
        float minimum = 20.0f;
        float maximum = 20480.0f;
    };

    static constexpr double filterSmoothingSeconds = 0.1;

    /** Rebuilds the filters of every kind when the channel count changed; clears their states. */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Reads the seven settings; once per block, before `process`. */
    void updateParameters() noexcept;

    /** Filters the block in place with the selected kind; kind 4 leaves it (and the ramps) alone. */
    void process (juce::dsp::AudioBlock<float> block, bool bypassed) noexcept;

    /** Filters two modules' blocks of the same length in place, neither bypassed: what each
        one's process() gives. The channels of two modules of the same linear kind (the Snare's two
        noise one-poles) are filtered side by side, as the lanes of one loop; other pairs one after
        the other. */
    static void processTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock,
                                 VAFilter& second, juce::dsp::AudioBlock<float> secondBlock) noexcept;

    /** Moves two modules on over a block as processTogether() would, where the first's input is
        drawn, input () giving each next sample in order, rather than read from `firstBlock`: for
        layers multiplied by zero downstream, whose filters must still follow their inputs. Two
        one-channel first-order modules draw it inside the loop that runs their filters and
        make no response; any other pair has it written into `firstBlock`'s first channel and
        filtered by processTogether(). Either way the blocks' samples are left undefined. */
    template <typename Input>
    static void advanceTogether (VAFilter& first, Input& input, juce::dsp::AudioBlock<float> firstBlock,
                                 VAFilter& second, juce::dsp::AudioBlock<float> secondBlock) noexcept;

    /** 1200 log2 (maximum / minimum) of `cutoffModulation`, or 0 for a range from 0 or of no width. */
    float getCutoffModulationDepth() const noexcept;

    float getCurrentCutoff() const noexcept { return parameters.cutoff.getCurrentValue(); }

    Parameters parameters;
    ModulationInput cutoffModulation;
    ModulationInput resonanceModulation;
    CutoffLimits cutoffLimits;
    std::vector<std::unique_ptr<dsp::va::VAFirstOrderFilter>> firstOrderFilters;
    std::vector<std::unique_ptr<dsp::va::VAStateVariableFilter>> stateVariableFilters;
    std::vector<std::unique_ptr<dsp::va::VAKorg35Filter>> korg35Filters;
    std::vector<std::unique_ptr<dsp::va::VAMoogFilter>> moogFilters;

private:
    using OnePole = dsp::va::VAFirstOrderFilter;
    using StateVariable = dsp::va::VAStateVariableFilter;

    /** The samples whose coefficients are made ahead of the recursion at a time. */
    static constexpr size_t runLength = 64;

    /** One module's coefficients over a run of samples; `steady`: every step's are the first's. */
    struct OnePoleRun
    {
        std::array<double, runLength> gains;
        bool steady;
    };

    struct StateVariableRun
    {
        std::array<StateVariable::Coefficients<double>, runLength> steps;
        bool steady;
    };

    template <typename Filter>
    using RunOf = std::conditional_t<std::is_same_v<Filter, OnePole>, OnePoleRun, StateVariableRun>;

    /** What a block settled before filtering. */
    struct BlockPlan
    {
        /** One coefficient update (made at the start) serves the whole block: no ramp moves, the
            resonance modulation holds still and the cutoff's holds or stays beyond one limit. */
        bool steady = false;
        /** The settings moved within the block: the coefficients follow the last at its end. */
        bool moved = false;
        float depth = 0.0f;
        /** Cents of cutoff modulation at or beyond which a held cutoff is its upper limit (at or
            below which its lower one), with room for the exponential's rounding. */
        float centsToMaximum = 0.0f, centsToMinimum = 0.0f;
        /** No ramp moves and the resonance modulation holds still. */
        bool rampsAndResonanceHold = false;
        const float* cutoffModulationSamples = nullptr;
        const float* resonanceModulationSamples = nullptr;
    };

    /** A run of samples' settings: the ramps' next values, the modulations applied, within the
        limits; with `hold` only the first sample's, which every sample of the run has. */
    struct Settings
    {
        std::array<float, runLength> cutoff, resonance, third;
        bool hold;
    };

    template <typename Filter>
    std::vector<std::unique_ptr<Filter>>& filtersOf() noexcept;

    /** The plan of a block; for a steady one its coefficient update. */
    template <typename Filter>
    void beginBlock (size_t numSamples) noexcept;

    /** The coefficients follow the block's last settings; the states snap to zero. */
    template <typename Filter>
    void endBlock() noexcept;

    /** The coefficients of samples start .. start + length - 1 (at most runLength). With
        `coefficients` false the settings only move on: a block that is not filtered. */
    void makeRun (size_t start, size_t length, OnePoleRun& run, bool coefficients) noexcept;
    void makeRun (size_t start, size_t length, StateVariableRun& run, bool coefficients) noexcept;

    /** How many of a run's samples the cutoff modulation takes to the upper limit or beyond, and
        to the lower one or below, with the held cutoff. */
    struct LimitCounts
    {
        size_t aboveMaximum = 0, belowMinimum = 0;
    };

    /** The cutoff modulation's cents of samples start .. start + length - 1 (at most runLength)
        and their counts beyond the limits. */
    LimitCounts centsOf (size_t start, size_t length, std::array<float, runLength>& cents) const noexcept;

    /** True when the cutoff modulation takes the held cutoff beyond one limit at every one of the
        block's n samples. */
    bool beyondOneLimitThroughout (size_t n) const noexcept;

    /** The settings of the next `length` samples from `start`, ramps stepped. */
    void nextSettings (size_t start, size_t length, Settings& settings) noexcept;

    /** Sample i's settings given to the first filter, whose coefficients a saturating kind's
        other filters copy. */
    template <typename Filter>
    void applySettings (const Settings& settings, size_t i) noexcept;

    /** True when the filters of the first `channels` rest at zero and the block holds silence
        there: filtering would give silence and leave them at rest. */
    template <typename Filter>
    bool restsThroughSilence (const juce::dsp::AudioBlock<float>& block, size_t channels) noexcept;

    /** The linear kinds' one way of filtering: the blocks of `count` modules of that kind (at most
        two), of one length, in place. Each module's ramps and modulations give its coefficients in
        runs of samples; every channel of every module is a lane, and lanes are filtered two at a
        time as the lanes of one loop. */
    template <typename Filter>
    static void filterLinear (VAFilter* const* modules, const juce::dsp::AudioBlock<float>* blocks, size_t count) noexcept;

    /** A drawn input times the module's gain ramp, as applyGain() gives a block's samples. The
        input is a copy, which a loop keeps in registers; it is handed back when done. */
    template <typename Input>
    struct GainedInput
    {
        GainedInput (const Input& drawn, SmoothedParameter& ramp) noexcept
            : input (drawn), gain (ramp), held (ramp.smoother.getTargetValue()), holds (! ramp.isRamping())
        {
        }

        forcedinline float operator()() noexcept { return input() * (holds ? held : gain.nextValue()); }

        Input input;
        SmoothedParameter& gain;
        const float held;
        const bool holds;
    };

    /** True when two modules' blocks can run as two one-pole lanes with the first's input drawn. */
    static bool canDrawTogether (const VAFilter& first, const juce::dsp::AudioBlock<float>& firstBlock,
                                 const VAFilter& second, const juce::dsp::AudioBlock<float>& secondBlock) noexcept;

    /** A saturating kind's block, one sample at a time through each channel's filter. */
    template <typename Filter>
    void processSaturating (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block) noexcept;

    BlockPlan plan;

    /** The cutoff modulation's depth, kept for the range it came from (read in every block). */
    struct KeptDepth
    {
        float minimum = 0.0f, maximum = 0.0f, depth = 0.0f;
        bool known = false;
    };
    mutable KeptDepth keptCutoffDepth;
};

template <typename Input>
void VAFilter::advanceTogether (VAFilter& first, Input& input, juce::dsp::AudioBlock<float> firstBlock,
                                VAFilter& second, juce::dsp::AudioBlock<float> secondBlock) noexcept
{
    const auto n = firstBlock.getNumSamples();
    if (! canDrawTogether (first, firstBlock, second, secondBlock))
    {
        for (size_t i = 0; i < n && firstBlock.getNumChannels() > 0; ++i)
            firstBlock.getChannelPointer (0)[i] = input();
        processTogether (first, firstBlock, second, secondBlock);
        return;
    }

    // processTogether()'s steps, with the first input's gain taken as it is drawn.
    first.beginBlock<OnePole> (n);
    second.beginBlock<OnePole> (n);
    GainedInput<Input> drawn { input, first.parameters.gain };
    second.parameters.gain.applyGain (secondBlock);

    std::array<OnePoleRun, 2> runs;
    const auto steady = first.plan.steady && second.plan.steady;
    for (size_t start = 0, end; start < n; start = end)
    {
        end = steady ? n : std::min (n, start + runLength); // settings that hold: one run
        first.makeRun (start, end - start, runs[0], true);
        second.makeRun (start, end - start, runs[1], true);
        const std::array<dsp::va::Lane<OnePole, OnePoleRun>, 2> lanes {
            { { first.firstOrderFilters.front().get(), &runs[0], first.parameters.output.current, firstBlock.getChannelPointer (0) },
              { second.firstOrderFilters.front().get(), &runs[1], second.parameters.output.current, secondBlock.getChannelPointer (0) } }
        };

        if (runs[0].steady == runs[1].steady)
        {
            const dsp::va::DrawnBeside<GainedInput<Input>> inputs { drawn, secondBlock.getChannelPointer (0) };
            if (runs[0].steady)
                dsp::va::runLaneKernel<OnePole, 2, true> (lanes, start, end, inputs, dsp::va::NoResponses {});
            else
                dsp::va::runLaneKernel<OnePole, 2, false> (lanes, start, end, inputs, dsp::va::NoResponses {});
            continue;
        }

        // A run that holds steps in fours, one that moves one step at a time: each lane goes
        // alone, as processTogether() has them, the drawn inputs written first.
        for (auto i = start; i < end; ++i)
            firstBlock.getChannelPointer (0)[i] = drawn();
        dsp::va::LanePairs<OnePole, OnePoleRun> pairs { start, end };
        for (const auto& lane : lanes)
            pairs.add (lane);
        pairs.finish();
    }

    input = drawn.input;
    first.endBlock<OnePole>();
    second.endBlock<OnePole>();
}

} // namespace orbo
