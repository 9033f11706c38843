/*
 * Builds all lanes of one track and stacks them over the same bounds. The velocity lane reuses the
 * modulation lane type with accessors for step velocity, while the four modulation lanes read and
 * write step controller values through the track's MIDI numbers. Each lane shows only for its own
 * selected lane, and the panel as a whole shows only while a lane other than the step grid is
 * chosen and its track is the active pattern track.
 */
#include "editor/sequencer/SequencerTrackLanesPanel.h"

#include "editor/ShownModelValues.h"
#include "editor/sequencer/InstallTrackTheme.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/TrackMidiNumbers.h"

namespace orbo::vintor
{
    namespace
    {
        // Reads through shown::velocity but writes the raw property; the velocity lane uses this
        // pair in place of controller access.
        float velocityOf (std::shared_ptr<step_sequencer::Step> step) { return shown::velocity (*step); }
        void writeVelocity (std::shared_ptr<step_sequencer::Step> step, float velocity) { step->velocity = velocity; }
    }

    SequencerTrackLanesPanel::SequencerTrackLanesPanel (std::shared_ptr<step_sequencer::Track> trackToUse,
                                                        SequencerGUIState& guiStateToUse,
                                                        juce::UndoManager& undoManagerToUse)
        : track (std::move (trackToUse)),
          guiState (guiStateToUse),
          undoManager (undoManagerToUse),
          trackMidiNumbers (trackMidiNumbersFor (track->getIndex())),
          velocityLane (TrackLane::velocity, track, velocityOf, writeVelocity, guiState, undoManager),
          rollLane (track, guiState, undoManager),
          conditionsLane (track, guiState, undoManager)
    {
        // Built in the body because addModulationLane needs trackMidiNumbers, which the
        // initialiser list sets before this runs.
        for (int i = 0; i < 4; ++i)
            modulationLanes[(std::size_t) i] = addModulationLane (i);

        // A change of selected track checks visibility again against the current lane.
        trackSelectionConnection = guiState.selectedTrackIndexChanged.connect ([this] (int) { updateVisibility (guiState.selectedTrackLane.get()); });
        laneSelectionConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane lane) { updateVisibility (lane); });

        installTrackTheme (*this, track->getIndex());

        const auto selectedLane = guiState.selectedTrackLane.get();
        std::vector<SequencerTrackLaneBase*> lanes { &velocityLane, &rollLane, &conditionsLane };
        for (auto& lane : modulationLanes)
            lanes.push_back (lane.get());

        // Each lane is added hidden and shown only if it is the selected lane; afterwards it
        // follows the selection through its own connection.
        for (auto* lane : lanes)
        {
            addChildComponent (*lane);
            lane->setVisible (lane->trackLane == selectedLane);
        }
    }

    SequencerTrackLanesPanel::~SequencerTrackLanesPanel()
    {
        trackSelectionConnection.disconnect();
        laneSelectionConnection.disconnect();

        // Releases the modulation lanes from the fourth to the first, before the remaining members
        // are destroyed.
        for (auto it = modulationLanes.rbegin(); it != modulationLanes.rend(); ++it)
            it->reset();
    }

    std::unique_ptr<SequencerModulationTrackLane> SequencerTrackLanesPanel::addModulationLane (int lane)
    {
        // Entry 0 of the MIDI numbers is skipped: modulation lane 0 uses entry 1 and lane 3 uses
        // entry 4.
        const auto controllerNumber = trackMidiNumbers[(std::size_t) lane + 1];

        // The lane enum is derived by offset, so modulation1 to modulation4 must be consecutive
        // values; both accessors capture the controller number by value.
        return std::make_unique<SequencerModulationTrackLane> (
            (TrackLane) ((int) TrackLane::modulation1 + lane), track,
            [controllerNumber] (std::shared_ptr<step_sequencer::Step> step)
            { return SequencerModulationTrackLane::getStepControllerValue (*step, controllerNumber); },
            [controllerNumber] (std::shared_ptr<step_sequencer::Step> step, float value)
            { SequencerModulationTrackLane::setStepControllerValue (*step, controllerNumber, value); },
            guiState, undoManager);
    }

    void SequencerTrackLanesPanel::updateVisibility (TrackLane lane)
    {
        setVisible (lane != TrackLane::stepGrid && guiState.getActivePatternTrack() == track);
    }

    void SequencerTrackLanesPanel::resized()
    {
        // Every lane gets the whole area; visibility alone decides which one is seen.
        velocityLane.setBounds (getLocalBounds());
        rollLane.setBounds (getLocalBounds());
        conditionsLane.setBounds (getLocalBounds());

        for (auto& lane : modulationLanes)
            lane->setBounds (getLocalBounds());
    }
}
