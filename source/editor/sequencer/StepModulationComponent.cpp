/*
 * Edits one step's lane value as a bar. The mouse and wheel handlers set the cached `value` and
 * trigger an async update, whose handler passes the newest cached value to the setter, so several
 * events before the next message-loop turn lead to a single write. The getter refreshes the cache
 * when the step's `changed` signal fires, or when the step tree gains, loses or reorders direct
 * children. Painting reads only the cached value. It dims the bar when the component or step is
 * disabled, when the track is muted, or when the step's column lies past the last step.
 */
#include "editor/sequencer/StepModulationComponent.h"

#include "editor/sequencer/LaneValueMaths.h"
#include "editor/sequencer/StepColumns.h"
#include "ui/ColourKind.h"
#include "ui/DeriveColour.h"

#include <cmath>

namespace orbo::vintor
{
    StepModulationComponent::StepModulationComponent (Throw throwToUse,
                                                      std::shared_ptr<step_sequencer::Step> stepToUse,
                                                      std::shared_ptr<step_sequencer::Track> trackToUse,
                                                      Getter getterToUse,
                                                      Setter setterToUse,
                                                      juce::UndoManager& undoManagerToUse)
        : StepComponentBase (std::move (stepToUse), std::move (trackToUse)),
          getter (std::move (getterToUse)),
          setter (std::move (setterToUse)),
          undoManager (&undoManagerToUse),
          barThrow (throwToUse),
          stepTree (step->state)
    {
        // Seeds the cache from the model so that the first paint shows the stored value before any
        // signal fires.
        value = getter (step);
        stepConnection = step->changed.connect ([this] { showModelValue(); });
        trackConnection = track->changed.connect ([this] { repaint(); });
        // The destructor removes this listener before disconnecting the signals and cancelling any
        // write still pending.
        stepTree.addListener (this);
        setRepaintsOnMouseActivity (true);
    }

    StepModulationComponent::~StepModulationComponent()
    {
        stepTree.removeListener (this);
        stepConnection.disconnect();
        trackConnection.disconnect();
        cancelPendingUpdate();
    }

    void StepModulationComponent::setValueFromDrag (float newValue)
    {
        // Repaints at once because the write to the model waits for the next message-loop turn.
        value = lane_values::snapValue (juce::jlimit (-1.0f, 1.0f, newValue));
        triggerAsyncUpdate();
        repaint();
    }

    void StepModulationComponent::mouseEnter (const juce::MouseEvent&)
    {
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }

    void StepModulationComponent::mouseExit (const juce::MouseEvent&)
    {
        setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    void StepModulationComponent::mouseDown (const juce::MouseEvent& event)
    {
        // Opens a transaction on each press, so the press and the drag writes that follow it can
        // be undone together when the setter records into this undo manager.
        undoManager->beginNewTransaction();
        value = lane_values::snapValue (lane_values::valueFromPointer (event.getPosition().y, getHeight(), isBipolar()));
        triggerAsyncUpdate();
    }

    void StepModulationComponent::mouseDrag (const juce::MouseEvent& event)
    {
        const auto position = event.getPosition();
        const auto v = lane_values::valueFromPointer (position.y, getHeight(), isBipolar());

        // Inside the bar the drag sets this bar. Outside it, the unsnapped pointer value and the
        // event go to `dragOutside` so that the listener can set the bar under the pointer, and
        // this bar keeps its last value.
        if (getLocalBounds().contains (position))
        {
            value = lane_values::snapValue (v);
            triggerAsyncUpdate();
        }
        else
        {
            dragOutside.emit (v, event);
        }
    }

    void StepModulationComponent::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
    {
        // Each wheel notch begins its own transaction, and valueAfterWheel starts from the cached
        // value, which is why the cache has to follow the model.
        undoManager->beginNewTransaction();
        value = lane_values::valueAfterWheel (value, wheel.deltaY, isBipolar());
        triggerAsyncUpdate();
    }

    void StepModulationComponent::handleAsyncUpdate()
    {
        // Writes whatever `value` holds when the update runs; events that arrived earlier in the
        // same turn have already overwritten it.
        const auto stepToWrite = step;
        setter (stepToWrite, value);
    }

    void StepModulationComponent::showModelValue()
    {
        value = getter (step);
        repaint();
    }

    // `Step::changed` reports property changes only: a lane value that comes or goes as a whole
    // (a cleared track, the undo of one) would leave the bar showing a value the model no longer
    // holds, and the next wheel step would start from it.
    void StepModulationComponent::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
    {
        // Only direct children of the step count; a change deeper in the tree reports a different
        // parent and is ignored.
        if (parent == stepTree)
            showModelValue();
    }

    void StepModulationComponent::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
    {
        if (parent == stepTree)
            showModelValue();
    }

    // A reorder of the step's children refreshes the bar from the getter, in the same way as an
    // add or a remove.
    void StepModulationComponent::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
    {
        if (parent == stepTree)
            showModelValue();
    }

    bool StepModulationComponent::isDimmed() const
    {
        // The last-step test uses the display column, as isStepInPlay does, so a nudged step dims
        // according to where it is shown.
        return ! isEnabled()
            || ! step->isEnabled.get()
            || track->isMuted.get()
            || step_columns::effectiveLastStep (track->lastStep.get(), (std::int64_t) track->spec.numSteps) < getDisplayColumn();
    }

    void StepModulationComponent::paint (juce::Graphics& g)
    {
        const auto colour = ui::deriveColour (getSpec<ui::ColourKind, juce::Colour> (ui::ColourKind::Accent), {},
                                              isDimmed() ? ui::WidgetState::Disabled : ui::WidgetState::Normal);
        g.setColour (colour);

        const auto w = (float) getWidth();
        const auto h = (float) getHeight();
        const auto magnitude = std::abs (value);

        if (! isBipolar())
        {
            // Unipolar: a 1-pixel baseline on the bottom row, then a bar rising from the bottom;
            // with a height of 40 and a value of 0.5 the bar spans y 20..40.
            if (w > 0.0f)
                g.fillRect (juce::Rectangle<float> (0.0f, (float) (getHeight() - 1), w, 1.0f));

            g.fillRect (juce::Rectangle<float> (0.0f, h - magnitude * h, w, magnitude * h));
            return;
        }

        // Bipolar: a 1-pixel line at the truncated half height; positive values grow up from the
        // centre and negative ones down, so a height of 40 and a value of -0.5 give a bar from y
        // 20 to 30.
        if (w > 0.0f)
            g.fillRect (juce::Rectangle<float> (0.0f, (float) (int) (0.5f * h), w, 1.0f));

        const auto length = magnitude * 0.5f * h;

        if (value >= 0.0f)
            g.fillRect (juce::Rectangle<float> (0.0f, 0.5f * h - length, w, length));
        else
            g.fillRect (juce::Rectangle<float> (0.0f, 0.5f * h, w, length));
    }
}
