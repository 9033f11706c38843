/*
 * Follows a host's transport block by block: follow() takes each block's position and tempo, marks
 * it as started, continued or jumped, and gives the position the block plays from. When the host
 * leaves the tempo out, the tempo comes from how far the positions moved over the last block's
 * samples. A continued block at the anchor's tempo and sample rate plays from the sequencer's own
 * sample count; any other block anchors that count anew at the host's position. follow() records
 * the block's position, tempo, rate, length and host time at its end, which the next follow() and
 * carriedOn() read; restart() clears only `running`.
 */
#include "step_sequencer/TransportContinuity.h"

#include <algorithm>
#include <cmath>

namespace orbo::step_sequencer
{
namespace
{
    /** Tempi this close (relative) count as the same: the own count then drifts by less than a
        tenth of a sample over 65,536 samples. */
    constexpr double sameTempoTolerance = 1.0e-6;

    // The tolerance scales with the larger tempo: 2.0 and 2.000001 beats per second differ by
    // 1e-6, within 1e-6 × 2.000001, so they count as the same.
    bool isSameTempo (double a, double b) noexcept
    {
        return std::abs (a - b) <= sameTempoTolerance * std::max (a, b);
    }
}

double TransportContinuity::tolerance (double beatsPerSecond, double sampleRate) noexcept
{
    // At 2 beats per second and 48 kHz, two samples are about 8.3e-5 quarter notes, less than
    // 1/960, so the rounding governs; two samples win only above sampleRate / 1920 beats per
    // second, which is 25 at 48 kHz.
    return std::max (roundingTolerance, 2.0 * beatsPerSecond / sampleRate);
}

TransportContinuity::TransportContinuity (double slowest, double fastest) noexcept
    : slowestBeatsPerSecond (slowest), fastestBeatsPerSecond (fastest)
{
}

TransportContinuity::Block TransportContinuity::follow (double hostPosition, std::optional<double> hostBeatsPerSecond,
                                                        double startingBeatsPerSecond, double sampleRate, int numSamples,
                                                        std::optional<double> hostSample) noexcept
{
    // A running transport jumps unless a branch below proves it continued; a stopped one starts.
    auto movement = running ? Movement::jumped : Movement::started;
    auto beatsPerSecond = lastBeatsPerSecond;
    // The grid reads every position, jumps included, before countOn() asks for its tick.
    grid.read (hostPosition);

    if (hostBeatsPerSecond.has_value())
    {
        beatsPerSecond = *hostBeatsPerSecond;
        // `restart()` keeps this, so a later start without a tempo plays at the host's last one.
        lastGivenBeatsPerSecond = beatsPerSecond;
        lastTempoGuessed = false;

        if (running && movedAsTempiAllow (hostPosition, beatsPerSecond, tolerance (beatsPerSecond, sampleRate)))
            movement = Movement::continued;
    }
    else if (! running)
    {
        // A start has no earlier block to measure an advance against.
        beatsPerSecond = lastGivenBeatsPerSecond.value_or (startingBeatsPerSecond);
        lastTempoGuessed = true;
    }
    else if (const auto advanced = (hostPosition - lastHostPosition) * lastSampleRate / (double) lastNumSamples;
             isTempoOfPositions (advanced))
    {
        // The advance per second: 0.021333 quarter notes over 512 samples at 48 kHz gives 0.021333
        // × 48000 / 512 = 2.0 beats per second.
        beatsPerSecond = advanced;
        lastTempoGuessed = false;
        movement = Movement::continued;
    }

    const auto imprecision = tolerance (beatsPerSecond, sampleRate);
    // The start defaults to the host's position; only a successful count moves it.
    Block block { hostPosition, movement, false, imprecision, beatsPerSecond };
    auto counted = false;

    // Only a jump can fall short; a start or a continued block cannot.
    if (movement == Movement::jumped)
        block.fellShort = fallsShort (hostPosition, beatsPerSecond, imprecision);

    // The count runs at the anchor's tempo: a ramp too slow to move the tempo by that much from
    // one block to the next (blocks of a sample) still moves it away from the anchor's.
    if (movement == Movement::continued && isSameTempo (anchorBeatsPerSecond, beatsPerSecond) && sampleRate == lastSampleRate)
        counted = countOn (hostPosition, imprecision, block.start);

    // A failed count, or a tempo or sample rate that changed, re-anchors here, and the block
    // starts at the host's position.
    if (! counted)
        anchorAt (hostPosition, beatsPerSecond);

    // A jump says nothing of how fast the host's time moves: the tempo it keeps keeps its speed.
    if (! running)
        hostSpeedOfTempo = 1.0;
    else if (const auto hostSpeed = hostSpeedOver (hostSample); hostSpeed.has_value() && movement == Movement::continued)
        hostSpeedOfTempo = *hostSpeed;

    // State is stored only now, because every check above compares against the last block.
    running = true;
    lastHostSample = hostSample;
    lastHostPosition = hostPosition;
    lastBeatsPerSecond = beatsPerSecond;
    lastSampleRate = sampleRate;
    lastNumSamples = numSamples;
    return block;
}

// With 512 samples at 48 kHz and 2 beats per second, the next block starts 0.021333 quarter notes
// later; 1024 host samples at a host speed of 2 give the same result.
std::optional<double> TransportContinuity::carriedOn (std::optional<double> hostSample) const noexcept
{
    if (! running)
        return std::nullopt;

    if (lastHostSample.has_value() && hostSample.has_value())
    {
        const auto moved = *hostSample - *lastHostSample;

        // A host time that goes back or is not finite falls back to the block's own samples.
        if (std::isfinite (moved) && moved >= 0.0)
            return lastHostPosition + moved / lastSampleRate * lastBeatsPerSecond / hostSpeedOfTempo;
    }

    return lastHostPosition + (double) lastNumSamples / lastSampleRate * lastBeatsPerSecond;
}

std::optional<double> TransportContinuity::hostSpeedOver (std::optional<double> hostSample) const noexcept
{
    if (! lastHostSample.has_value() || ! hostSample.has_value() || lastNumSamples <= 0)
        return std::nullopt;

    // This is host samples per block sample: 1024 host samples over a 512-sample block gives 2.
    const auto speed = (*hostSample - *lastHostSample) / (double) lastNumSamples;

    if (! (std::isfinite (speed) && speed > 0.0))
        return std::nullopt;

    return speed;
}

bool TransportContinuity::movedAsTempiAllow (double hostPosition, double beatsPerSecond, double imprecision) const noexcept
{
    const auto lastSeconds = (double) lastNumSamples / lastSampleRate;
    const auto moved = hostPosition - lastHostPosition;
    // With 512 samples at 48 kHz and tempi of 2 and 2.5, any move from 0.021333 to 0.053333
    // quarter notes continues, give or take the imprecision.
    const auto slowest = lastSeconds * std::min (lastBeatsPerSecond, beatsPerSecond);
    const auto fastest = lastSeconds * std::max (lastBeatsPerSecond, beatsPerSecond);

    // Up to a block's worth further is a host putting its own position right (a rounding resolved
    // late, a transport that ran a cycle further than it played): what it passed plays late
    // rather than not at all.
    return moved >= slowest - imprecision && moved <= 2.0 * fastest + imprecision;
}

bool TransportContinuity::fallsShort (double hostPosition, double beatsPerSecond, double imprecision) const noexcept
{
    const auto slowest = (double) lastNumSamples / lastSampleRate * std::min (lastBeatsPerSecond, beatsPerSecond);
    // Last block at 10.0, slowest carry 0.021333, imprecision 1/960: positions from about 9.99896
    // up to 10.021333 fall short.
    return hostPosition >= lastHostPosition - imprecision && hostPosition < lastHostPosition + slowest;
}

bool TransportContinuity::isTempoOfPositions (double beatsPerSecond) const noexcept
{
    // The negated test also rejects NaN, which fails both comparisons.
    if (! (beatsPerSecond >= slowestBeatsPerSecond && beatsPerSecond <= fastestBeatsPerSecond))
        return false;

    // After a last block at 2 beats per second, advances between 0.5 and 8 continue; after a
    // guessed tempo, any tempo in range does.
    return lastTempoGuessed
        || (beatsPerSecond <= tempoStepOfAJump * lastBeatsPerSecond && beatsPerSecond * tempoStepOfAJump >= lastBeatsPerSecond);
}

bool TransportContinuity::countOn (double hostPosition, double imprecision, double& start) noexcept
{
    // The anchor block's own samples count from here, since anchorAt() starts at zero.
    const auto samples = samplesSinceAnchor + lastNumSamples;
    const auto count = anchorPosition + (double) samples / lastSampleRate * anchorBeatsPerSecond;
    const auto deviation = hostPosition - count;
    const auto lowest = std::min (lowestDeviation, deviation);
    const auto highest = std::max (highestDeviation, deviation);

    // On failure nothing is stored, so follow() re-anchors from a clean count.
    if (highest - lowest > 2.0 * imprecision)
        return false;

    samplesSinceAnchor = samples;
    lowestDeviation = lowest;
    highestDeviation = highest;
    // Deviations of -0.0005 and +0.0004 spread 0.0009 (within 2/960), so a gridded host starts at
    // the count - 0.00005; a host on no grid starts at its own position.
    start = count + (grid.tick() > 0.0 ? 0.5 * (lowest + highest) : deviation);
    return true;
}

void TransportContinuity::anchorAt (double hostPosition, double beatsPerSecond) noexcept
{
    anchorPosition = hostPosition;
    anchorBeatsPerSecond = beatsPerSecond;
    samplesSinceAnchor = 0;
    lowestDeviation = 0.0;
    highestDeviation = 0.0;
}

} // namespace orbo::step_sequencer
