/*
 * Lays out one pattern of the sequencer as a grid: a track selector, one row per track and a
 * column of mute buttons, with captions above and controls below. Each track gets three views: its
 * steps, its lanes panel and its parameters. The steps and lanes views start hidden and follow the
 * selected lane through updateVisibility. resized rebuilds the grid on every change of selected
 * track or lane. In step-grid mode each track shows its steps in its own row. Otherwise the
 * selected track's steps take the first row and its lanes fill the other three.
 */
#include "editor/sequencer/SequencerPatternPanel.h"

#include "editor/sequencer/SequencerGUIState.h"

namespace orbo::vintor
{
    namespace
    {
        // Without an active pattern there are no tracks, so the panel shows no track rows.
        std::vector<std::shared_ptr<step_sequencer::Track>> activeTracks (step_sequencer::Sequence& sequence)
        {
            if (auto pattern = sequence.getActivePattern())
                return pattern->tracks.getObjects();

            return {};
        }

        // Row line names are "track-0" to "track-3", each with a matching "-end" line.
        juce::String trackLine (std::size_t row) { return "track-" + juce::String ((int) row); }
    }

    SequencerPatternPanel::SequencerPatternPanel (juce::AudioProcessorValueTreeState& parameterState,
                                                  const Parameters& parameters,
                                                  step_sequencer::Sequence& sequence,
                                                  std::array<step_sequencer::TrackPlayHeadState, 4>& playHeadStatesToUse,
                                                  SequencerGUIState& guiStateToUse,
                                                  juce::UndoManager& undoManager)
        : playHeadStates (playHeadStatesToUse),
          guiState (guiStateToUse),
          trackSelector (sequence, guiStateToUse),
          controlsPanel (parameterState, parameters, sequence, guiStateToUse)
    {
        const auto tracks = activeTracks (sequence);

        // Mute buttons exist only for an active pattern; every later use checks for null.
        if (sequence.getActivePattern() != nullptr)
            muteButtons = std::make_unique<SequencerMuteButtons> (tracks, undoManager);

        // A change of selected track or lane changes what the grid places, so the layout is
        // redone.
        selectedTrackConnection = guiState.selectedTrackIndexChanged.connect ([this] (int) { resized(); });
        selectedLaneConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane) { resized(); });

        addAndMakeVisible (labelsPanel, -1);
        addAndMakeVisible (trackSelector, -1);
        addAndMakeVisible (controlsPanel, -1);

        if (muteButtons != nullptr)
            addAndMakeVisible (*muteButtons, -1);

        for (std::size_t i = 0; i < tracks.size(); ++i)
        {
            // Only four play-head records exist; a track beyond them shows no playing step.
            static const step_sequencer::TrackPlayHeadState idle;
            const auto& playHead = i < playHeadStates.size() ? playHeadStates[i] : idle;

            // A panel built while a lane is shown (after a pattern switch) shows only what the
            // selection asks for from the start.
            auto& steps = *trackSteps.emplace_back (std::make_unique<SequencerTrackSteps> (guiState, tracks[i], playHead, undoManager));
            // Added hidden; updateVisibility then shows it only if the current lane asks for it.
            addChildComponent (steps, -1);
            steps.updateVisibility (guiState.selectedTrackLane.get());

            auto& lanes = *trackLanes.emplace_back (std::make_unique<SequencerTrackLanesPanel> (tracks[i], guiState, undoManager));
            addChildComponent (lanes, -1);
            lanes.updateVisibility (guiState.selectedTrackLane.get());

            // Track parameters are shown for every track whatever lane is selected.
            addAndMakeVisible (*trackParameters.emplace_back (std::make_unique<SequencerTrackParameters> (guiState, tracks[i], undoManager)), -1);
        }
    }

    SequencerPatternPanel::~SequencerPatternPanel()
    {
        selectedLaneConnection.disconnect();
        selectedTrackConnection.disconnect();
        // The mute buttons go first, then the views are destroyed last-built first, each vector in
        // turn.
        muteButtons.reset();

        while (! trackParameters.empty()) trackParameters.pop_back();
        while (! trackLanes.empty()) trackLanes.pop_back();
        while (! trackSteps.empty()) trackSteps.pop_back();
    }

    void SequencerPatternPanel::resized()
    {
        const auto w = getWidth();
        const auto h = getHeight();
        // For height 300: labels 20, rest 280, grid 161, controls min(119, 40) = 40 at y 260.
        // Below about 221 pixels the controls shrink to nothing first.
        const auto labelsHeight = juce::jmin (h, 20);
        labelsPanel.setBounds (0, 0, w, labelsHeight);

        const auto rest = h - labelsHeight;
        const auto gridHeight = juce::jmin (rest, 161);
        const auto controlsHeight = juce::jmin (rest - gridHeight, 40);
        controlsPanel.setBounds (0, h - controlsHeight, w, controlsHeight);

        using Track = juce::Grid::TrackInfo;
        using Px = juce::Grid::Px;
        using Line = juce::GridItem::Property;

        juce::Grid grid;
        // Column widths 38 + 680 + 161 + 38 plus three 12-pixel gaps give 953 pixels in all.
        grid.templateColumns = { Track ("track-selection", Px (38), "track-selection-end"),
                                 Track ("steps", Px (680), "steps-end"),
                                 Track ("track-params", Px (161), "track-params-end"),
                                 Track ("mute", Px (38), "mute-end") };

        // Four fixed rows of 38 with three 3-pixel gaps make exactly the 161-pixel grid height.
        for (std::size_t row = 0; row < 4; ++row)
            grid.templateRows.add (Track (trackLine (row), Px (38), trackLine (row) + "-end"));

        grid.columnGap = Px (12);
        grid.rowGap = Px (3);
        grid.autoFlow = juce::Grid::AutoFlow::row;

        // Gives the line pair that spans rows first to last, for example rows (1, 3) from
        // "track-1" to "track-3-end".
        const auto rows = [] (std::size_t first, std::size_t last)
        {
            return std::pair { Line (trackLine (first)), Line (trackLine (last) + "-end") };
        };
        const auto place = [&grid] (juce::Component& component, std::pair<Line, Line> rowLines, const char* column)
        {
            grid.items.add (juce::GridItem (component).withArea (rowLines.first, Line (column), rowLines.second, Line (juce::String (column) + "-end")));
        };

        place (trackSelector, rows (0, 3), "track-selection");

        // In step-grid mode each of the first four tracks gets its steps in its own row.
        if (guiState.selectedTrackLane.get() == TrackLane::stepGrid)
        {
            for (std::size_t i = 0; i < trackSteps.size() && i < 4; ++i)
                place (*trackSteps[i], rows (i, i), "steps");
        }
        else if (const auto selected = guiState.getActivePatternTrack())
        {
            for (auto& steps : trackSteps)
            {
                if (steps->getTrack() == selected)
                {
                    place (*steps, rows (0, 0), "steps");
                    break;
                }
            }

            for (auto& lanes : trackLanes)
                if (lanes->track == selected)
                    place (*lanes, rows (1, 3), "steps");
        }

        // At most four parameter rows are placed, one per grid row; any further tracks get no
        // area.
        for (std::size_t i = 0; i < trackParameters.size() && i < 4; ++i)
            place (*trackParameters[i], rows (i, i), "track-params");

        if (muteButtons != nullptr)
            place (*muteButtons, rows (0, 3), "mute");

        // The grid is laid out below the labels and clipped to the grid height, so the controls
        // panel below is not covered.
        grid.performLayout (juce::Rectangle<int> (0, labelsHeight, w, gridHeight));
    }
}
