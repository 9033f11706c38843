#pragma once

#include <juce_graphics/juce_graphics.h>

namespace orbo::ui
{
    /** The size a component wants, asked for by its parent when it lays out its children; nothing
        notifies changes. */
    class DesiredSize
    {
    public:
        virtual ~DesiredSize() = default;

        /** The preferred size at the origin, in component units before any scaling. */
        virtual juce::Rectangle<float> getDesiredSize() = 0;
    };
}
