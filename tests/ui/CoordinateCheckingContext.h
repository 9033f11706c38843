/*
 * A checking graphics context for tests, with a helper that paints a component through it. State
 * calls (origin, transforms, clips, fills, opacity, fonts and layers) are checked, then forwarded
 * to a software renderer over an image, so clipping and state behave as in real rendering. Drawing
 * calls are checked but never forwarded. Every check widens the call's numbers to doubles and adds
 * at most one line to problems per call. coordinateProblemsPainting paints a component through the
 * context and returns the lines it gathered.
 */
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>

namespace orbo::test
{
    /** A graphics context that notes every coordinate, size, transform, opacity or font height it
        is handed that is not finite or lies beyond `limit` in size: the trace of a value that was
        not made fit to draw before it became a coordinate (a NaN turned into an integer becomes a
        huge one). It keeps the clip and the transforms as the software renderer does over an image
        (what is clipped away is not painted), but fills and draws nothing, which makes it fast;
        `problems` says what was wrong, one line per call. */
    class CoordinateCheckingContext : public juce::LowLevelGraphicsContext
    {
    public:
        /* The image only sets the renderer's size and clip. limit defaults to 1e6: a magnitude of
           exactly 1e6 passes, while anything larger, or non-finite, is reported. */
        explicit CoordinateCheckingContext (const juce::Image& image, double limitToUse = 1.0e6)
            : renderer (image), limit (limitToUse)
        {
        }

        /* Public so that callers can read it after painting; it only grows, one entry per
           offending call rather than one per number. */
        juce::StringArray problems;

        bool isVectorDevice() const override { return renderer.isVectorDevice(); }

        void setOrigin (juce::Point<int> origin) override
        {
            check ("setOrigin", { (double) origin.x, (double) origin.y });
            renderer.setOrigin (origin);
        }

        void addTransform (const juce::AffineTransform& transform) override
        {
            check ("addTransform", transform);
            renderer.addTransform (transform);
        }

        float getPhysicalPixelScaleFactor() override { return renderer.getPhysicalPixelScaleFactor(); }

        bool clipToRectangle (const juce::Rectangle<int>& area) override
        {
            check ("clipToRectangle", area);
            return renderer.clipToRectangle (area);
        }

        bool clipToRectangleList (const juce::RectangleList<int>& areas) override
        {
            /* Each rectangle is checked alone, so one bad rectangle in a list adds one line. */
            for (const auto& area : areas)
                check ("clipToRectangleList", area);

            return renderer.clipToRectangleList (areas);
        }

        void excludeClipRectangle (const juce::Rectangle<int>& area) override
        {
            check ("excludeClipRectangle", area);
            renderer.excludeClipRectangle (area);
        }

        void clipToPath (const juce::Path& path, const juce::AffineTransform& transform) override
        {
            /* The path is checked element by element, then its transform, so a bad path and a bad
               transform can each add a line. */
            check ("clipToPath", path);
            check ("clipToPath", transform);
            renderer.clipToPath (path, transform);
        }

        void clipToImageAlpha (const juce::Image& image, const juce::AffineTransform& transform) override
        {
            /* Only the transform is checked; the mask image has no coordinates of its own to
               check. */
            check ("clipToImageAlpha", transform);
            renderer.clipToImageAlpha (image, transform);
        }

        bool clipRegionIntersects (const juce::Rectangle<int>& area) override
        {
            check ("clipRegionIntersects", area);
            return renderer.clipRegionIntersects (area);
        }

        juce::Rectangle<int> getClipBounds() const override { return renderer.getClipBounds(); }
        bool isClipEmpty() const override { return renderer.isClipEmpty(); }
        void saveState() override { renderer.saveState(); }
        void restoreState() override { renderer.restoreState(); }

        void beginTransparencyLayer (float opacity) override
        {
            check ("beginTransparencyLayer", { (double) opacity });
            renderer.beginTransparencyLayer (opacity);
        }

        void endTransparencyLayer() override { renderer.endTransparencyLayer(); }

        void setFill (const juce::FillType& fill) override
        {
            /* Gradient end points exist only for gradients. The fill transform is checked for
               every fill, solid colours included. */
            if (fill.isGradient())
                check ("setFill", { (double) fill.gradient->point1.x, (double) fill.gradient->point1.y,
                                    (double) fill.gradient->point2.x, (double) fill.gradient->point2.y });

            check ("setFill", fill.transform);
            renderer.setFill (fill);
        }

        void setOpacity (float opacity) override
        {
            check ("setOpacity", { (double) opacity });
            renderer.setOpacity (opacity);
        }

        void setInterpolationQuality (juce::Graphics::ResamplingQuality quality) override { renderer.setInterpolationQuality (quality); }

        /* There is nothing to draw here and no number to check. */
        void fillAll() override {}

        /* The replace flag carries no coordinate, so it is ignored. */
        void fillRect (const juce::Rectangle<int>& area, bool) override
        {
            check ("fillRect", area);
        }

        void fillRect (const juce::Rectangle<float>& area) override
        {
            check ("fillRect", area);
        }

        void fillRectList (const juce::RectangleList<float>& areas) override
        {
            for (const auto& area : areas)
                check ("fillRectList", area);
        }

        void fillPath (const juce::Path& path, const juce::AffineTransform& transform) override
        {
            check ("fillPath", path);
            check ("fillPath", transform);
        }

        /* Only the placement transform is checked; the image itself is never drawn. */
        void drawImage (const juce::Image&, const juce::AffineTransform& transform) override
        {
            check ("drawImage", transform);
        }

        void drawLine (const juce::Line<float>& line) override
        {
            check ("drawLine", { (double) line.getStartX(), (double) line.getStartY(), (double) line.getEndX(), (double) line.getEndY() });
        }

        void setFont (const juce::Font& font) override
        {
            /* Both the height and the horizontal scale are checked, as a non-finite scale would
               distort glyphs just as a bad height would. */
            check ("setFont", { (double) font.getHeight(), (double) font.getHorizontalScale() });
            renderer.setFont (font);
        }

        const juce::Font& getFont() override { return renderer.getFont(); }

        /* Each glyph carries its own transform, so a single bad glyph position is caught even when
           the text area looked sound. */
        void drawGlyph (int, const juce::AffineTransform& transform) override
        {
            check ("drawGlyph", transform);
        }

        /** Declined, so that the text comes as glyphs, each with its transform. */
        bool drawTextLayout (const juce::AttributedString&, const juce::Rectangle<float>& area) override
        {
            /* The area is checked before declining, so a bad layout box is reported as well as any
               bad glyphs that follow. */
            check ("drawTextLayout", area);
            return false;
        }

    private:
        void check (const char* call, std::initializer_list<double> numbers)
        {
            for (const auto number : numbers)
            {
                /* std::abs catches large negative values as well, so -2e6 fails just as 2e6 does. */
                if (! std::isfinite (number) || std::abs (number) > limit)
                {
                    /* The line holds the call name followed by all of the call's numbers, not just
                       the bad one, which gives the context. */
                    juce::String line (call);
                    for (const auto n : numbers)
                        line << " " << n;

                    problems.add (line);
                    /* Returning at the first bad number keeps each call to one line. */
                    return;
                }
            }
        }

        template <typename T>
        void check (const char* call, const juce::Rectangle<T>& area)
        {
            /* A rectangle is judged by its position and its size, so an enormous width is caught
               even at a sane origin. */
            check (call, { (double) area.getX(), (double) area.getY(), (double) area.getWidth(), (double) area.getHeight() });
        }

        void check (const char* call, const juce::AffineTransform& t)
        {
            /* All six matrix entries are checked, scale and shear as well as translation. */
            check (call, { (double) t.mat00, (double) t.mat01, (double) t.mat02, (double) t.mat10, (double) t.mat11, (double) t.mat12 });
        }

        void check (const char* call, const juce::Path& path)
        {
            /* Every path element is checked with all six of the iterator's coordinate fields. */
            for (juce::Path::Iterator it (path); it.next();)
                check (call, { (double) it.x1, (double) it.y1, (double) it.x2, (double) it.y2, (double) it.x3, (double) it.y3 });
        }

        /* Keeps the clip and transform state that the forwarded calls build up. */
        juce::LowLevelGraphicsSoftwareRenderer renderer;
        const double limit;
    };

    /** What painting `component` (children included) through a checking context reported. */
    inline juce::StringArray coordinateProblemsPainting (juce::Component& component)
    {
        /* jmax keeps a component of zero width or height painting into at least a 1 x 1 image. */
        juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
        CoordinateCheckingContext context (image);
        {
            juce::Graphics g (context);
            /* Passing true ignores the component's own alpha level. */
            component.paintEntireComponent (g, true);
        }
        return context.problems;
    }
}
