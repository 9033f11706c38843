/*
 * Draws a themed backdrop that sits first among its owner's children and follows the owner's size
 * through a component listener. resized rebuilds the shape from the theme's spec for the kind.
 * paint strokes the outline along that shape, then fills the shape or stretches the image over its
 * bounds, so paint depends on resized having built the shape.
 */
#include "Background.h"

#include <cmath>
#include <limits>

namespace orbo::ui
{
    Background::Background (BackgroundKind backgroundKind, juce::Component* ownerComponent)
        : kind (backgroundKind), owner (ownerComponent)
    {
        if (ownerComponent != nullptr)
        {
            // The listener registration keeps the size in step with the owner. The destructor
            // removes it only if the owner still exists.
            ownerComponent->addComponentListener (this);
            setVisible (true);
            // Index 0 places it behind every other child of the owner.
            ownerComponent->addChildComponent (this, 0);
        }

        setInterceptsMouseClicks (false, false);
    }

    Background::~Background()
    {
        if (auto* o = owner.get())
            o->removeComponentListener (this);
    }

    void Background::componentMovedOrResized (juce::Component& followed, bool, bool)
    {
        setBounds (0, 0, followed.getWidth(), followed.getHeight());
    }

    void Background::resized()
    {
        const auto spec = getSpec<BackgroundKind, BackgroundSpec> (kind);

        // The thickness is truncated to an integer inset. Example: a thickness of 2.7 on a 100×40
        // component gives a 96×36 shape at (2, 2). A non-finite thickness gives no inset.
        const auto inset = std::isfinite (spec.outlineThickness) ? (int) spec.outlineThickness : 0;
        const auto w = juce::jmax (getWidth() - 2 * inset, 0);
        const auto h = juce::jmax (getHeight() - 2 * inset, 0);

        shape.clear();
        // A corner size within the smallest normal float of zero, or a non-finite one, gives a
        // plain rectangle.
        if (std::abs (spec.cornerSize) <= std::numeric_limits<float>::min() || ! std::isfinite (spec.cornerSize))
            shape.addRectangle ((float) inset, (float) inset, (float) w, (float) h);
        else
            shape.addRoundedRectangle ((float) inset, (float) inset, (float) w, (float) h, spec.cornerSize);
    }

    void Background::paint (juce::Graphics& g)
    {
        const auto spec = getSpec<BackgroundKind, BackgroundSpec> (kind);

        // The stroke is centred on the shape's edge and drawn first, so an opaque fill covers its
        // inner half.
        if (spec.outlineThickness > 0.0f && std::isfinite (spec.outlineThickness))
        {
            g.setColour (spec.outline.resolve (*this));
            g.strokePath (shape, juce::PathStrokeType (spec.outlineThickness));
        }

        g.setColour (spec.fill.resolve (*this));

        if (kind == BackgroundKind::Image)
        {
            const auto box = shape.getBounds();
            // An empty image is skipped, which avoids dividing by a zero size. Otherwise the scale
            // maps the image's size onto the shape's box.
            if (image.isValid() && image.getWidth() > 0 && image.getHeight() > 0)
                g.drawImageTransformed (image, juce::AffineTransform::scale (box.getWidth() / (float) image.getWidth(),
                                                                             box.getHeight() / (float) image.getHeight())
                                                   .translated (box.getX(), box.getY()));
        }
        else
        {
            g.fillPath (shape);
        }
    }
}
