/*
 * Checks that Background places itself as its owner's first child, tracks the owner's size at the
 * origin and paints what the theme's background spec describes. The local Owner builds a theme
 * whose Control and Image kinds share one spec. The row helper and test::snapshot read rendered
 * pixels to check the outline inset, stroke coverage, corner rounding and image stretching.
 * Further tests cover a null owner, a missing default theme and mouse hits going to the owner
 * rather than to the background.
 */
#include "GuiTest.h"
#include "ui/Background.h"
#include "ui/theme_system/DefaultThemeSingleton.h"

#include <gtest/gtest.h>

namespace orbo::ui
{
    namespace
    {
        // Distinct opaque colours, so any pixel can be told apart as fill, outline or neither.
        const juce::Colour fillColour (0xff2040a0), outlineColour (0xffe0c020);

        /** A theme with one background spec for every kind, and the colours it names. */
        theme_system::Theme::Ptr backgroundTheme (Background::BackgroundSpec spec)
        {
            theme_system::Theme::Ptr theme = new theme_system::Theme();
            theme->setScheme<ColourKind, juce::Colour> ({ { ColourKind::Transparent, juce::Colour (0x00000000) },
                                                          { ColourKind::ControlBackground, fillColour },
                                                          { ColourKind::Foreground, outlineColour } });
            // Both kinds get the same spec, so Owner can build either kind of Background over one
            // theme.
            theme->setScheme<BackgroundKind, Background::BackgroundSpec> ({ { BackgroundKind::Control, spec },
                                                                            { BackgroundKind::Image, spec } });
            return theme;
        }

        Background::BackgroundSpec spec (float outlineThickness, float cornerSize = 0.0f)
        {
            // Fill and outline each pair a colour kind with 1.0, which the panel test shows draws
            // the colour fully opaque.
            return { { ColourKind::ControlBackground, 1.0f }, { ColourKind::Foreground, 1.0f }, cornerSize, outlineThickness };
        }

        struct Owner : theme_system::ThemeHoldingComponent
        {
            explicit Owner (Background::BackgroundSpec backgroundSpec, BackgroundKind kind = BackgroundKind::Control)
                : background (kind, this)
            {
                // The theme is set after the member Background is built with this owner, so the
                // background picks it up from its owner.
                setTheme (backgroundTheme (backgroundSpec));
            }

            Background background;
        };

        /** The colours of row `y` of a snapshot, from x = 0 to `count` - 1. */
        std::vector<juce::uint32> row (juce::Component& c, int y, int count)
        {
            // Renders the whole component, children included, so the pixels show the background
            // under any siblings.
            const auto image = test::snapshot (c);
            std::vector<juce::uint32> colours;
            for (int x = 0; x < count; ++x)
                colours.push_back (image.getPixelAt (x, y).getARGB());
            return colours;
        }
    }

    TEST (Background, FollowsItsOwnerBehindAllOtherChildren)
    {
        Owner owner (spec (0.0f));
        juce::Component sibling;
        owner.addAndMakeVisible (sibling);
        EXPECT_EQ (owner.background.getParentComponent(), &owner);
        // Bounds stay empty until the owner is resized, and here it never is.
        EXPECT_TRUE (owner.background.getBounds().isEmpty()) << "sized by the owner's first resize";

        Owner fresh (spec (0.0f));
        // Adding the sibling moves it from owner to fresh. Though added after the background, it
        // must not end up below it.
        fresh.addAndMakeVisible (sibling);
        EXPECT_EQ (fresh.getIndexOfChildComponent (&fresh.background), 0);
        EXPECT_TRUE (fresh.background.isVisible());

        // The owner's position does not matter; the background covers the owner's local area from
        // 0, 0.
        fresh.setBounds (30, 40, 120, 50);
        EXPECT_EQ (fresh.background.getBounds(), juce::Rectangle<int> (0, 0, 120, 50));
        fresh.setSize (80, 20);
        EXPECT_EQ (fresh.background.getBounds(), juce::Rectangle<int> (0, 0, 80, 20));

        // Moving the background itself puts it back at the origin.
        fresh.background.setTopLeftPosition (5, 5);
        // The background stays at the origin even when it is moved directly.
        EXPECT_EQ (fresh.background.getBounds(), juce::Rectangle<int> (0, 0, 80, 20));
    }

    TEST (Background, WithoutOwnerItKeepsItsSizeAtTheOrigin)
    {
        Background background (BackgroundKind::Panel, nullptr);
        EXPECT_EQ (background.getParentComponent(), nullptr);
        EXPECT_TRUE (background.getBounds().isEmpty());
        background.setBounds (10, 12, 30, 20);
        EXPECT_EQ (background.getBounds(), juce::Rectangle<int> (0, 0, 30, 20));
    }

    TEST (Background, OutlineInsetsTheShapeByItsIntegerPart)
    {
        const auto fill = fillColour.getARGB();
        const auto outline = outlineColour.getARGB();

        {
            Owner owner (spec (2.7f));
            owner.setSize (20, 10);
            // A thickness of 2.7 insets the shape by 2, its integer part, so 20 x 10 becomes 2, 2,
            // 16, 6.
            EXPECT_EQ (owner.background.getShape().getBounds(), juce::Rectangle<float> (2, 2, 16, 6));
            // The stroke straddles the shape's edge at 2: 0.65 to 3.35, the fill covers from 2 inward.
            const auto pixels = row (owner, 5, 4);
            // The 2.7 stroke is centred on x = 2 and reaches 1.35 to each side. Pixel 0 is 0.35
            // covered, about 0.35 × 255 ≈ 89 alpha.
            EXPECT_NEAR ((int) (pixels[0] >> 24), 89, 3) << "only 0.35 of pixel 0 is covered";
            EXPECT_EQ (pixels[1], outline);
            // Pixels 2 and 3 lie under the stroke's inner half, but the fill is painted over it.
            EXPECT_EQ (pixels[2], fill);
            EXPECT_EQ (pixels[3], fill);
        }
        {
            Owner owner (spec (0.5f));
            owner.setSize (20, 10);
            // 0.5 has integer part 0, so there is no inset.
            EXPECT_EQ (owner.background.getShape().getBounds(), juce::Rectangle<float> (0, 0, 20, 10));
            EXPECT_EQ (row (owner, 5, 2), (std::vector<juce::uint32> { fill, fill })) << "the fill hides the inner half";
        }
        {
            // Narrower than twice the inset: a shape of no width, the fill covers nothing.
            Owner owner (spec (3.0f));
            owner.setSize (5, 10);
            // Insetting 3 from each side of a width of 5 leaves less than nothing, so the width is
            // held at 0.
            EXPECT_EQ (owner.background.getShape().getBounds().getWidth(), 0.0f);
            EXPECT_NE (test::snapshot (owner).getPixelAt (2, 5).getARGB(), fill);
        }
    }

    TEST (Background, CornersAreRoundedOnlyForARealCornerSize)
    {
        struct Case { float cornerSize; bool cornerPainted; };
        // Only 4 rounds the corners. A tiny denormal and negative zero draw the same square corner
        // as 0.
        for (auto c : { Case { 0.0f, true }, Case { 1.0e-39f, true }, Case { 4.0f, false }, Case { -0.0f, true } })
        {
            Owner owner (spec (0.0f, c.cornerSize));
            owner.setSize (40, 6);
            const auto image = test::snapshot (owner);
            // A rounded corner leaves pixel 0, 0 partly covered, while a square corner is fully
            // opaque.
            EXPECT_EQ (image.getPixelAt (0, 0).getAlpha() == 255, c.cornerPainted) << c.cornerSize;
            // The middle of the shape is plain fill whatever the corner size.
            EXPECT_EQ (image.getPixelAt (20, 3).getARGB(), fillColour.getARGB());
        }
    }

    TEST (Background, ImageKindStretchesThePictureOverTheShape)
    {
        Owner owner (spec (2.0f), BackgroundKind::Image);
        owner.setSize (24, 14);

        // Without a picture only the outline shows.
        auto image = test::snapshot (owner);
        // With no picture set, the Image kind paints no fill inside the shape.
        EXPECT_EQ (image.getPixelAt (12, 7).getAlpha(), 0);
        // The 2.0 stroke centred on x = 2 spans 1 to 3, so pixel 1 is fully outline.
        EXPECT_EQ (image.getPixelAt (1, 7).getARGB(), outlineColour.getARGB());

        // A 2 x 1 picture, left half red, right half green, covers the shape (2, 2, 20, 10).
        juce::Image picture (juce::Image::ARGB, 2, 1, true);
        picture.setPixelAt (0, 0, juce::Colours::red);
        picture.setPixelAt (1, 0, juce::Colours::lime);
        owner.background.image = picture;

        image = test::snapshot (owner);
        // The 20-wide shape starts at 2. x = 4 falls in its left half and x = 19 in its right
        // half, each showing one of the picture's two pixels.
        EXPECT_EQ (image.getPixelAt (4, 7).getARGB(), juce::Colours::red.getARGB());
        EXPECT_EQ (image.getPixelAt (19, 7).getARGB(), juce::Colours::lime.getARGB());
        // The outline is drawn over the picture's area as well.
        EXPECT_EQ (image.getPixelAt (12, 1).getARGB(), outlineColour.getARGB()) << "not clipped by the picture";
    }

    TEST (Background, WithoutDefaultThemeItDrawsTheValueInitialisedSpec)
    {
        // Without the default theme instance, and with a plain owner that holds no theme, the
        // background falls back to a value-initialised spec.
        theme_system::DefaultThemeSingleton::deleteInstance();
        juce::Component owner;
        Background background (BackgroundKind::Panel, &owner);
        owner.setSize (10, 10);
        // Fill {Transparent, 1.0}: the value-initialised colour made opaque.
        EXPECT_EQ (test::pixelAt (owner, 5, 5).getARGB(), 0xff000000u);
    }

    TEST (Background, ClicksPassThrough)
    {
        struct Clickable : juce::Component
        {
            void mouseDown (const juce::MouseEvent&) override { ++clicks; }
            int clicks = 0;
        };

        Clickable owner;
        Background background (BackgroundKind::Control, &owner);
        owner.setSize (50, 50);
        owner.setVisible (true);
        // The hit test lands on the owner, not on the background child covering it, so the
        // background takes no mouse hits.
        EXPECT_EQ (owner.getComponentAt (25, 25), &owner);

        // The rest sends a real click through a test window.
        ORBO_REQUIRE_DISPLAY();
        test::TestWindow window (owner);
        window.click (owner, { 25.0f, 25.0f });
        EXPECT_EQ (owner.clicks, 1);
    }
}
