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

    /** Whether no setting ramps and no modulation moves over n samples: one coefficient update
        then serves them all. */
    bool holdsSettings (size_t n) const noexcept;

    template <typename Filter>
    void processWith (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block, bool bypassed) noexcept;

    /** The gain, the plan and, for a steady block, its one coefficient update. */
    template <typename Filter>
    BlockPlan beginBlock (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block) noexcept;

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

    /** nextSettings() given to the first filter, whose coefficients the others copy. */
    template <typename Filter>
    void updateCoefficients (std::vector<std::unique_ptr<Filter>>& filters, float cutoffModulationValue,
                             float resonanceModulationValue, float depth, CutoffBounds bounds) noexcept;
};

} // namespace orbo
