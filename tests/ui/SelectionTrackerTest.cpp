/*
 * Checks SelectionTracker against a real desktop window, where mouse and key events pass through
 * JUCE's normal dispatch. Window builds a column of three Item components beside a separate
 * focusable component, and feeds events to its peer. Tracked registers the items with a tracker on
 * that column and records every selectionChanged, itemSelected and itemActivated signal as a line
 * of text. It also turns the items' flags into a three-letter string, so each test compares both
 * the order of events and the resulting state. Each test skips without an X display, because
 * getPeer only returns a peer once the window is on the desktop.
 */
#include <gtest/gtest.h>
#include "ui/SelectionTracker.h"
#include "ui/GuiTest.h"

#include <string>
#include <vector>

// Mouse and keys go through JUCE's own dispatch on a real window (the tests run under Xvfb).
namespace orbo::ui
{
namespace
{
    // A minimal selectable component: the tracker sets its two flags, and states() reads them
    // back. Its name is the letter used in the log.
    struct Item : juce::Component
    {
        explicit Item (juce::String itemName) { setName (itemName); }
        bool isSelected() const { return selected; }
        void setSelected (bool value) { selected = value; }
        bool isHighlighted() const { return highlighted; }
        void setHighlighted (bool value) { highlighted = value; }

        bool selected = false;
        bool highlighted = false;
    };

    /** A column of three 100 x 38 items at y 0, 40, 80, inside a window that also holds an
        unrelated focusable component, so that the keys reach the column only through its focus. */
    struct Window : juce::Component
    {
        Window()
        {
            // The column fills the left 100 pixels, so points at x 50 land on items, while other
            // starts at x 110, outside the column.
            setBounds (0, 0, 200, 200);
            column.setBounds (0, 0, 100, 200);
            other.setBounds (110, 0, 80, 80);
            // Giving other keyboard focus lets a test route keys away from the column, as the
            // focus test needs.
            other.setWantsKeyboardFocus (true);
            addAndMakeVisible (column);
            addAndMakeVisible (other);

            for (int i = 0; i < 3; ++i)
            {
                // The names come from 'A' + i, so the items are "A", "B" and "C".
                items.push_back (std::make_unique<Item> (juce::String::charToString ((juce::juce_wchar) ('A' + i))));
                // Items 38 high on a 40-pixel pitch leave gaps at y 38 to 39 and 78 to 79, and
                // nothing lies below y 118.
                items.back()->setBounds (0, i * 40, 100, 38);
                column.addAndMakeVisible (*items.back());
            }

            orbo::test::ignoreXErrors();
            // Style flags 0 put the window on the desktop with no native decorations, which gives
            // it the peer that mouse() and key() use.
            addToDesktop (0);
            setVisible (true);
        }

        // The window leaves the desktop in the body, before its members are destroyed.
        ~Window() override { removeFromDesktop(); }

        void mouse (juce::Point<int> position, juce::ModifierKeys mods)
        {
            // Each event is stamped 10 ms after the previous one, starting from the current time,
            // so timestamps always increase.
            time += 10;
            // The window sits at the origin, so peer coordinates equal window and column
            // coordinates.
            getPeer()->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position.toFloat(), mods,
                                         juce::MouseInputSource::defaultPressure, 0.0f, time);
        }

        void click (juce::Point<int> position, juce::ModifierKeys button)
        {
            // A button-less move comes first so the item is hovered at the position before the
            // press, and a button-less event after it acts as the release.
            mouse (position, {});
            mouse (position, button);
            mouse (position, {});
        }

        bool key (int keyCode, int modifiers = 0)
        {
            // Returns whether some component consumed the key. Modifiers are raw ModifierKeys
            // flags.
            return getPeer()->handleKeyPress (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
        }

        juce::Component column, other;
        std::vector<std::unique_ptr<Item>> items;
        juce::int64 time = juce::Time::currentTimeMillis();
    };

    const auto leftButton = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
    const auto rightButton = juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier);
    // Ctrl combined with the left button shows that modifiers do not stop a left-button-only
    // tracker.
    const auto leftWithCtrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);

    // For example, item 2 gives (50, 99), the middle of its 80 to 117 span.
    juce::Point<int> centreOf (int item) { return { 50, item * 40 + 19 }; }

    struct Tracked
    {
        // Keyboard and hover modes are fixed here: arrows move the highlight and hovering
        // highlights. Only exclusivity, button mode and click mode vary between tests.
        explicit Tracked (SelectionExclusivity exclusivity,
                          MouseButtonSelectMode buttonMode = MouseButtonSelectMode::anyButton,
                          MouseClickSelectMode clickMode = MouseClickSelectMode::selectOnMouseDown)
            : tracker (window.column, exclusivity, KeyboardSelectMode::moveHighlight, MouseHoverMode::highlightOnHover, clickMode, buttonMode)
        {
            // The items are added in vector order, so a tracker index of 2 means item C.
            for (auto& item : window.items)
                tracker.add (*item);

            // The item's flag is read inside the handler, so "+" or "-" records its state after
            // the change.
            connections.push_back (tracker.selectionChanged.connect ([this] (Item& item, SelectionExclusivity)
                { log.push_back ("changed " + item.getName().toStdString() + (item.isSelected() ? "+" : "-")); }));
            connections.push_back (tracker.itemSelected.connect ([this] (Item& item) { log.push_back ("selected " + item.getName().toStdString()); }));
            connections.push_back (tracker.itemActivated.connect ([this] (Item& item) { log.push_back ("activated " + item.getName().toStdString()); }));
        }

        /** One letter per item: S selected and highlighted, s selected, h highlighted, . neither. */
        std::string states() const
        {
            std::string s;
            for (auto& item : window.items)
                s += item->isSelected() ? (item->isHighlighted() ? 'S' : 's') : (item->isHighlighted() ? 'h' : '.');
            return s;
        }

        // Returns the events since the last call and leaves the log empty, so each check sees only
        // the action before it.
        std::vector<std::string> takeLog() { return std::exchange (log, {}); }

        // The window must be declared before the tracker: the tracker's constructor takes
        // window.column, and the window outlives the tracker on destruction.
        Window window;
        SelectionTracker<Item> tracker;
        std::vector<std::string> log;
        std::vector<orbo::Connection> connections;
    };

    using Log = std::vector<std::string>;
}

TEST (SelectionTracker, ExclusivePressSelectsReportsInOrderAndIgnoresRepeats)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    Tracked t (SelectionExclusivity::exclusive);
    // Starting with A selected shows the exclusive deselection of A in the next log. The setup
    // entries are then discarded.
    t.tracker.select (*t.window.items[0], true, juce::sendNotificationSync);
    t.takeLog();

    // The log shows the old item reported off before the new one on, then itemSelected for C.
    t.window.click (centreOf (2), leftButton);
    EXPECT_EQ (t.takeLog(), (Log { "changed A-", "changed C+", "selected C" }));
    EXPECT_EQ (t.states(), "..S");
    EXPECT_EQ (t.tracker.getSelectedIndex(), 2);

    // Pressing the already selected item produces no signals at all.
    t.window.click (centreOf (2), leftButton);
    EXPECT_TRUE (t.takeLog().empty()) << "the selected item again";

    t.tracker.select (*t.window.items[1], true, juce::dontSendNotification);
    EXPECT_EQ (t.takeLog(), (Log { "changed C-" })) << "the previous item is always reported";
    EXPECT_EQ (t.states(), ".S.");
}

TEST (SelectionTracker, LeftButtonOnlyIgnoresOtherButtonsButNotModifiers)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    Tracked t (SelectionExclusivity::exclusive, MouseButtonSelectMode::leftButtonOnly);

    // With leftButtonOnly, the right button's preceding move still highlights B, but the press
    // does not select it.
    t.window.click (centreOf (1), rightButton);
    EXPECT_EQ (t.states(), ".h.") << "hovered, not selected";

    t.window.click (centreOf (1), leftWithCtrl);
    EXPECT_EQ (t.states(), ".S.");

    // A second tracker with anyButton shows the same right click selecting.
    Tracked any (SelectionExclusivity::exclusive, MouseButtonSelectMode::anyButton);
    any.window.click (centreOf (1), rightButton);
    EXPECT_EQ (any.states(), ".S.");
}

TEST (SelectionTracker, DraggingSelectsTheItemUnderThePointer)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    Tracked t (SelectionExclusivity::exclusive, MouseButtonSelectMode::leftButtonOnly);

    // The pointer moves onto A before the press, then drags over B, the gap and C with the left
    // button held.
    t.window.mouse (centreOf (0), {});
    t.window.mouse (centreOf (0), leftButton);
    t.window.mouse (centreOf (1), leftButton);
    t.window.mouse ({ 50, 119 }, leftButton); // the gap between the items
    t.window.mouse (centreOf (2), leftButton);
    t.window.mouse (centreOf (2), {});

    // Every item entered during the drag is selected in turn, and the previous one is deselected
    // first. The gap adds no entry.
    EXPECT_EQ (t.takeLog(), (Log { "changed A+", "selected A", "changed A-", "changed B+", "selected B", "changed B-", "changed C+", "selected C" }));
    EXPECT_EQ (t.states(), "..S");
}

TEST (SelectionTracker, NonExclusiveDragPaintsThePressedItemsNewState)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    Tracked t (SelectionExclusivity::nonExclusive);

    // The press on A turns it on, and dragging over B and C gives them the same new state.
    // Non-exclusive mode emits no itemSelected and keeps no selected index.
    t.window.mouse (centreOf (0), leftButton);
    t.window.mouse (centreOf (1), leftButton);
    t.window.mouse (centreOf (2), leftButton);
    t.window.mouse (centreOf (2), {});
    EXPECT_EQ (t.takeLog(), (Log { "changed A+", "changed B+", "changed C+" }));
    EXPECT_EQ (t.tracker.getSelectedIndex(), -1);

    // Pressing an already selected B turns it off, and the drag then clears A and C the same way.
    t.window.mouse (centreOf (1), leftButton);
    t.window.mouse (centreOf (0), leftButton);
    t.window.mouse (centreOf (2), leftButton);
    t.window.mouse (centreOf (2), {});
    EXPECT_EQ (t.takeLog(), (Log { "changed B-", "changed A-", "changed C-" }));
    EXPECT_EQ (t.states().find_first_of ("sS"), std::string::npos);
}

TEST (SelectionTracker, KeysReachTheColumnOnceAnItemWasPressedAndStopAtTheEnds)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    Tracked t (SelectionExclusivity::exclusive);
    // Focus starts on other, so the column receives no keys until something gives it focus.
    t.window.other.grabKeyboardFocus();

    EXPECT_FALSE (t.window.key (juce::KeyPress::downKey)) << "the column has no focus yet";
    EXPECT_EQ (t.states(), "...");

    // Pressing an item is what moves keyboard focus into the column, as the next line checks.
    t.window.click (centreOf (0), leftButton);
    EXPECT_TRUE (t.window.column.hasKeyboardFocus (true));
    t.takeLog();

    // Each step gives a key, its modifiers, whether it should be consumed, and the expected states
    // and log after it.
    struct Step { int key; int modifiers; bool consumed; const char* states; Log log; };
    // Trace: after the click, A is selected and highlighted. Up stays on A, Down moves the
    // highlight to B, and Shift+Down is passed on. Down reaches C and stays there. The first
    // Return selects C, and the second activates it.
    const Step steps[] = {
        { juce::KeyPress::upKey, 0, true, "S..", {} },                       // first item: no wrap
        { juce::KeyPress::downKey, 0, true, "sh.", {} },
        { juce::KeyPress::downKey, juce::ModifierKeys::shiftModifier, false, "sh.", {} },
        { juce::KeyPress::downKey, 0, true, "s.h", {} },
        { juce::KeyPress::downKey, 0, true, "s.h", {} },                     // last item: no wrap
        { juce::KeyPress::returnKey, 0, true, "..S", { "changed A-", "changed C+", "selected C" } },
        { juce::KeyPress::returnKey, 0, true, "..S", { "activated C" } },
        { 'a', 0, false, "..S", {} },
    };

    for (const auto& step : steps)
    {
        // Streaming the expected states names the failing step.
        EXPECT_EQ (t.window.key (step.key, step.modifiers), step.consumed) << step.states;
        EXPECT_EQ (t.states(), step.states);
        EXPECT_EQ (t.takeLog(), step.log) << step.states;
    }
}

TEST (SelectionTracker, ArrowsFromNoHighlightAndReturnWithoutOne)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    Tracked t (SelectionExclusivity::exclusive);
    // The column gets focus directly, without a press, so nothing is highlighted yet.
    t.window.column.grabKeyboardFocus();

    EXPECT_FALSE (t.window.key (juce::KeyPress::returnKey)) << "nothing highlighted: Return passes on";
    // Up is consumed even with no highlight, but it highlights nothing. Down then starts at the
    // first item.
    EXPECT_TRUE (t.window.key (juce::KeyPress::upKey));
    EXPECT_EQ (t.states(), "...");
    EXPECT_TRUE (t.window.key (juce::KeyPress::downKey));
    EXPECT_EQ (t.states(), "h..");
    EXPECT_TRUE (t.window.key (juce::KeyPress::returnKey));
    EXPECT_EQ (t.states(), "S..");
}

TEST (SelectionTracker, SelectOnClickAcceptsAtMostFourteenPixelsOfMovement)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    // A movement of 14 pixels between press and release still selects, and 15 does not.
    for (const auto& [moved, selects] : { std::pair { 14, true }, std::pair { 15, false } })
    {
        Tracked t (SelectionExclusivity::exclusive, MouseButtonSelectMode::anyButton, MouseClickSelectMode::selectOnClick);
        // (10, 2) lies inside A, so the move highlights A before the press.
        t.window.mouse ({ 10, 2 }, {});
        t.window.mouse ({ 10, 2 }, leftButton);
        EXPECT_EQ (t.states(), "h..") << "nothing on the press";
        // The drag stays inside A (x 24 or 25), so only the distance moved decides the outcome.
        t.window.mouse ({ 10 + moved, 2 }, leftButton);
        t.window.mouse ({ 10 + moved, 2 }, {});
        EXPECT_EQ (t.states(), selects ? "S.." : "h..") << moved;
    }
}

TEST (SelectionTracker, DisabledItemsAreIgnored)
{
    if (! orbo::test::hasDisplay()) GTEST_SKIP() << "needs an X display";
    Tracked t (SelectionExclusivity::exclusive);
    // Disabling B makes a click on it change no flags and emit no signals.
    t.window.items[1]->setEnabled (false);

    t.window.click (centreOf (1), leftButton);
    EXPECT_EQ (t.states(), "...");
    EXPECT_TRUE (t.takeLog().empty());
}

} // namespace orbo::ui
