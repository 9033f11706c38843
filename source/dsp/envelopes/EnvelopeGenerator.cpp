#include "dsp/envelopes/EnvelopeGenerator.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/Lanes.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace orbo
{

EnvelopeGenerator::Parameters::Parameters()
{
    attackSegment.ratio = attackRatio;
    fallSegment.ratio = exponentialFallRatio;
    decaySegment.ratio = exponentialFallRatio;
    releaseSegment.ratio = exponentialFallRatio;
}

void EnvelopeGenerator::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    const auto length = rampLengthFor (newSampleRate, seconds);
    sustain.resetRamp (length);
    amount.resetRamp (length);
}

void EnvelopeGenerator::Parameters::startAtSettings() noexcept
{
    sustain.startAtNextSetting();
    amount.startAtNextSetting();
}

EnvelopeGenerator::EnvelopeGenerator()
{
    auto& p = parameters;
    attackConnection = p.attack.changed.connect ([this] (float const& t) { parameters.attackSegment.setTime (t, parameters.callbackSampleRate); });
    holdConnection = p.hold.changed.connect ([this] (float const& t) { setHoldSeconds (t); });
    decayConnection = p.decay.changed.connect ([this] (float const& t) { parameters.decaySegment.setTime (t, parameters.callbackSampleRate); });
    releaseConnection = p.release.changed.connect ([this] (float const& t) { parameters.releaseSegment.setTime (t, parameters.callbackSampleRate); });
    curveConnection = p.curve.changed.connect ([this] (int const& c) { setCurve (c); });
}

void EnvelopeGenerator::setCurve (int curve) noexcept
{
    auto& p = parameters;
    if (curve == 2)
        return;

    const auto fallRatio = curve == 0 ? exponentialFallRatio : linearFallRatio;
    p.attackSegment.setRatio (attackRatio);
    p.fallSegment.setRatio (fallRatio);
    p.decaySegment.setRatio (fallRatio);
    p.releaseSegment.setRatio (fallRatio);
}

void EnvelopeGenerator::setHoldSeconds (double seconds) noexcept
{
    auto& p = parameters;
    p.holdMilliseconds = seconds * 1000.0;
    p.holdSamples = (int) std::floor (p.holdMilliseconds / 1000.0 * p.holdSampleRate);
    // A new length ends a hold that runs at its next sample.
    if (stage == holdStage)
        samplesLeft = 1;
}

void EnvelopeGenerator::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    auto& p = parameters;
    value = 0.0;
    stage = idle;

    p.prepareSmoothing (spec.sampleRate);
    updateParameters();
    p.callbackSampleRate = spec.sampleRate;

    if (! approximatelyEqual (spec.sampleRate, p.holdSampleRate))
    {
        p.holdSampleRate = spec.sampleRate;
        setHoldSeconds (p.holdMilliseconds / 1000.0);
    }

    p.attackSegment.setTime (p.attack.target, spec.sampleRate);
    p.fallSegment.setTime (fallTime, spec.sampleRate);
    p.decaySegment.setTime (p.decay.target, spec.sampleRate);
    p.releaseSegment.setTime (p.release.target, spec.sampleRate);
}

void EnvelopeGenerator::updateParameters() noexcept
{
    auto& p = parameters;
    p.attack.updateNonNegative();
    p.hold.updateNonNegative();
    p.decay.updateNonNegative();
    p.sustain.updateNonNegative();
    p.release.updateNonNegative();
    p.amount.updateBipolar();
    p.mode.update (3);
    p.retriggerMode.update (2);
    p.noteOffMode.update (2);
    p.curve.update (2);
}

int EnvelopeGenerator::stageAfterPeak() const noexcept
{
    if (parameters.mode.current == 0)
        return releaseStage;

    return parameters.decay.target > 0.0f ? decayStage : sustainStage;
}

void EnvelopeGenerator::startHold() noexcept
{
    // A hold of no samples still takes one.
    samplesLeft = std::max (parameters.holdSamples, 1);
    stage = holdStage;
}

// The stage machine: the segment each stage steps (beginSegment) and what ends it (arrive). The
// lane kernel below only steps segments and asks arrive() wherever one may end.

EnvelopeGenerator::Segmentation EnvelopeGenerator::beginSegment() noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // A value that holds: c v + offset with c = 1 and offset = -0 is v, to the bit.
    constexpr Segmentation flat { 1.0, -0.0, -infinity, infinity, 0 };
    constexpr Segmentation everySample { 1.0, -0.0, infinity, infinity, 0 };
    // A segment heading for `aim`: v <- c v + (1 - c) aim.
    const auto towards = [] (const Segment& s, double aim, double below, double above) {
        return Segmentation { s.coefficient, (1.0 - s.coefficient) * aim, below, above, 0 };
    };

    auto& p = parameters;
    const auto peak = currentPeak;
    switch (stage)
    {
        case attackStage:
            if (value > peak)
            {
                // Above a lowered peak: fall towards it, then rise as usual.
                segmentKind = SegmentKind::fall;
                return towards (p.fallSegment, peak - p.fallSegment.ratio, peak, infinity);
            }
            segmentKind = SegmentKind::rise;
            return towards (p.attackSegment, peak + p.attackSegment.ratio, -infinity, peak);

        case holdStage:
            // The value holds for the hold's length.
            segmentKind = SegmentKind::hold;
            return { flat.coefficient, flat.offset, flat.below, flat.above, samplesLeft };

        case decayStage:
        {
            const auto goal = peak * currentSustain;
            segmentKind = SegmentKind::decay;
            return towards (p.decaySegment, goal - p.decaySegment.ratio, gate ? goal + 1.0e-15 : infinity, infinity);
        }

        case sustainStage:
            value = peak * currentSustain;
            segmentKind = gate ? SegmentKind::flat : SegmentKind::leaveSustain;
            return gate ? flat : everySample;

        case releaseStage:
            segmentKind = SegmentKind::release;
            return towards (p.releaseSegment, 0.0 - p.releaseSegment.ratio, 0.0, infinity);

        default:
            // At rest the value stays: every sample is the same.
            segmentKind = SegmentKind::flat;
            return flat;
    }
}

bool EnvelopeGenerator::arrive (double& v, bool lengthRanOut) noexcept
{
    const auto peak = currentPeak;
    switch (segmentKind)
    {
        case SegmentKind::fall:
            return ! (v > peak);

        case SegmentKind::rise:
            if (! (v >= peak))
                return false;

            v = peak;
            if (! gate)
                stage = releaseStage;
            else if (parameters.holdMilliseconds > 0.0)
                startHold();
            else
                stage = stageAfterPeak();
            return true;

        case SegmentKind::hold:
            if (! lengthRanOut)
                return false;

            samplesLeft = 0;
            stage = gate ? stageAfterPeak() : (int) releaseStage;
            return true;

        case SegmentKind::decay:
        {
            const auto goal = peak * currentSustain;
            if (goal + 1.0e-15 >= v)
            {
                v = goal;
                stage = (gate && parameters.mode.current != 0) ? sustainStage : releaseStage;
                return true;
            }
            if (! gate)
            {
                stage = releaseStage;
                return true;
            }
            return false;
        }

        case SegmentKind::leaveSustain:
            stage = releaseStage;
            return true;

        case SegmentKind::release:
            if (! (v <= 0.0))
                return false;

            v = 0.0;
            stage = idle;
            return true;

        case SegmentKind::flat:
        default:
            return false;
    }
}

namespace
{
    namespace simd = dsp::simd;
    using Quad = simd::Lanes<double, 4>;
    constexpr size_t maximumLanes = 4;
    /** The samples made at once from the value before them: one Eight of each output. */
    constexpr size_t groupLength = 8;
    constexpr auto never = std::numeric_limits<size_t>::max();

    /** A group's eight samples of one output, written with one store. */
    using Eight = simd::Lanes<float, groupLength>;

    /** Samples g = 0 .. 7 of a group, powers[g] x start + sums[g] from the value before it,
        the sign bit flipped where `sign` has it, as floats: eight doubles side by side (one
        register where the processor has AVX-512). */
    ORBO_LANES_INLINE Eight groupFrom (const double* powers, const double* sums, double start, double sign) noexcept
    {
        using Doubles = simd::Lanes<double, groupLength>;
        const auto values = Doubles::load (powers) * start + Doubles::load (sums);
        std::int64_t signBit;
        std::memcpy (&signBit, &sign, sizeof (signBit));
        return simd::convert<float> (simd::bitCast<double> (simd::bitCast<std::int64_t> (values) ^ signBit));
    }

    /** std::max (x, 0.0f) in every lane: 0 where x < 0, else x itself (-0 and NaN included). */
    ORBO_LANES_INLINE Eight clampedBelowAtZero (const Eight& x) noexcept
    {
        return simd::bitCast<float> (simd::bitCast<std::int32_t> (x) & ~(x < Eight (0.0f)).bits());
    }

    /** The lanes' segments as the kernel keeps them, lane k in row k or place k. They live apart
        from the kernel's vectors: a table is what the envelopes' calls may see, and the vectors
        stay in registers. */
    struct LaneTables
    {
        // Lane k's segment: sample g of a group is powers[k][g] v + sums[k][g] of the value v before
        // it; one step (columns 0) and a whole group (the last columns) across the lanes, the bounds,
        // the values and the signs; the sample at which each lane's segment ends (never for one of
        // unlimited length) and the first of them; each lane's outputs, null where not connected.
        alignas (32) double powers[maximumLanes][groupLength], sums[maximumLanes][groupLength];
        double firstPowers[maximumLanes], firstSums[maximumLanes], lastPowers[maximumLanes], lastSums[maximumLanes];
        double belows[maximumLanes], aboves[maximumLanes];
        double values[maximumLanes], signs[maximumLanes];
        size_t ends[maximumLanes];
        size_t nextEnd = never;
        float* signedBlocks[maximumLanes];
        float* clampedBlocks[maximumLanes];
    };
}

/** Up to four envelopes stepped side by side, one per lane of four doubles, each through its
    segment's recursion v <- c v + o. The recursion is linear: g + 1 steps ahead, v becomes
    c^(g+1) v + o (1 + c + ... + c^g). So the samples of a group are made from the value before
    it side by side, without waiting for each other; only a group in which a lane leaves its
    segment's bounds or a segment's length runs out is made one sample at a time, where the
    envelope's arrive() decides exactly. Every step is forced inline into the kernel's copies for
    each instruction set. */
class EnvelopeGenerator::LaneKernel
{
public:
    forcedinline LaneKernel (EnvelopeGenerator* const* lanes, size_t numLanes, LaneTables& tables) noexcept
        : envelopes (lanes), count (numLanes), t (tables)
    {
        jassert (numLanes > 0 && numLanes <= maximumLanes);

        // Until its segment is chosen a lane holds its value (c = 1 and o = -0 give v to the bit);
        // the lanes past the envelopes hold 0.
        for (size_t k = 0; k < maximumLanes; ++k)
        {
            std::fill (t.powers[k], t.powers[k] + groupLength, 1.0);
            std::fill (t.sums[k], t.sums[k] + groupLength, -0.0);
            t.firstPowers[k] = t.lastPowers[k] = 1.0;
            t.firstSums[k] = t.lastSums[k] = -0.0;
            t.belows[k] = -std::numeric_limits<double>::infinity();
            t.aboves[k] = std::numeric_limits<double>::infinity();
            t.values[k] = k < count ? envelopes[k]->value : 0.0;
            t.signs[k] = 0.0;
            t.ends[k] = never;
            t.signedBlocks[k] = k < count ? envelopes[k]->signedSamples : nullptr;
            t.clampedBlocks[k] = k < count ? envelopes[k]->clampedSamples : nullptr;
            anyMoves = anyMoves || (k < count && envelopes[k]->moves);
        }

        // A lane whose settings move chooses its segment at every sample.
        for (size_t k = 0; k < count; ++k)
            if (! envelopes[k]->moves)
                chooseSegment (k, 0);
        loadVectors();
    }

    /** Makes samples i .. i + 7 as one group when nothing moves and every lane's segment surely
        goes on through them; otherwise makes nothing and returns false. */
    forcedinline bool makeGroup (size_t i, size_t n) noexcept
    {
        if (anyMoves || i + groupLength > n || t.nextEnd < i + groupLength)
            return false;

        // A segment heads for an aim beyond its one finite bound, so when the group's last value
        // lies inside, every value before it does.
        const auto last = lastPower * v + lastSum;
        if (! insideBounds (last))
            return false;

        // Each lane's samples from its value before them; negated where the amount is: the sign
        // bit flipped.
        v.store (t.values);
        for (size_t k = 0; k < count; ++k)
        {
            const auto o = groupFrom (t.powers[k], t.sums[k], t.values[k], t.signs[k]);
            if (t.signedBlocks[k] != nullptr)
                o.store (t.signedBlocks[k] + i);
            if (t.clampedBlocks[k] != nullptr)
                clampedBelowAtZero (o).store (t.clampedBlocks[k] + i);
        }

        v = last;
        return true;
    }

    /** Makes sample i: one step of every lane, then the end of any lane's segment there. */
    forcedinline void makeSample (size_t i) noexcept
    {
        if (anyMoves)
            followMovingSettings (i);

        v = firstPower * v + firstSum;
        v.store (t.values);
        if (! insideBounds (v) || i == t.nextEnd)
            return endSegments (i);

        for (size_t k = 0; k < count; ++k)
            write (k, i);
    }

    /** Leaves every envelope's value, and what is left of a segment's length, as the block's end
        finds them. */
    forcedinline void finish (size_t n) noexcept
    {
        v.store (t.values);
        for (size_t k = 0; k < count; ++k)
        {
            keepLength (k, n);
            envelopes[k]->value = t.values[k];
        }
    }

private:
    /** Lane k's segment from sample `next` on, as its envelope chooses it: the group's powers
        c^(g+1) and sums o (1 + c + ... + c^g), the bounds, value and sign, and the sample at which
        a segment of limited length ends. */
    forcedinline void chooseSegment (size_t k, size_t next) noexcept
    {
        auto& e = *envelopes[k];
        const auto s = e.beginSegment();
        t.powers[k][0] = s.coefficient;
        t.sums[k][0] = s.offset;
        for (size_t g = 1; g < groupLength; ++g)
        {
            t.powers[k][g] = t.powers[k][g - 1] * s.coefficient;
            t.sums[k][g] = t.sums[k][g - 1] * s.coefficient + s.offset;
        }
        t.firstPowers[k] = t.powers[k][0];
        t.firstSums[k] = t.sums[k][0];
        t.lastPowers[k] = t.powers[k][groupLength - 1];
        t.lastSums[k] = t.sums[k][groupLength - 1];
        t.belows[k] = s.below;
        t.aboves[k] = s.above;
        t.values[k] = e.value;
        t.signs[k] = e.currentAmount < 0.0 ? -0.0 : 0.0;
        t.ends[k] = s.length > 0 ? next + (size_t) s.length - 1 : never;
        t.nextEnd = *std::min_element (t.ends, t.ends + maximumLanes);
    }

    /** Gives lane k's envelope what is left of its segment's length from sample `next` on. */
    forcedinline void keepLength (size_t k, size_t next) noexcept
    {
        if (t.ends[k] != never)
            envelopes[k]->samplesLeft = (int) (t.ends[k] + 1 - next);
    }

    /** The lanes whose amount, sustain or release move read them at sample i and choose their
        segments afresh. */
    forcedinline void followMovingSettings (size_t i) noexcept
    {
        v.store (t.values);
        for (size_t k = 0; k < count; ++k)
        {
            auto& e = *envelopes[k];
            if (e.moves)
            {
                keepLength (k, i);
                e.value = t.values[k];
                e.readBlockSample (i);
                chooseSegment (k, i);
            }
        }
        loadVectors();
    }

    /** Sample i, at which a lane left its bounds or a segment's length ran out: arrive() decides,
        lane by lane, and a lane that arrived starts its next segment with the next sample. */
    forcedinline void endSegments (size_t i) noexcept
    {
        bool arrived[maximumLanes] {};
        for (size_t k = 0; k < count; ++k)
            arrived[k] = envelopes[k]->arrive (t.values[k], t.ends[k] == i);

        for (size_t k = 0; k < count; ++k)
            write (k, i);

        for (size_t k = 0; k < count; ++k)
        {
            if (arrived[k])
            {
                envelopes[k]->value = t.values[k];
                chooseSegment (k, i + 1);
            }
        }
        loadVectors();
    }

    /** Lane k's value as its outputs' sample i. */
    forcedinline void write (size_t k, size_t i) const noexcept
    {
        const auto o = outputsFor (t.values[k], std::signbit (t.signs[k]));
        if (t.signedBlocks[k] != nullptr)
            t.signedBlocks[k][i] = o.signedValue;
        if (t.clampedBlocks[k] != nullptr)
            t.clampedBlocks[k][i] = o.clampedValue;
    }

    forcedinline bool insideBounds (const Quad& x) const noexcept { return simd::allOf ((x > below) & (above > x)); }

    forcedinline void loadVectors() noexcept
    {
        firstPower = Quad::load (t.firstPowers);
        firstSum = Quad::load (t.firstSums);
        lastPower = Quad::load (t.lastPowers);
        lastSum = Quad::load (t.lastSums);
        below = Quad::load (t.belows);
        above = Quad::load (t.aboves);
        v = Quad::load (t.values);
    }

    EnvelopeGenerator* const* const envelopes;
    const size_t count;
    bool anyMoves = false;

    LaneTables& t;

    // The same across the lanes as vectors, and the lanes' values.
    Quad firstPower, firstSum, lastPower, lastSum, below, above, v;
};

// The lanes' recursions are independent: where the processor has AVX, a copy compiled for it
// steps all four in one register.
ORBO_ALSO_BUILT_FOR (ORBO_AVX512, ORBO_AVX)
void EnvelopeGenerator::runLanes (EnvelopeGenerator* const* lanes, size_t numLanes, size_t n) noexcept
{
    LaneTables tables;
    LaneKernel kernel { lanes, numLanes, tables };
    for (size_t i = 0; i < n;)
    {
        if (kernel.makeGroup (i, n))
        {
            i += groupLength;
            continue;
        }

        // One sample at a time, to the end of the group.
        for (const auto end = std::min (n, i + groupLength); i < end; ++i)
            kernel.makeSample (i);
    }
    kernel.finish (n);
}

void EnvelopeGenerator::process (bool bypassed, const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (bypassed)
    {
        rested = false;
        output.constant = signedOutput.constant = false;
        return;
    }

    processTogether ({ this }, block);
}

void EnvelopeGenerator::processTogether (std::initializer_list<EnvelopeGenerator*> envelopes, const juce::dsp::AudioBlock<float>& block) noexcept
{
    processTogether (envelopes.begin(), envelopes.size(), block);
}

void EnvelopeGenerator::processTogether (EnvelopeGenerator* const* envelopes, size_t numEnvelopes, const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = block.getNumSamples();
    EnvelopeGenerator* lanes[maximumLanes];
    size_t numLanes = 0;

    for (size_t e = 0; e < numEnvelopes; ++e)
    {
        auto* envelope = envelopes[e];
        if (! envelope->beginBlock (n))
            continue;

        if (envelope->stage == idle && ! envelope->moves)
        {
            envelope->rest (n); // at rest all through the block: one value throughout
            envelope->output.constant = envelope->signedOutput.constant = true;
            continue;
        }

        envelope->forgetHeldOutputs();
        lanes[numLanes++] = envelope;
        if (numLanes == maximumLanes)
        {
            runLanes (lanes, numLanes, n);
            numLanes = 0;
        }
    }

    if (numLanes > 0)
        runLanes (lanes, numLanes, n);
}

bool EnvelopeGenerator::beginBlock (size_t n) noexcept
{
    // Only a note-on leaves the rest, and none arrives while a block is processed.
    rested = stage == idle;
    output.constant = signedOutput.constant = false;

    updateParameters();
    auto& p = parameters;
    if (n == 0)
        return false;

    signedSamples = signedOutput.connected ? signedOutput.block.getChannelPointer (0) : nullptr;
    clampedSamples = output.connected ? output.block.getChannelPointer (0) : nullptr;

    // Nothing that feeds the stage machine moves over the block (the usual case): amount,
    // sustain and release are read once.
    moves = p.amount.isRamping() || p.sustain.isRamping() || (amountModulation.connected && ! amountModulation.isConstant (0, n))
            || (releaseModulation.connected && ! releaseModulation.isConstant (0, n));
    if (! moves)
        readBlockSample (0);
    return true;
}

void EnvelopeGenerator::readBlockSample (size_t i) noexcept
{
    currentAmount = amountAt (i);
    currentSustain = (double) parameters.sustain.nextValue();
    if (releaseModulation.connected)
        setModulatedRelease (i);

    currentPeak = currentAmount * currentAmount * level;
}

double EnvelopeGenerator::amountAt (size_t i) noexcept
{
    auto a = (double) parameters.amount.nextValue();
    if (amountModulation.connected)
        a = juce::jlimit (-1.0, 1.0, a + (double) amountModulation.width() * amountModulation[i]);
    return a;
}

void EnvelopeGenerator::setModulatedRelease (size_t i) noexcept
{
    auto& p = parameters;
    const auto t = juce::jlimit (releaseModulation.minimum, releaseModulation.maximum,
                                 p.release.target + releaseModulation.width() * releaseModulation[i]);
    p.releaseSegment.setTime (t, p.sampleRate);
}

void EnvelopeGenerator::rest (size_t n) noexcept
{
    jassert (stage == idle);
    const auto o = outputsFor (value, currentAmount < 0.0);
    const auto holds = [n] (const ModulationOutput& port, const float* samples, float x) {
        return samples == nullptr || port.held.holds (samples, n, x);
    };
    if (holds (signedOutput, signedSamples, o.signedValue) && holds (output, clampedSamples, o.clampedValue))
        return;

    if (signedSamples != nullptr)
        std::fill (signedSamples, signedSamples + n, o.signedValue);
    if (clampedSamples != nullptr)
        std::fill (clampedSamples, clampedSamples + n, o.clampedValue);
    signedOutput.held.remember (signedSamples, n, o.signedValue);
    output.held.remember (clampedSamples, n, o.clampedValue);
}

void EnvelopeGenerator::forgetHeldOutputs() noexcept
{
    signedOutput.held.forget();
    output.held.forget();
}

void EnvelopeGenerator::noteOn (double newLevel) noexcept
{
    level = newLevel;

    if (gate)
    {
        parameters.retriggerMode.update (2);
        if (parameters.retriggerMode.current == 1)
            return;
    }

    gate = true;
    stage = attackStage;
}

void EnvelopeGenerator::noteOff() noexcept
{
    gate = false;
    parameters.noteOffMode.update (2);

    if (parameters.noteOffMode.current == 0 || stage == sustainStage)
        stage = releaseStage;
}

} // namespace orbo
