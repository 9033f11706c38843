#pragma once

#include "dsp/BooleanParameter.h"
#include "dsp/IntegerParameter.h"
#include "dsp/ModulationInput.h"
#include "dsp/ParameterSmoothing.h"
#include "dsp/SmoothedParameter.h"
#include "dsp/va/VAFirstOrderFilter.h"
#include "dsp/va/VAKorg35Filter.h"
#include "dsp/va/VAMoogFilter.h"
#include "dsp/va/VAStateVariableFilter.h"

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
    as vectors), once per block when nothing ramps or modulates. Silence into a linear filter at
    rest gives silence without any filtering. `prepare` builds the filters; the rest allocates
    nothing. */
class VAFilter
{
public:
    enum Kind { firstOrder = 0, stateVariable, korg35, moog, noFilter };

    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;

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

    /** process() of a one-channel block whose samples come from input (i), called once per
        sample in order; the result goes into the block. A linear kind at a steady gain takes
        each input inside its loop, so that whatever makes the input runs beside the recursion;
        otherwise the input is written into the block first. */
    template <typename Input>
    forcedinline void processFrom (juce::dsp::AudioBlock<float> block, Input& input) noexcept
    {
        if (! takesInputInLoop (block))
        {
            writeInput (block, [&input] (size_t i) { return input (i); });
            process (block, false);
            return;
        }

        FromInputs<Input> inputs { input, nullptr, parameters.gain.smoother.getTargetValue(), 0.0f };
        filterModules<1> ({ this }, { block.getChannelPointer (0) }, block.getNumSamples(), inputs, true);
        input = inputs.a;
    }

    /** process() of two modules over blocks of the same length, neither bypassed. Two one-channel
        modules of the same linear kind run as two lanes of one loop; any other pair one after the
        other. Either way each gives what its own process() gives. */
    static void processTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock,
                                 VAFilter& second, juce::dsp::AudioBlock<float> secondBlock) noexcept;

    /** processTogether() of two one-channel blocks whose inputs are made one sample at a time:
        inputA () and inputB () give the next input sample of each, called once per sample in that
        order, inside the filters' loop where it can take them (one-channel modules of the same
        linear kind at steady gains), else written into the blocks first. While not `heard`, the
        inputs and filters move on as they would but nothing is written: both blocks are left
        cleared. */
    template <typename InputA, typename InputB>
    static void processTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock, InputA& inputA,
                                 VAFilter& second, juce::dsp::AudioBlock<float> secondBlock, InputB& inputB, bool heard = true) noexcept
    {
        if (! first.takesInputInLoop (firstBlock) || ! second.takesInputInLoop (secondBlock) || ! sameKind (first, second)
            || firstBlock.getNumSamples() != secondBlock.getNumSamples() || &first == &second)
        {
            writeInput (firstBlock, [&inputA] (size_t) { return inputA(); });
            writeInput (secondBlock, [&inputB] (size_t) { return inputB(); });
            processTogether (first, firstBlock, second, secondBlock);
        }
        else
        {
            FromInputs<InputA, InputB> inputs { inputA, inputB, first.parameters.gain.smoother.getTargetValue(),
                                                second.parameters.gain.smoother.getTargetValue() };
            filterModules<2> ({ &first, &second }, { firstBlock.getChannelPointer (0), secondBlock.getChannelPointer (0) },
                              firstBlock.getNumSamples(), inputs, heard);
            inputA = inputs.a;
            inputB = inputs.b;
        }

        if (! heard)
        {
            firstBlock.clear();
            secondBlock.clear();
        }
    }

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

    /** One module's coefficients over a run of samples. */
    struct OnePoleRun
    {
        std::array<double, runLength> gains;
    };

    struct StateVariableRun
    {
        std::array<StateVariable::Coefficients<double>, runLength> steps;
    };

    template <typename Filter>
    using RunOf = std::conditional_t<std::is_same_v<Filter, OnePole>, OnePoleRun, StateVariableRun>;

    /** What a block settled before filtering. */
    struct BlockPlan
    {
        /** One coefficient update (made at the start) serves the whole block. */
        bool steady = false;
        /** The settings moved within the block: the coefficients follow the last at its end. */
        bool moved = false;
        float depth = 0.0f;
        const float* cutoffModulationSamples = nullptr;
        const float* resonanceModulationSamples = nullptr;
    };

    /** One sample's settings: the ramps' next values, the modulations applied, within the limits. */
    struct Settings
    {
        float cutoff, resonance, third;
    };

    /** Lane 0 from a (i), lane 1 (if any) from b (), each times its module's steady gain, as
        process() applies it. Copied into the loop, so that the inputs' states stay in registers. */
    template <typename InputA, typename InputB = std::nullptr_t>
    struct FromInputs
    {
        InputA a;
        InputB b;
        float gainA, gainB;

        template <typename Vector>
        forcedinline Vector next (size_t i) noexcept
        {
            Vector x {};
            if constexpr (std::is_same_v<InputB, std::nullptr_t>)
            {
                dsp::va::setLane (x, 0, (double) (a (i) * gainA));
            }
            else
            {
                dsp::va::setLane (x, 0, (double) (a() * gainA));
                dsp::va::setLane (x, 1, (double) (b() * gainB));
            }
            return x;
        }
    };

    /** Lanes read from and written into their samples. */
    template <size_t lanes>
    struct InPlace
    {
        std::array<float*, lanes> samples;

        template <typename Vector>
        forcedinline Vector next (size_t i) const noexcept
        {
            Vector x {};
            for (size_t lane = 0; lane < lanes; ++lane)
                dsp::va::setLane (x, lane, (double) samples[lane][i]);
            return x;
        }

        template <typename Vector>
        forcedinline void operator() (size_t i, Vector y) const noexcept
        {
            for (size_t lane = 0; lane < lanes; ++lane)
                samples[lane][i] = (float) dsp::va::laneOf (y, lane);
        }
    };

    template <typename Fill>
    static void writeInput (juce::dsp::AudioBlock<float>& block, Fill&& fill) noexcept
    {
        auto* samples = block.getNumChannels() > 0 ? block.getChannelPointer (0) : nullptr;
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            const auto x = fill (i);
            if (samples != nullptr)
                samples[i] = x;
        }
    }

    static bool sameKind (const VAFilter& a, const VAFilter& b) noexcept { return a.parameters.kind.current == b.parameters.kind.current; }

    /** A linear kind with one filter for a one-channel block, at a steady gain: it can take an
        input made inside its loop. */
    bool takesInputInLoop (const juce::dsp::AudioBlock<float>& block) const noexcept;

    template <typename Filter>
    std::vector<std::unique_ptr<Filter>>& filtersOf() noexcept
    {
        if constexpr (std::is_same_v<Filter, OnePole>)
            return firstOrderFilters;
        else if constexpr (std::is_same_v<Filter, StateVariable>)
            return stateVariableFilters;
        else if constexpr (std::is_same_v<Filter, dsp::va::VAKorg35Filter>)
            return korg35Filters;
        else
            return moogFilters;
    }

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

    /** The settings of the next `length` samples from `start`, ramps stepped. */
    void nextSettings (size_t start, size_t length, Settings* settings) noexcept;

    /** True when no ramp runs and the modulations hold still over n samples: then every
        per-sample coefficient update would give the same coefficients. */
    bool settingsHoldOver (size_t numSamples) const noexcept;

    /** One sample's settings given to the first filter, whose coefficients a saturating kind's
        other filters copy. */
    template <typename Filter>
    void applySettings (const Settings& settings) noexcept;

    /** True when the filters of the first `channels` rest at zero and the block holds silence
        there: filtering would give silence and leave them at rest. */
    template <typename Filter>
    bool restsThroughSilence (const juce::dsp::AudioBlock<float>& block, size_t channels) noexcept;

    /** Step i's inputs of the lanes. */
    template <typename Inputs, typename Vector>
    struct LaneInput
    {
        Inputs& inputs;

        forcedinline Vector operator() (size_t i) const noexcept { return inputs.template next<Vector> (i); }
    };

    /** Step i's coefficients of the lanes, each from its run (which begins at step `start`);
        `steady`: the first of each run for every step. */
    template <typename Filter, size_t lanes, bool steady>
    struct LaneCoefficients
    {
        using Vector = dsp::va::LaneVector<lanes>;
        using Step = typename Filter::template Coefficients<Vector>;

        LaneCoefficients (const std::array<const RunOf<Filter>*, lanes>& lanesRuns, size_t runStart) noexcept
            : runs (lanesRuns), start (runStart), first (gather (runStart))
        {
        }

        forcedinline Step operator() (size_t i) const noexcept { return steady ? first : gather (i); }

        forcedinline Step gather (size_t i) const noexcept
        {
            Step step;
            for (size_t lane = 0; lane < lanes; ++lane)
            {
                if constexpr (std::is_same_v<Filter, OnePole>)
                {
                    dsp::va::setLane (step, lane, runs[lane]->gains[i - start]);
                }
                else
                {
                    const auto& c = runs[lane]->steps[i - start];
                    dsp::va::setLane (step.g, lane, c.g);
                    dsp::va::setLane (step.rho, lane, c.rho);
                    dsp::va::setLane (step.alpha0, lane, c.alpha0);
                    dsp::va::setLane (step.sigma, lane, c.sigma);
                }
            }
            return step;
        }

        const std::array<const RunOf<Filter>*, lanes>& runs;
        size_t start;
        Step first;
    };

    /** The output of lanes that nobody hears. */
    struct Unwritten
    {
        template <typename Vector>
        forcedinline void operator() (size_t, Vector) const noexcept {}
    };

    /** The recursion of `lanes` filters side by side over steps start .. end - 1: lane l's
        filter, coefficients from runs[l] (indexed from start; with `steady` its first for all);
        inputs.next (i) gives step i's inputs, output (i, y) takes its responses. */
    template <typename Filter, size_t lanes, bool steady, typename Inputs, typename Output>
    forcedinline static void runLanes (const std::array<Filter*, lanes>& filters, const std::array<const RunOf<Filter>*, lanes>& runs,
                                       const std::array<int, lanes>& responses, size_t start, size_t end, Inputs& inputs,
                                       const Output& output) noexcept
    {
        using Vector = dsp::va::LaneVector<lanes>;
        typename Filter::template Weights<Vector> weights;
        for (size_t lane = 0; lane < lanes; ++lane)
            weights.set (lane, responses[lane]);

        const LaneInput<Inputs, Vector> input { inputs };
        const LaneCoefficients<Filter, lanes, steady> coefficients { runs, start };
        if constexpr (std::is_same_v<Filter, OnePole>)
        {
            Vector state;
            for (size_t lane = 0; lane < lanes; ++lane)
                dsp::va::setLane (state, lane, filters[lane]->s);

            Filter::run (start, end, state, input, coefficients, output, weights);

            for (size_t lane = 0; lane < lanes; ++lane)
                filters[lane]->s = dsp::va::laneOf (state, lane);
        }
        else
        {
            Vector v1, v2;
            for (size_t lane = 0; lane < lanes; ++lane)
            {
                dsp::va::setLane (v1, lane, filters[lane]->s1);
                dsp::va::setLane (v2, lane, filters[lane]->s2);
            }

            Filter::run (start, end, v1, v2, input, coefficients, output, weights);

            for (size_t lane = 0; lane < lanes; ++lane)
            {
                filters[lane]->s1 = dsp::va::laneOf (v1, lane);
                filters[lane]->s2 = dsp::va::laneOf (v2, lane);
            }
        }
    }

    /** One-channel modules of one linear kind over blocks of n samples as the lanes of one loop:
        their inputs from `inputs`, their responses written into `samples` (or, without
        `writing`, nowhere). */
    template <size_t lanes, typename Inputs>
    forcedinline static void filterModules (const std::array<VAFilter*, lanes>& modules, const std::array<float*, lanes>& samples, size_t n,
                               Inputs& inputs, bool writing) noexcept
    {
        if (modules.front()->parameters.kind.current == firstOrder)
            filterModulesWith<OnePole, lanes> (modules, samples, n, inputs, writing);
        else
            filterModulesWith<StateVariable, lanes> (modules, samples, n, inputs, writing);
    }

    template <typename Filter, size_t lanes, typename Inputs>
    forcedinline static void filterModulesWith (const std::array<VAFilter*, lanes>& modules, const std::array<float*, lanes>& samples, size_t n,
                                   Inputs& inputs, bool writing) noexcept
    {
        std::array<RunOf<Filter>, lanes> runs;
        std::array<Filter*, lanes> filters;
        std::array<const RunOf<Filter>*, lanes> runsOfLanes;
        std::array<int, lanes> responses;
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            modules[lane]->template beginBlock<Filter> (n);
            filters[lane] = modules[lane]->template filtersOf<Filter>().front().get();
            runsOfLanes[lane] = &runs[lane];
            responses[lane] = modules[lane]->parameters.output.current;
        }

        auto local = inputs;
        const InPlace<lanes> written { samples };
        const auto steady = std::all_of (modules.begin(), modules.end(), [] (const VAFilter* m) { return m->plan.steady; });
        for (size_t start = 0; start < n; start = steady ? n : start + runLength)
        {
            // Settings that hold give the whole block one run of one step.
            const auto end = steady ? n : std::min (n, start + runLength);
            for (size_t lane = 0; lane < lanes; ++lane)
                modules[lane]->makeRun (start, steady ? 1 : end - start, runs[lane], true);

            if (steady && writing)
                runLanes<Filter, lanes, true> (filters, runsOfLanes, responses, start, end, local, written);
            else if (steady)
                runLanes<Filter, lanes, true> (filters, runsOfLanes, responses, start, end, local, Unwritten());
            else if (writing)
                runLanes<Filter, lanes, false> (filters, runsOfLanes, responses, start, end, local, written);
            else
                runLanes<Filter, lanes, false> (filters, runsOfLanes, responses, start, end, local, Unwritten());
        }
        inputs = local;

        for (auto* module : modules)
            module->template endBlock<Filter>();
    }

    /** A linear kind's block in place, its channels as lanes, two at a time. */
    template <typename Filter>
    void processLinear (juce::dsp::AudioBlock<float> block) noexcept;

    /** Steps start .. end - 1 of every channel of the block with the coefficients of the run. */
    template <typename Filter>
    void filterRun (juce::dsp::AudioBlock<float> block, const RunOf<Filter>& run, size_t start, size_t end) noexcept;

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

} // namespace orbo
