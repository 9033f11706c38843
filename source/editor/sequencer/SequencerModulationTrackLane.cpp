/*
 * One value bar per step of a track, for the velocity lane or a modulation lane. The lane builds a
 * StepModulationComponent for each column that has a step, all sharing the same getter and setter.
 * When a bar is dragged past its own bounds it reports the value and event. The lane then finds
 * the bar under the pointer and sets that bar's value, so one stroke can paint several bars. The
 * two static helpers read and write a step's controller value; writing creates the step's value
 * child if the track has that controller.
 */
#include "editor/sequencer/SequencerModulationTrackLane.h"

#include "core/Identifiers.h"
#include "editor/ShownModelValues.h"
#include "editor/sequencer/LaneValueMaths.h"

namespace orbo::vintor
{
    SequencerModulationTrackLane::SequencerModulationTrackLane (TrackLane lane,
                                                                std::shared_ptr<step_sequencer::Track> trackToUse,
                                                                StepModulationComponent::Getter getterToUse,
                                                                StepModulationComponent::Setter setterToUse,
                                                                SequencerGUIState& guiStateToUse,
                                                                juce::UndoManager& undoManager)
        : SequencerTrackLaneBase (lane, std::move (trackToUse), guiStateToUse),
          getter (std::move (getterToUse)),
          setter (std::move (setterToUse))
    {
        // A track change can change which step belongs to which column, so the bars are put back
        // in column order.
        trackConnection = track->changed.connect ([this] { reorder (stepComponents); });

        // Velocity bars run from the bottom only; the other lanes' bars run both ways from the
        // middle.
        const auto barThrow = trackLane == TrackLane::velocity ? StepModulationComponent::Throw::unipolar
                                                               : StepModulationComponent::Throw::bipolar;

        for (int column = 0; column < (int) track->spec.numSteps; ++column)
        {
            auto step = stepForColumn (column);

            // Columns with no step get no bar, so the list can hold fewer than numSteps bars.
            if (step == nullptr)
                continue;

            auto& bar = *stepComponents.emplace_back (std::make_unique<StepModulationComponent> (barThrow, step, track, getter, setter, undoManager));
            addAndMakeVisible (bar);
            // A bar dragged outside itself hands its value to whichever bar is under the pointer;
            // when no bar is there, nothing is written.
            dragConnections.push_back (bar.dragOutside.connect ([this] (float value, const juce::MouseEvent& event)
            {
                if (auto* target = componentAt (stepComponents, event))
                    target->setValueFromDrag (value);
            }));
        }
    }

    SequencerModulationTrackLane::~SequencerModulationTrackLane()
    {
        // The connections capture this and are cut while the bars still exist.
        trackConnection.disconnect();
        dragConnections.clear();
    }

    float SequencerModulationTrackLane::getStepControllerValue (const step_sequencer::Step& step, int controllerNumber)
    {
        return shown::controllerValue (step, controllerNumber);
    }

    void SequencerModulationTrackLane::setStepControllerValue (step_sequencer::Step& step, int controllerNumber, float value)
    {
        // When the step already holds this controller's value, only the value property is changed,
        // as one undoable write.
        if (auto existing = step.getCCValueTree (controllerNumber); existing.isValid())
        {
            existing.setProperty (ids::controllerValue, value, step.undoManager);
            return;
        }

        // The controller id links the new value child to the track's controller lane.
        const auto controllerId = step.getControllerId (controllerNumber);

        if (controllerId.isEmpty())
            return; // no lane of that controller on the track: nothing to attach the value to

        // The value itself is undoable, the child is not: undo leaves an empty child, which reads 0.
        juce::ValueTree ccValue (ids::CCVALUE);
        // The id is set before the child is attached, so the child never sits in the tree without
        // it.
        ccValue.setProperty (ids::controllerId, controllerId, nullptr);
        step.state.appendChild (ccValue, nullptr);
        ccValue.setProperty (ids::controllerValue, value, step.undoManager);
    }
}
