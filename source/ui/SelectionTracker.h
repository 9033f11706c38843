#pragma once

#include "core/Signal.h"
#include "ui/KeyboardShortcutConsumer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace orbo::ui
{
    /** Whether one item at most is selected, or each item toggles on its own. */
    enum class SelectionExclusivity : int
    {
        exclusive = 0,
        nonExclusive = 1
    };

    /** What the arrow keys move: the highlight (Return then selects it), or the selection itself. */
    enum class KeyboardSelectMode : int
    {
        moveHighlight = 0,
        moveSelection = 1
    };

    /** What the mouse entering an item does. */
    enum class MouseHoverMode : int
    {
        highlightOnHover = 0,
        selectOnHover = 1
    };

    /** Whether an item is selected by a click (press and release within 14 pixels) or at once on
        the press, and then also by dragging over it. */
    enum class MouseClickSelectMode : int
    {
        selectOnClick = 0,
        selectOnMouseDown = 1
    };

    /** Which mouse buttons select. */
    enum class MouseButtonSelectMode : int
    {
        anyButton = 0,
        leftButtonOnly = 1
    };

    /** Keeps the selected and highlighted states of a row of buttons in step with the mouse and
        the keys, and reports changes through signals. It never paints: the items draw their own
        flags.

        T is a polymorphic `juce::Component` with `isSelected`, `setSelected`, `isHighlighted` and
        `setHighlighted` (an `orbo::ui::Selectable`). Items are not owned and cannot be removed:
        the owner destroys the tracker before its items.

        Keys: down arrow and up arrow move the highlight (or the selection), Return selects the
        highlighted item, or activates it when it already is the selected one; each only without
        modifiers. Since buttons refuse the keyboard focus, the key component takes it when the
        mouse is pressed on one of the items, so that the keys reach it; every other key passes on. */
    template <typename T>
    class SelectionTracker : public juce::MouseListener
    {
    public:
        SelectionTracker (juce::Component& keyComponentToUse,
                          SelectionExclusivity exclusivityToUse,
                          KeyboardSelectMode keyboardMode,
                          MouseHoverMode hoverMode,
                          MouseClickSelectMode clickMode,
                          MouseButtonSelectMode buttonMode)
            : exclusivity (exclusivityToUse),
              keyboardSelectMode (keyboardMode),
              mouseHoverMode (hoverMode),
              mouseClickSelectMode (clickMode),
              mouseButtonSelectMode (buttonMode),
              keyComponent (keyComponentToUse),
              keyboardShortcuts (keyComponentToUse)
        {
            keyComponent.setWantsKeyboardFocus (true);
            keyboardShortcuts.addShortcut (nextKey, [this] (juce::Component*) { return selectNext(); });
            keyboardShortcuts.addShortcut (previousKey, [this] (juce::Component*) { return selectPrevious(); });
            keyboardShortcuts.addShortcut (returnKey, [this] (juce::Component*) { return activateHighlighted(); });
        }

        ~SelectionTracker() override
        {
            for (auto* item : items)
                item->removeMouseListener (this);

            items.clear();
            selectedIndex = -1;
            highlightedIndex = -1;
        }

        /** Tracks an item: listens to its own mouse events (not its children's) and, in exclusive
            mode, adopts it as the selected item when it already is selected. */
        void add (T& item)
        {
            item.addMouseListener (this, false);
            items.add (&item);

            if (exclusivity == SelectionExclusivity::exclusive && item.isSelected())
                selectedIndex = items.size() - 1;
        }

        /** Sets an item's selected state. Nothing happens when it already has that state. In
            exclusive mode selecting deselects the previous item, which is always reported through
            `selectionChanged`; the item itself is reported only when notifying. */
        void select (T& item, bool shouldBeSelected, juce::NotificationType notification)
        {
            if (item.isSelected() == shouldBeSelected)
                return;

            item.setSelected (shouldBeSelected);

            if (exclusivity == SelectionExclusivity::nonExclusive)
            {
                if (shouldBeSelected)
                    moveHighlightTo (item);
            }
            else if (! shouldBeSelected)
            {
                selectedIndex = -1;
            }
            else
            {
                if (auto* previous = itemAtIndex (selectedIndex); previous != nullptr && previous->isSelected())
                {
                    previous->setSelected (false);
                    selectedIndex = -1;
                    selectionChanged.emit (*previous, exclusivity);
                }

                selectedIndex = items.indexOf (&item);
                moveHighlightTo (item);
            }

            if (notification == juce::dontSendNotification)
                return;

            selectionChanged.emit (item, exclusivity);

            // A slot of `selectionChanged` may have changed the item again.
            if (exclusivity == SelectionExclusivity::exclusive && item.isSelected())
                itemSelected.emit (item);
        }

        /** The enabled tracked item under the event's position, or null. */
        T* itemAt (const juce::MouseEvent& event) const
        {
            if (auto* component = event.eventComponent)
            {
                if (! component->isEnabled())
                    return nullptr;

                const auto position = event.getPosition();

                if (component->getLocalBounds().contains (position))
                    if (auto* item = dynamic_cast<T*> (component); item != nullptr && items.contains (item))
                        return item;
            }

            for (auto* item : items)
            {
                if (! item->isEnabled())
                    continue;

                if (item->getLocalBounds().contains (event.getEventRelativeTo (item).getPosition()))
                    return item;
            }

            return nullptr;
        }

        const juce::Array<T*>& getItems() const noexcept { return items; }
        int getSelectedIndex() const noexcept { return selectedIndex; }

        void mouseEnter (const juce::MouseEvent& event) override
        {
            auto* item = itemAt (event);

            if (item == nullptr)
                return;

            if (mouseHoverMode == MouseHoverMode::selectOnHover)
                select (*item, true, juce::sendNotificationSync);

            moveHighlightTo (*item);
        }

        void mouseExit (const juce::MouseEvent&) override
        {
            if (keyboardSelectMode != KeyboardSelectMode::moveSelection)
                return;

            clearHighlight();
        }

        void mouseDown (const juce::MouseEvent& event) override
        {
            if (event.eventComponent == nullptr || ! event.eventComponent->isEnabled())
                return;

            takeKeyboardFocus();

            if (mouseClickSelectMode != MouseClickSelectMode::selectOnMouseDown)
                return;

            if (mouseButtonSelectMode == MouseButtonSelectMode::leftButtonOnly && ! event.mods.isLeftButtonDown())
                return;

            if (auto* item = itemAt (event))
                toggleOrSelect (*item);
        }

        void mouseDrag (const juce::MouseEvent& event) override
        {
            if (mouseClickSelectMode != MouseClickSelectMode::selectOnMouseDown)
                return;

            auto* item = itemAt (event);

            if (item == nullptr)
                return;

            if (exclusivity == SelectionExclusivity::exclusive)
            {
                select (*item, true, juce::sendNotificationSync);
                return;
            }

            // Painting: every item passed over takes the state that the press gave the first one.
            auto* origin = dynamic_cast<T*> (event.eventComponent);

            if (origin == nullptr)
                return;

            if (origin->isSelected())
            {
                select (*item, true, juce::sendNotificationSync);
            }
            else if (item->isSelected())
            {
                item->setSelected (false);
                selectionChanged.emit (*item, exclusivity);
            }
        }

        void mouseUp (const juce::MouseEvent& event) override
        {
            if (mouseClickSelectMode != MouseClickSelectMode::selectOnClick)
                return;

            const auto distance = event.mouseDownPosition.getDistanceFrom (event.position);

            if (std::nearbyint (distance) > maximumClickDistance)
                return;

            if (auto* item = itemAt (event))
                toggleOrSelect (*item);
        }

        Signal<T&, SelectionExclusivity> selectionChanged;
        Signal<T&> itemSelected;
        Signal<T&> itemActivated;

        static constexpr float maximumClickDistance = 14.0f;

    private:
        T* itemAtIndex (int index) const
        {
            return juce::isPositiveAndBelow (index, items.size()) ? items.getUnchecked (index) : nullptr;
        }

        void toggleOrSelect (T& item)
        {
            const auto newState = exclusivity == SelectionExclusivity::exclusive || ! item.isSelected();
            select (item, newState, juce::sendNotificationSync);
        }

        void clearHighlight()
        {
            if (auto* highlighted = itemAtIndex (highlightedIndex))
            {
                highlighted->setHighlighted (false);
                highlighted->repaint();
            }

            highlightedIndex = -1;
        }

        void moveHighlightTo (T& item)
        {
            if (auto* highlighted = itemAtIndex (highlightedIndex))
            {
                highlighted->setHighlighted (false);
                highlighted->repaint();
            }

            item.setHighlighted (true);
            item.repaint();
            highlightedIndex = items.indexOf (&item);
        }

        bool selectNext() { return moveBy (1); }
        bool selectPrevious() { return moveBy (-1); }

        bool moveBy (int delta)
        {
            if (keyboardSelectMode == KeyboardSelectMode::moveHighlight)
            {
                if (highlightedIndex < 0 && delta < 0)
                    return true;

                if (auto* next = itemAtIndex (highlightedIndex + delta))
                    moveHighlightTo (*next);
            }
            else
            {
                if (selectedIndex < 0 && delta < 0)
                    return true;

                if (auto* next = itemAtIndex (selectedIndex + delta))
                    select (*next, true, juce::sendNotificationSync);
            }

            return true;
        }

        bool activateHighlighted()
        {
            auto* highlighted = itemAtIndex (highlightedIndex);

            if (highlighted == nullptr)
                return false;

            if (highlightedIndex == selectedIndex)
                itemActivated.emit (*highlighted);
            else
                select (*highlighted, true, juce::sendNotificationSync);

            return true;
        }

        void takeKeyboardFocus()
        {
            if (keyComponent.isShowing() && ! keyComponent.hasKeyboardFocus (true))
                keyComponent.grabKeyboardFocus();
        }

        juce::Array<T*> items;
        const SelectionExclusivity exclusivity;
        const KeyboardSelectMode keyboardSelectMode;
        const MouseHoverMode mouseHoverMode;
        const MouseClickSelectMode mouseClickSelectMode;
        const MouseButtonSelectMode mouseButtonSelectMode;
        int selectedIndex = -1;
        int highlightedIndex = -1;
        juce::Component& keyComponent;
        KeyboardShortcutConsumer keyboardShortcuts;
        const juce::KeyPress nextKey { juce::KeyPress::downKey };
        const juce::KeyPress previousKey { juce::KeyPress::upKey };
        const juce::KeyPress returnKey { juce::KeyPress::returnKey };

        JUCE_DECLARE_NON_COPYABLE (SelectionTracker)
    };
}
