#include "BackgroundLayout.h"

namespace orbo::vintor::background
{
namespace
{
    // The editor's content is 1049 x 720; the image is drawn at twice that.
    constexpr float scale = 2.0f;
    constexpr int imageWidth = 2098;
    constexpr int imageHeight = 1440;

    // A light, warm aluminium panel: the hardware theme letters its captions in dark slate.
    const juce::Colour panelTop (0xffe6dfcf);
    const juce::Colour panelBottom (0xffcfc7b5);

    constexpr float railWidth = 38.0f;

    juce::Rectangle<float> scaled (juce::Rectangle<float> area) { return area * scale; }

    void drawBase (juce::Graphics& g)
    {
        g.setGradientFill (juce::ColourGradient (panelTop, 0.0f, 0.0f, panelBottom, 0.0f, (float) imageHeight, false));
        g.fillAll();
    }

    /** Brushed metal: every row gets a faint shade of its own, and streaks of random length run
        along the rows, as a brush leaves them. */
    void drawBrushing (juce::Graphics& g, juce::Random& random)
    {
        for (int y = 0; y < imageHeight; ++y)
        {
            const auto rowShade = random.nextFloat() * 2.0f - 1.0f;
            g.setColour (rowShade > 0 ? juce::Colours::white.withAlpha (0.018f * rowShade)
                                      : juce::Colours::black.withAlpha (-0.03f * rowShade));
            g.fillRect (0, y, imageWidth, 1);

            for (int streak = random.nextInt (4); --streak >= 0;)
            {
                const auto length = 80 + random.nextInt (700);
                const auto x = random.nextInt (imageWidth + length) - length;
                const auto light = random.nextBool();
                g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (0.012f + 0.025f * random.nextFloat()));
                g.fillRect (x, y, length, 1);
            }
        }
    }

    /** An area pressed slightly into the panel: darker inside, shadowed at its top edge and lit at
        its bottom edge. */
    void drawRecess (juce::Graphics& g, juce::Rectangle<float> area, float cornerRadius, float depth)
    {
        g.setColour (juce::Colours::black.withAlpha (0.16f * depth));
        g.fillRoundedRectangle (area, cornerRadius);

        g.setColour (juce::Colours::black.withAlpha (0.45f * depth));
        g.drawRoundedRectangle (area.translated (0.0f, -1.0f), cornerRadius, 2.0f);

        g.setColour (juce::Colours::white.withAlpha (0.07f * depth));
        g.drawRoundedRectangle (area.translated (0.0f, 1.5f), cornerRadius, 1.5f);
    }

    /** A fine line cut into the panel, with its lit lower lip. */
    void drawEngravedLine (juce::Graphics& g, juce::Point<float> start, juce::Point<float> end)
    {
        g.setColour (juce::Colours::black.withAlpha (0.4f));
        g.drawLine ({ start, end }, 1.5f);
        g.setColour (juce::Colours::white.withAlpha (0.05f));
        g.drawLine ({ start.translated (0.0f, 1.5f), end.translated (0.0f, 1.5f) }, 1.0f);
    }

    void drawScrew (juce::Graphics& g, juce::Point<float> centre, float angle)
    {
        constexpr float radius = 9.0f;
        const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillEllipse (head.expanded (1.5f).translated (0.0f, 1.0f));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff5a5d62), head.getX(), head.getY(),
                                                 juce::Colour (0xff2a2c30), head.getRight(), head.getBottom(), false));
        g.fillEllipse (head);

        const auto slot = juce::Line<float> (centre.translated (-radius * 0.7f, 0.0f), centre.translated (radius * 0.7f, 0.0f));
        juce::Path slotPath;
        slotPath.addLineSegment (slot, 2.5f);
        slotPath.applyTransform (juce::AffineTransform::rotation (angle, centre.x, centre.y));
        g.setColour (juce::Colour (0xff151618));
        g.fillPath (slotPath);
    }

    void drawRails (juce::Graphics& g, juce::Random& random, const BackgroundLayout& layout)
    {
        const auto rail = railWidth * scale;
        const auto top = layout.topBar.getBottom() * scale;

        for (const auto x : { 0.0f, (float) imageWidth - rail })
        {
            g.setColour (juce::Colours::black.withAlpha (0.12f));
            g.fillRect (x, top, rail, (float) imageHeight - top);

            const auto edgeX = x == 0.0f ? rail : x;
            drawEngravedLine (g, { edgeX, top }, { edgeX, (float) imageHeight });

            for (const auto y : { top + 40.0f, (float) imageHeight - 40.0f })
                drawScrew (g, { x + rail * 0.5f, y }, random.nextFloat() * juce::MathConstants<float>::pi);
        }
    }

    void drawTopBar (juce::Graphics& g, const BackgroundLayout& layout)
    {
        const auto area = scaled (layout.topBar);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1c1f), 0.0f, area.getY(),
                                                 juce::Colour (0xff121315), 0.0f, area.getBottom(), false));
        g.fillRect (area);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (area.withTop (area.getBottom() - 2.0f));
    }

    /** The synth panel's area, pressed slightly into the front plate. */
    void drawSynthPanel (juce::Graphics& g, const BackgroundLayout& layout)
    {
        drawRecess (g, scaled (layout.synthPanel).reduced (6.0f), 10.0f, 0.6f);
    }

    void drawVignette (juce::Graphics& g)
    {
        const auto centre = juce::Point<float> ((float) imageWidth * 0.5f, (float) imageHeight * 0.45f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, centre.x, centre.y,
                                                 juce::Colours::black.withAlpha (0.18f), 0.0f, 0.0f, true));
        g.fillAll();
    }

    /** The LCD glass: one flat colour, so the screen's widgets draw on exactly the LCD's own
        background colour. */
    void drawLcd (juce::Graphics& g, const BackgroundLayout& layout)
    {
        const auto area = scaled (layout.screen);
        drawRecess (g, area.expanded (4.0f), 12.0f, 1.0f);
        g.setColour (lcdColour);
        g.fillRoundedRectangle (area, 6.0f);
    }

    /** A knob body: a soft shadow, a machined rim and a flat top; the dial draws its value and
        pointer over it. */
    void drawKnob (juce::Graphics& g, const Knob& knob)
    {
        const auto centre = knob.centre * scale;
        const auto radius = knob.diameter * scale * 0.5f;
        const auto body = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

        g.setColour (juce::Colours::black.withAlpha (0.45f));
        g.fillEllipse (body.expanded (3.0f).translated (0.0f, 3.0f));

        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff6a6e74), body.getX(), body.getY(),
                                                 juce::Colour (0xff17181b), body.getRight(), body.getBottom(), false));
        g.fillEllipse (body);

        g.setColour (knobTopColour);
        g.fillEllipse (body.reduced (radius * 0.18f));
    }

    /** A rubber pad face, lit by the pad's own colour while its voice sounds. */
    void drawPad (juce::Graphics& g, juce::Rectangle<float> pad)
    {
        const auto area = scaled (pad);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (area.expanded (3.0f).translated (0.0f, 3.0f), 6.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff4a4d52), area.getX(), area.getY(),
                                                 juce::Colour (0xff303236), area.getX(), area.getBottom(), false));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colours::white.withAlpha (0.08f));
        g.drawRoundedRectangle (area.reduced (1.0f), 4.0f, 2.0f);
    }

    /** A name printed on the panel. Dark letters on the light plate get a lit lower lip, as if
        engraved; light letters on a pad face are printed flat. The letters themselves are the
        plain palette colour. */
    void drawLettering (juce::Graphics& g, const Lettering& lettering)
    {
        const auto letters = letteringPath (lettering, scale);

        if (lettering.colour.getPerceivedBrightness() < 0.5f)
        {
            g.setColour (juce::Colours::white.withAlpha (0.45f));
            g.fillPath (letters, juce::AffineTransform::translation (0.0f, 1.5f));
        }

        g.setColour (lettering.colour);
        g.fillPath (letters);
    }

    /** A switch body with a dark lens where the switch's light shows. */
    void drawSwitch (juce::Graphics& g, juce::Rectangle<float> switchArea)
    {
        const auto area = scaled (switchArea);
        g.setColour (juce::Colours::black.withAlpha (0.5f));
        g.fillRoundedRectangle (area.expanded (2.0f).translated (0.0f, 2.0f), 4.0f);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff55585e), area.getX(), area.getY(),
                                                 juce::Colour (0xff2c2e32), area.getX(), area.getBottom(), false));
        g.fillRoundedRectangle (area, 4.0f);
        g.setColour (juce::Colour (0xff3a0d0d));
        g.fillEllipse (juce::Rectangle<float> (11.0f, 6.0f, 8.0f, 8.0f).translated (switchArea.getX(), switchArea.getY()) * scale);
    }
}

juce::Image drawBackground (const BackgroundLayout& layout)
{
    juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true);
    juce::Graphics g (image);
    juce::Random random (0x56696e74); // fixed seed: the same image every time

    drawBase (g);
    drawBrushing (g, random);
    drawRails (g, random, layout);
    drawTopBar (g, layout);
    drawSynthPanel (g, layout);
    drawVignette (g);

    drawLcd (g, layout);
    for (const auto& pad : layout.pads)
        drawPad (g, pad);
    for (const auto& switchArea : layout.switches)
        drawSwitch (g, switchArea);
    for (const auto& knob : layout.knobs)
        drawKnob (g, knob);
    for (const auto& lettering : collectLettering (layout))
        drawLettering (g, lettering);

    return image;
}
}
