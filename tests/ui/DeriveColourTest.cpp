/*
 * Checks three small parts of the UI layer with table-driven cases. deriveColour shades a base
 * colour for a widget state against a reference colour. ThemedColour looks up a colour kind in the
 * theme held by a component and applies its own alpha. Typeface applies its text case both when
 * text is shown and when it is measured. Each row holds its inputs and the exact expected ARGB
 * value or string, and a failing row prints its inputs.
 */
#include "ui/DeriveColour.h"
#include "ui/ThemedColour.h"
#include "ui/Typeface.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    TEST (DeriveColour, StatesOnThemeColours)
    {
        const juce::Colour cyan (0xff2aa198), subtle (0x1a363636), white (0xffffffff), black (0xff000000);

        struct Case { juce::Colour base, reference; WidgetState state; juce::uint32 expected; };
        // The rows go by state. Disabled scales the alpha by 0.4. Pressed and Hovered overlay the
        // reference as a tint of alpha 153 or 76, which drops to 76 or 38 when the base is the
        // brighter colour. An opaque base equal to its reference comes back unchanged in every
        // state.
        const Case cases[] = {
            { cyan, cyan, WidgetState::Disabled, 0x662aa198 },          // 255 x 0.4 = 102
            { juce::Colour (0x002aa198), cyan, WidgetState::Disabled, 0x00ffffff },
            { juce::Colour (0x0b2aa198), cyan, WidgetState::Disabled, 0x042aa198 }, // 4.4 rounds down
            { cyan, cyan, WidgetState::Pressed, 0xff2aa198 },           // opaque base = reference: unchanged
            { cyan, cyan, WidgetState::Hovered, 0xff2aa198 },
            { cyan, cyan, WidgetState::Normal, 0xff2aa198 },
            // Translucent fills become denser: tint 76 over alpha 26 gives 95; tint 153 gives 164.
            { subtle, subtle, WidgetState::Hovered, 0x5f363636 },
            { subtle, subtle, WidgetState::Pressed, 0xa4363636 },
            // White over black: black is not brighter, full tint alpha (153 pressed, 76 hovered).
            { black, white, WidgetState::Pressed, 0xff999999 },
            { black, white, WidgetState::Hovered, 0xff4c4c4c },
            // Black over white: the brighter base gets the smaller tint (76 pressed, 38 hovered).
            { white, black, WidgetState::Pressed, 0xffb2b2b2 },
            { white, black, WidgetState::Hovered, 0xffd8d8d8 },
            // A transparent base gives the tint itself.
            { juce::Colour (0x00123456), white, WidgetState::Hovered, 0x4cffffff },
        };

        // The failure message streams the state as its integer value.
        for (const auto& c : cases)
            EXPECT_EQ (deriveColour (c.base, c.reference, c.state).getARGB(), c.expected)
                << c.base.toString() << " over " << c.reference.toString() << " state " << (int) c.state;

        // Equal brightness counts as not brighter.
        const juce::Colour grey (0xff808080);
        // The same grey sits on both sides, so the pressed tint keeps the full 153, the alpha used
        // for the black base above.
        EXPECT_EQ (deriveColour (grey, grey.withAlpha (0.5f), WidgetState::Pressed),
                   grey.overlaidWith (grey.withAlpha ((juce::uint8) 153)));
    }

    TEST (ThemedColour, ResolvesTheKindWithItsAlpha)
    {
        theme_system::ThemeHoldingComponent component;
        theme_system::Theme::Ptr theme = new theme_system::Theme();
        // Accent is stored with alpha 0x80. The rows show that ThemedColour's alpha replaces that
        // alpha rather than multiplying it, since 1.0 gives 0xff.
        theme->setScheme<ColourKind, juce::Colour> ({ { ColourKind::Transparent, juce::Colour (0xff000000) },
                                                      { ColourKind::Accent, juce::Colour (0x80112233) } });
        component.setTheme (theme);

        struct Case { ThemedColour colour; juce::uint32 expected; };
        // Alpha is clamped to 0..1, and NaN gives 0. A default-constructed ThemedColour expects
        // the colour set above for Transparent. 0.25 of 255 is 63.75, which becomes 0x40, that is
        // 64.
        const Case cases[] = {
            { {}, 0xff000000 },
            { { ColourKind::Accent, 1.0f }, 0xff112233 },
            { { ColourKind::Accent, 2.0f }, 0xff112233 },
            { { ColourKind::Accent, 0.0f }, 0x00112233 },
            { { ColourKind::Accent, -1.0f }, 0x00112233 },
            { { ColourKind::Accent, 0.5f }, 0x80112233 },   // 127.5 rounds to even
            { { ColourKind::Accent, 0.25f }, 0x40112233 },  // 63.75
            { { ColourKind::Accent, std::numeric_limits<float>::quiet_NaN() }, 0x00112233 },
        };

        for (const auto& c : cases)
            EXPECT_EQ (c.colour.resolve (component).getARGB(), c.expected) << c.colour.alpha;
    }

    TEST (Typeface, CaseIsAppliedBeforeDrawingAndMeasuring)
    {
        Typeface typeface;
        EXPECT_EQ (typeface.font.getHeight(), 14.0f);
        EXPECT_EQ (typeface.textCase, TextCase::AsIs);

        const juce::String mixed ("abC");
        struct Case { TextCase textCase; const char* shown; };
        for (auto c : { Case { TextCase::AsIs, "abC" }, Case { TextCase::Upper, "ABC" }, Case { TextCase::Lower, "abc" } })
        {
            typeface.textCase = c.textCase;
            EXPECT_EQ (typeface.applyTextCase (mixed), c.shown);
            // Width is measured on the text after its case is applied, so in each mode it matches
            // the font's width of the shown string.
            EXPECT_FLOAT_EQ (typeface.getTextWidth (mixed), typeface.font.getStringWidthFloat (c.shown));
        }

        typeface.textCase = TextCase::Upper;
        // With Upper, "abc" is measured as "ABC", which this font draws wider, so the raw width
        // would come out too small.
        EXPECT_GT (typeface.getTextWidth ("abc"), typeface.font.getStringWidthFloat ("abc"));
    }
}
