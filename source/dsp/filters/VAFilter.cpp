/*
 * Filters a voice's audio in place with one of four virtual-analog filter kinds, one filter object
 * per channel. prepare builds filters of every kind, and process picks a path by kind:
 * filterLinear for the one-pole and state-variable kinds, processSaturating for Korg-35 and Moog.
 * Every block follows the same order. beginBlock fills the shared `plan`, which may make one
 * coefficient update for the whole block. Then makeRun or nextSettings step the ramps and turn
 * modulation into settings, up to runLength samples at a time. Last, endBlock syncs the
 * coefficients and snaps the states. Because nextSettings advances the ramps, it must run for
 * every sample range of a block, even one whose output is not filtered.
 */
#include "dsp/filters/VAFilter.h"

#include "dsp/Silence.h"
#include "dsp/simd/VectorMaths.h"
#include "dsp/filters/va/FilterLanes.h"

#include <cmath>
#include <cstring>
#include <tuple>

namespace orbo
{

// All four smoothed values get the same ramp length; kind, output and saturation are not smoothed.
void VAFilter::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    const auto length = rampLengthFor (newSampleRate, seconds);
    gain.resetRamp (length);
    cutoff.resetRamp (length);
    resonance.resetRamp (length);
    third.resetRamp (length);
}

// Moves each ramp to the start of its next setting.
void VAFilter::Parameters::startAtSettings() noexcept
{
    gain.startAtNextSetting();
    cutoff.startAtNextSetting();
    resonance.startAtNextSetting();
    third.startAtNextSetting();
}

namespace
{
    // Filter objects are reallocated only when the channel count changes; every filter is prepared
    // on each call, so same-count calls keep the objects and only re-prepare them.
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

    // Linear kinds need neither coefficient copies nor the saturation flag (see applySettings).
    template <typename Filter>
    constexpr bool isLinear = std::is_same_v<Filter, dsp::va::VAFirstOrderFilter> || std::is_same_v<Filter, dsp::va::VAStateVariableFilter>;

}

// std::tie makes a tuple of references to the four vectors, and std::get by type picks the one
// holding Filter; any other Filter fails to compile.
template <typename Filter>
std::vector<std::unique_ptr<Filter>>& VAFilter::filtersOf() noexcept
{
    return std::get<std::vector<std::unique_ptr<Filter>>&> (std::tie (firstOrderFilters, stateVariableFilters, korg35Filters, moogFilters));
}

void VAFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    auto& p = parameters;
    // Ramp lengths are reset only when the stored smoothing time differs from
    // filterSmoothingSeconds.
    if (! approximatelyEqual (p.smoothingSeconds, filterSmoothingSeconds))
    {
        p.smoothingSeconds = filterSmoothingSeconds;
        p.resetSmoothing (p.sampleRate, p.smoothingSeconds);
    }
    p.prepareSmoothing (spec.sampleRate);

    // Every kind is built whatever kind is selected, so changing kind in process allocates
    // nothing.
    rebuild (firstOrderFilters, spec.numChannels, spec.sampleRate);
    rebuild (stateVariableFilters, spec.numChannels, spec.sampleRate);
    rebuild (korg35Filters, spec.numChannels, spec.sampleRate);
    rebuild (moogFilters, spec.numChannels, spec.sampleRate);
}

void VAFilter::updateParameters() noexcept
{
    auto& p = parameters;
    p.gain.updateNonNegative();
    p.cutoff.updateNonNegative();
    p.resonance.updateUnit();
    p.third.updateUnit();
    // noFilter and the last response index are passed as the upper bounds of kind and output.
    p.kind.update (noFilter);
    p.output.update (dsp::FilterOutput::numResponses - 1);
    p.saturation.update();
}

// Cached per range: the bit-exact memcmp means a changed range, however slight, recomputes.
// Example: range 20..20480 gives a ratio of 1024, log2 of 10, so 12000 cents.
float VAFilter::getCutoffModulationDepth() const noexcept
{
    const auto minimum = cutoffModulation.minimum, maximum = cutoffModulation.maximum;
    auto& kept = keptCutoffDepth;
    if (kept.known && std::memcmp (&minimum, &kept.minimum, sizeof (float)) == 0 && std::memcmp (&maximum, &kept.maximum, sizeof (float)) == 0)
        return kept.depth;

    // A minimum of zero or one too small to divide by, or no width, gives depth 0, so modulation
    // never moves the cutoff.
    const auto noWidth = std::abs (minimum) <= std::numeric_limits<float>::min() || approximatelyEqual (minimum, maximum);
    kept = { minimum, maximum, noWidth ? 0.0f : 1200.0f * std::log2 (maximum / minimum), true };
    return kept.depth;
}

void VAFilter::process (juce::dsp::AudioBlock<float> block, bool bypassed) noexcept
{
    auto& p = parameters;
    // Unprepared modules (no filters) and noFilter leave block and ramps alone.
    if (p.kind.current == noFilter || firstOrderFilters.empty())
        return;

    if (bypassed)
    {
        const auto n = block.getNumSamples();
        // Bypassed blocks still advance the ramps by n samples, so they stay in time with the
        // audio. The filter states are untouched. The cutoff is advanced on its own because its
        // ramp type differs from the others in the pointer list.
        for (auto* ramp : { &p.gain, &p.resonance, &p.third })
            ramp->advance (n);
        p.cutoff.advance (n);
        return;
    }

    // One-module arrays, so that filterLinear's count-of-modules path serves a single module.
    VAFilter* const modules[] { this };
    switch (p.kind.current)
    {
        case firstOrder:    filterLinear<OnePole> (modules, &block, 1); break;
        case stateVariable: filterLinear<StateVariable> (modules, &block, 1); break;
        case korg35:        processSaturating (korg35Filters, block); break;
        // Reached only by moog, since kind is bounded and noFilter has already returned.
        default:            processSaturating (moogFilters, block); break;
    }
}

void VAFilter::processTogether (VAFilter& first, juce::dsp::AudioBlock<float> firstBlock,
                                VAFilter& second, juce::dsp::AudioBlock<float> secondBlock) noexcept
{
    jassert (&first != &second);
    const auto kind = first.parameters.kind.current;
    // Pairs that can't share lanes fall back to two separate unbypassed process calls: the same
    // object, different or saturating kinds, unequal lengths, or an unprepared module.
    if (&first == &second || kind != second.parameters.kind.current || (kind != firstOrder && kind != stateVariable)
        || firstBlock.getNumSamples() != secondBlock.getNumSamples() || first.firstOrderFilters.empty() || second.firstOrderFilters.empty())
    {
        first.process (firstBlock, false);
        second.process (secondBlock, false);
        return;
    }

    VAFilter* const modules[] { &first, &second };
    const juce::dsp::AudioBlock<float> blocks[] { firstBlock, secondBlock };
    if (kind == firstOrder)
        filterLinear<OnePole> (modules, blocks, 2);
    else
        filterLinear<StateVariable> (modules, blocks, 2);
}

bool VAFilter::canDrawTogether (const VAFilter& first, const juce::dsp::AudioBlock<float>& firstBlock,
                                const VAFilter& second, const juce::dsp::AudioBlock<float>& secondBlock) noexcept
{
    // Drawing needs exactly one one-pole filter and one channel on each side, so each module is
    // exactly one lane.
    const auto oneChannelOnePole = [] (const VAFilter& module, const juce::dsp::AudioBlock<float>& block)
    {
        return module.parameters.kind.current == firstOrder && module.firstOrderFilters.size() == 1 && block.getNumChannels() == 1;
    };
    return &first != &second && oneChannelOnePole (first, firstBlock) && oneChannelOnePole (second, secondBlock)
        && firstBlock.getNumSamples() == secondBlock.getNumSamples();
}

template <typename Filter>
bool VAFilter::restsThroughSilence (const juce::dsp::AudioBlock<float>& block, size_t channels) noexcept
{
    // The cheap per-filter rest check comes first; the block is scanned only if every filter
    // rests.
    auto& filters = filtersOf<Filter>();
    for (size_t channel = 0; channel < channels; ++channel)
        if (! filters[channel]->isAtRest())
            return false;

    return dsp::isSilent (block, channels);
}

void VAFilter::nextSettings (size_t start, size_t length, Settings& settings) noexcept
{
    jassert (length <= runLength);
    auto& p = parameters;
    const auto* m1 = plan.cutoffModulationSamples;
    const auto* m2 = plan.resonanceModulationSamples;

    // A held cutoff that the run's cents all take beyond one limit is that limit throughout.
    std::array<float, runLength> cents;
    // Without cutoff modulation, both counts stay zero and cents stays unwritten.
    const auto [aboveMaximum, belowMinimum] = m1 != nullptr ? centsOf (start, length, cents) : LimitCounts {};

    // Settings that hold are given by their first sample alone.
    settings.hold = plan.rampsAndResonanceHold && (m1 == nullptr || aboveMaximum == length || belowMinimum == length);
    // A held run computes only index 0; readers use index 0 for every sample.
    const auto count = settings.hold ? 1 : length;

    // The ramps (a held one gives its value throughout), then the modulations, then the limits.
    const auto fill = [count] (auto& ramp, std::array<float, runLength>& values)
    {
        // A ramp that isn't moving gives one value, copied count times.
        if (! ramp.isRamping())
            return (void) std::fill_n (values.begin(), count, ramp.nextValue());
        for (size_t i = 0; i < count; ++i)
            values[i] = ramp.nextValue();
    };
    fill (p.cutoff, settings.cutoff);
    fill (p.resonance, settings.resonance);
    fill (p.third, settings.third);

    // cutoff x 2^(m1 depth / 1200), the exponentials as one vector (factor 1 for no cents)
    if (m1 != nullptr && settings.hold)
    {
        // Held by a limit: the cutoff is that limit outright, skipping the exponential. All
        // samples above gives maximum, otherwise all were below.
        settings.cutoff[0] = aboveMaximum == length ? cutoffLimits.maximum : cutoffLimits.minimum;
    }
    else if (m1 != nullptr)
    {
        std::array<float, runLength> ratios {}; // whole: the vector routine is handed an array
        for (size_t i = 0; i < length; ++i)
            ratios[i] = cents[i] / 1200.0f;
        dsp::vector_maths::exp2 (ratios.data(), ratios.data(), length);
        for (size_t i = 0; i < length; ++i)
            settings.cutoff[i] *= std::abs (cents[i]) <= std::numeric_limits<float>::min() ? 1.0f : ratios[i];
    }

    for (size_t i = 0; i < count; ++i)
    {
        settings.cutoff[i] = juce::jlimit (cutoffLimits.minimum, cutoffLimits.maximum, settings.cutoff[i]);
        // Resonance modulation is indexed from the block start, so start + i, and is added before
        // clamping to the modulation's own range.
        const auto resonance = settings.resonance[i] + (m2 != nullptr ? m2[start + i] : 0.0f);
        settings.resonance[i] = juce::jlimit (resonanceModulation.minimum, resonanceModulation.maximum, resonance);
    }
}

VAFilter::LimitCounts VAFilter::centsOf (size_t start, size_t length, std::array<float, runLength>& cents) const noexcept
{
    jassert (length <= runLength);
    // The plan's values as locals (the stores to cents could otherwise change them) and 32-bit
    // counts, as wide as the floats: the loop runs as vectors.
    const auto* m1 = plan.cutoffModulationSamples + start;
    // Example: depth 12000 and a sample of 0.5 give 6000 cents.
    const auto depth = plan.depth, toMaximum = plan.centsToMaximum, toMinimum = plan.centsToMinimum;
    uint32_t above = 0, below = 0;
    for (size_t i = 0; i < length; ++i)
    {
        cents[i] = m1[i] * depth;
        above += cents[i] >= toMaximum ? 1u : 0u;
        below += cents[i] <= toMinimum ? 1u : 0u;
    }
    return { above, below };
}

bool VAFilter::beyondOneLimitThroughout (size_t n) const noexcept
{
    std::array<float, runLength> cents;
    auto above = true, below = true;
    // The block is walked in runLength chunks and stops early once neither limit holds. Example: n
    // = 100 checks 64 then 36 samples.
    for (size_t start = 0; start < n && (above || below); start += runLength)
    {
        const auto length = std::min (runLength, n - start);
        const auto counts = centsOf (start, length, cents);
        above = above && counts.aboveMaximum == length;
        below = below && counts.belowMinimum == length;
    }
    return above || below;
}

template <typename Filter>
void VAFilter::applySettings (const Settings& settings, size_t i) noexcept
{
    auto& filters = filtersOf<Filter>();
    auto& first = *filters.front();
    // Only the first filter computes coefficients. Linear runs read them from it for every lane,
    // and saturating filters copy them below.
    first.setCutoff (settings.cutoff[i], settings.resonance[i], settings.third[i]);

    if constexpr (! isLinear<Filter>)
        for (auto& filter : filters)
        {
            if (filter != filters.front())
                filter->copyCoefficientsFrom (first);
            filter->setNonLinear (parameters.saturation.current);
        }
}

template <typename Filter>
void VAFilter::beginBlock (size_t n) noexcept
{
    // The plan is rebuilt from scratch every block, so no flag such as `moved` carries over.
    plan = {};
    plan.depth = getCutoffModulationDepth();
    plan.cutoffModulationSamples = cutoffModulation.connected ? cutoffModulation.block.getChannelPointer (0) : nullptr;
    plan.resonanceModulationSamples = resonanceModulation.connected ? resonanceModulation.block.getChannelPointer (0) : nullptr;
    const auto& p = parameters;
    plan.rampsAndResonanceHold = ! p.cutoff.isRamping() && ! p.resonance.isRamping() && ! p.third.isRamping()
                                 && (! resonanceModulation.connected || (n > 0 && resonanceModulation.isConstant (0, n)));
    if (plan.rampsAndResonanceHold && cutoffModulation.connected)
    {
        // 1e-5 octaves beyond a limit: no rounding of cents, ratio or product brings a cutoff back.
        const auto cutoff = p.cutoff.getCurrentValue();
        // Example: limits 20..20480 and cutoff 1000 give log2(20.48), about 4.356, so about 5227
        // cents, plus 0.012 of margin.
        plan.centsToMaximum = 1200.0f * (std::log2 (cutoffLimits.maximum / cutoff) + 1.0e-5f);
        plan.centsToMinimum = 1200.0f * (std::log2 (cutoffLimits.minimum / cutoff) - 1.0e-5f);
    }

    // The settings hold still when the ramps do and the cutoff modulation holds or takes the held
    // cutoff beyond one limit for the whole block (a bend that has gone past a limit). Then one
    // update, made here, serves the block.
    plan.steady = plan.rampsAndResonanceHold
                  && (! cutoffModulation.connected || (n > 0 && (cutoffModulation.isConstant (0, n) || beyondOneLimitThroughout (n))));
    // A steady block's single update uses a one-sample nextSettings; nothing ramps, so stepping
    // once loses nothing.
    if (plan.steady)
    {
        Settings settings;
        nextSettings (0, 1, settings);
        applySettings<Filter> (settings, 0);
    }
}

template <typename Filter>
void VAFilter::endBlock() noexcept
{
    auto& filters = filtersOf<Filter>();
    // Only the state-variable makeRun sets moved. This brings the first filter's coefficients in
    // line with the cutoff and resonance it last stored.
    if (plan.moved)
        filters.front()->updateCoefficients();

    // Every filter's state is snapped, including filters of silent, unfiltered blocks.
    for (auto& filter : filters)
        filter->snapToZero();
}

// The coefficients flag is unused: one-pole gains are always computed.
void VAFilter::makeRun (size_t start, size_t length, OnePoleRun& run, bool) noexcept
{
    auto& first = *firstOrderFilters.front();
    run.steady = true;
    run.gains[0] = first.G;
    if (plan.steady)
        return;

    Settings settings;
    nextSettings (start, length, settings);
    for (size_t i = 0; i < (settings.hold ? 1 : length); ++i)
    {
        // A cutoff that repeats the one before leaves the gain as it is.
        if (i == 0 || settings.cutoff[i] != settings.cutoff[i - 1])
            first.setCutoff (settings.cutoff[i], 0.0, 0.0);
        run.gains[i] = first.G;
        // Steady only if every gain equals the first, letting LanePairs step the run in fours.
        run.steady = run.steady && run.gains[i] == run.gains[0];
    }
}

void VAFilter::makeRun (size_t start, size_t length, StateVariableRun& run, bool coefficients) noexcept
{
    auto& first = *stateVariableFilters.front();
    run.steady = true;
    if (! plan.steady)
    {
        Settings settings;
        nextSettings (start, length, settings);
        // Any block that isn't steady marks the coefficients for the endBlock update.
        plan.moved = true;

        // The run holds when every setting is the one the coefficients belong to (a cutoff held
        // at a limit); settings that hold give one, which the whole run then takes.
        const auto count = settings.hold ? 1 : length;
        std::array<double, runLength> cutoffs, qs;
        size_t held = 0;
        for (size_t i = 0; i < count; ++i)
        {
            cutoffs[i] = (double) settings.cutoff[i];
            qs[i] = StateVariable::qOf ((double) settings.resonance[i]);
            // Counts settings equal to the ones the first filter's coefficients already belong to.
            held += cutoffs[i] == first.cutoff && qs[i] == first.resonance ? 1 : 0;
        }

        if (held < count)
        {
            // The last setting becomes the first filter's, so the next run and endBlock start from
            // it.
            first.cutoff = cutoffs[count - 1];
            first.resonance = qs[count - 1];
            // Unfiltered (silent) modules store the settings but skip making steps.
            if (coefficients)
                first.makeSteps (cutoffs, qs, count, parameters.output.current == dsp::FilterOutput::matchedLowPass2, run.steps);
            // A held run makes one step that covers it all. If every setting matched, run.steady
            // stays true and the current coefficients serve.
            run.steady = count == 1;
        }
    }

    // Coefficients that hold serve the whole run from its first step.
    if (run.steady)
        run.steps[0] = first.coefficients();
}

template <typename Filter>
void VAFilter::filterLinear (VAFilter* const* modules, const juce::dsp::AudioBlock<float>* blocks, size_t count) noexcept
{
    constexpr size_t maximumModules = 2;
    // At most two modules; every block has the first block's length.
    jassert (count > 0 && count <= maximumModules);
    const auto n = blocks[0].getNumSamples();

    // Each module's plan and gain; silence into filters at rest gives silence and leaves them at
    // rest: their settings only move on.
    std::array<juce::dsp::AudioBlock<float>, maximumModules> filtered;
    std::array<bool, maximumModules> silentAtRest {};
    auto steady = true;
    for (size_t m = 0; m < count; ++m)
    {
        auto& module = *modules[m];
        module.beginBlock<Filter> (n);
        module.parameters.gain.applyGain (blocks[m]); // steps a running ramp n times even without channels
        const auto channels = std::min (blocks[m].getNumChannels(), module.filtersOf<Filter>().size());
        filtered[m] = blocks[m].getSubsetChannelBlock (0, channels);
        // A silent block over resting filters is cleared to exact zeros and not run through the
        // lanes.
        silentAtRest[m] = module.restsThroughSilence<Filter> (blocks[m], channels);
        if (silentAtRest[m])
            filtered[m].clear();
        // One whole-block run is possible only if every module is steady.
        steady = steady && module.plan.steady;
    }

    std::array<RunOf<Filter>, maximumModules> runs;
    for (size_t start = 0, end; start < n; start = end)
    {
        end = steady ? n : std::min (n, start + runLength); // settings that hold: one run
        dsp::va::LanePairs<Filter, RunOf<Filter>> lanes { start, end };
        for (size_t m = 0; m < count; ++m)
        {
            auto& module = *modules[m];
            // Called for silent modules too, so their ramps step through this run.
            module.makeRun (start, end - start, runs[m], ! silentAtRest[m]);
            if (silentAtRest[m])
                continue;

            const auto& filters = module.filtersOf<Filter>();
            for (size_t channel = 0; channel < filtered[m].getNumChannels(); ++channel)
                lanes.add ({ filters[channel].get(), &runs[m], module.parameters.output.current, filtered[m].getChannelPointer (channel) });
        }
        // A lane still waiting for a steady-matched partner runs alone here.
        lanes.finish();
    }

    for (size_t m = 0; m < count; ++m)
        modules[m]->endBlock<Filter>();
}

template <typename Filter>
void VAFilter::processSaturating (std::vector<std::unique_ptr<Filter>>& filters, juce::dsp::AudioBlock<float> block) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = std::min (block.getNumChannels(), filters.size());
    beginBlock<Filter> (n);
    parameters.gain.applyGain (block);

    const auto response = parameters.output.current;
    Settings settings;
    for (size_t start = 0; start < n; start += runLength)
    {
        const auto length = std::min (runLength, n - start);
        if (! plan.steady)
            nextSettings (start, length, settings);

        for (size_t i = 0; i < length; ++i)
        {
            // A steady plan was applied in beginBlock. Otherwise each sample applies its own
            // settings, or index 0 for a held run.
            if (! plan.steady)
                applySettings<Filter> (settings, settings.hold ? 0 : i);

            for (size_t channel = 0; channel < channels; ++channel)
            {
                auto& x = block.getChannelPointer (channel)[start + i];
                // The filter computes in double and returns all responses; `response` picks the
                // one written back.
                x = (float) filters[channel]->process ((double) x)[response];
            }
        }
    }

    endBlock<Filter>();
}

// advanceTogether(), a template, runs the one-poles' block steps from the callers' files.
template void VAFilter::beginBlock<VAFilter::OnePole> (size_t) noexcept;
template void VAFilter::endBlock<VAFilter::OnePole>() noexcept;

} // namespace orbo
