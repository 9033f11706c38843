/*
 * Test helper that walks the processor's sequence tree from pattern to track to each track's
 * children, renaming every track and loading every STEP child with long values.
 */
#pragma once

#include "core/VintorPluginProcessor.h"
#include "step_sequencer/Condition.h"

namespace orbo::test
{
    /** Makes the processor's sequence the largest the editor writes: every step of every track
        with every property, a condition and a value on each of its lanes, and every track named
        `trackName`. */
    inline void fillWithTheLargestSequence (VintorPluginProcessor& processor, const juce::String& trackName)
    {
        /* One condition is shared by all steps: it has a nine-digit probability and a two-number
           each, and it is stored as its JSON text. */
        step_sequencer::Condition condition;
        condition.kind = 4;
        condition.probability = 0.123456789f;
        condition.each = { 7, 8 };

        for (auto pattern : processor.getDependencies().sequencerState.sequenceTree)
            for (auto track : pattern)
            {
                track.setProperty ("name", trackName, nullptr);
                for (auto step : track)
                {
                    /* Tracks also hold non-step children, such as the CC lanes read below, and
                       only STEP nodes are filled. */
                    if (! step.hasType ("STEP"))
                        continue;

                    for (const auto* property : { "isEnabled", "midiNoteNumber", "gateLength", "velocity", "rollDurationPPQ", "rollVelocityRamp" })
                        step.setProperty (property, -0.12345678901234567, nullptr);
                    step.setProperty ("condition", condition.toJson(), nullptr);
                    step.setProperty ("rollStrokeLength", "1/16 T", nullptr);

                    /* For each CC lane of the track, the step gets one CCVALUE child carrying that
                       lane's controllerId, so a track with k lanes adds k children to every step. */
                    for (auto lane : track)
                        if (lane.hasType ("CC"))
                        {
                            juce::ValueTree value ("CCVALUE");
                            value.setProperty ("controllerId", lane["controllerId"], nullptr);
                            value.setProperty ("controllerValue", -0.12345678901234567, nullptr);
                            step.appendChild (value, nullptr);
                        }
                }
            }
    }
}
