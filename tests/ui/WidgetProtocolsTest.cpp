/*
 * Unit-tests three small widget protocols. It checks how the selected and highlighted flags of
 * Selectable change, and how weak references to a Selectable clear. It checks which modifier
 * combinations count as a popup-menu click, and how a component's widget state follows the
 * enablement of its ancestors.
 */
#include "ui/IsPopupMenuClick.h"
#include "ui/Selectable.h"
#include "ui/WidgetState.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    TEST (Selectable, FlagsAndWeakReferences)
    {
        auto item = std::make_unique<Selectable>();
        EXPECT_FALSE (item->isSelected());
        EXPECT_FALSE (item->isHighlighted());

        item->setSelected (true);
        item->setHighlighted (true);
        EXPECT_TRUE (item->isSelected());
        EXPECT_TRUE (item->isHighlighted());
        item->setHighlighted (false);
        EXPECT_TRUE (item->isSelected());
        EXPECT_FALSE (item->isHighlighted());

        // The weak reference is taken while the item is alive, so it must point at the same
        // object.
        juce::WeakReference<Selectable> weak (item.get());
        EXPECT_EQ (weak.get(), item.get());
        // Destroying the item must null the weak reference, so a holder can detect a dead
        // Selectable instead of dangling.
        item.reset();
        EXPECT_EQ (weak.get(), nullptr);
    }

    TEST (IsPopupMenuClick, RightButtonOrControlOnEveryPlatform)
    {
        using M = juce::ModifierKeys;
        struct Case { int flags; bool expected; };
        const Case cases[] = {
            { M::leftButtonModifier, false },
            { M::leftButtonModifier | M::shiftModifier | M::altModifier, false },
            { M::leftButtonModifier | M::commandModifier, M::commandModifier == M::ctrlModifier },
            { M::middleButtonModifier, false },
            { M::rightButtonModifier, true },
            { M::leftButtonModifier | M::ctrlModifier, true },
            { M::ctrlModifier, true },
            { M::noModifiers, false },
        };

        for (const auto& c : cases)
            EXPECT_EQ (isPopupMenuClick (M (c.flags)), c.expected) << c.flags;
    }

    TEST (WidgetState, DisabledAncestorsDisable)
    {
        juce::Component parent, child;
        parent.addAndMakeVisible (child);
        EXPECT_EQ (getWidgetState (child), WidgetState::Normal);
        // Only the parent is disabled; the child reports Disabled because enablement is inherited
        // from ancestors.
        parent.setEnabled (false);
        EXPECT_EQ (getWidgetState (child), WidgetState::Disabled);
    }
}
