#pragma once

#include "editor/sequencer/TrackLane.h"
#include "ui/Button.h"

namespace orbo::vintor
{
    /** One button of the lane selector, standing for one lane. */
    class SequencerTrackLaneSelectionButton : public ui::Button
    {
    public:
        SequencerTrackLaneSelectionButton (const juce::String& text, TrackLane lane, std::optional<ui::IconKind> icon, const juce::String& tooltip)
            : ui::Button (ui::ButtonKind (6), text, icon), lane (lane)
        {
            setTooltip (tooltip);
        }

        const TrackLane lane;
    };
}
