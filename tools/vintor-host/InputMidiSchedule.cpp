#include "InputMidiSchedule.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace orbo::vintor::host
{
    namespace
    {
        /** Appends an event at or after the last one of the buffer, where MidiBuffer::addEvent
            would put it. addEvent searches the buffer from its start for each event, so n events
            in one block cost n squared; this writes MidiBuffer's layout (the sample position, the
            size, the bytes) at the end. A message that MidiBuffer cannot hold (more than 65,535
            bytes) is left out, as addEvent leaves it out. */
        void appendInTimeOrder (juce::MidiBuffer& midi, const juce::MidiMessage& message, int samplePosition)
        {
            const auto size = message.getRawDataSize();
            if (size <= 0 || size > std::numeric_limits<juce::uint16>::max())
                return;

            juce::uint8 header[sizeof (juce::int32) + sizeof (juce::uint16)];
            juce::writeUnaligned<juce::int32> (header, samplePosition);
            juce::writeUnaligned<juce::uint16> (header + sizeof (juce::int32), (juce::uint16) size);

            midi.data.addArray (static_cast<const juce::uint8*> (header), (int) sizeof (header));
            midi.data.addArray (message.getRawData(), size);
        }
    }

    InputMidiSchedule::InputMidiSchedule (std::vector<juce::MidiMessage> notes, std::vector<juce::MidiMessage> fileEvents,
                                          double sampleRate, juce::int64 totalSamples)
    {
        // Rounding keeps the order; the product is finite for any time a MIDI file can hold.
        const auto toSamplePositions = [sampleRate, totalSamples] (std::vector<juce::MidiMessage>& list)
        {
            for (auto& event : list)
                event.setTimeStamp (std::round (event.getTimeStamp() * sampleRate));

            const auto withinRender = [totalSamples] (const juce::MidiMessage& event) { return event.getTimeStamp() < (double) totalSamples; };
            list.erase (std::partition_point (list.begin(), list.end(), withinRender), list.end());
        };

        toSamplePositions (notes);
        toSamplePositions (fileEvents);

        events.reserve (notes.size() + fileEvents.size());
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
            if (time >= blockStart + blockLength)
                break;

            jassert (time >= blockStart);
            appendInTimeOrder (midi, events[nextEvent], (int) (time - blockStart));
        }
    }
}
