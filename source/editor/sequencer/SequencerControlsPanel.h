#pragma once

#include "editor/sequencer/SequencerTrackLaneSelector.h"
#include "editor/sequencer/TrackLaneParameters.h"

namespace orbo::vintor
{
    /** The strip under the step rows: the lane selector on the left, the selected lane's settings
        to its right, and bracket lines in the selected track's colour from the selected lane's
        button to each visible setting. */
    class SequencerControlsPanel : public juce::Component
    {
    public:
        /** An open bracket beneath the strip; it never takes clicks. */
        class TrackLaneParameterDecorator : public ui::theme_system::ThemeHoldingComponent
        {
        public:
            TrackLaneParameterDecorator() { setInterceptsMouseClicks (false, false); }
            void paint (juce::Graphics&) override;
        };

        SequencerControlsPanel (juce::AudioProcessorValueTreeState& parameterState, const Parameters& parameters,
                                step_sequencer::Sequence& sequence, SequencerGUIState& guiState);
        ~SequencerControlsPanel() override;

        void resized() override;
        void rebuildDecorators (const std::vector<juce::Point<int>>& points);

        /** Gives every decorator the selected track's colour; without a selected track they keep
            the colour they have. */
        void makeTrackTheme();

        SequencerTrackLaneSelector laneSelector;
        gui::sequencer::TrackLaneParameters laneParameters;
        std::vector<std::unique_ptr<TrackLaneParameterDecorator>> decorators;

    private:
        SequencerGUIState& guiState;
        Connection trackConnection;
        Connection pointsConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerControlsPanel)
    };
}
