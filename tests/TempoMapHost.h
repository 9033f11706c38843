#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "core/lv2/MetreMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <utility>
#include <vector>

namespace orbo::test
{

/** A host's tempo map: from each point's sample on, a constant tempo, or a linear ramp to the next
    point's tempo. Positions are exact integrals of the tempo over the samples. */
class TempoMap
{
public:
    struct Point
    {
        double sample;
        double bpm;
        bool rampsToNext = false;
    };

    TempoMap (double rate, std::vector<Point> tempoPoints)
        : sampleRate (rate), points (std::move (tempoPoints))
    {
        positions.push_back (0.0);
        for (std::size_t i = 0; i + 1 < points.size(); ++i)
            positions.push_back (positions.back() + quarterNotesWithin (i, points[i + 1].sample));
    }

    /** Alternates between two tempi, changing every `samplesPerChange` samples. */
    static TempoMap alternating (double rate, double bpmA, double bpmB, double samplesPerChange, double totalSamples)
    {
        std::vector<Point> points;
        for (double sample = 0.0; sample < totalSamples; sample += samplesPerChange)
            points.push_back ({ sample, points.size() % 2 == 0 ? bpmA : bpmB });
        return { rate, points };
    }

    double bpmAt (double sample) const
    {
        const auto i = segmentAt (sample);
        const auto& p = points[i];
        if (! p.rampsToNext || i + 1 == points.size())
            return p.bpm;
        const auto& q = points[i + 1];
        return p.bpm + (q.bpm - p.bpm) * (sample - p.sample) / (q.sample - p.sample);
    }

    double quarterNotesAt (double sample) const
    {
        const auto i = segmentAt (sample);
        return positions[i] + quarterNotesWithin (i, sample);
    }

    /** The sample (fractional) at a position: the inverse of `quarterNotesAt`. */
    double sampleAt (double quarterNotes) const
    {
        auto low = 0.0, high = 1.0;
        while (quarterNotesAt (high) < quarterNotes)
            high *= 2.0;
        for (int i = 0; i < 80; ++i)
        {
            const auto middle = 0.5 * (low + high);
            (quarterNotesAt (middle) < quarterNotes ? low : high) = middle;
        }
        return 0.5 * (low + high);
    }

    /** The first whole sample at or after a position (the bisection leaves a trace of error). */
    std::int64_t firstSampleAtOrAfter (double quarterNotes) const
    {
        return (std::int64_t) std::ceil (sampleAt (quarterNotes) - 1.0e-6);
    }

    const double sampleRate;

private:
    std::size_t segmentAt (double sample) const
    {
        std::size_t i = 0;
        const auto later = std::upper_bound (points.begin(), points.end(), sample, [] (double s, const Point& p) { return s < p.sample; });
        if (later != points.begin())
            i = (std::size_t) (later - points.begin()) - 1;
        return i;
    }

    double quarterNotesWithin (std::size_t i, double sample) const
    {
        const auto& p = points[i];
        const auto elapsed = sample - p.sample;
        auto beatSamples = p.bpm * elapsed;
        if (p.rampsToNext && i + 1 < points.size())
            beatSamples += 0.5 * (points[i + 1].bpm - p.bpm) * elapsed * elapsed / (points[i + 1].sample - p.sample);
        return beatSamples / 60.0 / sampleRate;
    }

    std::vector<Point> points;
    std::vector<double> positions;   // at each point
};

/** A host transport on a tempo map, as a DAW shows it to a plug-in: for each block the exact
    position of its first sample, or that position rounded to a tick grid (Ardour rounds to 1920
    ticks a quarter note) or off by some noise, the tempo there, the time in samples, and a loop
    that the host ends on the first whole sample at or after its end (the next block starts at the
    loop start), or inside a block. With a song's metres, the metre, the bar's start and (if it
    counts them) the bar where the position lies; without, 4/4 and no bar. */
class TempoMapHost : public juce::AudioPlayHead
{
public:
    struct Loop
    {
        double startPPQ;
        double endPPQ;
    };

    /** One block: where on the transport its first sample lies, and its length. */
    struct Block
    {
        std::int64_t transportSample;
        int numSamples;
    };

    explicit TempoMapHost (TempoMap tempoMap) : map (std::move (tempoMap)) {}

    /** The blocks that play `totalSamples` of output in blocks of `nextBlockSize()` samples at most,
        from the transport sample `firstSample`, ending each turn of the loop. */
    std::vector<Block> blocks (std::int64_t totalSamples, const std::function<int()>& nextBlockSize, std::int64_t firstSample = 0) const
    {
        std::vector<Block> result;
        auto transport = firstSample;
        const auto looping = loop.has_value();
        const auto loopEnd = looping ? map.firstSampleAtOrAfter (loop->endPPQ) : (std::int64_t) 0;
        const auto loopStart = looping ? map.firstSampleAtOrAfter (loop->startPPQ) : (std::int64_t) 0;

        for (std::int64_t played = 0; played < totalSamples;)
        {
            auto n = (std::int64_t) std::min<std::int64_t> (nextBlockSize(), totalSamples - played);
            if (looping && splitsBlocksAtLoopEnd && transport < loopEnd)
                n = std::min (n, loopEnd - transport);

            result.push_back ({ transport, (int) n });
            played += n;
            const auto beforeLoopEnd = transport < loopEnd;
            transport += n;
            if (looping && beforeLoopEnd && transport >= loopEnd)
                transport = loopStart + (transport - loopEnd);
        }

        return result;
    }

    /** Makes `block` the one the play head reports. */
    void setBlock (const Block& block)
    {
        const auto sample = (double) block.transportSample;

        // A block that starts before the last one ended begins a turn of the loop. A host whose
        // turn starts exactly on the loop start counts the turn's positions from there.
        if (loop.has_value() && lastBlockEnd.has_value() && block.transportSample < *lastBlockEnd)
            turnShift = turnStartsOnLoopStart ? map.quarterNotesAt ((double) map.firstSampleAtOrAfter (loop->startPPQ)) - loop->startPPQ : 0.0;
        lastBlockEnd = block.transportSample + block.numSamples;

        auto ppq = map.quarterNotesAt (sample) - turnShift;
        if (ticksPerQuarterNote > 0)
            ppq = std::round (ppq * ticksPerQuarterNote) / ticksPerQuarterNote;
        if (positionNoiseSamples > 0.0)
            ppq += std::uniform_real_distribution<double> (-positionNoiseSamples, positionNoiseSamples) (noiseSource)
                   * map.bpmAt (sample) / 60.0 / map.sampleRate;

        info = {};
        info.setIsPlaying (true);
        if (givesTempo)
            info.setBpm (map.bpmAt (sample));
        info.setTimeSignature (TimeSignature { 4, 4 });
        if (metres.has_value())
        {
            std::int64_t bar = 0;
            Metre metre {};
            auto inBar = 0.0;
            metres->locate (ppq, bar, metre, inBar);
            info.setTimeSignature (TimeSignature { metre.beatsPerBar, metre.beatUnit });
            if (givesMusicalPosition)
                info.setPpqPositionOfLastBarStart (metres->quarterNotesAtBar (bar));
            if (givesBarCount && givesMusicalPosition)
                info.setBarCount (bar);
        }
        info.setTimeInSamples (block.transportSample);
        info.setTimeInSeconds (sample / map.sampleRate);
        if (givesMusicalPosition)
            info.setPpqPosition (ppq);
        info.setIsLooping (loop.has_value());
        if (loop.has_value())
        {
            // Some hosts give the loop end where their turn ends, on its whole sample.
            const auto end = loopEndOnItsSample ? map.quarterNotesAt ((double) map.firstSampleAtOrAfter (loop->endPPQ)) : loop->endPPQ;
            info.setLoopPoints (LoopPoints { loop->startPPQ, end });
        }
    }

    juce::Optional<PositionInfo> getPosition() const override { return info; }

    TempoMap map;
    int ticksPerQuarterNote = 0;        // 0: exact positions
    double positionNoiseSamples = 0.0;  // each position off by up to this many samples, either way
    std::optional<Loop> loop;
    bool loopEndOnItsSample = false;    // the loop end given as the position of the sample that ends the turn
    bool splitsBlocksAtLoopEnd = true;  // as most hosts; otherwise a block runs over the loop end and the next starts as far into the loop
    bool givesTempo = true;             // false: the positions carry no tempo (VST3 without kTempoValid)
    bool givesMusicalPosition = true;   // false: the time in samples alone places the song (VST3 without
                                        // kProjectTimeMusicValid), negative before its start
    std::optional<MetreMap> metres;     // the song's metres: the metre, bar start and bar of each position
    bool givesBarCount = true;          // with metres: the bar too (a play head may count none)
    bool turnStartsOnLoopStart = false; // a turn's first position is the loop start itself, not that of the turn's
                                        // first whole sample (the host's clock in whole samples)

private:
    PositionInfo info;
    std::optional<std::int64_t> lastBlockEnd;
    double turnShift = 0.0;             // in quarter notes: the map's position less the host's in this turn
    std::mt19937 noiseSource { 11 };
};

/** The runs of blocks that continue one another: each run's first transport sample and the sample
    after its last. */
inline std::vector<std::pair<std::int64_t, std::int64_t>> rangesOf (const std::vector<TempoMapHost::Block>& blocks)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> ranges;
    for (const auto& block : blocks)
    {
        if (ranges.empty() || ranges.back().second != block.transportSample)
            ranges.emplace_back (block.transportSample, block.transportSample);
        ranges.back().second = block.transportSample + block.numSamples;
    }
    return ranges;
}

/** Checks the note-ons a plug-in played on a tempo map against a grid of steps that should each
    sound once: the n-th note-on belongs to the n-th step, so a step left out or played twice
    shows as a wrong count or a note-on far from its step. */
struct StepTally
{
    StepTally (const TempoMap& tempoMap, double stepPPQ) : map (tempoMap), step (stepPPQ) {}

    void noteOnAt (double transportSample)
    {
        worstOffset = std::max (worstOffset, std::abs (transportSample - map.sampleAt ((double) count * step)));
        ++count;
    }

    /** The steps from 0 up to the position. */
    int stepsUpTo (double quarterNotes) const { return (int) std::floor (quarterNotes / step) + 1; }

    const TempoMap& map;
    const double step;
    int count = 0;
    double worstOffset = 0.0;   // in samples
};

} // namespace orbo::test
