/*
 * Builds the conditions lane: one chooser-plus-bar cell per step column that has a step. A step's
 * change refreshes its chooser and visibility. A track's change re-shows the cell and reorders the
 * lane. A user choice goes back into the step's condition through the step's undo manager. A drag
 * that leaves one probability bar is passed on to the bar of the cell under the pointer.
 */
#include "editor/sequencer/SequencerConditionsTrackLane.h"

#include "core/Texts.h"
#include "editor/EditorConstants.h"
#include "editor/ShownModelValues.h"

namespace orbo::vintor
{
    int conditionToChoiceIndex (const step_sequencer::Condition& condition)
    {
        // A kind without a name maps to -1 straight away; any other name not found in the list
        // also ends up -1 through indexOf.
        const auto name = condition.getName();
        return name.isEmpty() ? -1 : conditionChoices.indexOf (name);
    }

    namespace
    {
        // Reader and writer handed to the probability bar, so the bar itself never needs to know
        // about conditions.
        float probabilityOf (std::shared_ptr<step_sequencer::Step> step) { return shown::probability (*step); }

        void writeProbability (std::shared_ptr<step_sequencer::Step> step, float probability)
        {
            // Copies the whole condition and changes only its probability, so the kind and the
            // other fields stay as they are when the bar is dragged.
            auto condition = step->condition.get();
            condition.probability = probability;
            step->condition.setValue (condition, step->undoManager);
        }
    }

    StepConditionComponent::StepConditionComponent (std::shared_ptr<step_sequencer::Step> stepToUse,
                                                    std::shared_ptr<step_sequencer::Track> trackToUse,
                                                    SequencerGUIState& guiState,
                                                    juce::UndoManager& undoManager)
        : StepComponentBase (std::move (stepToUse), std::move (trackToUse)),
          conditionChooser (track, guiState, undoManager),
          probabilityBar (StepModulationComponent::Throw::unipolar, step, track, probabilityOf, writeProbability, undoManager)
    {
        // The step's signal drives the chooser and visibility; the track's signal only drives
        // visibility, because whether the step plays is a track matter.
        stepConnection = step->changed.connect ([this] { refresh(); });
        trackConnection = track->changed.connect ([this] { updateVisibility(); });

        // One integer position per choice; the jmax keeps an empty list from giving a range that
        // ends below its start.
        conditionChooser.setNormalisableRange ({ 0.0, (double) juce::jmax (conditionChoices.size() - 1, 0), 1.0, 1.0 });
        conditionChooser.setDoubleClickReturnValue (true, 0.0);
        conditionChooser.textFromValueFunction = [] (double value) { return conditionChoices[(int) value]; };
        conditionChooser.valueFromTextFunction = [] (const juce::String& text) { return (double) conditionChoices.indexOf (text); };
        conditionChooser.onValueChange = [this] { textToCondition(); };

        // Shown silently so that reading the stored condition does not write it straight back
        // through onValueChange. valueChanged is then called by hand to run the spinner's own
        // reaction, which a silent setValue skips.
        conditionChooser.setValue (conditionToChoiceIndex (step->condition.get()), juce::dontSendNotification);
        conditionChooser.valueChanged();

        addAndMakeVisible (conditionChooser);
        addAndMakeVisible (probabilityBar);
        // Runs last, once both children are added, so the first frame already hides whatever the
        // step's state rules out.
        updateVisibility();
    }

    StepConditionComponent::~StepConditionComponent()
    {
        // The signals outlive this cell, so the connections are cut before the lambdas capturing
        // this could run on a dead object.
        stepConnection.disconnect();
        trackConnection.disconnect();
    }

    void StepConditionComponent::refresh()
    {
        conditionChooser.setValue (conditionToChoiceIndex (step->condition.get()), juce::dontSendNotification);
        conditionChooser.valueChanged();
        updateVisibility();
    }

    void StepConditionComponent::updateVisibility()
    {
        const auto inPlay = isStepInPlay();
        conditionChooser.setVisible (inPlay);
        conditionChooser.setTooltip (inPlay ? texts::conditionKindTooltip : juce::String());
        // The bar needs both: the step must play and its condition must be of the probability
        // kind.
        probabilityBar.setVisible (inPlay && step->condition.get().kind == step_sequencer::Condition::probabilityKind);
    }

    void StepConditionComponent::textToCondition()
    {
        // The value goes through the list's text, then Condition::fromName, which also receives
        // the current condition.
        const auto text = conditionChooser.getTextForValue (conditionChooser.getValue());
        step->condition.setValue (step_sequencer::Condition::fromName (text, step->condition.get()), step->undoManager);
    }

    void StepConditionComponent::resized()
    {
        using Track = juce::Grid::TrackInfo;
        using Fr = juce::Grid::Fr;
        using Line = juce::GridItem::Property;

        // Three equal rows: the chooser takes the top one, and the bar spans the lower two, so it
        // gets two thirds of the height.
        auto grid = makeStepCellGrid();
        grid.templateColumns = { Track ("start", Fr (1), "end") };
        grid.templateRows = { Track ("condition-start", Fr (1), "condition-end"),
                              Track ("probability-1-start", Fr (1), "probability-1-end"),
                              Track ("probability-2-start", Fr (1), "probability-2-end") };
        grid.items = { juce::GridItem (conditionChooser).withArea (Line ("condition-start"), Line ("start"), Line ("condition-end"), Line ("end")),
                       juce::GridItem (probabilityBar).withArea (Line ("probability-1-start"), Line ("start"), Line ("probability-2-end"), Line ("end")) };
        grid.performLayout (getLocalBounds());
    }

    SequencerConditionsTrackLane::SequencerConditionsTrackLane (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                SequencerGUIState& guiStateToUse,
                                                                juce::UndoManager& undoManager)
        : SequencerTrackLaneBase (TrackLane::conditions, std::move (trackToUse), guiStateToUse)
    {
        trackConnection = track->changed.connect ([this] { reorder (stepComponents); });

        // Columns without a step are skipped, so the list can hold fewer cells than numSteps.
        for (int column = 0; column < (int) track->spec.numSteps; ++column)
        {
            auto step = stepForColumn (column);

            if (step == nullptr)
                continue;

            // A list of unique_ptrs keeps each cell at a fixed address, which the drag lambdas and
            // componentAt rely on.
            auto& component = *stepComponents.emplace_back (std::make_unique<StepConditionComponent> (step, track, guiState, undoManager));
            addAndMakeVisible (component);
            // This lets one drag paint across steps. When a bar reports a drag outside itself, the
            // same value goes to the bar of whichever cell lies under the pointer, and nowhere if
            // none does.
            dragConnections.push_back (component.probabilityBar.dragOutside.connect ([this] (float value, const juce::MouseEvent& event)
            {
                if (auto* target = componentAt (stepComponents, event))
                    target->probabilityBar.setValueFromDrag (value);
            }));
        }
    }

    SequencerConditionsTrackLane::~SequencerConditionsTrackLane()
    {
        // Both kinds of connection are dropped before the cells are destroyed, so no signal
        // reaches a cell that is already gone.
        trackConnection.disconnect();
        dragConnections.clear();
    }
}
