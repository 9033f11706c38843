/*
 * Builds the roll lane: one StepRollComponent for each column that has a step. Each one edits that
 * step's roll length, stroke length and velocity ramp. The two spinners follow step properties
 * directly. The stroke-length combo box writes through the step's rollStrokeLength value, in its
 * own undo transaction. Each component listens to its step to refresh and to its track to update
 * which editors show. The lane listens to the track to reorder its components. Destructors
 * disconnect these connections before the components go away.
 */
#include "editor/sequencer/SequencerRollTrackLane.h"

#include "core/Identifiers.h"
#include "core/Texts.h"
#include "editor/ShownModelValues.h"
#include "editor/sequencer/NumberTexts.h"
#include "step_sequencer/RollStrokeLength.h"

namespace orbo::vintor
{
    namespace
    {
        /** The longest roll: the whole track (the range is never empty: a step has a length). */
        double longestRoll (const step_sequencer::Track& track)
        {
            // The length is the step count times the step length: 16 steps of 0.25 give 4.0. A
            // zero product falls back to 4.0, so the spinner's range never collapses.
            const auto length = (double) track.steps.size() * shown::stepLength (track);
            return length > 0.0 ? length : 4.0;
        }
    }

    StepRollComponent::StepRollComponent (std::shared_ptr<step_sequencer::Step> stepToUse,
                                          std::shared_ptr<step_sequencer::Track> trackToUse,
                                          SequencerGUIState& guiState,
                                          juce::UndoManager& undoManagerToUse)
        : StepComponentBase (std::move (stepToUse), std::move (trackToUse)),
          durationSpinner (track, guiState, undoManagerToUse),
          strokeLengthChooser (track, guiState),
          rampSpinner (track, guiState, undoManagerToUse),
          undoManager (undoManagerToUse)
    {
        // A step change refreshes all three editors. A track change only re-runs visibility, since
        // it can change whether this step is in play.
        stepConnection = step->changed.connect ([this] { refresh(); });
        trackConnection = track->changed.connect ([this] { updateVisibility(); });

        // The range runs from 0 to the longest roll in steps of 0.01, linear (skew 1). It is set
        // here once, from the track as it is at construction.
        durationSpinner.setNormalisableRange ({ 0.0, longestRoll (*track), 0.01, 1.0 });
        // A double-click returns the spinner to 0, which means no roll.
        durationSpinner.setDoubleClickReturnValue (true, 0.0);
        durationSpinner.textFromValueFunction = [] (double value)
        {
            // 0 shows the placeholder "LEN"; any other value shows three significant digits.
            return juce::approximatelyEqual (value, 0.0) ? juce::String ("LEN") : formatThreeSignificantDigits (value);
        };
        // The spinner reads and writes rollDurationPPQ on the step's tree, taking 0 when the
        // property is absent.
        durationSpinner.followProperty (step->state, ids::rollDurationPPQ, 0.0);

        const auto& names = step_sequencer::rollStrokeLengthNames();
        // Item ids are the index plus 1, because a JUCE ComboBox can't use id 0, which means no
        // selection.
        for (int i = 0; i < names.size(); ++i)
            strokeLengthChooser.addItem (names[i], i + 1);

        strokeLengthChooser.onChange = [this] { strokeLengthChosen(); };
        // No notification is sent, so showing the current value doesn't call strokeLengthChosen
        // and open an undo step.
        strokeLengthChooser.setSelectedId (step->rollStrokeLength.get().index + 1, juce::dontSendNotification);

        // The ramp runs from -1 to 1 and shows as a percentage: 0.25 reads "25%", and 0 shows
        // "RAMP".
        rampSpinner.setNormalisableRange ({ -1.0, 1.0, 0.01, 1.0 });
        rampSpinner.setDoubleClickReturnValue (true, 0.0);
        rampSpinner.textFromValueFunction = [] (double value)
        {
            return juce::approximatelyEqual (value, 0.0) ? juce::String ("RAMP") : formatThreeSignificantDigits (value * 100.0) + "%";
        };
        rampSpinner.followProperty (step->state, ids::rollVelocityRamp, 0.0);

        addAndMakeVisible (durationSpinner);
        addAndMakeVisible (strokeLengthChooser);
        addAndMakeVisible (rampSpinner);
        updateVisibility();
    }

    StepRollComponent::~StepRollComponent()
    {
        stepConnection.disconnect();
        trackConnection.disconnect();
    }

    void StepRollComponent::strokeLengthChosen()
    {
        // The index comes from matching the chooser's text against the names. A failed match (-1)
        // clamps to 0, the first stroke length.
        const auto index = juce::jmax (0, step_sequencer::rollStrokeLengthNames().indexOf (strokeLengthChooser.getText()));

        // The write is skipped only if the index is unchanged and the property is already stored.
        // An absent property is written even when it equals the shown default.
        if (index == step->rollStrokeLength.get().index && step->state.hasProperty (ids::rollStrokeLength))
            return;

        // A choice is an edit of its own: it opens its own undo step.
        undoManager.beginNewTransaction();
        step->rollStrokeLength.setValue (step_sequencer::RollStrokeLength { index }, step->undoManager);
    }

    void StepRollComponent::refresh()
    {
        durationSpinner.refreshFromProperty();
        rampSpinner.refreshFromProperty();
        // Re-syncs the chooser without notification, for the same reason as in the constructor.
        strokeLengthChooser.setSelectedId (step->rollStrokeLength.get().index + 1, juce::dontSendNotification);
        updateVisibility();
    }

    void StepRollComponent::updateVisibility()
    {
        const auto inPlay = isStepInPlay();
        // The length spinner shows whenever the step is in play, so a roll can be started from 0.
        // The other two show only once the roll length is above 0.
        const auto hasRoll = inPlay && shown::rollDuration (*step) > 0.0;

        durationSpinner.setVisible (inPlay);
        // Hidden editors get empty tooltips.
        durationSpinner.setTooltip (inPlay ? texts::rollLengthTooltip : juce::String());
        strokeLengthChooser.setVisible (hasRoll);
        strokeLengthChooser.setBoxTooltip (hasRoll ? texts::rollSpeedTooltip : juce::String());
        rampSpinner.setVisible (hasRoll);
        rampSpinner.setTooltip (hasRoll ? texts::rollVelocityRampTooltip : juce::String());
    }

    void StepRollComponent::resized()
    {
        using Track = juce::Grid::TrackInfo;
        using Fr = juce::Grid::Fr;

        auto grid = makeStepCellGrid();
        // One column and three equal rows; the items fill them in order: length, stroke length,
        // ramp.
        grid.templateColumns = { Track ("start", Fr (1), "end") };
        grid.templateRows = { Track ("duration-start", Fr (1), "duration-end"),
                              Track ("stroke-length-start", Fr (1), "stroke-length-end"),
                              Track ("velocity-start", Fr (1), "velocity-end") };
        grid.items = { juce::GridItem (durationSpinner), juce::GridItem (strokeLengthChooser), juce::GridItem (rampSpinner) };
        grid.performLayout (getLocalBounds());
    }

    SequencerRollTrackLane::SequencerRollTrackLane (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                    SequencerGUIState& guiStateToUse,
                                                    juce::UndoManager& undoManager)
        : SequencerTrackLaneBase (TrackLane::rolls, std::move (trackToUse), guiStateToUse)
    {
        trackConnection = track->changed.connect ([this] { reorder (stepComponents); });

        // Columns run up to the track's step count. A column without a step gets no component.
        for (int column = 0; column < (int) track->spec.numSteps; ++column)
            if (auto step = stepForColumn (column))
                addAndMakeVisible (*stepComponents.emplace_back (std::make_unique<StepRollComponent> (step, track, guiState, undoManager)));
    }

    SequencerRollTrackLane::~SequencerRollTrackLane()
    {
        trackConnection.disconnect();
    }
}
