/*
 * Interface for legacy button styles that paint a button as a background layer and a foreground
 * layer, plus an overridable selected test.
 */
#pragma once

#include "ui/Button.h"
#include "ui/theme_system/StyleBase.h"

namespace orbo::ui::themes::legacy::styles
{
    /** A button style drawn in two layers. */
    class ButtonStyle : public theme_system::StyleBase<Button>
    {
    public:
        virtual void paintBackground (juce::Graphics&, Button&) = 0;
        virtual void paintForeground (juce::Graphics&, Button&) = 0;
        virtual bool isSelected (Button&) = 0;
    };
}
