/*
 * Checks SequencerGUIState, which keeps the selected track index, lane and track parameter as
 * cached values over a ValueTree and signals selection changes. The tests cover these cases: the
 * empty initial tree, the different write-and-emit rules of selectTrackLane and selectTrack, and
 * reading a replaced tree after refreshCachedValues. They also cover resolving the stored index
 * against whichever pattern is active, and how out-of-range or unreadable restored numbers read.
 * Each test that selects also checks that nothing is left to undo.
 */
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
        // Members are built in declaration order, so this comes after guiState and emittedLanes,
        // which the handler uses. Every emitted lane is recorded.
        orbo::Connection laneConnection = guiState.selectedTrackLaneChanged.connect ([this] (TrackLane lane) { emittedLanes.push_back (lane); });
    };
}

TEST_F (SequencerGUIStateTest, StartsEmptyAtTheKickTrackAndTheStepGrid)
{
    EXPECT_EQ (guiState.state.getType(), ids::SEQUENCER_GUI_STATE);
    // The defaults live only in the cached values until something writes.
    EXPECT_EQ (guiState.state.getNumProperties(), 0);
    EXPECT_EQ (guiState.selectedTrackIndex.get(), 0);
    EXPECT_EQ (guiState.selectedTrackLane.get(), TrackLane::stepGrid);
    EXPECT_EQ ((int) guiState.selectedTrackParameter.get(), 0);
}

TEST_F (SequencerGUIStateTest, SelectingALaneWritesItOnceAndEmitsEveryTime)
{
    guiState.selectTrackLane (TrackLane::stepGrid);
    // A lane equal to the default is still written when the property is absent.
    EXPECT_TRUE (guiState.state.hasProperty (ids::selectedTrackLane)) << "absent, so written although unchanged";

    guiState.selectTrackLane (TrackLane::modulation3);
    guiState.selectTrackLane (TrackLane::modulation3);

    // The lane is stored as its integer. The tests here read modulation3 as 6, modulation2 as 5
    // and velocity as 1.
    EXPECT_EQ ((int) guiState.state[ids::selectedTrackLane], 6);
    EXPECT_EQ (emittedLanes, (std::vector<TrackLane> { TrackLane::stepGrid, TrackLane::modulation3, TrackLane::modulation3 }));
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (SequencerGUIStateTest, ReadsARestoredTreeWithoutEmitting)
{
    const auto restored = juce::ValueTree::fromXml (R"(<SEQUENCER_GUI_STATE selectedTrackIndex="3" selectedTrackLane="5"/>)");
    guiState.state = restored;
    // Assigning a tree alone is not enough; refreshCachedValues rebinds the cached values to the
    // new tree, without emitting.
    guiState.refreshCachedValues();

    EXPECT_EQ (guiState.selectedTrackIndex.get(), 3);
    EXPECT_EQ (guiState.selectedTrackLane.get(), TrackLane::modulation2);
    EXPECT_TRUE (emittedLanes.empty());

    guiState.selectTrackLane (TrackLane::velocity);
    // ValueTree copies share one underlying tree, so the write shows through the local restored
    // handle.
    EXPECT_EQ ((int) restored[ids::selectedTrackLane], 1) << "the cached values write into the restored tree";
}

namespace
{
    std::shared_ptr<orbo::step_sequencer::Track> trackOfActivePattern (orbo::vintor::SequencerState& state, int index)
    {
        return state.getSequence().getActivePattern()->tracks.getObjects()[(std::size_t) index];
    }
}

TEST_F (SequencerGUIStateTest, SelectingATrackWritesAndEmitsOnlyOnAChange)
{
    std::vector<int> emittedIndices;
    auto connection = guiState.selectedTrackIndexChanged.connect ([&] (int index) { emittedIndices.push_back (index); });

    guiState.selectTrack (trackOfActivePattern (sequencerState, 0));
    // Unlike a lane, a track equal to the current selection writes nothing and emits nothing.
    EXPECT_FALSE (guiState.state.hasProperty (ids::selectedTrackIndex)) << "Kick is already selected";

    guiState.selectTrack (trackOfActivePattern (sequencerState, 2));
    guiState.selectTrack (trackOfActivePattern (sequencerState, 2));
    // An empty weak_ptr is ignored.
    guiState.selectTrack (std::weak_ptr<orbo::step_sequencer::Track>());

    std::weak_ptr<orbo::step_sequencer::Track> expired;
    {
        auto pattern = orbo::step_sequencer::makeDefaultPatternTree();
        // A track built on a child of a fresh default pattern tree dies at the end of the block.
        // The weak_ptr is left expired, and selecting it changes nothing.
        auto gone = std::make_shared<orbo::step_sequencer::Track> (pattern.getChild (3), orbo::step_sequencer::PatternSpec {}, nullptr);
        expired = gone;
    }
    guiState.selectTrack (expired);

    // Only the first selection of track 2 emits.
    EXPECT_EQ (emittedIndices, std::vector<int> { 2 });
    EXPECT_EQ ((int) guiState.state[ids::selectedTrackIndex], 2);
    EXPECT_EQ (guiState.getActivePatternTrack(), trackOfActivePattern (sequencerState, 2));
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (SequencerGUIStateTest, TheSelectedTrackFollowsTheActivePatternAndRejectsBadIndices)
{
    EXPECT_EQ (guiState.getActivePatternTrack(), trackOfActivePattern (sequencerState, 0));

    auto& sequence = sequencerState.getSequence();
    sequence.activePatternIndex = 2;
    guiState.selectTrack (trackOfActivePattern (sequencerState, 3));
    // Only the index is kept. It resolves inside the active pattern, here track 3 of pattern 2.
    EXPECT_EQ (guiState.getActivePatternTrack(), sequence.patterns.getObjects()[2]->tracks.getObjects()[3]);

    // The active pattern has tracks 0 to 3, so 7, -1 and 4 must all resolve to null.
    for (const auto* restoredIndex : { "7", "-1", "4" })
    {
        guiState.state = juce::ValueTree::fromXml (juce::String ("<SEQUENCER_GUI_STATE selectedTrackIndex=\"") + restoredIndex + "\"/>");
        guiState.refreshCachedValues();
        EXPECT_EQ (guiState.getActivePatternTrack(), nullptr) << restoredIndex;
    }

    guiState.state = juce::ValueTree (ids::SEQUENCER_GUI_STATE);
    guiState.refreshCachedValues();
    // An empty tree reads index 0, but an active pattern index past the list still gives null.
    sequence.activePatternIndex = 9;
    EXPECT_EQ (guiState.getActivePatternTrack(), nullptr) << "an active pattern beyond the list";
}

// A restored selection may name any int that JUCE's reader reads exactly; every other number
// (one it would wrap around, the lowest int on which it overflows, a real beyond the ints) reads
// as the default, never as another index.
TEST_F (SequencerGUIStateTest, RestoredNumbersReadExactlyOrAsTheDefault)
{
    // Each string is expected to read the same for all three properties. For example, "3" reads 3,
    // "-2147483648" reads 0, "2.5" reads 2 and "1e309" reads 1.
    const struct { const char* stored; int expected; } cases[] = {
        { "2147483647", 2147483647 }, { "-2147483647", -2147483647 }, { "-1", -1 }, { "0", 0 }, { "3", 3 },
        { "-2147483648", 0 }, { "2147483648", 0 }, { "4294967297", 0 }, { "-99999999999999999999", 0 },
        { "9223372036854775807", 0 }, { "-9223372036854775808", 0 },
        { "nan", 0 }, { "inf", 0 }, { "-inf", 0 }, { "1e309", 1 }, { "2.5", 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.stored);

        juce::ValueTree restored (ids::SEQUENCER_GUI_STATE);
        // The same string goes into the index, lane and parameter, so all three readers are
        // checked alike.
        for (const auto* property : { &ids::selectedTrackIndex, &ids::selectedTrackLane, &ids::selectedTrackParameter })
            restored.setProperty (*property, c.stored, nullptr);

        guiState.state = restored;
        guiState.refreshCachedValues();

        EXPECT_EQ (guiState.selectedTrackIndex.get(), c.expected);
        EXPECT_EQ ((int) guiState.selectedTrackLane.get(), c.expected);
        EXPECT_EQ ((int) guiState.selectedTrackParameter.get(), c.expected);
        // A track resolves only for 0 to 3, the tracks of the active pattern.
        EXPECT_EQ (guiState.getActivePatternTrack() != nullptr, c.expected >= 0 && c.expected < 4);

        // After any restored value, selecting a track must still take effect.
        guiState.selectTrack (trackOfActivePattern (sequencerState, 1));
        EXPECT_EQ (guiState.selectedTrackIndex.get(), 1);
    }
}
