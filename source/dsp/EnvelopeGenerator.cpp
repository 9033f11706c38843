/*
 * Generates an attack, hold, decay, sustain and release envelope one sample at a time and writes
 * it to a signed and a clamped modulation output. noteOn() and noteOff() set the gate and the
 * stage. processTogether() starts each envelope's block with beginBlock(). When amount, sustain
 * and release hold still, beginBlock() reads them once; otherwise it runs the stage machine sample
 * by sample itself. Steady envelopes at rest write one value through rest(), and the others run in
 * interleaved turns. run() is the stage machine: each segment is a one-pole recursion aimed past
 * its goal by the segment's ratio, so it reaches the goal in finite time and is clamped there.
 */
#include "dsp/EnvelopeGenerator.h"

#include <algorithm>

namespace orbo
{

EnvelopeGenerator::Parameters::Parameters()
{
    // Attack always uses attackRatio; the three falls start exponential, as setCurve (0) sets
    // them.
    attackSegment.ratio = attackRatio;
    fallSegment.ratio = exponentialFallRatio;
    decaySegment.ratio = exponentialFallRatio;
    releaseSegment.ratio = exponentialFallRatio;
    // The hold ramp starts finished, at 1.
    holdRamp.setCurrentAndTargetValue (1.0);
}

void EnvelopeGenerator::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    // Only sustain and amount are smoothed; the times reach their segments through the change
    // callbacks and prepare().
    const auto length = rampLengthFor (newSampleRate, seconds);
    sustain.resetRamp (length);
    amount.resetRamp (length);
}

EnvelopeGenerator::EnvelopeGenerator()
{
    auto& p = parameters;
    // Each time change rebuilds its segment at callbackSampleRate, the rate recorded by prepare().
    attackConnection = p.attack.changed.connect ([this] (float const& t) { parameters.attackSegment.setTime (t, parameters.callbackSampleRate); });
    holdConnection = p.hold.changed.connect ([this] (float const& t) { setHoldSeconds (t); });
    decayConnection = p.decay.changed.connect ([this] (float const& t) { parameters.decaySegment.setTime (t, parameters.callbackSampleRate); });
    releaseConnection = p.release.changed.connect ([this] (float const& t) { parameters.releaseSegment.setTime (t, parameters.callbackSampleRate); });
    curveConnection = p.curve.changed.connect ([this] (int const& c) { setCurve (c); });
}

void EnvelopeGenerator::setCurve (int curve) noexcept
{
    auto& p = parameters;
    // Curve 2 keeps the ratios as they are; 0 gives exponential falls, any other value linear
    // ones.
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
    // The ramp's length is the hold in samples, rounded down: 10 ms at 48000 Hz gives 480 steps
    // from 0 to 1.
    p.holdRamp.reset ((int) std::floor (p.holdMilliseconds / 1000.0 * p.holdRampSampleRate));
}

void EnvelopeGenerator::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    auto& p = parameters;
    value = 0.0;
    stage = idle;

    p.prepareSmoothing (spec.sampleRate);
    updateParameters();
    p.callbackSampleRate = spec.sampleRate;

    // The hold ramp's length depends on the rate, so it is rebuilt only when the rate changes.
    if (! approximatelyEqual (spec.sampleRate, p.holdRampSampleRate))
    {
        p.holdRampSampleRate = spec.sampleRate;
        setHoldSeconds (p.holdMilliseconds / 1000.0);
    }

    // Each segment is rebuilt from its time's target at the new rate.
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
    // Mode 0 goes from the peak straight to release; otherwise a zero decay time skips to sustain.
    if (parameters.mode.current == 0)
        return releaseStage;

    return parameters.decay.target > 0.0f ? decayStage : sustainStage;
}

void EnvelopeGenerator::startHold() noexcept
{
    parameters.holdRamp.setCurrentAndTargetValue (0.0);
    // The ramp runs from 0 to 1 over the hold's length, and the hold stage ends when it arrives.
    parameters.holdRamp.setTargetValue (1.0);
    stage = holdStage;
}

void EnvelopeGenerator::run (size_t i, size_t end, double peak, double sustainLevel, double amount) noexcept
{
    auto& p = parameters;
    const auto negative = amount < 0.0;

    // One sample of a segment heading for `goal`, overshooting by its ratio:
    // v <- c v + (1 - c)(goal +- ratio), the second term constant while the goal is.
    struct Step
    {
        double coefficient, offset;
        double operator() (double v) const noexcept { return coefficient * v + offset; }
    };
    // With a coefficient of 0.5, a ratio of 0.1 and a peak of 1, an attack from 0 gives 0.55,
    // 0.825 and 0.9625, then 1.03125, which is clamped to the peak: the overshoot ends the segment
    // in four samples.
    const auto rising = [] (const Segment& s, double goal) { return Step { s.coefficient, (1.0 - s.coefficient) * (goal + s.ratio) }; };
    const auto falling = [] (const Segment& s, double goal) { return Step { s.coefficient, (1.0 - s.coefficient) * (goal - s.ratio) }; };

    while (i < end)
    {
        switch (stage)
        {
            case attackStage:
            {
                auto v = value;
                // The value stands above a peak that has dropped since the attack began. The fall
                // ends at the peak or at the block's end, and the outer loop returns here to rise.
                if (v > peak)
                {
                    // Above a lowered peak: fall towards it, then rise as usual.
                    const auto step = falling (p.fallSegment, peak);
                    do
                    {
                        v = step (v);
                        write (i++, v, negative);
                    } while (i < end && v > peak);
                    value = v;
                    break;
                }

                const auto step = rising (p.attackSegment, peak);
                do
                {
                    v = step (v);
                    if (v >= peak)
                    {
                        v = peak;
                        // If the gate closed during the attack, release begins from the peak.
                        if (! gate)
                            stage = releaseStage;
                        else if (p.holdMilliseconds > 0.0)
                            startHold();
                        else
                            stage = stageAfterPeak();

                        write (i++, v, negative);
                        break;
                    }
                    write (i++, v, negative);
                } while (i < end);
                value = v;
                break;
            }

            case holdStage:
                // Takes one sample per turn of the outer loop, holding the peak until the ramp
                // reaches 1.
                if (approximatelyEqual (p.holdRamp.getNextValue(), 1.0))
                    stage = gate ? stageAfterPeak() : (int) releaseStage;
                write (i++, value, negative);
                break;

            case decayStage:
            {
                const auto goal = peak * sustainLevel;
                const auto step = falling (p.decaySegment, goal);
                auto v = value;
                do
                {
                    v = step (v);
                    // The margin of 1.0e-15 ends the fall on the goal when it lands within
                    // rounding of it.
                    if (goal + 1.0e-15 >= v)
                    {
                        v = goal;
                        // Mode 0 has no sustain, so reaching the goal leads to release even with
                        // the gate open.
                        stage = (gate && p.mode.current != 0) ? sustainStage : releaseStage;
                        write (i++, v, negative);
                        break;
                    }
                    // If the gate closes mid-decay, this sample is written and the release starts
                    // from it on the next.
                    if (! gate)
                    {
                        stage = releaseStage;
                        write (i++, v, negative);
                        break;
                    }
                    write (i++, v, negative);
                } while (i < end);
                value = v;
                break;
            }

            case sustainStage:
                // Recomputed on each entry, so a sustain or amount that moves between samples or
                // blocks moves the held level.
                value = peak * sustainLevel;
                if (! gate)
                {
                    stage = releaseStage;
                    write (i++, value, negative);
                    break;
                }
                while (i < end)
                    write (i++, value, negative);
                break;

            case releaseStage:
            {
                const auto step = falling (p.releaseSegment, 0.0);
                auto v = value;
                do
                {
                    v = step (v);
                    // The release aims below zero by its ratio, so it crosses zero, is clamped
                    // there and goes idle.
                    if (v <= 0.0)
                    {
                        v = 0.0;
                        stage = idle;
                        write (i++, v, negative);
                        break;
                    }
                    write (i++, v, negative);
                } while (i < end);
                value = v;
                break;
            }

            default:
                // At rest the value stays: every sample is the same.
                while (i < end)
                    write (i++, value, negative);
                break;
        }
    }
}

void EnvelopeGenerator::process (bool bypassed, const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (bypassed)
    {
        // Bypassed, no sample is written, the stage machine does not move, and the outputs are
        // marked not constant.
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
    // At most eight envelopes are interleaved; any further ones run their whole block alone.
    constexpr size_t maximumTogether = 8;
    EnvelopeGenerator* steady[maximumTogether];
    size_t numSteady = 0;

    for (size_t e = 0; e < numEnvelopes; ++e)
    {
        auto* envelope = envelopes[e];
        // false means an empty block, or that beginBlock() already wrote the block sample by
        // sample.
        if (! envelope->beginBlock (n))
            continue;

        if (envelope->stage == idle)
        {
            envelope->rest (n); // at rest all through the block: one value throughout
            envelope->output.constant = envelope->signedOutput.constant = true;
            continue;
        }

        // Values will change over the block, so the record of what the outputs held is dropped.
        envelope->forgetHeldOutputs();
        if (numSteady == maximumTogether)
            envelope->runSteady (0, n);
        else
            steady[numSteady++] = envelope;
    }

    // The envelopes are independent: short turns of each keep several recursions in flight.
    constexpr size_t turn = 16;
    for (size_t start = 0; start < n; start += turn)
    {
        // With n = 40 the turns cover 0..15, 16..31 and 32..39, and each envelope takes its turn
        // before the next.
        const auto end = std::min (n, start + turn);
        for (size_t e = 0; e < numSteady; ++e)
            steady[e]->runSteady (start, end);
    }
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

    // Only connected outputs are written; a null pointer tells write() to skip that output.
    signedSamples = signedOutput.connected ? signedOutput.block.getChannelPointer (0) : nullptr;
    clampedSamples = output.connected ? output.block.getChannelPointer (0) : nullptr;

    // Nothing that feeds the stage machine moves over the block (the usual case): amount,
    // sustain and release are read once.
    if (! p.amount.isRamping() && ! p.sustain.isRamping()
        && (! amountModulation.connected || amountModulation.isConstant (0, n))
        && (! releaseModulation.connected || releaseModulation.isConstant (0, n)))
    {
        // The ramps are not running, so the single steps taken here change nothing.
        steadyAmount = amountAt (0);
        steadySustain = (double) p.sustain.nextValue();
        if (releaseModulation.connected)
            setModulatedRelease (0);

        // The peak is the amount squared times the note's level: an amount of -0.5 at level 0.8
        // gives 0.2, and the sign is passed to write() apart.
        steadyPeak = steadyAmount * steadyAmount * level;
        return true;
    }

    // Something moves, so each sample reads its own amount, sustain and release and runs the stage
    // machine for that sample alone.
    forgetHeldOutputs();
    for (size_t i = 0; i < n; ++i)
    {
        const auto a = amountAt (i);
        const auto s = (double) p.sustain.nextValue();

        if (releaseModulation.connected)
            setModulatedRelease (i);

        run (i, i + 1, a * a * level, s, a);
    }

    return false;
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
    // The modulated release time is limited to the modulation's own range.
    const auto t = juce::jlimit (releaseModulation.minimum, releaseModulation.maximum,
                                 p.release.target + releaseModulation.width() * releaseModulation[i]);
    p.releaseSegment.setTime (t, p.sampleRate);
}

void EnvelopeGenerator::write (size_t i, double v, bool negative) noexcept
{
    const auto o = outputsFor (v, negative);
    if (signedSamples != nullptr)
        signedSamples[i] = o.signedValue;
    if (clampedSamples != nullptr)
        clampedSamples[i] = o.clampedValue;
}

void EnvelopeGenerator::rest (size_t n) noexcept
{
    jassert (stage == idle);
    // At rest the value never changes, so each output is one value over the block. steadyAmount
    // was set this block, since rest() follows only beginBlock()'s steady path.
    const auto o = outputsFor (value, steadyAmount < 0.0);
    const auto holds = [n] (const ModulationOutput& port, const float* samples, float x) {
        return samples == nullptr || port.held.holds (samples, n, x);
    };
    // When every connected output still holds that value, the writing is skipped.
    if (holds (signedOutput, signedSamples, o.signedValue) && holds (output, clampedSamples, o.clampedValue))
        return;

    runSteady (0, n);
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

    // A note arriving while the gate is open stores its level in any case; retrigger mode 1 then
    // keeps the stage going, so only the peak changes.
    if (gate)
    {
        parameters.retriggerMode.update (2);
        if (parameters.retriggerMode.current == 1)
            return;
    }

    gate = true;
    // The attack starts from the current value, not from zero.
    stage = attackStage;
}

void EnvelopeGenerator::noteOff() noexcept
{
    gate = false;
    parameters.noteOffMode.update (2);

    // Otherwise each stage sees the closed gate itself: an attack or a hold runs to its end before
    // release, and a decay releases from the next sample.
    if (parameters.noteOffMode.current == 0 || stage == sustainStage)
        stage = releaseStage;
}

} // namespace orbo
