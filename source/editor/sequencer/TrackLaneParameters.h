#pragma once

#include "editor/sequencer/TrackLane.h"
#include "step_sequencer/Sequence.h"
#include "ui/ComboBox.h"
#include "ui/DesiredSize.h"
#include "ui/Label.h"
#include "ui/Slider.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace orbo::vintor
{
    class Parameters;
    class SequencerGUIState;
}

namespace orbo::vintor::gui::sequencer
{
    namespace detail
    {
        /** The base of the strip's widgets: its track, its lane and its own track colour; visible
            exactly while its track and its lane are the selected ones. */
        class TrackLaneParameterComponent : public ui::theme_system::ThemeHoldingComponent
        {
        public:
            TrackLaneParameterComponent (std::shared_ptr<step_sequencer::Track> track, TrackLane lane, SequencerGUIState& guiState);
            ~TrackLaneParameterComponent() override;

            void updateVisibility();

            const std::shared_ptr<step_sequencer::Track> track;
            const TrackLane lane;

        private:
            SequencerGUIState& guiState;
            Connection trackConnection;
            Connection laneConnection;
        };

        /** One track's setting of the conditions lane: its probability style. */
        class ConditionsTrackLaneParameters : public juce::Component
        {
        public:
            class ProbabilityStyleChooser : public TrackLaneParameterComponent,
                                            public ui::DesiredSize
            {
            public:
                ProbabilityStyleChooser (std::shared_ptr<step_sequencer::Track> track, juce::AudioProcessorValueTreeState& parameterState,
                                         SequencerGUIState& guiState);
                ~ProbabilityStyleChooser() override;

                void paint (juce::Graphics&) override;
                void resized() override;
                juce::Rectangle<float> getDesiredSize() override;

                ui::Label label;
                ui::ComboBox comboBox;

            private:
                std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
            };

            ConditionsTrackLaneParameters (std::shared_ptr<step_sequencer::Track> track, juce::AudioProcessorValueTreeState& parameterState,
                                           SequencerGUIState& guiState);

            void resized() override;

            const std::int64_t trackIndex;
            ProbabilityStyleChooser probabilityStyleChooser;
        };

        /** One track's settings of one modulation lane: destination and intensity. */
        class ModTrackLaneParameters : public juce::Component
        {
        public:
            class DestinationChooser : public TrackLaneParameterComponent
            {
            public:
                DestinationChooser (std::shared_ptr<step_sequencer::Track> track, TrackLane lane, juce::RangedAudioParameter* parameter,
                                    juce::AudioProcessorValueTreeState& parameterState, SequencerGUIState& guiState);
                ~DestinationChooser() override;
                void resized() override { comboBox.setBounds (getLocalBounds()); }

                ui::ComboBox comboBox;

            private:
                std::unique_ptr<juce::AudioProcessorValueTreeState::ComboBoxAttachment> attachment;
            };

            class IntensitySlider : public TrackLaneParameterComponent
            {
            public:
                IntensitySlider (std::shared_ptr<step_sequencer::Track> track, TrackLane lane, juce::RangedAudioParameter* parameter,
                                 juce::AudioProcessorValueTreeState& parameterState, SequencerGUIState& guiState);
                ~IntensitySlider() override;
                void resized() override { slider.setBounds (getLocalBounds()); }

                ui::Slider slider;

            private:
                std::unique_ptr<juce::SliderParameterAttachment> attachment;
            };

            ModTrackLaneParameters (std::shared_ptr<step_sequencer::Track> track, int modulationLane, TrackLane lane,
                                    const Parameters& parameters, juce::AudioProcessorValueTreeState& parameterState, SequencerGUIState& guiState);

            void resized() override;

            const std::int64_t trackIndex;
            DestinationChooser destinationChooser;
            IntensitySlider intensitySlider;
        };
    }

    /** The settings of the selected lane of the selected track, to the right of the lane
        selector: the probability style for the conditions lane, destination and intensity for a
        modulation lane. All widgets of all tracks are built once; selection only switches which
        one shows. Reports the points under the visible widgets for the panel's bracket lines. */
    class TrackLaneParameters : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        TrackLaneParameters (juce::AudioProcessorValueTreeState& parameterState, const Parameters& parameters,
                             const step_sequencer::Sequence& sequence, SequencerGUIState& guiState);
        ~TrackLaneParameters() override;

        void resized() override;
        void updateDecoratorPoints();

        Signal<const std::vector<juce::Point<int>>> decoratorPointsChanged;

        std::vector<std::unique_ptr<detail::ConditionsTrackLaneParameters>> conditionsParameters;
        std::vector<std::array<std::unique_ptr<detail::ModTrackLaneParameters>, 4>> modulationParameters;

    private:
        SequencerGUIState& guiState;
        Connection laneConnection;
    };
}
