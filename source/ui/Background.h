#pragma once

#include "BackgroundKind.h"
#include "ThemedColour.h"
#include "theme_system/ThemeHoldingComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** A themed backdrop behind all other children of its owner: always the owner's full size,
        transparent to the mouse, painting a (rounded) rectangle with an optional outline, or a
        picture, as its theme's spec for its kind says. The creator keeps it as a member. */
    class Background : public theme_system::ThemeHoldingComponent
    {
    public:
        struct BackgroundSpec
        {
            ThemedColour fill;              ///< not used by BackgroundKind::Image
            ThemedColour outline;
            float cornerSize = 0.0f;        ///< about 0 gives a plain rectangle
            float outlineThickness = 0.0f;  ///< at or below 0 no outline; its integer part insets the shape
        };

        Background (BackgroundKind kind, juce::Component* owner);
        ~Background() override;

        BackgroundKind getKind() const noexcept { return kind; }

        /** The picture drawn by BackgroundKind::Image, stretched over the shape's bounds. */
        juce::Image image;

        void paint (juce::Graphics&) override;
        void resized() override;

        /** Follows the owner's size (and keeps itself at the origin of its parent). */
        void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;

        const juce::Path& getShape() const noexcept { return shape; }

    private:
        const BackgroundKind kind;
        juce::WeakReference<juce::Component> owner;
        juce::Path shape;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Background)
    };
}
