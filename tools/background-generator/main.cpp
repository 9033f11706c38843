// Draws the editor's background, a dark brushed-metal panel with the editor's sections lightly
// recessed, at twice the editor's size so that it stays sharp at 200 % zoom:
//   vintor-background-generator resources/background.png
// The drawing is seeded, so the same program always writes the same image.

#include <juce_graphics/juce_graphics.h>
#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
    // The editor's content is 1049 x 720; the image is drawn at twice that.
    constexpr float scale = 2.0f;
    constexpr int imageWidth = 2098;
    constexpr int imageHeight = 1440;

    // Sections of the editor at zoom 1: the top bar, the sequencer screen and the synth panels,
    // between side rails of 38 pixels.
    const juce::Rectangle<float> topBar { 0.0f, 0.0f, 1049.0f, 28.0f };
    const juce::Rectangle<float> screen { 38.0f, 73.0f, 973.0f, 223.0f };
    const juce::Rectangle<float> synthPanel { 38.0f, 296.0f, 973.0f, 420.0f };
    constexpr float railWidth = 38.0f;

    const juce::Colour panelTop (0xff2c2e33);
    const juce::Colour panelBottom (0xff1a1b1f);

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

    void drawRails (juce::Graphics& g, juce::Random& random)
    {
        const auto rail = railWidth * scale;
        const auto top = topBar.getBottom() * scale;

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

    void drawTopBar (juce::Graphics& g)
    {
        const auto area = scaled (topBar);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff1b1c1f), 0.0f, area.getY(),
                                                 juce::Colour (0xff121315), 0.0f, area.getBottom(), false));
        g.fillRect (area);
        g.setColour (juce::Colours::white.withAlpha (0.06f));
        g.fillRect (area.withTop (area.getBottom() - 2.0f));
    }

    /** Faint separations of the synth panel's rows: pads and voices above, mixer strips below. */
    void drawSynthPanel (juce::Graphics& g)
    {
        const auto area = scaled (synthPanel).reduced (6.0f);
        drawRecess (g, area, 10.0f, 0.6f);

        for (const auto fraction : { 0.36f, 0.72f })
        {
            const auto y = area.getY() + area.getHeight() * fraction;
            drawEngravedLine (g, { area.getX() + 24.0f, y }, { area.getRight() - 24.0f, y });
        }
    }

    void drawVignette (juce::Graphics& g)
    {
        const auto centre = juce::Point<float> ((float) imageWidth * 0.5f, (float) imageHeight * 0.45f);
        g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, centre.x, centre.y,
                                                 juce::Colours::black.withAlpha (0.35f), 0.0f, 0.0f, true));
        g.fillAll();
    }

    juce::Image drawBackground()
    {
        juce::Image image (juce::Image::RGB, imageWidth, imageHeight, true);
        juce::Graphics g (image);
        juce::Random random (0x56696e74); // fixed seed: the same image every time

        drawBase (g);
        drawBrushing (g, random);
        drawRails (g, random);
        drawTopBar (g);
        drawRecess (g, scaled (screen).expanded (4.0f), 12.0f, 1.0f);
        drawSynthPanel (g);
        drawVignette (g);
        return image;
    }
}

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: vintor-background-generator OUTPUT.png" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceLibrary;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));
    file.deleteFile();

    juce::FileOutputStream stream (file);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (drawBackground(), stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        return 2;
    }

    return 0;
}
