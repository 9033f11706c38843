#include "dsp/envelopes/EnvelopeGenerator.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/simd/DoubleQuad.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

// Left open to the end: GCC gives the diagnostic once a function is compiled, past its last line.
#include "dsp/simd/QuadLaneMathsBegin.h"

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
        holdSamplesLeft = 1;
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
    holdSamplesLeft = std::max (parameters.holdSamples, 1);
    stage = holdStage;
}

EnvelopeGenerator::Segmentation EnvelopeGenerator::beginSegment() noexcept
{
    constexpr auto infinity = std::numeric_limits<double>::infinity();
    // A value that holds: c v + offset with c = 1 and offset = -0 is v, to the bit.
    constexpr Segmentation flat { 1.0, -0.0, -infinity, infinity };
    constexpr Segmentation everySample { 1.0, -0.0, infinity, infinity };
    // A segment heading for `aim`: v <- c v + (1 - c) aim.
    const auto towards = [] (const Segment& s, double aim, double below, double above) {
        return Segmentation { s.coefficient, (1.0 - s.coefficient) * aim, below, above };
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
            // The value holds; the kernel ends the hold after its length.
            segmentKind = SegmentKind::hold;
            return flat;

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

bool EnvelopeGenerator::arrive (double& v, bool holdEnds) noexcept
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
            if (! holdEnds)
                return false;

            holdSamplesLeft = 0;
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
    /** A group's eight samples of one output, written with one store. */
    using Eight = float __attribute__ ((vector_size (32)));

    /** Samples g = 0 .. 7 of a group, powers[g] x start + sums[g] from the value before it,
        the sign bit flipped where `sign` has it, as floats: eight doubles side by side (one
        register where the processor has AVX-512). */
    forcedinline Eight groupFrom (const double* powers, const double* sums, double start, double sign) noexcept
    {
        using Doubles = double __attribute__ ((vector_size (64)));
        using Bits = long long __attribute__ ((vector_size (64)));
        Doubles p, s;
        std::memcpy (&p, powers, sizeof (p));
        std::memcpy (&s, sums, sizeof (s));
        const auto signBit = (Bits) Doubles { sign, sign, sign, sign, sign, sign, sign, sign };
        return __builtin_convertvector ((Doubles) ((Bits) (p * start + s) ^ signBit), Eight);
    }

    /** std::max (x, 0.0f) in every lane: 0 where x < 0, else x itself (-0 and NaN included). */
    forcedinline Eight clampedBelowAtZero (const Eight& x) noexcept
    {
        using Mask = int __attribute__ ((vector_size (32)));
        return (Eight) ((Mask) x & ~(x < Eight {}));
    }
}

// The lanes' recursions are independent: where the processor has AVX, a copy compiled for it
// steps all four in one register. (No lambda here takes or returns a vector: one would be
// compiled apart from the AVX copy.)
ORBO_ALSO_BUILT_FOR ("arch=x86-64-v4", "avx")
void EnvelopeGenerator::runLanes (EnvelopeGenerator* const* lanes, size_t numLanes, size_t n) noexcept
{
    using Quad = dsp::DoubleQuad;
    constexpr size_t maximumLanes = 4;
    constexpr auto never = std::numeric_limits<size_t>::max();
    jassert (numLanes > 0 && numLanes <= maximumLanes);

    // The recursion v <- c v + o is linear: g + 1 steps ahead, v becomes c^(g+1) v + o (1 + c +
    // ... + c^g). So the samples of a group are made from the value before it side by side,
    // without waiting for each other; only a group in which a lane leaves its bounds or a hold
    // ends is made again one sample at a time, where arrive() decides exactly.
    constexpr size_t groupLength = 8; // one Eight of each output

    // Lane k's segment: sample g of a group is powers[k][g] v + sums[k][g] of the value v before
    // it, powers[k][g] = c^(g+1) and sums[k][g] = o (1 + c + ... + c^g). Across the lanes: one
    // step (columns 0) and a whole group (the last columns), the bounds, the values and the
    // signs; and the sample at which each lane's hold ends (never outside a hold). Until its
    // segment is chosen a lane holds its value; the lanes past numLanes hold 0.
    alignas (32) double powers[maximumLanes][groupLength], sums[maximumLanes][groupLength];
    double firstPowers[maximumLanes], firstSums[maximumLanes], lastPowers[maximumLanes], lastSums[maximumLanes];
    double belows[maximumLanes], aboves[maximumLanes];
    double values[maximumLanes], signs[maximumLanes];
    size_t holdEnds[maximumLanes];
    size_t nextHoldEnd = never;
    // Each lane's blocks, null where not connected.
    float* signedBlocks[maximumLanes] {};
    float* clampedBlocks[maximumLanes] {};

    /** Chooses lane k's segment from sample `next` on. */
    const auto setLane = [&] (size_t k, size_t next) {
        auto& e = *lanes[k];
        const auto s = e.beginSegment();
        powers[k][0] = s.coefficient;
        sums[k][0] = s.offset;
        for (size_t g = 1; g < groupLength; ++g)
        {
            powers[k][g] = powers[k][g - 1] * s.coefficient;
            sums[k][g] = sums[k][g - 1] * s.coefficient + s.offset;
        }
        firstPowers[k] = powers[k][0];
        firstSums[k] = sums[k][0];
        lastPowers[k] = powers[k][groupLength - 1];
        lastSums[k] = sums[k][groupLength - 1];
        belows[k] = s.below;
        aboves[k] = s.above;
        values[k] = e.value;
        signs[k] = e.currentAmount < 0.0 ? -0.0 : 0.0;
        holdEnds[k] = e.segmentKind == SegmentKind::hold ? next + (size_t) e.holdSamplesLeft - 1 : never;
        nextHoldEnd = *std::min_element (holdEnds, holdEnds + maximumLanes);
    };
    /** Leaves in lane k's envelope how much of its hold lies from sample `next` on. */
    const auto keepHold = [&] (size_t k, size_t next) {
        if (holdEnds[k] != never)
            lanes[k]->holdSamplesLeft = (int) (holdEnds[k] + 1 - next);
    };
    /** Lane k's value v as its outputs' sample i. */
    const auto write = [&] (size_t k, size_t i, double v) {
        const auto o = outputsFor (v, std::signbit (signs[k]));
        if (signedBlocks[k] != nullptr)
            signedBlocks[k][i] = o.signedValue;
        if (clampedBlocks[k] != nullptr)
            clampedBlocks[k][i] = o.clampedValue;
    };

    auto anyMoves = false;
    for (size_t k = 0; k < maximumLanes; ++k)
    {
        for (size_t g = 0; g < groupLength; ++g)
        {
            powers[k][g] = 1.0;
            sums[k][g] = -0.0;
        }
        firstPowers[k] = lastPowers[k] = 1.0;
        firstSums[k] = lastSums[k] = -0.0;
        belows[k] = -std::numeric_limits<double>::infinity();
        aboves[k] = std::numeric_limits<double>::infinity();
        values[k] = signs[k] = 0.0;
        holdEnds[k] = never;
        if (k < numLanes)
        {
            values[k] = lanes[k]->value;
            anyMoves = anyMoves || lanes[k]->moves;
            signedBlocks[k] = lanes[k]->signedSamples;
            clampedBlocks[k] = lanes[k]->clampedSamples;
        }
    }
    for (size_t k = 0; k < numLanes; ++k)
        if (! lanes[k]->moves)
            setLane (k, 0);

    auto firstPower = Quad::load (firstPowers), firstSum = Quad::load (firstSums);
    auto lastPower = Quad::load (lastPowers), lastSum = Quad::load (lastSums);
    auto below = Quad::load (belows), above = Quad::load (aboves);
    auto v = Quad::load (values);
    const auto reload = [&] {
        firstPower = Quad::load (firstPowers);
        firstSum = Quad::load (firstSums);
        lastPower = Quad::load (lastPowers);
        lastSum = Quad::load (lastSums);
        below = Quad::load (belows);
        above = Quad::load (aboves);
        v = Quad::load (values);
    };

    for (size_t i = 0; i < n;)
    {
        if (! anyMoves && i + groupLength <= n && nextHoldEnd >= i + groupLength)
        {
            // A segment heads for an aim beyond its one finite bound, so when the group's last
            // value lies inside, every value before it does.
            const auto last = lastPower * v + lastSum;
            if (dsp::allOf ((last > below) & (above > last)))
            {
                // Each lane's samples of the group, four at a time, from its value before them;
                // negated where the amount is: the sign bit flipped.
                v.store (values);
                for (size_t k = 0; k < numLanes; ++k)
                {
                    const auto o = groupFrom (powers[k], sums[k], values[k], signs[k]);
                    if (signedBlocks[k] != nullptr)
                        std::memcpy (signedBlocks[k] + i, &o, sizeof (o));
                    if (clampedBlocks[k] != nullptr)
                    {
                        const auto clamped = clampedBelowAtZero (o);
                        std::memcpy (clampedBlocks[k] + i, &clamped, sizeof (clamped));
                    }
                }

                v = last;
                i += groupLength;
                continue;
            }
        }

        // One sample at a time, to the end of the group.
        for (const auto end = std::min (n, i + groupLength); i < end; ++i)
        {
            if (anyMoves)
            {
                // Amount, sustain and release read at this sample choose the segment afresh.
                v.store (values);
                for (size_t k = 0; k < numLanes; ++k)
                {
                    if (lanes[k]->moves)
                    {
                        keepHold (k, i);
                        lanes[k]->value = values[k];
                        lanes[k]->readBlockSample (i);
                        setLane (k, i);
                    }
                }
                reload();
            }

            v = firstPower * v + firstSum;
            v.store (values);

            // A lane outside its segment's bounds may have arrived, and a hold may end here:
            // arrive() decides, lane by lane.
            if (! dsp::allOf ((v > below) & (above > v)) || i == nextHoldEnd)
            {
                bool arrived[maximumLanes] {};
                for (size_t k = 0; k < numLanes; ++k)
                    arrived[k] = lanes[k]->arrive (values[k], holdEnds[k] == i);

                for (size_t k = 0; k < numLanes; ++k)
                    write (k, i, values[k]);

                // The next sample starts the next segment.
                for (size_t k = 0; k < numLanes; ++k)
                {
                    if (arrived[k])
                    {
                        lanes[k]->value = values[k];
                        setLane (k, i + 1);
                    }
                }
                reload();
                continue;
            }

            for (size_t k = 0; k < numLanes; ++k)
                write (k, i, values[k]);
        }
    }

    v.store (values);
    for (size_t k = 0; k < numLanes; ++k)
    {
        keepHold (k, n);
        lanes[k]->value = values[k];
    }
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
    constexpr size_t maximumLanes = 4;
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
