/*
 * Tests the lane selector's eight buttons, one per TrackLane value; the selected button is the one
 * matching the GUI state's lane. The fixture records every lane sent by selectedTrackLaneChanged
 * so tests can count how often it fires. Without a theme the buttons ask for no size, so build()
 * places them by hand. With a theme that gives each caption a width, tests check how the buttons
 * pack. The controls panel tests check the brackets drawn from the selected lane button to that
 * lane's settings.
 */
#include "SequencerEditorFixture.h"
#include "editor/sequencer/SequencerControlsPanel.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerTrackLaneSelector.h"
#include "ui/GuiTest.h"
#include "ui/theme_system/StyleBase.h"

namespace orbo
{
namespace
{
    using vintor::TrackLane;

    struct LaneSelector : orbo::test::SequencerEditorFixture
    {
        LaneSelector()
        {
            // The connection is declared after the emitted vector, so it is destroyed first and
            // the lambda never writes to a destroyed vector.
            connection = guiState().selectedTrackLaneChanged.connect ([this] (TrackLane lane) { emitted.push_back (lane); });
        }

        void build()
        {
            selector = std::make_unique<vintor::SequencerTrackLaneSelector> (sequence().spec, guiState());
            // The selector is 400 wide, which eight 50-pixel buttons fill exactly.
            selector->setBounds (0, 0, 400, 20);

            // Without the product look the buttons want no size; give them room to be clicked.
            for (int i = 0; i < 8; ++i)
                selector->getButton ((TrackLane) i).setBounds (i * 50, 0, 50, 20);
        }

        // Button bounds are relative to the selector, so this centre is the point a click on the
        // selector must hit.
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
    // The click goes to the selector at the button's centre, so it lands on the child button.
    window.click (*selector, centre (TrackLane::conditions));
    EXPECT_EQ (emitted, std::vector<TrackLane> { TrackLane::conditions });
    // The conditions lane is stored as the number 2.
    EXPECT_EQ ((int) guiState().state[ids::selectedTrackLane], 2);
    EXPECT_TRUE (selector->getButton (TrackLane::conditions).isSelected());
    EXPECT_FALSE (selector->getButton (TrackLane::stepGrid).isSelected());

    // Clicking the lane that is already selected sends nothing.
    window.click (*selector, centre (TrackLane::conditions));
    EXPECT_EQ (emitted.size(), 1u) << "the selected lane again";

    // Unlike the track selector, a right-click here also selects.
    window.click (*selector, centre (TrackLane::modulation3), orbo::test::TestWindow::right);
    EXPECT_EQ (guiState().selectedTrackLane.get(), TrackLane::modulation3);

    guiState().selectTrackLane (TrackLane::rolls);
    EXPECT_TRUE (selector->getButton (TrackLane::rolls).isSelected());
    EXPECT_FALSE (selector->getButton (TrackLane::modulation3).isSelected());
    // Lane selection is GUI state, so it leaves no undo history.
    EXPECT_FALSE (undoManager().canUndo());
}

TEST_F (LaneSelector, AStoredLaneOutsideTheListSelectsNoButton)
{
    // An out-of-range number is written straight into the state before the selector is built.
    guiState().state.setProperty (ids::selectedTrackLane, 99, nullptr);
    build();

    for (int i = 0; i < 8; ++i)
        EXPECT_FALSE (selector->getButton ((TrackLane) i).isSelected()) << i;
    // With no selected button there are no bounds for a bracket to start from.
    EXPECT_FALSE (selector->getSelectedButtonBounds().has_value());
}

namespace
{
    /** A button style that asks for a width per caption, 20 pixels high. */
    struct WidthsByText : orbo::ui::theme_system::StyleBase<orbo::ui::Button>
    {
        juce::Rectangle<float> getDesiredSize (orbo::ui::Button& button) override
        {
            const std::map<juce::String, float> widths { { "Step Grid", 60.0f }, { "Velocity", 50.0f }, { "Conditions", 60.0f }, { "Rolls", 40.0f } };
            const auto found = widths.find (button.getButtonText());
            // Captions not in the table, which covers the four modulation buttons, get 20 pixels.
            return { 0.0f, 0.0f, found != widths.end() ? found->second : 20.0f, 20.0f };
        }
    };
}

TEST_F (LaneSelector, NeighbouringButtonsOverlapByOnePixel)
{
    build();
    orbo::ui::theme_system::Theme::Ptr theme = new orbo::ui::theme_system::Theme();
    theme->setScheme<orbo::ui::ButtonKind, std::shared_ptr<orbo::ui::theme_system::StyleBase<orbo::ui::Button>>> (
        { { orbo::ui::ButtonKind (6), std::make_shared<WidthsByText>() } });

    juce::Component parent;
    parent.addAndMakeVisible (*selector);
    // The theme is set on the parent after the selector is added, and the desired size below shows
    // the buttons pick up its widths.
    orbo::ui::theme_system::ThemeHolder (parent).setTheme (theme);

    // The widths add up to 60 + 50 + 60 + 40 + 4 * 20 = 290, and the seven overlaps of one pixel
    // each bring that down to 283.
    EXPECT_EQ (selector->getDesiredSize(), juce::Rectangle<float> (0.0f, 0.0f, 283.0f, 20.0f));
    selector->setBounds (0, 0, 283, 20);

    // Each start is the previous start plus the previous width minus one, for example 59 + 50 - 1
    // = 108.
    const int starts[] = { 0, 59, 108, 167, 206, 225, 244, 263 };
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (selector->getButton ((TrackLane) i).getX(), starts[i]) << i;
    EXPECT_EQ (selector->getButton (TrackLane::modulation4).getRight(), 283);
    // The selected Step Grid button keeps its full 60 pixels despite the overlap.
    EXPECT_EQ (*selector->getSelectedButtonBounds(), juce::Rectangle<int> (0, 0, 60, 20));
}

TEST_F (LaneSelector, DecoratorsRunFromTheSelectedLaneButtonToEachVisibleSetting)
{
    orbo::ui::theme_system::Theme::Ptr theme = new orbo::ui::theme_system::Theme();
    theme->setScheme<orbo::ui::ButtonKind, std::shared_ptr<orbo::ui::theme_system::StyleBase<orbo::ui::Button>>> (
        { { orbo::ui::ButtonKind (6), std::make_shared<WidthsByText>() } });

    juce::Component parent;
    orbo::ui::theme_system::ThemeHolder (parent).setTheme (theme);
    vintor::SequencerControlsPanel controls (dependencies().parameterState, dependencies().parameters, sequence(), guiState());
    parent.addAndMakeVisible (controls);
    controls.setBounds (0, 0, 953, 40);
    // The controls are built before any lane is chosen, so they start on the step grid.
    EXPECT_TRUE (controls.decorators.empty()) << "the step grid has no settings";

    guiState().selectTrack (track (2));
    guiState().selectTrackLane (TrackLane::conditions);
    ASSERT_EQ (controls.decorators.size(), 1u);
    const auto bracket = controls.decorators[0]->getBounds();
    // Conditions starts at 108 and is 60 wide, so its centre is at 138.
    EXPECT_EQ (bracket.getX(), 108 + 60 / 2) << "the centre of the Conditions button";
    EXPECT_EQ (bracket.getY(), 30);
    EXPECT_EQ (bracket.getHeight(), 5);
    EXPECT_GT (bracket.getWidth(), 0);

    guiState().selectTrackLane (TrackLane::modulation3);
    ASSERT_EQ (controls.decorators.size(), 2u);
    // The first bracket starts at the centre of the 20-pixel Modulation 3 button, which begins at
    // 244.
    EXPECT_EQ (controls.decorators[0]->getX(), 244 + 10);
    EXPECT_EQ (controls.decorators[0]->getRight(), controls.laneParameters.getX() + 70) << "the centre of the 140-pixel destination chooser";

    // The pointer is kept so the next check can tell the bracket was reused and not rebuilt.
    auto* first = controls.decorators[0].get();
    guiState().selectTrack (track (3));
    EXPECT_EQ (controls.decorators[0].get(), first) << "a track change recolours without rebuilding";
    // The reused bracket still has a theme attached after the track change.
    EXPECT_NE (orbo::ui::theme_system::ThemeHolder::getAttachedTheme (*first), nullptr);

    guiState().selectTrackLane (TrackLane::rolls);
    // The rolls lane has no decorators.
    EXPECT_TRUE (controls.decorators.empty());
}

} // namespace orbo
