/*
 * Declares the lane selector's button, which keeps the one lane it stands for so the selector can
 * map a selection to a lane and back.
 */
#pragma once

#include "editor/sequencer/TrackLane.h"
#include "ui/Button.h"

namespace orbo::vintor
{
    /** One button of the lane selector, standing for one lane. */
    class SequencerTrackLaneSelectionButton : public ui::Button
    {
    public:
        SequencerTrackLaneSelectionButton (const juce::String& buttonText, TrackLane laneShown, std::optional<ui::IconKind> buttonIcon,
                                           const juce::String& tooltipText)
            : ui::Button (ui::ButtonKind (6), buttonText, buttonIcon), lane (laneShown)
        {
            setTooltip (tooltipText);
        }

        /* Fixed at construction; the selector compares it with the selected lane to decide which
           button shows as selected. */
        const TrackLane lane;
    };
}
