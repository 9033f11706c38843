/*
 * Tests how a ThemeHolder resolves a value of a given kind by walking from its component up
 * through the ancestors to the nearest theme that answers the kind, ending at the default theme
 * singleton or a value-initialised result. The fixture builds a three-level outer, inner, widget
 * hierarchy. It deletes the singleton before and after each test, so no default theme carries over
 * between tests. Further tests pin down scheme extension along a theme's parent chain, which
 * events clear a holder's cache, and how the holder copes with properties that hold no theme and
 * with a destroyed component.
 */
#include "ui/ColourKind.h"
#include "ui/SizeKind.h"
#include "ui/theme_system/DefaultThemeSingleton.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <gtest/gtest.h>

namespace orbo::ui::theme_system
{
    namespace
    {
        const juce::Colour red { 0xffff0000 }, green { 0xff00ff00 }, blue { 0xff0000ff }, grey { 0xff808080 };
        const juce::Colour white { 0xffffffff }, black { 0xff000000 };

        /** A theme with the given colours, as setScheme or extendScheme builds them. */
        Theme::Ptr colourTheme (std::initializer_list<std::pair<ColourKind, juce::Colour>> colours,
                                Theme::Ptr parent = nullptr, bool extend = false)
        {
            // The theme is named "test", has an empty description, and takes parent as its parent
            // theme.
            Theme::Ptr theme = new Theme ("test", "", parent);
            // With extend false the pairs become the theme's own scheme; with extend true they are
            // layered over an ancestor theme's scheme of the same type, and with no such scheme
            // the theme ends up with none, as the orphan case shows.
            if (extend)
                theme->extendScheme<ColourKind, juce::Colour> (colours);
            else
                theme->setScheme<ColourKind, juce::Colour> (colours);
            return theme;
        }

        // One shorthand for both ThemeHoldingComponent and a bare ThemeHolder, so both are tested
        // through the same lookup.
        juce::Colour colourOf (ThemeHolder& holder, ColourKind kind)
        {
            return holder.getSpec<ColourKind, juce::Colour> (kind);
        }

        struct ThemeLookup : ::testing::Test
        {
            ThemeLookup()
            {
                // Deleting the singleton here and in the destructor means each test starts with no
                // default theme and leaves none behind for the next.
                DefaultThemeSingleton::deleteInstance();
                // outer contains inner, which contains widget; lookups from widget climb this
                // chain.
                outer.addAndMakeVisible (inner);
                inner.addAndMakeVisible (widget);
            }

            ~ThemeLookup() override { DefaultThemeSingleton::deleteInstance(); }

            // getInstance creates the singleton if it does not exist yet, then the theme is stored
            // in it.
            static void setDefaultTheme (Theme::Ptr theme) { DefaultThemeSingleton::getInstance()->theme = theme; }

            ThemeHoldingComponent outer, inner, widget;
        };
    }

    TEST_F (ThemeLookup, NearestComponentWhoseSchemeHasTheKindWins)
    {
        setDefaultTheme (colourTheme ({ { ColourKind::Accent, grey }, { ColourKind::Foreground, grey } }));
        outer.setTheme (colourTheme ({ { ColourKind::Accent, red }, { ColourKind::Foreground, red } }));
        // inner's theme has a parent theme holding Foreground black; the expectations below never
        // return black, because inner's own colour scheme exists but lacks Foreground.
        inner.setTheme (colourTheme ({ { ColourKind::Accent, green } }, colourTheme ({ { ColourKind::Foreground, black } })));
        widget.setTheme (colourTheme ({ { ColourKind::Accent, blue } }));

        // The widget's own theme counts first.
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), blue);
        EXPECT_EQ (colourOf (inner, ColourKind::Accent), green);
        // A set scheme lacking the kind passes on to the parent component, not to its theme's parent theme.
        EXPECT_EQ (colourOf (widget, ColourKind::Foreground), red);
        EXPECT_EQ (colourOf (inner, ColourKind::Foreground), red);
        // Nothing on the chain: the default theme.
        EXPECT_EQ (colourOf (widget, ColourKind::Text), juce::Colour());
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), blue);
        // Clearing outer's theme clears the descendants' caches, so Foreground now falls through
        // to the default grey.
        outer.setTheme (nullptr);
        EXPECT_EQ (colourOf (widget, ColourKind::Foreground), grey);
    }

    TEST_F (ThemeLookup, ExtendedSchemeFallsBackToTheAncestorsScheme)
    {
        auto root = colourTheme ({ { ColourKind::Accent, red }, { ColourKind::Foreground, grey } });
        auto middle = new Theme ("middle", "", root); // no colour scheme of its own
        // child extends through middle, which has no colour scheme, so the extension reaches
        // root's scheme two theme levels up.
        auto child = colourTheme ({ { ColourKind::Accent, blue } }, middle, true);
        // outer's white Foreground lies on the component chain; the grey expected below shows that
        // the inherited scheme answers first.
        outer.setTheme (colourTheme ({ { ColourKind::Foreground, white } }));
        widget.setTheme (child);

        EXPECT_EQ (colourOf (widget, ColourKind::Accent), blue);
        EXPECT_EQ (colourOf (widget, ColourKind::Foreground), grey);   // from the ancestor theme's scheme
        EXPECT_EQ (colourOf (widget, ColourKind::Background), juce::Colour()); // nowhere: value-initialised
        // Asking the theme directly gives the same answers, so the fallback belongs to the
        // extended scheme itself and not to the component walk.
        EXPECT_EQ ((child->getSpec<ColourKind, juce::Colour> (ColourKind::Foreground)), grey);
        EXPECT_EQ ((child->getSpec<ColourKind, juce::Colour> (ColourKind::Background)), juce::Colour());
    }

    TEST_F (ThemeLookup, FirstSchemeOfATypeWinsAndExtendNeedsAnAncestorScheme)
    {
        Theme::Ptr theme = new Theme();
        // Within one list the later Accent pair replaces the earlier one, giving green.
        theme->setScheme<ColourKind, juce::Colour> ({ { ColourKind::Accent, red }, { ColourKind::Accent, green } });
        // The expectation below stays green, so neither this second setScheme nor the following
        // extendScheme replaces the colour scheme already stored.
        theme->setScheme<ColourKind, juce::Colour> ({ { ColourKind::Accent, blue } });
        theme->extendScheme<ColourKind, juce::Colour> ({ { ColourKind::Accent, white } });
        EXPECT_EQ ((theme->getSpec<ColourKind, juce::Colour> (ColourKind::Accent)), green); // later pair wins within a list

        Theme::Ptr orphan = new Theme();
        // There is no ancestor theme at all, so the extension has nothing to build on and the
        // theme gets no colour scheme.
        orphan->extendScheme<ColourKind, juce::Colour> ({ { ColourKind::Accent, red } });
        EXPECT_EQ ((orphan->getOwnScheme<ColourKind, juce::Colour>()), nullptr);

        // The parent has a colour scheme but no size scheme, and extension only looks for an
        // ancestor scheme of its own type.
        Theme::Ptr overSizes = new Theme ("", "", colourTheme ({}));
        overSizes->extendScheme<SizeKind, float> ({ { SizeKind::ControlHeight, 3.0f } });
        EXPECT_EQ ((overSizes->getOwnScheme<SizeKind, float>()), nullptr);

        // A scheme type is independent of the others: sizes do not end the colour walk.
        Theme::Ptr sizes = new Theme ("", "", colourTheme ({ { ColourKind::Accent, red } }));
        sizes->setScheme<SizeKind, float> ({ { SizeKind::ControlHeight, 24.0f } });
        // sizes has no colour scheme of its own, so the colour lookup moves on to its parent
        // theme's red. By contrast, a scheme that exists but lacks the kind sends the lookup to
        // the parent component instead.
        widget.setTheme (sizes);
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), red);
        EXPECT_EQ ((widget.getSpec<SizeKind, float> (SizeKind::ControlHeight)), 24.0f);
    }

    TEST_F (ThemeLookup, CacheIsClearedByThemeChangesReparentingAndLookAndFeelButNotByTheDefaultTheme)
    {
        setDefaultTheme (colourTheme ({ { ColourKind::Accent, grey } }));
        // This first lookup fills the widget's cache with grey.
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), grey);

        // Replacing the default theme leaves cached values alone.
        setDefaultTheme (colourTheme ({ { ColourKind::Accent, white } }));
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), grey);

        // A theme set on an ancestor reaches every descendant's cache.
        outer.setTheme (colourTheme ({ { ColourKind::Accent, red } }));
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), red);

        // Moving the widget under another parent.
        ThemeHoldingComponent other;
        // The var keeps its own reference to the theme, so the theme outlives the temporary Ptr;
        // writing the property this way bypasses setTheme.
        other.getProperties().set (ThemeHolder::propertyName, juce::var (colourTheme ({ { ColourKind::Accent, green } }).get()));
        // Adding the widget to other clears its cache, so other's green is found even though no
        // setTheme was called.
        other.addAndMakeVisible (widget);
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), green);

        // A property changed behind the holder's back is only seen after a look-and-feel change.
        other.getProperties().set (ThemeHolder::propertyName, juce::var (colourTheme ({ { ColourKind::Accent, blue } }).get()));
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), green);
        // Only a look-and-feel change clears the stale green here.
        widget.sendLookAndFeelChange();
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), blue);
    }

    TEST_F (ThemeLookup, WithoutAnyThemeTheValueTypesDefaultIsReturnedAndNotCached)
    {
        EXPECT_EQ (DefaultThemeSingleton::getInstanceWithoutCreating(), nullptr);
        // Without the singleton, lookups return the value type's default: an empty Colour, and
        // 0.0f for a size.
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), juce::Colour());
        EXPECT_EQ ((widget.getSpec<SizeKind, float> (SizeKind::ControlHeight)), 0.0f);
        EXPECT_EQ (DefaultThemeSingleton::getInstanceWithoutCreating(), nullptr) << "lookups never create the singleton";

        // The singleton without a theme, then a default theme lacking the kind.
        DefaultThemeSingleton::getInstance();
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), juce::Colour());
        setDefaultTheme (colourTheme ({ { ColourKind::Foreground, red } }));
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), juce::Colour());

        // Red shows at once although misses came first, so misses are not cached, unlike the grey
        // that survived a default-theme change above.
        setDefaultTheme (colourTheme ({ { ColourKind::Accent, red } }));
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), red);
    }

    TEST_F (ThemeLookup, PropertiesThatHoldNoThemeAreSkipped)
    {
        outer.setTheme (colourTheme ({ { ColourKind::Accent, red } }));
        // Neither a DynamicObject nor the integer 42 is a Theme, so both properties are passed
        // over and the walk reaches outer's red.
        inner.getProperties().set (ThemeHolder::propertyName, juce::var (new juce::DynamicObject()));
        widget.getProperties().set (ThemeHolder::propertyName, 42);
        EXPECT_EQ (colourOf (widget, ColourKind::Accent), red);
    }

    TEST_F (ThemeLookup, AHolderOutlivingItsComponentFallsBackToTheDefaultTheme)
    {
        setDefaultTheme (colourTheme ({ { ColourKind::Accent, grey } }));
        auto component = std::make_unique<juce::Component>();
        component->getProperties().set (ThemeHolder::propertyName, juce::var (colourTheme ({ { ColourKind::Accent, red } }).get()));
        // The holder is built on a plain Component whose theme property was written by hand.
        ThemeHolder holder (*component);
        EXPECT_EQ (colourOf (holder, ColourKind::Accent), red);

        // The cache is cleared first; otherwise the next lookup would just return the cached red.
        holder.clearCache();
        component.reset();
        // With its component destroyed, the holder has no chain to walk and falls back to the
        // default grey.
        EXPECT_EQ (colourOf (holder, ColourKind::Accent), grey);
        holder.setTheme (colourTheme ({})); // nothing to attach to: no effect
    }

    TEST_F (ThemeLookup, SettingAThemeLaysTheComponentOutAgain)
    {
        // Counts resized calls, so each re-layout caused by a theme change can be observed.
        struct Counting : ThemeHoldingComponent
        {
            void resized() override { ++layouts; }
            int layouts = 0;
        } child;
        inner.addAndMakeVisible (child);

        child.layouts = 0;
        // outer's setTheme sends a look-and-feel change down the tree, which lays child out once.
        outer.setTheme (colourTheme ({}));
        EXPECT_EQ (child.layouts, 1) << "look-and-feel change reaches descendants";

        child.layouts = 0;
        child.setTheme (colourTheme ({}));
        EXPECT_EQ (child.layouts, 2) << "own look-and-feel change, then setTheme's own layout";

        // Disabling a panel re-resolves and re-lays-out its descendants.
        child.setTheme (nullptr);
        outer.setTheme (colourTheme ({ { ColourKind::Accent, red } }));
        EXPECT_EQ (colourOf (child, ColourKind::Accent), red);
        // Writing the property directly leaves the cached red in place; only the enablement change
        // below makes blue visible.
        outer.getProperties().set (ThemeHolder::propertyName, juce::var (colourTheme ({ { ColourKind::Accent, blue } }).get()));
        child.layouts = 0;
        outer.setEnabled (false);
        // The test requires at least one layout, not an exact count.
        EXPECT_GE (child.layouts, 1);
        EXPECT_EQ (colourOf (child, ColourKind::Accent), blue);
    }
}
