/*
 * Builds, for each track of the active pattern, one conditions container and four modulation
 * containers, all laid over the whole area; their widgets bind to processor parameters through
 * combo box and slider attachments. Each widget shows itself only while its track is the
 * active-pattern track and the selected lane is its own. When the lane changes or the component is
 * resized, TrackLaneParameters emits through `decoratorPointsChanged` the points just below the
 * centre of the visible widgets for the selected track. Parameters are looked up by ID; a track
 * index or ID without a parameter leaves the widget empty and unbound.
 */
#include "editor/sequencer/TrackLaneParameters.h"

#include "core/Parameters.h"
#include "core/Texts.h"
#include "editor/EditorConstants.h"
#include "editor/sequencer/InstallTrackTheme.h"
#include "editor/sequencer/SequencerGUIState.h"

#include <cmath>

namespace orbo::vintor::gui::sequencer
{
    namespace detail
    {
        TrackLaneParameterComponent::TrackLaneParameterComponent (std::shared_ptr<step_sequencer::Track> trackToUse, TrackLane laneToUse,
                                                                  SequencerGUIState& guiStateToUse)
            : track (std::move (trackToUse)),
              lane (laneToUse),
              guiState (guiStateToUse)
        {
            // Visibility depends on both the selected track and the selected lane, so either
            // signal re-evaluates it; the destructor cuts both connections so that neither calls
            // into a destroyed component.
            trackConnection = guiState.selectedTrackIndexChanged.connect ([this] (int) { updateVisibility(); });
            laneConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane) { updateVisibility(); });
            installTrackTheme (*this, track->getIndex());
            // Evaluated once here, because the signals fire only on later changes.
            updateVisibility();
        }

        TrackLaneParameterComponent::~TrackLaneParameterComponent()
        {
            trackConnection.disconnect();
            laneConnection.disconnect();
        }

        void TrackLaneParameterComponent::updateVisibility()
        {
            // Compares shared pointers, so the match is by track object, not by index; a null
            // active track hides every widget.
            setVisible (guiState.getActivePatternTrack() == track && guiState.selectedTrackLane.get() == lane);
        }

        namespace
        {
            void addChoices (ui::ComboBox& comboBox, const juce::RangedAudioParameter* parameter)
            {
                // A null parameter leaves the box without items. The IDs start at 1 because a JUCE
                // combo box reserves 0 for no selection.
                if (parameter != nullptr)
                    comboBox.addItemList (parameter->getAllValueStrings(), 1);
            }

            juce::RangedAudioParameter* parameterWithIdOf (juce::AudioProcessorValueTreeState& parameterState, const juce::AudioProcessorParameter* parameter)
            {
                // Only parameters with an ID can be looked up; the result is the state's own
                // parameter with that ID, or null if the state has none.
                if (auto* withId = dynamic_cast<const juce::AudioProcessorParameterWithID*> (parameter))
                    return parameterState.getParameter (withId->paramID);

                return nullptr;
            }
        }

        ConditionsTrackLaneParameters::ProbabilityStyleChooser::ProbabilityStyleChooser (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                                         juce::AudioProcessorValueTreeState& parameterState,
                                                                                         SequencerGUIState& guiStateToUse)
            : TrackLaneParameterComponent (std::move (trackToUse), TrackLane::conditions, guiStateToUse),
              label (ui::TypefaceKind (4), juce::translate ("Probability style:"), {}, juce::Justification::centredLeft),
              comboBox (juce::String())
        {
            label.setColourKind (ui::ColourKind::Accent);
            comboBox.setTooltip (texts::probabilityStyleTooltip);

            const auto index = track->getIndex();

            // A track whose index falls outside `probabilityStyleParameters` gets an empty,
            // unbound box.
            if (index >= 0 && index < (int) probabilityStyleParameters.size())
            {
                const auto id = probabilityStyleParameters[(std::size_t) index]->id.toString();

                if (auto* parameter = parameterState.getParameter (id))
                {
                    addChoices (comboBox, parameter);
                    // The items are added before the attachment so that the parameter's choices
                    // map onto item IDs 1..n as the attachment expects.
                    attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (parameterState, id, comboBox);
                }
            }

            addAndMakeVisible (label);
            addAndMakeVisible (comboBox);
        }

        ConditionsTrackLaneParameters::ProbabilityStyleChooser::~ProbabilityStyleChooser()
        {
            // Releases the attachment in the body, before any member is destroyed, so it never
            // outlives the combo box it is bound to.
            attachment.reset();
        }

        juce::Rectangle<float> ConditionsTrackLaneParameters::ProbabilityStyleChooser::getDesiredSize()
        {
            // Only the width is used: the label's width, the 6-pixel margin, the 4-pixel gap and
            // the box's width, matching the layout in resized.
            return { 0.0f, 0.0f, label.getDesiredSize().getWidth() + 6.0f + 4.0f + comboBox.getDesiredSize().getWidth(), 0.0f };
        }

        void ConditionsTrackLaneParameters::ProbabilityStyleChooser::resized()
        {
            const auto w = getWidth();
            const auto h = getHeight();
            // Each piece is clipped to what is left, so a narrow chooser shrinks the combo box
            // first and then the label; with a width of 200 and a label of 90.2, the label gets 91
            // pixels at x 6 and the box gets 99 at x 101.
            const auto margin = juce::jmin (w, 6);
            const auto labelWidth = juce::jmin (w - margin, (int) std::ceil (label.getDesiredSize().getWidth()));
            label.setBounds (margin, 0, labelWidth, h);

            const auto rest = w - margin - labelWidth;
            const auto gap = juce::jmin (rest, 4);
            comboBox.setBounds (margin + labelWidth + gap, 0, rest - gap, h);
        }

        void ConditionsTrackLaneParameters::ProbabilityStyleChooser::paint (juce::Graphics& g)
        {
            const auto colour = getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::Accent);
            g.setColour (colour);
            g.drawRect (getLocalBounds().toFloat(), 1.0f);
            g.setColour (colour.withMultipliedAlpha (0.25f));
            g.fillRect (getLocalBounds());
        }

        ConditionsTrackLaneParameters::ConditionsTrackLaneParameters (std::shared_ptr<step_sequencer::Track> track,
                                                                      juce::AudioProcessorValueTreeState& parameterState,
                                                                      SequencerGUIState& guiState)
            : trackIndex (track->getIndex()),
              probabilityStyleChooser (track, parameterState, guiState)
        {
            // Every track's containers cover the same area, so a container passes clicks through
            // to what lies behind it while its children still receive them.
            setInterceptsMouseClicks (false, true);
            // addChildComponent keeps whatever visibility the chooser already set for itself.
            addChildComponent (probabilityStyleChooser);
            probabilityStyleChooser.updateVisibility();
        }

        void ConditionsTrackLaneParameters::resized()
        {
            // The chooser gets its desired width, rounded up, but never more than the container's
            // width.
            probabilityStyleChooser.setBounds (0, 0, juce::jmin (getWidth(), (int) std::ceil (probabilityStyleChooser.getDesiredSize().getWidth())), getHeight());
        }

        ModTrackLaneParameters::DestinationChooser::DestinationChooser (std::shared_ptr<step_sequencer::Track> trackToUse, TrackLane laneToUse,
                                                                        juce::RangedAudioParameter* parameter,
                                                                        juce::AudioProcessorValueTreeState& parameterState,
                                                                        SequencerGUIState& guiStateToUse)
            : TrackLaneParameterComponent (std::move (trackToUse), laneToUse, guiStateToUse),
              comboBox (juce::String())
        {
            comboBox.setTooltip (texts::modulationDestinationTooltip);

            // A null or ID-less parameter, or an ID the state does not know, leaves the box empty
            // and unbound.
            if (auto* bound = parameterWithIdOf (parameterState, parameter))
            {
                addChoices (comboBox, bound);
                // A RangedAudioParameter derives from AudioProcessorParameterWithID, so this cast
                // yields the ID that `bound` was found under.
                attachment = std::make_unique<juce::AudioProcessorValueTreeState::ComboBoxAttachment> (
                    parameterState, dynamic_cast<juce::AudioProcessorParameterWithID*> (bound)->paramID, comboBox);
            }

            addAndMakeVisible (comboBox);
        }

        ModTrackLaneParameters::DestinationChooser::~DestinationChooser()
        {
            attachment.reset();
        }

        ModTrackLaneParameters::IntensitySlider::IntensitySlider (std::shared_ptr<step_sequencer::Track> trackToUse, TrackLane laneToUse,
                                                                  juce::RangedAudioParameter* parameter,
                                                                  juce::AudioProcessorValueTreeState& parameterState,
                                                                  SequencerGUIState& guiStateToUse)
            : TrackLaneParameterComponent (std::move (trackToUse), laneToUse, guiStateToUse),
              slider (ui::SliderKind (0))
        {
            if (auto* bound = parameterWithIdOf (parameterState, parameter))
                attachment = std::make_unique<juce::SliderParameterAttachment> (*bound, slider, parameterState.undoManager);

            slider.setTooltip (texts::modulationIntensityTooltip);
            addAndMakeVisible (slider);
        }

        ModTrackLaneParameters::IntensitySlider::~IntensitySlider()
        {
            attachment.reset();
        }

        namespace
        {
            const Parameters::TrackControls* controlsOf (const Parameters& parameters, int trackIndex)
            {
                // Returns null for an index outside `trackControls`; the constructor below tests
                // for null before it indexes `modDestinations` or `modIntensities`.
                return trackIndex >= 0 && trackIndex < (int) parameters.trackControls.size() ? &parameters.trackControls[(std::size_t) trackIndex] : nullptr;
            }
        }

        ModTrackLaneParameters::ModTrackLaneParameters (std::shared_ptr<step_sequencer::Track> track, int modulationLane, TrackLane lane,
                                                        const Parameters& parameters, juce::AudioProcessorValueTreeState& parameterState,
                                                        SequencerGUIState& guiState)
            : trackIndex (track->getIndex()),
              destinationChooser (track, lane,
                                  controlsOf (parameters, (int) trackIndex) != nullptr ? controlsOf (parameters, (int) trackIndex)->modDestinations[(std::size_t) modulationLane] : nullptr,
                                  parameterState, guiState),
              intensitySlider (track, lane,
                               controlsOf (parameters, (int) trackIndex) != nullptr ? controlsOf (parameters, (int) trackIndex)->modIntensities[(std::size_t) modulationLane] : nullptr,
                               parameterState, guiState)
        {
            setInterceptsMouseClicks (false, true);
            addChildComponent (destinationChooser);
            addChildComponent (intensitySlider);
            // Both widgets were added hidden, so these calls show them if their track and lane are
            // already selected.
            destinationChooser.updateVisibility();
            intensitySlider.updateVisibility();
        }

        void ModTrackLaneParameters::resized()
        {
            const auto w = getWidth();
            const auto h = getHeight();
            // The destination box gets up to 140 pixels, then a gap of up to 10, then the slider
            // up to 140; with a width of 200 the slider gets 50 pixels at x 150.
            const auto destinationWidth = juce::jmin (w, 140);
            destinationChooser.setBounds (0, 0, destinationWidth, h);

            const auto gap = juce::jmin (w - destinationWidth, 10);
            intensitySlider.setBounds (destinationWidth + gap, 0, juce::jmin (w - destinationWidth - gap, 140), h);
        }
    }

    TrackLaneParameters::TrackLaneParameters (juce::AudioProcessorValueTreeState& parameterState, const Parameters& parameters,
                                              const step_sequencer::Sequence& sequence, SequencerGUIState& guiStateToUse)
        : guiState (guiStateToUse)
    {
        // Connected before the early return, so a lane change emits an empty point list even when
        // there is no active pattern.
        laneConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane) { updateDecoratorPoints(); });

        const auto pattern = sequence.getActivePattern();

        // Without an active pattern no containers are built, and both lists stay empty.
        if (pattern == nullptr)
            return;

        for (const auto& track : pattern->tracks.getObjects())
        {
            // updateDecoratorPoints indexes these lists by the track's getIndex(), so it relies on
            // that index matching the track's position in the pattern. A z-order of -1 puts each
            // container on top.
            addAndMakeVisible (*conditionsParameters.emplace_back (std::make_unique<detail::ConditionsTrackLaneParameters> (track, parameterState, guiState)), -1);

            auto& lanes = modulationParameters.emplace_back();
            for (int i = 0; i < 4; ++i)
            {
                // Container i binds modulation lane i and the TrackLane modulation1 + i; for
                // example, i = 2 gives modulation3.
                lanes[(std::size_t) i] = std::make_unique<detail::ModTrackLaneParameters> (track, i, (TrackLane) ((int) TrackLane::modulation1 + i),
                                                                                            parameters, parameterState, guiState);
                addAndMakeVisible (*lanes[(std::size_t) i], -1);
            }
        }
    }

    TrackLaneParameters::~TrackLaneParameters()
    {
        laneConnection.disconnect();
    }

    void TrackLaneParameters::resized()
    {
        for (auto& container : conditionsParameters)
            container->setBounds (getLocalBounds());

        for (auto& lanes : modulationParameters)
            for (auto& container : lanes)
                container->setBounds (getLocalBounds());

        // Recomputed because the widget positions that the points come from have just changed.
        updateDecoratorPoints();
    }

    void TrackLaneParameters::updateDecoratorPoints()
    {
        std::vector<juce::Point<int>> points;
        const auto track = guiState.getActivePatternTrack();
        const auto lane = guiState.selectedTrackLane.get();
        // A missing active track gives -1, which skips both branches so that an empty list is
        // emitted.
        const auto trackIndex = track != nullptr ? track->getIndex() : -1;

        const auto centreBelow = [] (const juce::Component& widget, const juce::Component& container)
        {
            // The widget's x is relative to its container, and the container sits at 0,0 here, so
            // the point is in this component's coordinates: the widget's horizontal centre at the
            // container's bottom edge.
            return juce::Point<int> (widget.getX() + widget.getWidth() / 2, container.getY() + container.getHeight());
        };

        if (trackIndex >= 0)
        {
            const auto t = (std::size_t) trackIndex;

            // The size checks stop a track index outside the built lists from indexing them.
            if (lane == TrackLane::conditions && t < conditionsParameters.size())
            {
                const auto& container = *conditionsParameters[t];
                points.push_back (centreBelow (container.probabilityStyleChooser, container));
            }
            else if ((int) lane >= (int) TrackLane::modulation1 && (int) lane <= (int) TrackLane::modulation4 && t < modulationParameters.size())
            {
                // Subtracting modulation1 gives 0..3; for example, modulation2 selects the track's
                // second container.
                const auto& container = *modulationParameters[t][(std::size_t) ((int) lane - (int) TrackLane::modulation1)];
                points.push_back (centreBelow (container.destinationChooser, container));
                points.push_back (centreBelow (container.intensitySlider, container));
            }
        }

        // Emitted even when the list is empty, for example for the step grid or velocity lane,
        // where no widget gets a point.
        decoratorPointsChanged.emit (points);
    }
}
