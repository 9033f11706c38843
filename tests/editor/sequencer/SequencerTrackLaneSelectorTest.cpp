#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerTrackLaneSelector.h"
#include "ui/GuiTest.h"

namespace
{
    using namespace orbo;
    using vintor::TrackLane;

    struct LaneSelector : orbo::test::SequencerEditorFixture
    {
        LaneSelector()
        {
            connection = guiState().selectedTrackLaneChanged.connect ([this] (TrackLane lane) { emitted.push_back (lane); });
        }

        void build()
        {
            selector = std::make_unique<vintor::SequencerTrackLaneSelector> (sequence().spec, guiState());
            selector->setBounds (0, 0, 400, 20);

            // Without the product look the buttons want no size; give them room to be clicked.
            for (int i = 0; i < 8; ++i)
                selector->getButton ((TrackLane) i).setBounds (i * 50, 0, 50, 20);
        }

        juce::Point<float> centre (TrackLane lane) { return selector->getButton (lane).getBounds().getCentre().toFloat(); }

        std::unique_ptr<vintor::SequencerTrackLaneSelector> selector;
        std::vector<TrackLane> emitted;
        orbo::Connection connection;
    };
}

TEST_F (LaneSelector, AnyButtonPressSelectsALaneOnceAndTheSelectorFollowsTheState)
{
    ORBO_REQUIRE_DISPLAY();
    build();
    EXPECT_TRUE (selector->getButton (TrackLane::stepGrid).isSelected());

    orbo::test::TestWindow window (*selector);
    window.click (*selector, centre (TrackLane::conditions));
    EXPECT_EQ (emitted, std::vector<TrackLane> { TrackLane::conditions });
    EXPECT_EQ ((int) guiState().state[ids::selectedTrackLane], 2);
    EXPECT_TRUE (selector->getButton (TrackLane::conditions).isSelected());
    EXPECT_FALSE (selector->getButton (TrackLane::stepGrid).isSelected());

    window.click (*selector, centre (TrackLane::conditions));
    EXPECT_EQ (emitted.size(), 1u) << "the selected lane again";

    window.click (*selector, centre (TrackLane::modulation3), orbo::test::TestWindow::right);
    EXPECT_EQ (guiState().selectedTrackLane.get(), TrackLane::modulation3);

    guiState().selectTrackLane (TrackLane::rolls);
    EXPECT_TRUE (selector->getButton (TrackLane::rolls).isSelected());
    EXPECT_FALSE (selector->getButton (TrackLane::modulation3).isSelected());
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (LaneSelector, AStoredLaneOutsideTheListSelectsNoButton)
{
    guiState().state.setProperty (ids::selectedTrackLane, 99, nullptr);
    build();

    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE (selector->getButton ((TrackLane) i).isSelected()) << i;
    EXPECT_FALSE (selector->getSelectedButtonBounds().has_value());
}
