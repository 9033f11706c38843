/*
 * Drives the drum pads on the synth panel and reads what they queue. A left click queues a note-on
 * and a note-off. A popup click opens the pad's menu and, on release, queues only the note-off.
 * The pad's flash follows the voice's level squared. Its tooltip names the voice and note, and its
 * menu's "Clear CC values" queues four controller messages. drainPadQueue empties the queue after
 * each check, so no test sees another's messages.
 */
#include "EditorFixture.h"
#include "ui/GuiTest.h"

using orbo::test::EditorFixture;

namespace
{
    /** A mouse event on a component, for the handlers that read only its buttons and keys. */
    juce::MouseEvent mouseEventOn (juce::Component& component, juce::ModifierKeys modifiers)
    {
        // The position is fixed at (40, 40) rather than taken from the component, because the
        // handlers under test read only the modifier keys. The click count is 1 and the event is
        // not a drag.
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        const juce::Point<float> centre (40.0f, 40.0f);
        return { source, centre, modifiers, juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                 juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY,
                 &component, &component, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false };
    }

    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    const auto ctrlLeft = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
}

TEST_F (EditorFixture, APadPlaysItsVoiceOnChannelTen)
{
    // The strings are MIDI bytes in hex: 99 and 89 are note-on and note-off on channel ten, 7F is
    // velocity 127, and the note is 28 (40, the Snare note in the tooltip test) for track 2 or 24
    // (36) for track 0.
    for (const auto& [track, expected] : { std::pair<size_t, const char*> { 2, "99 28 7F,89 28 7F" }, { 0, "99 24 7F,89 24 7F" } })
    {
        auto& pad = synthPanel().getPad (track);
        // The handlers are called directly rather than through a window, so the test needs no
        // display.
        pad.mouseDown (mouseEventOn (pad, leftButton));
        pad.mouseUp (mouseEventOn (pad, {}));
        runPendingMessages();

        EXPECT_EQ (drainPadQueue().joinIntoString (","), expected) << "track " << track;
    }
}

TEST_F (EditorFixture, APopupClickOnAPadOpensItsMenuAndOnlyReleases)
{
    ORBO_REQUIRE_DISPLAY(); // a menu is a window of its own

    for (const auto& [track, modifiers, expected] : { std::tuple<size_t, juce::ModifierKeys, const char*> { 3, rightButton, "89 29 7F" },
                                                      { 1, ctrlLeft, "89 26 7F" } })
    {
        auto& pad = synthPanel().getPad (track);
        pad.mouseDown (mouseEventOn (pad, modifiers));
        // A right button or ctrl with the left button counts as a popup click, and the open menu
        // is the only modal component.
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1) << "the menu is open";
        pad.mouseUp (mouseEventOn (pad, {}));
        // Dismissing the menu keeps it from lingering as a modal window, so the next loop pass
        // again sees exactly one modal component.
        juce::PopupMenu::dismissAllActiveMenus();
        runPendingMessages();

        // Only the note-off is expected, so the popup click must not also queue a note-on.
        EXPECT_EQ (drainPadQueue().joinIntoString (","), expected) << "the release still sends the note-off, track " << track;
    }
}

TEST_F (EditorFixture, APadNamesItsVoiceAndNoteInItsTooltip)
{
    EXPECT_TRUE (synthPanel().getPad (2).getTooltip().startsWith ("Trigger the Snare voice. This is equivalent to sending MIDI note 40 at"));
}

TEST_F (EditorFixture, APadFlashesWithTheSquareOfItsVoicesLevel)
{
    auto& pad = synthPanel().getPad (1);
    // The flash is 0.75 times the level squared: level 0.5 gives 0.75 × 0.25 = 0.1875, and level 1
    // gives 0.75.
    const std::pair<float, float> levels[] { { 1.0f, 0.75f }, { 0.5f, 0.1875f }, { 0.0f, 0.0f } };

    for (const auto& [level, flash] : levels)
    {
        deps.visualisations.drumTrigger.store (level);
        // The flash is updated on the message loop, so the test waits until it reaches the
        // expected value instead of reading it at once.
        orbo::test::runMessageLoopUntil ([&pad, expected = flash] { return pad.getFlashLevel() == expected; });
        EXPECT_FLOAT_EQ (pad.getFlashLevel(), flash) << level;
    }

    // At rest the pad is transparent: the picture's pad face shows.
    EXPECT_EQ (orbo::test::paintedBounds (orbo::test::snapshot (pad)), juce::Rectangle<int>());

    deps.visualisations.drumTrigger.store (1.0f);
    orbo::test::runMessageLoopUntil ([&pad] { return pad.getFlashLevel() > 0.0f; });
    const auto lit = orbo::test::pixelAt (pad, 40, 40);
    // A full flash of 0.75 gives an alpha of about 0.75 × 255 ≈ 191 at the pad's pixel (40, 40).
    EXPECT_NEAR (lit.getAlpha(), 191, 2);
}

TEST_F (EditorFixture, ClearCCValuesCentresTheVoicesFourControllers)
{
    // Building the menu must not send anything; the controller messages go out only when the
    // item's action runs.
    const auto menu = synthPanel().getPad (3).createMenu();
    const auto* item = orbo::test::findMenuItem (menu, "Clear CC values");
    ASSERT_NE (item, nullptr);
    EXPECT_TRUE (drainPadQueue().isEmpty()) << "building the menu queues nothing";

    item->action();
    // B9 is a control change on channel ten, and each of the voice's four controllers is set to 3F
    // (63).
    EXPECT_EQ (drainPadQueue().joinIntoString (","), "B9 6C 3F,B9 6D 3F,B9 76 3F,B9 77 3F");
}

TEST_F (EditorFixture, APadAtRestShowsThePicturesPadFace)
{
    auto& pad = synthPanel().getPad (2);
    // Both points are taken in content coordinates, so the same pixel is compared in the full
    // editor image and in the picture painted alone.
    const auto inContent = content().getLocalArea (&pad, pad.getLocalBounds());
    const auto editorImage = orbo::test::snapshot (content());
    const auto pictureOnly = orbo::test::snapshot (content().getBackground());

    for (const auto& point : { inContent.getCentre(), inContent.getTopLeft().translated (10, 10) })
        EXPECT_EQ (editorImage.getPixelAt (point.x, point.y), pictureOnly.getPixelAt (point.x, point.y)) << point.toString();
}
