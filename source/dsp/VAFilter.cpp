/*
 * Runs a block of audio through one of four filter kinds (first-order, state-variable, Korg35,
 * Moog), each held as one filter object per channel, with the active kind chosen per block by the
 * kind parameter. A block goes through two steps that must come in order. beginBlock() applies the
 * gain ramp, decides whether the settings hold still, whether silence into a resting linear filter
 * can simply be cleared, and updates coefficients once when they hold. filterBlock() then filters
 * with that BlockPlan, updating coefficients per sample when they move. Channel 0's filter
 * computes the coefficients and the other channels copy them. processTogether() and
 * beginSteadyOnePoles() pair two single-channel one-pole filters so that they can share a pass.
 */
#include "dsp/VAFilter.h"

#include "dsp/Silence.h"

#include <cmath>
#include <cstring>

namespace orbo
{

// Gain, cutoff, resonance and third all get the same ramp length; kind, output and saturation are
// not ramped here.
void VAFilter::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    const auto length = rampLengthFor (newSampleRate, seconds);
    gain.resetRamp (length);
    cutoff.resetRamp (length);
    resonance.resetRamp (length);
    third.resetRamp (length);
}

namespace
{
    // Filters are only reallocated when the channel count changes, so a same-sized prepare keeps
    // the existing objects; every filter is prepared either way.
    template <typename Filter>
    void rebuild (std::vector<std::unique_ptr<Filter>>& filters, size_t numChannels, double sampleRate)
    {
        if (filters.size() != numChannels)
        {
            filters.clear();
            for (size_t i = 0; i < numChannels; ++i)
                filters.push_back (std::make_unique<Filter>());
        }

        for (auto& filter : filters)
            filter->prepare (sampleRate);
    }

    /** The linear kinds: they run whole blocks through their recursion and can rest. */
    template <typename Filter>
    constexpr bool isLinear = std::is_same_v<Filter, dsp::va::VAFirstOrderFilter> || std::is_same_v<Filter, dsp::va::VAStateVariableFilter>;

    /** True when every channel's filter is of a linear kind and holds zero states: silence then
        gives zeros and leaves it at rest. The saturating kinds always filter. */
    template <typename Filter>
    bool restsAtZero (const std::vector<std::unique_ptr<Filter>>& filters, size_t channels) noexcept
    {
        // Decided at compile time. For zero channels the loop does nothing and the answer is true.
        if constexpr (isLinear<Filter>)
        {
            for (size_t channel = 0; channel < channels; ++channel)
                if (! filters[channel]->isAtRest())
                    return false;

            return true;
        }
        else
        {
            return false;
        }
    }

    /** True when every channel's filter rests at zero (restsAtZero()) and gets only zeros. */
    template <typename Filter>
    bool restsThroughSilence (const std::vector<std::unique_ptr<Filter>>& filters, const juce::dsp::AudioBlock<float>& block,
                              size_t channels) noexcept
    {
        // The && short-circuits, so the block's samples are only scanned when every filter already
        // rests at zero.
        return restsAtZero (filters, channels) && dsp::isSilent (block, channels);
    }

    // The first-order filter's coefficient is G alone; the other kinds copy through their own
    // method.
    template <typename Filter>
    void copyCoefficients (const Filter& from, Filter& to) noexcept
    {
        if constexpr (std::is_same_v<Filter, dsp::va::VAFirstOrderFilter>)
            to.G = from.G;
        else
            to.copyCoefficientsFrom (from);
    }
}

// All four kinds are rebuilt, so switching kind later finds filters already prepared. When the
// smoothing time has changed, the ramps are reset at the previously held sample rate before
// prepareSmoothing() is handed the new one.
void VAFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto& p = parameters;
    if (! approximatelyEqual (p.smoothingSeconds, filterSmoothingSeconds))
    {
        p.smoothingSeconds = filterSmoothingSeconds;
        p.resetSmoothing (p.sampleRate, p.smoothingSeconds);
    }
    p.prepareSmoothing (spec.sampleRate);

    rebuild (firstOrderFilters, spec.numChannels, spec.sampleRate);
    rebuild (stateVariableFilters, spec.numChannels, spec.sampleRate);
    rebuild (korg35Filters, spec.numChannels, spec.sampleRate);
    rebuild (moogFilters, spec.numChannels, spec.sampleRate);
}

// These are the clamps on each setting: gain and cutoff not below 0, resonance and third within
// the unit range, kind up to noFilter, output up to the last response index.
void VAFilter::updateParameters() noexcept
{
    auto& p = parameters;
    p.gain.updateNonNegative();
    p.cutoff.updateNonNegative();
    p.resonance.updateUnit();
    p.third.updateUnit();
    p.kind.update (noFilter);
    p.output.update (dsp::FilterOutput::numResponses - 1);
    p.saturation.update();
}

// Gives the modulation span in cents, 1200·log2(max/min); for example, a minimum of 100 and a
// maximum of 400 gives 2400. The result is cached and reused while both limits match the kept ones
// bit for bit. A minimum at or below the smallest normal float, or equal limits, gives 0.
float VAFilter::getCutoffModulationDepth() const noexcept
{
    const auto minimum = cutoffModulation.minimum, maximum = cutoffModulation.maximum;
    auto& kept = keptCutoffDepth;
    if (kept.known && std::memcmp (&minimum, &kept.minimum, sizeof (float)) == 0 && std::memcmp (&maximum, &kept.maximum, sizeof (float)) == 0)
        return kept.depth;

    const auto noWidth = std::abs (minimum) <= std::numeric_limits<float>::min() || approximatelyEqual (minimum, maximum);
    kept = { minimum, maximum, noWidth ? 0.0f : 1200.0f * std::log2 (maximum / minimum), true };
    return kept.depth;
}

// With noFilter, or any other value, the block is left untouched.
void VAFilter::process (juce::dsp::AudioBlock<float> block, bool bypassed) noexcept
{
    switch (parameters.kind.current)
    {
        case firstOrder:    processWith (firstOrderFilters, block, bypassed); break;
        case stateVariable: processWith (stateVariableFilters, block, bypassed); break;
        case korg35:        processWith (korg35Filters, block, bypassed); break;
        case moog:          processWith (moogFilters, block, bypassed); break;
        default:            break;
    }
}

// For a block known to hold +0 samples. Returns whether the block still holds them afterwards. The
// saturating kinds always filter and return false.
bool VAFilter::processCleared (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto processClearedWith = [this, &block] (auto& filters)
    {
        if (filters.empty())
            return true; // process() leaves the block alone

        // Passing inputCleared = true lets beginBlock() skip both the gain multiply and the
        // silence scan when the filters rest at zero.
        const auto plan = beginBlock (filters, block, true);
        filterBlock (filters, block, plan);
        return plan.leftCleared;
    };

    switch (parameters.kind.current)
    {
        case firstOrder:    return processClearedWith (firstOrderFilters);
        case stateVariable: return processClearedWith (stateVariableFilters);
        case korg35:        processWith (korg35Filters, block, false); return false;
        case moog:          processWith (moogFilters, block, false); return false;
        default:            return true;
    }
}

// Finds the cents beyond which a modulated cutoff is sure to hit a limit, so that nextSettings()
// can clamp without computing the ratio. For example, a base of 1000 Hz and a maximum of 2000 Hz
// gives an upper bound of 1200.5 cents. While the cutoff ramps, or for a base that is not positive
// and finite or inverted limits, the default bounds are returned.
VAFilter::CutoffBounds VAFilter::cutoffBoundsOfBlock() const noexcept
{
    const auto& p = parameters;
    const auto minimum = cutoffLimits.minimum, maximum = cutoffLimits.maximum;
    const auto base = (double) p.cutoff.smoother.getTargetValue(); // what each step gives while it does not glide
    CutoffBounds bounds;
    if (p.cutoff.isRamping() || ! (base > 0.0 && std::isfinite (base) && minimum <= maximum))
        return bounds;

    // Half a cent (a factor of 1.0003) lies far beyond the rounding of the division by 1200, of
    // exp2f and of the product with the cutoff: past it, limit / cutoff is surely crossed.
    constexpr double margin = 0.5;
    const auto centsTo = [base] (float limit) { return 1200.0 * std::log2 ((double) limit / base); };
    if (minimum > 0.0f)
        bounds.lowerCents = (float) (centsTo (minimum) - margin);
    if (maximum > 0.0f && std::isfinite (maximum))
        bounds.upperCents = (float) (centsTo (maximum) + margin);
    return bounds;
}

// Each call steps the cutoff, resonance and third ramps once, so it is called once per sample (or
// once per steady block). For example, m1 = 0.5 with a depth of 2400 gives 1200 cents, which
// doubles the cutoff. Near-zero cents skip cutoffRatio().
forcedinline VAFilter::Settings VAFilter::nextSettings (float m1, float m2, float depth, CutoffBounds bounds) noexcept
{
    auto& p = parameters;

    // cutoff x 2^(m1 depth / 1200), within the limits
    auto cutoff = p.cutoff.nextValue();
    if (const auto cents = m1 * depth; cents >= bounds.upperCents)
    {
        cutoff = cutoffLimits.maximum;
    }
    else if (cents <= bounds.lowerCents)
    {
        cutoff = cutoffLimits.minimum;
    }
    else
    {
        if (! approximatelyEqual (cents, 0.0f))
            cutoff *= cutoffRatio (cents);
        cutoff = juce::jlimit (cutoffLimits.minimum, cutoffLimits.maximum, cutoff);
    }

    // The modulation adds to the ramped resonance, and the sum is clamped to the resonance
    // modulation's limits.
    const auto resonance = juce::jlimit (resonanceModulation.minimum, resonanceModulation.maximum, p.resonance.nextValue() + m2);
    return { cutoff, resonance, p.third.nextValue() };
}

// Requires at least one filter. The coefficients are computed once, on the front filter, and
// copied to the rest, so all channels share them; the saturating kinds also get the saturation
// setting on every call.
template <typename Filter>
void VAFilter::updateCoefficients (std::vector<std::unique_ptr<Filter>>& filters, float m1, float m2, float depth,
                                   CutoffBounds bounds) noexcept
{
    const auto settings = nextSettings (m1, m2, depth, bounds);
    auto& first = *filters.front();
    first.setCutoff (settings.cutoff, settings.resonance, settings.third);

    for (size_t i = 1; i < filters.size(); ++i)
        copyCoefficients (first, *filters[i]);

    if constexpr (! isLinear<Filter>)
        for (auto& filter : filters)
            filter->setNonLinear (parameters.saturation.current);
}

// Prepares a lone, non-resting, single-channel state-variable filter whose response matches and
// whose settings and gain hold over the block. Only its coefficients are updated, and no gain is
// applied. A true result tells the caller the filter is ready to be driven directly.
bool VAFilter::beginBlockFrom (const juce::dsp::AudioBlock<float>& block, int response) noexcept
{
    const auto& p = parameters;
    const auto n = block.getNumSamples();

    // A filter at rest may be given silence, which process() clears instead of filtering: the
    // block's samples would have to be known first.
    if (p.kind.current != stateVariable || p.output.current != response || stateVariableFilters.size() != 1
        || block.getNumChannels() != 1 || n == 0 || p.gain.isRamping() || stateVariableFilters.front()->isAtRest()
        || ! settingsHoldOver (n))
        return false;

    // Bounds stay at their defaults because the settings are steady; cents are then clamped by
    // jlimit alone.
    updateCoefficients (stateVariableFilters, cutoffModulation.connected ? cutoffModulation[0] : 0.0f,
                        resonanceModulation.connected ? resonanceModulation[0] : 0.0f, getCutoffModulationDepth(), CutoffBounds());
    return true;
}

// Empty vectors leave the block alone. While bypassed, the ramps are still advanced by n, so they
// stay in step with time and the block is not written.
template <typename Filter>
void VAFilter::processWith (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block, bool bypassed) noexcept
{
    if (filters.empty())
        return;

    if (bypassed)
    {
        auto& p = parameters;
        const auto n = block.getNumSamples();
        for (auto* ramp : { &p.gain, &p.resonance, &p.third })
            ramp->advance (n);
        p.cutoff.advance (n);
        return;
    }

    filterBlock (filters, block, beginBlock (filters, block));
}

// A connected modulation needs n > 0 to be judged constant; with n == 0 and a connection this
// returns false.
bool VAFilter::settingsHoldOver (size_t n) const noexcept
{
    const auto& p = parameters;
    return ! p.cutoff.isRamping() && ! p.resonance.isRamping() && ! p.third.isRamping()
        && (! cutoffModulation.connected || (n > 0 && cutoffModulation.isConstant (0, n)))
        && (! resonanceModulation.connected || (n > 0 && resonanceModulation.isConstant (0, n)));
}

// Fills the plan that filterBlock() consumes. The gain is applied before the silence test, so
// isSilent() sees gained samples; coefficients are updated last and only when the settings are
// steady.
template <typename Filter>
VAFilter::BlockPlan VAFilter::beginBlock (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block,
                                          bool inputCleared) noexcept
{
    auto& p = parameters;
    const auto n = block.getNumSamples();

    BlockPlan plan;
    plan.depth = getCutoffModulationDepth();
    plan.channels = std::min (block.getNumChannels(), filters.size());
    plan.response = p.output.current;

    // One update serves a block over which the settings hold still.
    plan.steady = settingsHoldOver (n);

    // +0 times a finite gain is a zero, which linear filters at rest with steady settings turn
    // into +0 below: the gain only steps its ramp, and the block keeps its +0 unread.
    plan.leftCleared = inputCleared && plan.steady && std::isfinite (p.gain.getCurrentValue())
                    && std::isfinite (p.gain.smoother.getTargetValue()) && restsAtZero (filters, plan.channels);

    // When the block is kept cleared, only the ramp steps and the samples are never read or
    // written.
    if (plan.leftCleared)
        p.gain.advance (n);
    else
        p.gain.applyGain (block); // steps a running ramp n times even without channels

    // The linear kinds turn silence into a filter at rest into silence, and stay at rest: such a
    // block gets its coefficient updates but is cleared instead of filtered.
    plan.silentAtRest = plan.leftCleared || restsThroughSilence (filters, block, plan.channels);

    // Sample 0 of each modulation stands for the whole block, since settingsHoldOver() found it
    // constant.
    if (plan.steady)
        updateCoefficients (filters, cutoffModulation.connected ? cutoffModulation[0] : 0.0f,
                            resonanceModulation.connected ? resonanceModulation[0] : 0.0f, plan.depth, CutoffBounds());

    return plan;
}

// Linear kinds run whole channels through their recursion. The saturating kinds step sample by
// sample across all channels, so that per-sample coefficient updates reach every channel before
// that sample. All filters, including any beyond plan.channels, are snapped to zero at the end.
template <typename Filter>
void VAFilter::filterBlock (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block, const BlockPlan& plan) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = plan.channels;

    if constexpr (isLinear<Filter>)
    {
        if (! plan.steady)
            filterWithMovingCoefficients (filters, block, plan);
        else if (plan.silentAtRest)
        {
            // A leftCleared block already holds +0, so clearing it again is skipped.
            if (! plan.leftCleared)
                block.getSubsetChannelBlock (0, channels).clear();
        }
        else
            for (size_t channel = 0; channel < channels; ++channel)
                filters[channel]->processResponses (block.getChannelPointer (channel), n, plan.response);
    }
    else
    {
        // Bounds are only worth computing when coefficients are updated per sample.
        const auto bounds = plan.steady ? CutoffBounds() : cutoffBoundsOfBlock();
        for (size_t i = 0; i < n; ++i)
        {
            if (! plan.steady)
                updateCoefficients (filters, cutoffModulation.connected ? cutoffModulation[i] : 0.0f,
                                    resonanceModulation.connected ? resonanceModulation[i] : 0.0f, plan.depth, bounds);

            for (size_t channel = 0; channel < channels; ++channel)
            {
                auto& x = block.getChannelPointer (channel)[i];
                x = (float) filters[channel]->process ((double) x)[plan.response];
            }
        }
    }

    for (auto& filter : filters)
        filter->snapToZero();
}

// Works in runs of 32; for example, 70 samples are handled as runs of 32, 32 and 6. Within a run,
// the settings are made first, then channel 0's recursion calls coefficientsAt(), which stores
// each sample's coefficients in run. The other channels then replay run, so channel 0 must go
// first.
template <typename Filter>
void VAFilter::filterWithMovingCoefficients (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block,
                                             const BlockPlan& plan) noexcept
{
    // The settings of a run of samples (ramps, modulations, the exponential of the cutoff's)
    // depend on nothing the filter does: they are made first, in a loop of their own. The
    // coefficient updates follow one per step of the recursion, which does not wait for them.
    constexpr size_t runLength = 32;
    std::array<Settings, runLength> settings;
    std::array<typename Filter::Coefficients, runLength> run;
    auto& first = *filters.front();
    const auto withSigma = plan.response == dsp::FilterOutput::matchedLowPass2;
    const auto n = block.getNumSamples();
    const auto* m1 = cutoffModulation.connected ? cutoffModulation.block.getChannelPointer (0) : nullptr;
    const auto* m2 = resonanceModulation.connected ? resonanceModulation.block.getChannelPointer (0) : nullptr;
    const auto bounds = cutoffBoundsOfBlock();

    for (size_t start = 0; start < n; start += runLength)
    {
        const auto length = std::min (runLength, n - start);
        for (size_t i = 0; i < length; ++i)
            settings[i] = nextSettings (m1 != nullptr ? m1[start + i] : 0.0f, m2 != nullptr ? m2[start + i] : 0.0f, plan.depth, bounds);

        // The settings are pushed into the first filter, which keeps the state of the last
        // computed setting for later steady blocks.
        const auto coefficientsAt = [&] (size_t i) -> const auto&
        {
            first.setCutoff (settings[i].cutoff, settings[i].resonance, settings[i].third);
            return run[i] = first.coefficients (withSigma);
        };

        // With no channels to filter, or silence at rest, the coefficients are still computed so
        // the first filter ends on the same setting as a filtered block.
        if (plan.silentAtRest || plan.channels == 0)
        {
            for (size_t i = 0; i < length; ++i)
                coefficientsAt (i);
            for (size_t channel = 0; channel < plan.channels; ++channel)
                std::fill_n (block.getChannelPointer (channel) + start, length, 0.0f);
            continue;
        }

        first.processResponses (block.getChannelPointer (0) + start, length, plan.response, coefficientsAt);
        for (size_t channel = 1; channel < plan.channels; ++channel)
            filters[channel]->processResponses (block.getChannelPointer (channel) + start, length, plan.response,
                                                [&run] (size_t i) -> const auto& { return run[i]; });
    }

    // The other filters take the final coefficients, so a later steady block copies from a
    // consistent state.
    for (size_t i = 1; i < filters.size(); ++i)
        copyCoefficients (first, *filters[i]);
}

// Two distinct filters, each a single one-pole, are filtered in one shared pass when both plans
// are steady and not silent; only channel 0 of each block is processed there. Mismatched sample
// counts or other kinds fall back to two separate process() calls.
void VAFilter::processTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock,
                                VAFilter& second, juce::dsp::AudioBlock<float> secondBlock) noexcept
{
    jassert (&first != &second);

    const auto onePole = [] (const VAFilter& filter, const juce::dsp::AudioBlock<float>& block)
    {
        return filter.parameters.kind.current == firstOrder && filter.firstOrderFilters.size() == 1 && block.getNumChannels() > 0;
    };

    if (! onePole (first, firstBlock) || ! onePole (second, secondBlock) || firstBlock.getNumSamples() != secondBlock.getNumSamples())
    {
        first.process (firstBlock, false);
        second.process (secondBlock, false);
        return;
    }

    auto& a = first.firstOrderFilters;
    auto& b = second.firstOrderFilters;
    const auto planA = first.beginBlock (a, firstBlock);
    const auto planB = second.beginBlock (b, secondBlock);

    if (planA.steady && planB.steady && ! planA.silentAtRest && ! planB.silentAtRest)
    {
        dsp::va::VAFirstOrderFilter::processResponsesTogether (*a.front(), firstBlock.getChannelPointer (0), planA.response,
                                                               *b.front(), secondBlock.getChannelPointer (0), planB.response,
                                                               firstBlock.getNumSamples());
        a.front()->snapToZero();
        b.front()->snapToZero();
    }
    else
    {
        first.filterBlock (a, firstBlock, planA);
        second.filterBlock (b, secondBlock, planB);
    }
}

// Both filters must be distinct single-channel one-poles that are not at rest, with equal sample
// counts, unit steady gain and steady settings. On true, both plans have been begun, so their
// coefficients are current and the caller may run the recursions itself.
bool VAFilter::beginSteadyOnePoles (VAFilter& first, const juce::dsp::AudioBlock<float>& firstBlock,
                                    VAFilter& second, const juce::dsp::AudioBlock<float>& secondBlock) noexcept
{
    const auto n = firstBlock.getNumSamples();
    const auto steadyOnePole = [n] (const VAFilter& filter, const juce::dsp::AudioBlock<float>& block)
    {
        const auto& p = filter.parameters;
        return p.kind.current == firstOrder && filter.firstOrderFilters.size() == 1 && block.getNumChannels() == 1
            && block.getNumSamples() == n && ! p.gain.isRamping() && p.gain.smoother.getTargetValue() == 1.0f
            && ! filter.firstOrderFilters.front()->isAtRest() && filter.settingsHoldOver (n);
    };

    if (&first == &second || ! steadyOnePole (first, firstBlock) || ! steadyOnePole (second, secondBlock))
        return false;

    // The unit gain leaves the unwritten blocks alone, and filters that are not at rest never
    // look at them: the plans are steady, and their coefficients updated.
    first.beginBlock (first.firstOrderFilters, firstBlock);
    // The plans are discarded; they are known to be steady and not silent by the checks above.
    second.beginBlock (second.firstOrderFilters, secondBlock);
    return true;
}

} // namespace orbo
