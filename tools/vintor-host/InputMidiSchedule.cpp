/*
 * Turns two time-ordered event lists stamped in seconds into one list stamped in samples and hands
 * it to the renderer block by block. The constructor rounds each stamp to a sample, drops what
 * lies at or past the render's end and merges the two lists. fillBlock then moves a cursor forward
 * through the merged list, so blocks must be asked for in order, each starting where the last one
 * ended.
 */
#include "InputMidiSchedule.h"

#include "core/MidiBufferEdits.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace orbo::vintor::host
{
    InputMidiSchedule::InputMidiSchedule (std::vector<juce::MidiMessage> notes, std::vector<juce::MidiMessage> fileEvents,
                                          double sampleRate, juce::int64 totalSamples)
    {
        // Rounding keeps the order; the product is finite for any time a MIDI file can hold.
        const auto toSamplePositions = [sampleRate, totalSamples] (std::vector<juce::MidiMessage>& list)
        {
            for (auto& event : list)
                event.setTimeStamp (std::round (event.getTimeStamp() * sampleRate));

            const auto withinRender = [totalSamples] (const juce::MidiMessage& event) { return event.getTimeStamp() < (double) totalSamples; };
            // Each list is in time order, so partition_point finds the first event at or past
            // totalSamples by binary search, and everything from there on is dropped.
            list.erase (std::partition_point (list.begin(), list.end(), withinRender), list.end());
        };

        toSamplePositions (notes);
        toSamplePositions (fileEvents);

        events.reserve (notes.size() + fileEvents.size());
        // On equal stamps std::merge takes from its first range, which puts command-line notes
        // before file events at the same sample.
        std::merge (std::make_move_iterator (notes.begin()), std::make_move_iterator (notes.end()),
                    std::make_move_iterator (fileEvents.begin()), std::make_move_iterator (fileEvents.end()),
                    std::back_inserter (events),
                    [] (const juce::MidiMessage& a, const juce::MidiMessage& b) { return a.getTimeStamp() < b.getTimeStamp(); });
    }

    void InputMidiSchedule::fillBlock (juce::MidiBuffer& midi, juce::int64 blockStart, int blockLength)
    {
        midi.clear();

        for (; nextEvent < events.size(); ++nextEvent)
        {
            const auto time = (juce::int64) events[nextEvent].getTimeStamp();
            // For example, at 48000 Hz an event at 0.5 s sits at sample 24000; the block that
            // starts at 23552 and holds 512 samples ends at 24064, so the event goes in at offset
            // 448. An event at or past the block end stays where it is until the next call.
            if (time >= blockStart + blockLength)
                break;

            jassert (time >= blockStart);
            appendToMidiBuffer (midi, events[nextEvent], (int) (time - blockStart));
        }
    }
}
