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

#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace orbo
{

/** The voice's filter module: filters a block in place with one of four virtual-analog kinds
    (one filter per channel), writing back the response its output setting selects. Gain and
    resonance ramp linearly and the cutoff geometrically (0.1 s after the first prepare); the
    cutoff takes a per-sample modulation in cents of the limits' ratio, the resonance one within
    `resonanceModulation`'s range. Coefficients are computed once per block when nothing ramps or
    modulates, else per sample. `prepare` builds the filters; `process` allocates nothing. */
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

    /** process() of a block that holds +0 throughout (the caller cleared it), not bypassed. A
        linear kind at rest whose settings hold would filter that silence into +0 again: the
        block is then left as it is, without being looked at, and true is returned; any other
        block is processed as process() does, and false returned. */
    bool processCleared (juce::dsp::AudioBlock<float> block) noexcept;

    /** process() of two modules over blocks of the same length, neither bypassed. Two first-order
        modules of one channel each, both with steady settings, run their recursions side by side;
        any other pair runs one after the other. Either way each gives what its own process()
        gives. */
    static void processTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock,
                                 VAFilter& second, juce::dsp::AudioBlock<float> secondBlock) noexcept;

    /** process() of a one-channel block whose samples come from input (i), called once per
        sample in order as the recursion takes it, instead of from the block (which receives the
        result): the work that makes each input overlaps the filter's chain. Only for the
        state-variable kind giving `response`, with gain and settings that hold over the block and
        a filter not at rest; otherwise returns false, having read the settings but neither called
        input nor touched the block, for the caller to fill the block and process() it. */
    template <int response, typename Input>
    forcedinline bool processFrom (juce::dsp::AudioBlock<float> block, Input&& input) noexcept
    {
        if (! beginBlockFrom (block, response))
            return false;

        auto& filter = *stateVariableFilters.front();
        const auto c = filter.coefficients (response == dsp::FilterOutput::matchedLowPass2);
        filter.processResponseFrom<response> (Gained<Input> { input, parameters.gain.smoother.getTargetValue() }, block.getChannelPointer (0),
                                              block.getNumSamples(), [&c] (size_t) -> const auto& { return c; });
        filter.snapToZero();
        return true;
    }

    /** processTogether() of two one-channel blocks whose inputs are made one sample at a time:
        inputA () and inputB () give the next input sample of each, and are called once per sample
        of their block, in order. When both modules run their block as a steady one-pole at unit
        gain, the inputs are made inside the recursions' loop, so that whatever makes them runs
        beside the filters; otherwise they are written into the blocks first, and the blocks go
        through processTogether(). Either way each block ends as its own process() leaves it. */
    template <typename InputA, typename InputB>
    static void processTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock, InputA&& inputA,
                                 VAFilter& second, juce::dsp::AudioBlock<float> secondBlock, InputB&& inputB) noexcept
    {
        if (! runSteadyOnePoles (first, firstBlock, inputA, second, secondBlock, inputB, true))
            processWrittenInputs (first, firstBlock, inputA, second, secondBlock, inputB);
    }

    /** processTogether() of drawn inputs for two layers that nobody hears (multiplied by zero
        downstream): the inputs are drawn and the filters and their settings move on exactly as
        there, but the side-by-side loop writes no output. Leaves both blocks cleared. */
    template <typename InputA, typename InputB>
    static void advanceTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock, InputA&& inputA,
                                 VAFilter& second, juce::dsp::AudioBlock<float> secondBlock, InputB&& inputB) noexcept
    {
        if (! runSteadyOnePoles (first, firstBlock, inputA, second, secondBlock, inputB, false))
            processWrittenInputs (first, firstBlock, inputA, second, secondBlock, inputB);

        firstBlock.clear();
        secondBlock.clear();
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
    /** What a block routine settled before filtering: whether one coefficient update (already
        made) serves the whole block, and whether the block is silence into filters at rest. */
    struct BlockPlan
    {
        bool steady = false;
        bool silentAtRest = false;
        /** Silence at rest in a block that holds +0 already: nothing to clear. */
        bool leftCleared = false;
        float depth = 0.0f;
        size_t channels = 0;
        int response = 0;
    };

    /** An input times the module's gain, as process() applies it to the block first. A struct
        rather than a lambda, so that it is surely inlined into the recursion's loop. */
    template <typename Input>
    struct Gained
    {
        Input& input;
        float gain;

        forcedinline float operator() (size_t i) noexcept { return input (i) * gain; }
    };

    /** processFrom()'s start: whether it applies and, when it does, the one coefficient update
        that process() makes for a steady block. */
    bool beginBlockFrom (const juce::dsp::AudioBlock<float>& block, int response) noexcept;

    /** True when no ramp runs and the modulations hold still over n samples: then every
        per-sample coefficient update would give the same coefficients. */
    bool settingsHoldOver (size_t numSamples) const noexcept;

    /** For two blocks whose inputs are not written yet: when both modules would run theirs as one
        steady one-pole recursion at unit gain (a one-pole not at rest, which would first look for
        silence in its input), updates their coefficients as their process() would and returns
        true; else changes nothing and returns false. */
    static bool beginSteadyOnePoles (VAFilter& first, const juce::dsp::AudioBlock<float>& firstBlock,
                                     VAFilter& second, const juce::dsp::AudioBlock<float>& secondBlock) noexcept;

    /** The side-by-side loop of processTogether() and advanceTogether(), with or without the
        writing of the responses, when both modules run their block as a steady one-pole at unit
        gain; else does nothing and returns false. */
    template <typename InputA, typename InputB>
    static bool runSteadyOnePoles (VAFilter& first, juce::dsp::AudioBlock<float>& firstBlock, InputA& inputA,
                                   VAFilter& second, juce::dsp::AudioBlock<float>& secondBlock, InputB& inputB, bool writing) noexcept
    {
        jassert (firstBlock.getNumChannels() == 1 && secondBlock.getNumChannels() == 1);

        if (! beginSteadyOnePoles (first, firstBlock, second, secondBlock))
            return false;

        using OnePole = dsp::va::VAFirstOrderFilter;
        auto& a = *first.firstOrderFilters.front();
        auto& b = *second.firstOrderFilters.front();
        Drawn<std::decay_t<InputA>> drawnA { inputA };
        Drawn<std::decay_t<InputB>> drawnB { inputB };
        if (writing)
            OnePole::processResponsesTogether (a, drawnA, firstBlock.getChannelPointer (0), first.parameters.output.current,
                                               b, drawnB, secondBlock.getChannelPointer (0), second.parameters.output.current,
                                               firstBlock.getNumSamples());
        else
            OnePole::runTogether (a, drawnA, OnePole::Unread(), b, drawnB, OnePole::Unread(), firstBlock.getNumSamples());

        inputA = drawnA.next;
        inputB = drawnB.next;
        a.snapToZero();
        b.snapToZero();
        return true;
    }

    /** The inputs written into their blocks, then processTogether() of the blocks. */
    template <typename InputA, typename InputB>
    static void processWrittenInputs (VAFilter& first, juce::dsp::AudioBlock<float>& firstBlock, InputA& inputA,
                                      VAFilter& second, juce::dsp::AudioBlock<float>& secondBlock, InputB& inputB) noexcept
    {
        writeInput (firstBlock, inputA);
        writeInput (secondBlock, inputB);
        processTogether (first, firstBlock, second, secondBlock);
    }

    /** Step i's input of a recursion, drawn from a copy of `next` (the loop keeps it in registers). */
    template <typename Next>
    struct Drawn
    {
        forcedinline double operator() (size_t) noexcept { return (double) next(); }

        Next next;
    };

    template <typename Input>
    static void writeInput (juce::dsp::AudioBlock<float>& block, Input& input) noexcept
    {
        auto* samples = block.getChannelPointer (0);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            samples[i] = input();
    }

    template <typename Filter>
    void processWith (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block, bool bypassed) noexcept;

    /** The gain, the plan and, for a steady block, its one coefficient update; `inputCleared`
        when the block holds +0 throughout. */
    template <typename Filter>
    BlockPlan beginBlock (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block,
                          bool inputCleared = false) noexcept;

    /** The filtering (with per-sample coefficient updates unless steady), then the states' snap to zero. */
    template <typename Filter>
    void filterBlock (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block, const BlockPlan& plan) noexcept;

    /** A linear kind's block with coefficients updated per sample: in runs, each run's
        coefficients first, then the recursion over the run. */
    template <typename Filter>
    void filterWithMovingCoefficients (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block,
                                       const BlockPlan& plan) noexcept;

    /** One sample's settings: the ramps' next values, the modulations applied, within the limits. */
    struct Settings
    {
        float cutoff, resonance, third;
    };

    /** The cutoff modulations (in cents) at and beyond which the cutoff surely lands on a limit. */
    struct CutoffBounds
    {
        float lowerCents = -std::numeric_limits<float>::infinity();
        float upperCents = std::numeric_limits<float>::infinity();
    };

    /** The bounds for a block in which the cutoff does not glide; none while it glides. */
    CutoffBounds cutoffBoundsOfBlock() const noexcept;

    /** Beyond `bounds` the cutoff is its limit without its exponential being computed. */
    Settings nextSettings (float cutoffModulationValue, float resonanceModulationValue, float depth, CutoffBounds bounds) noexcept;

    /** 2^(cents / 1200) in single precision, remembering the last result. */
    float cutoffRatio (float cents) noexcept
    {
        if (cents != lastCutoffCents)
        {
            lastCutoffCents = cents;
            lastCutoffRatio = std::exp2 (cents / 1200.0f);
        }
        return lastCutoffRatio;
    }

    float lastCutoffCents = 0.0f;
    float lastCutoffRatio = 1.0f;

    /** The cutoff modulation's depth, kept for the range it came from (read in every block). */
    struct KeptDepth
    {
        float minimum = 0.0f, maximum = 0.0f, depth = 0.0f;
        bool known = false;
    };
    mutable KeptDepth keptCutoffDepth;

    /** nextSettings() given to the first filter, whose coefficients the others copy. */
    template <typename Filter>
    void updateCoefficients (std::vector<std::unique_ptr<Filter>>& filters, float cutoffModulationValue,
                             float resonanceModulationValue, float depth, CutoffBounds bounds) noexcept;
};

} // namespace orbo
