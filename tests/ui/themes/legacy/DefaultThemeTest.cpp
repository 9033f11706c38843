/*
 * Pins down the content of the legacy DefaultTheme. This covers each icon's path bounds, drawing
 * mode and placement, and which points of the solid icons are covered. It also covers the theme's
 * name, palette, sizes and typefaces, and which widget kinds receive a style or spec. findSpec
 * yields a pointer to a stored entry or nullptr, and getSpec yields the value itself. Each table
 * failure streams the kind's integer value to identify the entry.
 */
#include "ui/BackgroundKind.h"
#include "ui/Background.h"
#include "ui/Button.h"
#include "ui/ColourKind.h"
#include "ui/ComboBox.h"
#include "ui/Dial.h"
#include "ui/DialWithLabel.h"
#include "ui/Fader.h"
#include "ui/IconKind.h"
#include "ui/IconPainter.h"
#include "ui/SizeKind.h"
#include "ui/Slider.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/themes/legacy/LegacyIcons.h"

#include <gtest/gtest.h>

namespace orbo::ui::themes::legacy
{
    namespace
    {
        using IconPtr = std::shared_ptr<IconPainter>;

        // Returns nullptr both when the kind has no entry and when its entry holds an empty
        // shared_ptr; the check on Swap and the kinds after it depends on that difference.
        const IconPainter* iconOf (const DefaultTheme& theme, IconKind kind)
        {
            const auto* entry = theme.findSpec<IconKind, IconPtr> (kind);
            return entry != nullptr ? entry->get() : nullptr;
        }
    }

    TEST (DefaultTheme, EachLegacyIconHasItsShapeBoundsAndDrawingMode)
    {
        const DefaultTheme theme;

        // x0 and x1 are the left and right of the path's bounds, y0 and y1 the top and bottom;
        // stroked marks an icon drawn as an outline.
        struct Case { IconKind kind; float x0, x1, y0, y1; bool stroked; };
        const Case cases[] = {
            { IconKind::ArrowUp, 4.5f, 11.5f, 4.0f, 12.0f, false },
            { IconKind::ArrowDown, 4.5f, 11.5f, 4.0f, 12.0f, false },
            { IconKind::ArrowLeft, 4.0f, 12.0f, 4.5f, 11.5f, false },
            { IconKind::ArrowRight, 4.0f, 12.0f, 4.5f, 11.5f, false },
            { IconKind::CaretLeft, 3.52f, 11.0f, 2.2f, 14.12f, false },
            { IconKind::CaretRight, 5.0f, 12.48f, 2.2f, 14.12f, false },
            { IconKind::Plus, 4.0f, 12.0f, 4.0f, 12.0f, false },
            { IconKind::Minus, 4.0f, 12.0f, 7.5f, 8.5f, false },
            { IconKind::Tick, 4.09f, 12.25f, 4.75f, 11.25f, false },
            { IconKind::Cross, 4.5f, 11.5f, 4.5f, 11.5f, false },
            { IconKind::Heart, -7.53f, 23.53f, -3.25f, 15.0f, false },
            { IconKind::Folder, 1.0f, 15.0f, 2.0f, 14.0f, false },
            { IconKind::FolderOpen, 0.13f, 15.94f, 2.0f, 15.0f, false },
            { IconKind::Gear, -0.35f, 16.35f, -0.35f, 16.35f, true },
            { IconKind::Record, 0.0f, 10.0f, 0.0f, 10.0f, false },
            { IconKind::Play, 4.0f, 12.0f, 3.3f, 12.7f, false },
            { IconKind::Stop, 3.5f, 12.5f, 3.5f, 12.5f, false },
            { IconKind::SkipBack, 4.0f, 12.5f, 3.3f, 12.7f, false },
            { IconKind::SkipForward, 4.0f, 12.5f, 3.3f, 12.7f, false },
            { IconKind::Rewind, 0.5f, 16.0f, 3.3f, 12.7f, false },
            { IconKind::FastForward, 0.0f, 15.5f, 3.3f, 12.7f, false },
            { IconKind::Sync, 0.28f, 15.72f, 2.0f, 14.0f, false },
            { IconKind::Volume, 3.0f, 12.03f, 3.5f, 12.5f, false },
        };

        for (const auto& c : cases)
        {
            const auto* icon = iconOf (theme, c.kind);
            ASSERT_NE (icon, nullptr) << (int) c.kind;

            // Bounds are in the path's own coordinates and may be negative, as Heart's and Gear's
            // are.
            const auto bounds = icon->path.getBounds();
            EXPECT_NEAR (bounds.getX(), c.x0, 1.0e-3f) << (int) c.kind;
            EXPECT_NEAR (bounds.getRight(), c.x1, 1.0e-3f) << (int) c.kind;
            EXPECT_NEAR (bounds.getY(), c.y0, 1.0e-3f) << (int) c.kind;
            EXPECT_NEAR (bounds.getBottom(), c.y1, 1.0e-3f) << (int) c.kind;
            EXPECT_EQ (icon->stroked, c.stroked) << (int) c.kind;
            // Every listed icon shares one placement flag value, a zero vertical offset and a
            // stroke thickness of 1.
            EXPECT_EQ (icon->placement.getFlags(), 292) << (int) c.kind;
            EXPECT_EQ (icon->verticalOffset, 0.0f);
            EXPECT_EQ (icon->strokeType.getStrokeThickness(), 1.0f);
        }

        // These kinds have an entry holding no painter: findSpec finds it, so a lookup stops here
        // instead of falling back further, yet nothing is drawn.
        for (auto kind : { IconKind::Swap, IconKind::CaretDown, IconKind::DiceFive, IconKind::Save, IconKind::NoteCrossed })
        {
            ASSERT_NE ((theme.findSpec<IconKind, IconPtr> (kind)), nullptr) << "found here, so the lookup stops";
            EXPECT_EQ (iconOf (theme, kind), nullptr) << (int) kind;
        }

        // None has no entry at all.
        EXPECT_EQ ((theme.findSpec<IconKind, IconPtr> (IconKind::None)), nullptr);
    }

    TEST (DefaultTheme, FilledIconsCoverTheirMiddleAndTheGearIsAnOutline)
    {
        // A shape check beyond the bounds: the solid icons are solid where their shape says.
        struct Case { IconKind kind; float x, y; bool inside; };
        // Points chosen well inside or outside each shape. The middles of Folder and Sync are
        // open, and so is Gear's centre, because Gear is stroked.
        const Case cases[] = {
            { IconKind::ArrowUp, 8.0f, 6.0f, true }, { IconKind::ArrowUp, 5.0f, 11.0f, false },
            { IconKind::ArrowRight, 11.0f, 8.0f, true }, { IconKind::ArrowRight, 5.0f, 5.0f, false },
            { IconKind::CaretLeft, 8.0f, 8.16f, true }, { IconKind::CaretRight, 8.0f, 8.16f, true },
            { IconKind::Plus, 8.0f, 5.0f, true }, { IconKind::Plus, 5.0f, 5.0f, false },
            { IconKind::Cross, 8.0f, 8.0f, true }, { IconKind::Cross, 8.0f, 5.0f, false },
            { IconKind::Heart, 5.0f, 6.0f, true }, { IconKind::Heart, 8.0f, 2.0f, false },
            { IconKind::Folder, 8.0f, 8.0f, false }, { IconKind::Folder, 1.5f, 8.0f, true },
            { IconKind::Record, 5.0f, 5.0f, true }, { IconKind::Play, 6.0f, 8.0f, true },
            { IconKind::Stop, 8.0f, 8.0f, true }, { IconKind::SkipBack, 4.5f, 8.0f, true },
            { IconKind::SkipForward, 12.0f, 8.0f, true }, { IconKind::Rewind, 4.0f, 8.0f, true },
            { IconKind::FastForward, 12.0f, 8.0f, true }, { IconKind::Sync, 8.0f, 8.0f, false },
            { IconKind::Sync, 8.0f, 2.7f, true }, { IconKind::Volume, 7.0f, 8.0f, true },
            { IconKind::Gear, 8.0f, 8.0f, false },
        };

        const DefaultTheme theme;
        // Each kind listed has a painter per the bounds test above, so the result is dereferenced
        // without a check.
        for (const auto& c : cases)
            EXPECT_EQ (iconOf (theme, c.kind)->path.contains (c.x, c.y), c.inside) << (int) c.kind << " at " << c.x << ", " << c.y;
    }

    TEST (DefaultTheme, AnswersEveryGeneralKindWithItsPaletteAndTypefaces)
    {
        const DefaultTheme theme;
        EXPECT_EQ (theme.getName(), "Solarized Light");
        EXPECT_EQ (theme.getDescription(), "A light theme");
        // With no parent theme, every kind checked below must be answered by this theme alone.
        EXPECT_EQ (theme.getParent(), nullptr);

        struct ColourCase { ColourKind kind; juce::uint32 argb; };
        // Several kinds share a value. Orange equals Accent, Red equals AlternateAccent, Text
        // equals Foreground, ControlText equals StrongForeground, and AccentText equals White.
        const ColourCase colours[] = {
            { ColourKind::Transparent, 0x00000000 }, { ColourKind::ControlBackground, 0xffeee8d5 },
            { ColourKind::Background, 0xfffdf6e3 }, { ColourKind::SubtleFill, 0xfff6f0dd }, { ColourKind::Foreground, 0xff657b83 },
            { ColourKind::MutedForeground, 0xff839496 }, { ColourKind::StrongForeground, 0xff586e75 }, { ColourKind::Accent, 0xffcb4b16 },
            { ColourKind::AlternateAccent, 0xffdc322f }, { ColourKind::Yellow, 0xffb58900 }, { ColourKind::Orange, 0xffcb4b16 },
            { ColourKind::Red, 0xffdc322f }, { ColourKind::Magenta, 0xffd33682 }, { ColourKind::Violet, 0xff6c71c4 },
            { ColourKind::Blue, 0xff268bd2 }, { ColourKind::Cyan, 0xff2aa198 }, { ColourKind::Green, 0xff859900 },
            { ColourKind::ControlText, 0xff586e75 }, { ColourKind::Text, 0xff657b83 }, { ColourKind::White, 0xffffffff },
            { ColourKind::AccentText, 0xffffffff },
        };
        for (const auto& c : colours)
            EXPECT_EQ ((theme.getSpec<ColourKind, juce::Colour> (c.kind).getARGB()), c.argb) << (int) c.kind;

        EXPECT_EQ ((theme.getSpec<SizeKind, float> (SizeKind::SeparatorHeight)), 8.0f);
        EXPECT_EQ ((theme.getSpec<SizeKind, float> (SizeKind::ControlHeight)), 32.0f);
        EXPECT_EQ ((theme.getSpec<SizeKind, float> (SizeKind::CornerRadius)), 4.0f);

        struct TypefaceCase { TypefaceKind kind; const char* family; float height; };
        const TypefaceCase typefaces[] = {
            { TypefaceKind::Heading1, "Exo 2", 36 }, { TypefaceKind::Heading2, "Exo 2", 30 }, { TypefaceKind::Heading3, "Exo 2", 28 },
            { TypefaceKind::Heading4, "Exo 2", 22 }, { TypefaceKind::Body, "Exo 2", 14 }, { TypefaceKind::Small, "Exo 2", 12 },
            { TypefaceKind::Button, "Exo 2", 14 }, { TypefaceKind::Value, "Changa", 22 }, { TypefaceKind::Display, "Changa", 96 },
            { TypefaceKind::Detail, "Exo 2", 12 },
        };
        // Only Button is upper-cased; every other kind keeps text as written.
        for (const auto& c : typefaces)
        {
            const auto typeface = theme.getSpec<TypefaceKind, Typeface> (c.kind);
            EXPECT_EQ (typeface.font.getTypefaceName(), c.family) << (int) c.kind;
            EXPECT_EQ (typeface.font.getHeight(), c.height) << (int) c.kind;
            EXPECT_EQ (typeface.textCase, c.kind == TypefaceKind::Button ? TextCase::Upper : TextCase::AsIs) << (int) c.kind;
        }

        const auto button = theme.getSpec<TypefaceKind, Typeface> (TypefaceKind::Button);
        EXPECT_EQ (button.applyTextCase ("play"), "PLAY");
        // getTextWidth measures the case-applied text, so "play" measures as "PLAY".
        EXPECT_EQ (button.getTextWidth ("play"), button.font.getStringWidthFloat ("PLAY"));
    }

    TEST (DefaultTheme, GivesEveryWidgetKindAStyleExceptTheLargeDial)
    {
        const DefaultTheme theme;

        // Eight button kinds here and seven fader kinds below, cast from their indices; each must
        // have a non-null style.
        for (int k = 0; k < 8; ++k)
            EXPECT_NE ((theme.getSpec<ButtonKind, std::shared_ptr<theme_system::StyleBase<Button>>> ((ButtonKind) k)), nullptr) << k;

        for (int k = 0; k < 7; ++k)
            EXPECT_NE ((theme.getSpec<FaderKind, std::shared_ptr<theme_system::StyleBase<Fader>>> ((FaderKind) k)), nullptr) << k;

        EXPECT_NE ((theme.getSpec<DialKind, std::shared_ptr<theme_system::StyleBase<Dial>>> (DialKind::Medium)), nullptr);
        EXPECT_NE ((theme.getSpec<DialKind, std::shared_ptr<theme_system::StyleBase<Dial>>> (DialKind::Small)), nullptr);
        // Large has neither a style nor rotary parameters, yet it has a size spec below.
        EXPECT_EQ ((theme.findSpec<DialKind, std::shared_ptr<theme_system::StyleBase<Dial>>> (DialKind::Large)), nullptr);
        EXPECT_EQ ((theme.findSpec<DialKind, juce::Slider::RotaryParameters> (DialKind::Large)), nullptr);

        const auto rotary = theme.getSpec<DialKind, juce::Slider::RotaryParameters> (DialKind::Small);
        EXPECT_FLOAT_EQ (rotary.startAngleRadians, 3.7699115f);
        EXPECT_FLOAT_EQ (rotary.endAngleRadians, 8.7964592f);
        // In JUCE's rotary parameters, stopAtEnd keeps the dial at the end of its range instead of
        // turning past it.
        EXPECT_TRUE (rotary.stopAtEnd);

        // Each value type is its own scheme, so the size spec answers for Large although the style
        // lookup found nothing.
        const auto large = theme.getSpec<DialKind, DialWithLabel::SizeSpec> (DialKind::Large);
        EXPECT_EQ (large.labelTopMargin, 6.0f);
        EXPECT_EQ (large.markerSize, 0.0f);
        EXPECT_EQ ((theme.getSpec<DialKind, DialWithLabel::SizeSpec> (DialKind::Small).dialTopMargin), 24.0f);
        EXPECT_EQ ((theme.getSpec<SliderKind, Slider::LookAndFeelSpec> (SliderKind::Standard).thumbRadius), 10);

        // fill names a ColourKind rather than holding a colour.
        const auto roundedPanel = theme.getSpec<BackgroundKind, Background::BackgroundSpec> (BackgroundKind::RoundedPanel);
        EXPECT_EQ (roundedPanel.fill.kind, ColourKind::Background);
        EXPECT_EQ (roundedPanel.cornerSize, 4.0f);
        EXPECT_EQ ((theme.getSpec<BackgroundKind, Background::BackgroundSpec> (BackgroundKind::Image).fill.kind), ColourKind::Transparent);

        // Combo boxes and sliders get a style that draws nothing (and so do not fall back further).
        EXPECT_NE ((theme.getSpec<ComboBoxKind, std::shared_ptr<theme_system::StyleBase<ComboBox>>> (ComboBoxKind::Standard)), nullptr);
        EXPECT_NE ((theme.getSpec<SliderKind, std::shared_ptr<theme_system::StyleBase<Slider>>> (SliderKind::Standard)), nullptr);
    }
}
