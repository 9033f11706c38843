#pragma once

#include "step_sequencer/TrackCompiler.h"
#include "step_sequencer/TrackPlayer.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

namespace orbo::step_sequencer::test
{

/** The kick track of the default pattern: channel 10, note 36, the four kick lanes, sixteen
    disabled steps. */
inline TrackSnapshot makeKickTrack()
{
    TrackSnapshot track;
    track.midiChannel = 10;
    track.midiNoteNumber = 36;
    track.controllerNumbers = { 102, 103, 112, 113 };
    track.steps.resize (16);
    return track;
}

inline TrackSnapshot& enable (TrackSnapshot& track, std::initializer_list<int> steps)
{
    for (auto s : steps)
        track.steps[(std::size_t) s].isEnabled = true;
    return track;
}

inline vintor::CompiledTrack compileTrack (const TrackSnapshot& track)
{
    return TrackCompiler (track, PatternSpec {}).compile();
}

/** "status data1 data2" in hexadecimal, for readable comparisons. */
inline std::string bytesOf (const juce::MidiMessage& m)
{
    return juce::String::toHexString (m.getRawData(), m.getRawDataSize()).toStdString();
}

struct TimedMessage
{
    std::int64_t sample;
    std::string bytes;

    bool operator== (const TimedMessage& o) const { return sample == o.sample && bytes == o.bytes; }
};

inline std::ostream& operator<< (std::ostream& os, const TimedMessage& m) { return os << m.sample << ":" << m.bytes; }

/** One block of a player as the sequencer processor plays it: its events merged into `midi`. */
inline void playBlock (TrackPlayer& player,
                       const juce::Optional<juce::AudioPlayHead::PositionInfo>& position,
                       double sampleRate,
                       int numSamples,
                       const vintor::CompiledTrack& track,
                       TrackPlayHeadState& state,
                       bool deterministic,
                       juce::MidiBuffer& midi)
{
    static vintor::MidiEventList events (16384, 1024);
    events.clear();
    player.process (position, sampleRate, numSamples, track, state, deterministic, events);
    events.mergeInto (midi);
}

/** A transport for rendering: the PPQ position of each block, and whether it plays. */
struct Transport
{
    double sampleRate = 48000.0;
    double bpm = 120.0;
    bool accumulatePositions = false;   // add each block's length in PPQ, as a transport of its own does
    bool timeInSamplesOnly = false;     // the time in samples and the tempo, no musical position
    double positionNoise = 0.0;         // each block's position is off by up to this many samples, either way
};

/** Renders `totalSamples` through a player in blocks whose sizes `nextBlockSize` chooses, and
    returns every message with its absolute sample. */
inline std::vector<TimedMessage> render (TrackPlayer& player,
                                         const vintor::CompiledTrack& track,
                                         const Transport& transport,
                                         std::int64_t totalSamples,
                                         const std::function<int()>& nextBlockSize,
                                         bool deterministic = true,
                                         std::int64_t firstSample = 0)
{
    std::vector<TimedMessage> messages;
    TrackPlayHeadState state;
    juce::MidiBuffer midi;
    double ppq = (double) firstSample / transport.sampleRate * transport.bpm / 60.0;
    std::mt19937 noiseSource (3);
    std::uniform_real_distribution<double> noise (-transport.positionNoise, transport.positionNoise);
    const auto samplesPerPPQ = transport.sampleRate * 60.0 / transport.bpm;

    for (auto sample = firstSample; sample < firstSample + totalSamples;)
    {
        const auto n = (int) std::min<std::int64_t> (nextBlockSize(), firstSample + totalSamples - sample);

        juce::AudioPlayHead::PositionInfo info;
        info.setIsPlaying (true);
        info.setBpm (transport.bpm);
        if (transport.timeInSamplesOnly)
            info.setTimeInSamples (sample);
        else
            info.setPpqPosition ((transport.accumulatePositions ? ppq : (double) sample / transport.sampleRate * transport.bpm / 60.0)
                                 + (transport.positionNoise > 0.0 ? noise (noiseSource) / samplesPerPPQ : 0.0));

        midi.clear();
        playBlock (player, info, transport.sampleRate, n, track, state, deterministic, midi);

        for (const auto metadata : midi)
            messages.push_back ({ sample + metadata.samplePosition, bytesOf (metadata.getMessage()) });

        ppq += transport.bpm / 60.0 * ((double) n / transport.sampleRate);
        sample += n;
    }

    return messages;
}

inline std::function<int()> fixedBlocks (int size)
{
    return [size] { return size; };
}

} // namespace orbo::step_sequencer::test
