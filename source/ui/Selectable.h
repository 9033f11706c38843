#pragma once

#include <juce_core/juce_core.h>

namespace orbo::ui
{
    /** Two flags of an item that selection trackers drive across groups of buttons: selected and
        highlighted (shown as the hover or keyboard highlight). Weak-referenceable. */
    class Selectable
    {
    public:
        virtual ~Selectable() { masterReference.clear(); }

        virtual bool isSelected() const { return selected; }
        virtual void setSelected (bool shouldBeSelected) { selected = shouldBeSelected; }

        virtual bool isHighlighted() const { return highlighted; }
        virtual void setHighlighted (bool shouldBeHighlighted) { highlighted = shouldBeHighlighted; }

    private:
        bool selected = false;
        bool highlighted = false;

        JUCE_DECLARE_WEAK_REFERENCEABLE (Selectable)
    };
}
