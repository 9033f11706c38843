/*
 * Implements one track's row in the step grid. It creates a step component for each column in
 * display order under the track's nudge, plus a last-step handle over the column of the effective
 * last step. Drags on a step set the same enabled state on each cell passed; drags on the handle
 * write the track's last step. A change of the track re-sorts and lays out the components again,
 * and updateCurrentStep turns the play head state into each step's current-step flag.
 */
#include "editor/sequencer/SequencerTrackSteps.h"

#include "editor/LayOutStepColumns.h"
#include "editor/sequencer/InstallTrackTheme.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/StepColumns.h"

namespace orbo::vintor
{
    SequencerTrackSteps::SequencerTrackSteps (SequencerGUIState& guiStateToUse,
                                              std::shared_ptr<step_sequencer::Track> trackToUse,
                                              const step_sequencer::TrackPlayHeadState& playHeadStateToUse,
                                              juce::UndoManager& undoManagerToUse)
        : track (std::move (trackToUse)),
          guiState (guiStateToUse),
          playHeadState (playHeadStateToUse),
          undoManager (undoManagerToUse),
          lastStepIndicator (undoManagerToUse, track, guiStateToUse)
    {
        lastStepIndicator.setTooltip (juce::translate ("Change the number of steps for the ") + track->name.get()
                                      + juce::translate (" track by dragging this handle to a specific last step"));
        installTrackTheme (lastStepIndicator, track->getIndex());

        trackConnection = track->changed.connect ([this] { trackChanged(); });
        trackSelectionConnection = guiState.selectedTrackIndexChanged.connect ([this] (int)
        {
            // In the step grid every track's row stays visible; with a lane shown, only the active
            // pattern track's row is. It repaints in either case.
            if (guiState.selectedTrackLane.get() != TrackLane::stepGrid)
                setVisible (guiState.getActivePatternTrack() == track);
            repaint();
        });
        laneSelectionConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane lane) { updateVisibility (lane); });

        installTrackTheme (*this, track->getIndex());

        const auto& steps = track->steps.getObjects();
        const auto stepsPerTrack = (std::int64_t) track->spec.numSteps;

        // Column c gets the step that the nudge puts there; an index past the step list skips the
        // column, leaving fewer components than columns.
        for (int column = 0; column < (int) stepsPerTrack; ++column)
        {
            const auto index = (std::size_t) step_columns::stepIndexForColumn (column, track->stepNudge.get(), stepsPerTrack);

            if (index >= steps.size())
                continue;

            auto& component = *stepComponents.emplace_back (std::make_unique<SequencerStepComponent> (steps[index], track, guiState, undoManager));
            addAndMakeVisible (component, -1);
            // Each step reports its drags so the row can apply the state to whichever cell is
            // under the pointer.
            stepDragConnections.push_back (component.dragged.connect ([this] (bool state, const juce::MouseEvent& event) { paintDrag (state, event); }));
        }

        handleDragConnection = lastStepIndicator.dragged.connect ([this] (const juce::MouseEvent& event) { handleDrag (event); });
        addAndMakeVisible (lastStepIndicator);
        // A 16 ms interval gives about 62 ticks a second.
        startTimer (16);
    }

    SequencerTrackSteps::~SequencerTrackSteps()
    {
        // The timer stops first so no tick runs while the connections are taken down.
        stopTimer();
        laneSelectionConnection.disconnect();
        trackSelectionConnection.disconnect();
        trackConnection.disconnect();
    }

    void SequencerTrackSteps::updateVisibility (TrackLane lane)
    {
        setVisible (lane == TrackLane::stepGrid || guiState.getActivePatternTrack() == track);
    }

    void SequencerTrackSteps::trackChanged()
    {
        // Stable sort by display column: a new nudge moves each existing component to its new
        // column without rebuilding any.
        stepComponents.sort ([] (const auto& a, const auto& b) { return a->getDisplayColumn() < b->getDisplayColumn(); });
        resized();
        repaint();
    }

    void SequencerTrackSteps::resized()
    {
        const auto stepsPerTrack = (std::int64_t) track->spec.numSteps;
        // The handle column is clamped to 0..numSteps-1; with 16 steps any effective last step
        // lands in 0..15.
        const auto handleColumn = juce::jlimit (0, (int) stepsPerTrack - 1, step_columns::effectiveLastStep (track->lastStep.get(), stepsPerTrack));

        layOutStepColumns (stepComponents.begin(), stepComponents.end(), getWidth(), getHeight(),
                           StepColumnOverlay { &lastStepIndicator, handleColumn });

        const auto handle = lastStepIndicator.getBounds();
        // Shrinks the handle to its desired width, rounded up, right-aligned in its column: a 40
        // px column and a 12.3 px desired width give 13 px ending at the column's right edge. A
        // wider desired size keeps the column width.
        const auto width = juce::jmin (handle.getWidth(), (int) std::ceil (lastStepIndicator.getDesiredSize().getWidth()));
        lastStepIndicator.setBounds (handle.getRight() - width, handle.getY(), width, handle.getHeight());
    }

    void SequencerTrackSteps::paintDrag (bool state, const juce::MouseEvent& event)
    {
        // Only the first cell spanning x changes; a pointer over a gap changes nothing, and
        // setStepEnabled writes only when the state differs.
        const auto x = event.getEventRelativeTo (this).getPosition().x;

        for (auto& component : stepComponents)
        {
            if (x >= component->getX() && x < component->getRight())
            {
                component->setStepEnabled (state);
                return;
            }
        }
    }

    void SequencerTrackSteps::handleDrag (const juce::MouseEvent& event)
    {
        const auto x = event.getEventRelativeTo (this).getPosition().x;
        int column = 0;

        // Each cell's hit zone runs from its middle to one width plus 3 px beyond, across the
        // boundary into the next cell. For a cell at x 0 and 40 wide that is 20 to 62, so dragging
        // to 50 sets last step 0; a pointer left of the first middle changes nothing.
        for (auto& component : stepComponents)
        {
            const auto middle = component->getX() + component->getWidth() / 2;

            if (middle <= x && x < middle + component->getWidth() + 3)
            {
                track->lastStep = column;
                return;
            }

            // The column is the position in the list, which trackChanged keeps in display order.
            ++column;
        }
    }

    void SequencerTrackSteps::updateCurrentStep()
    {
        const auto& steps = track->steps.getObjects();
        const auto stepsPerTrack = (std::int64_t) track->spec.numSteps;
        // Relaxed loads: the playing flag and the position are read separately, with no ordering
        // between them.
        const auto playing = playHeadState.isPlaying.load (std::memory_order_relaxed);
        const auto position = playHeadState.currentStep.load (std::memory_order_relaxed);

        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            // A step is current only while playing and when the play head equals its display
            // column under the nudge.
            const auto current = playing && position == step_columns::displayColumn ((int) i, track->stepNudge.get(), stepsPerTrack);
            auto& step = *steps[i];

            // Emits only on a change, so an unchanged state sends no notification.
            if (step.isCurrentStep != current)
            {
                step.isCurrentStep = current;
                step.currentStepChanged.emit();
            }
        }
    }
}
