#pragma once

#include "step_sequencer/Condition.h"

#include <optional>
#include <vector>

namespace orbo::step_sequencer
{

/** The values of one track and its steps that the compilation reads, copied out of the model so
    that the event maths works on plain numbers. */
struct TrackSnapshot
{
    struct StepValues
    {
        bool isEnabled = false;
        int midiNoteNumber = -1;
        double gateLength = -1.0;
        float velocity = 100.0f / 127.0f;
        Condition condition;
        double rollDurationPPQ = 0.0;
        double rollStrokeLengthPPQ = 0.125;
        float rollVelocityRamp = 0.0f;
        std::vector<std::optional<float>> laneValues;   // per lane of `controllerNumbers`
    };

    int midiChannel = 1;
    bool isMuted = false;
    int midiNoteNumber = 0;
    double gateLength = 0.125;
    double stepLengthPPQ = 0.25;
    int lastStep = 15;
    int stepNudge = 0;
    int playbackDirection = 0;
    double swing = 0.0;
    std::vector<int> controllerNumbers;     // the lanes, in list order
    std::vector<StepValues> steps;
};

} // namespace orbo::step_sequencer
