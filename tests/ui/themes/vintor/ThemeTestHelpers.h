#pragma once

#include "ui/ColourKind.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"
#include "ui/theme_system/DefaultThemeSingleton.h"
#include "ui/theme_system/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::test
{
    /** Installs a theme as the process-wide default for one test and puts the previous one back. */
    class ScopedDefaultTheme
    {
    public:
        explicit ScopedDefaultTheme (ui::theme_system::Theme::Ptr theme)
            : singleton (*ui::theme_system::DefaultThemeSingleton::getInstance()),
              previous (singleton.theme)
        {
            singleton.theme = std::move (theme);
        }

        ~ScopedDefaultTheme() { singleton.theme = previous; }

    private:
        ui::theme_system::DefaultThemeSingleton& singleton;
        ui::theme_system::Theme::Ptr previous;
    };

    /** Opaque colours that tell the colour kinds apart in snapshots. */
    namespace test_colours
    {
        inline const juce::Colour red { 0xffff0000 };
        inline const juce::Colour green { 0xff00ff00 };
        inline const juce::Colour blue { 0xff0000ff };
        inline const juce::Colour yellow { 0xffffff00 };
        inline const juce::Colour cyan { 0xff00ffff };
        inline const juce::Colour magenta { 0xffff00ff };
        inline const juce::Colour white { 0xffffffff };
        inline const juce::Colour black { 0xff000000 };
    }

    /** A parentless theme with one opaque test colour per palette kind and a plain typeface for
        every typeface kind, so that a test decides every value a painter looks up. */
    inline ui::theme_system::Theme::Ptr makeColourTestTheme()
    {
        using namespace test_colours;
        using ui::ColourKind;

        ui::theme_system::Theme::Ptr theme = new ui::theme_system::Theme ("test");
        theme->setScheme<ColourKind, juce::Colour> ({
            { ColourKind::Transparent, juce::Colour (0x00000000) },
            { ColourKind::Red, red },
            { ColourKind::Green, green },
            { ColourKind::Blue, blue },
            { ColourKind::Yellow, yellow },
            { ColourKind::Cyan, cyan },
            { ColourKind::Magenta, magenta },
            { ColourKind::White, white },
            { ColourKind::Foreground, black },
        });

        std::vector<std::pair<ui::TypefaceKind, ui::Typeface>> typefaces;
        for (int k = 0; k < 10; ++k)
            typefaces.push_back ({ (ui::TypefaceKind) k, ui::Typeface { juce::Font (14.0f), ui::TextCase::Upper } });

        theme->setScheme<ui::TypefaceKind, ui::Typeface> (typefaces.data(), typefaces.size());
        return theme;
    }

    /** How far apart two colours are, channel by channel (alpha included). */
    inline int colourDistance (juce::Colour a, juce::Colour b)
    {
        return std::abs ((int) a.getAlpha() - (int) b.getAlpha()) + std::abs ((int) a.getRed() - (int) b.getRed())
             + std::abs ((int) a.getGreen() - (int) b.getGreen()) + std::abs ((int) a.getBlue() - (int) b.getBlue());
    }

    /** The smallest colourDistance between `colour` and a pixel of `image` inside `area`: small
        when something of that colour is drawn there, anti-aliasing notwithstanding. */
    inline int closestDistance (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = { 0, 0, 10000, 10000 })
    {
        auto closest = 10000;
        area = area.getIntersection (image.getBounds());
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                closest = std::min (closest, colourDistance (image.getPixelAt (x, y), colour));
        return closest;
    }
}
