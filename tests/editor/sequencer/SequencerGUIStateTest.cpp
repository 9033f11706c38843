#include <gtest/gtest.h>
#include "core/Identifiers.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "step_sequencer/SequencerState.h"

namespace
{
    using orbo::vintor::TrackLane;
    namespace ids = orbo::vintor::ids;

    struct SequencerGUIStateTest : testing::Test
    {
        juce::UndoManager undoManager;
        orbo::vintor::SequencerState sequencerState { undoManager };
        orbo::vintor::SequencerGUIState guiState { sequencerState };
        std::vector<TrackLane> emittedLanes;
        orbo::Connection laneConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane lane) { emittedLanes.push_back (lane); });
    };
}

TEST_F (SequencerGUIStateTest, StartsEmptyAtTheKickTrackAndTheStepGrid)
{
    EXPECT_EQ (guiState.state.getType(), ids::SEQUENCER_GUI_STATE);
    EXPECT_EQ (guiState.state.getNumProperties(), 0);
    EXPECT_EQ (guiState.selectedTrackIndex.get(), 0);
    EXPECT_EQ (guiState.selectedTrackLane.get(), TrackLane::stepGrid);
    EXPECT_EQ ((int) guiState.selectedTrackParameter.get(), 0);
}

TEST_F (SequencerGUIStateTest, SelectingALaneWritesItOnceAndEmitsEveryTime)
{
    guiState.selectTrackLane (TrackLane::stepGrid);
    EXPECT_TRUE (guiState.state.hasProperty (ids::selectedTrackLane)) << "absent, so written although unchanged";

    guiState.selectTrackLane (TrackLane::modulation3);
    guiState.selectTrackLane (TrackLane::modulation3);

    EXPECT_EQ ((int) guiState.state[ids::selectedTrackLane], 6);
    EXPECT_EQ (emittedLanes, (std::vector<TrackLane> { TrackLane::stepGrid, TrackLane::modulation3, TrackLane::modulation3 }));
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (SequencerGUIStateTest, ReadsARestoredTreeWithoutEmitting)
{
    const auto restored = juce::ValueTree::fromXml (R"(<SEQUENCER_GUI_STATE selectedTrackIndex="3" selectedTrackLane="5"/>)");
    guiState.state = restored;
    guiState.refreshCachedValues();

    EXPECT_EQ (guiState.selectedTrackIndex.get(), 3);
    EXPECT_EQ (guiState.selectedTrackLane.get(), TrackLane::modulation2);
    EXPECT_TRUE (emittedLanes.empty());

    guiState.selectTrackLane (TrackLane::velocity);
    EXPECT_EQ ((int) restored[ids::selectedTrackLane], 1) << "the cached values write into the restored tree";
}
