#pragma once

#include "core/RealtimeSafeValueBroadcaster.h"

namespace orbo::vintor
{
    /** What the voices report to the editor while they play: how hard each drum was struck, how far
        the Kick's and the Drum's pitch is bent away from its set value (Hz) and how far the Cymbal's
        filter cutoff is (Hz). The voices store plain floats on the audio thread; each broadcaster
        republishes a changed value on the message thread every 16 ms.

        The members are in this order on purpose: a voice keeps a pointer to its first broadcaster
        (Kick 0, Drum 2, Snare 4, Cymbal 5) and writes its deviation, where it has one, into the next
        one. Their timers tick through the gate of the instance they belong to. */
    struct SynthVisualisations
    {
        explicit SynthVisualisations (CallbackGate& gate = CallbackGate::alwaysOpen()) : SynthVisualisations (true, gate) {}

        /** `published` false: the broadcasters keep the values but never publish them, and start
            no timer (see RealtimeSafeValueBroadcaster). */
        explicit SynthVisualisations (bool published, CallbackGate& gate = CallbackGate::alwaysOpen());

        RealtimeSafeValueBroadcaster<float> kickTrigger;
        RealtimeSafeValueBroadcaster<float> kickPitchDeviation;
        RealtimeSafeValueBroadcaster<float> drumTrigger;
        RealtimeSafeValueBroadcaster<float> drumPitchDeviation;
        RealtimeSafeValueBroadcaster<float> snareTrigger;
        RealtimeSafeValueBroadcaster<float> cymbalTrigger;
        RealtimeSafeValueBroadcaster<float> cymbalCutoffDeviation;

        /** The broadcaster at `index` in member order, 0 to 6. */
        RealtimeSafeValueBroadcaster<float>& operator[] (size_t index) noexcept;

        static constexpr size_t size = 7;
    };
}
