/*
 * Checks that makeTrackTheme gives each track's theme an accent colour picked from the default
 * palette. All other colour kinds are left to whatever the component tree supplies. The helper
 * struct swaps in a made-up default palette for the length of one scope. Dial colours are read
 * through a child component, which inherits the theme set on its parent.
 */
#include <gtest/gtest.h>
#include "editor/TrackTheme.h"
#include "ui/theme_system/DefaultThemeSingleton.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::ui::theme_system
{
namespace
{
    /** Installs a default theme with a full palette for one test and restores the previous one. */
    struct ScopedDefaultTheme
    {
        // The previous theme is saved in the initialiser before it is replaced, and the destructor
        // puts it back, so nested scopes unwind in order.
        explicit ScopedDefaultTheme (Theme::Ptr theme) : previous (DefaultThemeSingleton::getInstance()->theme)
        {
            DefaultThemeSingleton::getInstance()->theme = std::move (theme);
        }
        ~ScopedDefaultTheme() { DefaultThemeSingleton::getInstance()->theme = previous; }
        Theme::Ptr previous;
    };

    juce::uint32 argbOf (ThemeHolder& holder, ColourKind kind)
    {
        return holder.getSpec<ColourKind, juce::Colour> (kind).getARGB();
    }

    // Kind k, for k from 0 to 20, gets the colour 0xff000000 + offset + k. Any colour read back
    // therefore shows which kind it came from.
    Theme::Ptr makePalette (juce::uint32 offset)
    {
        Theme::Ptr theme (new Theme ("palette"));
        std::vector<std::pair<ColourKind, juce::Colour>> colours;
        for (int kind = 0; kind < 21; ++kind)
            colours.emplace_back ((ColourKind) kind, juce::Colour (0xff000000u + offset + (juce::uint32) kind));
        theme->setScheme<ColourKind, juce::Colour> (colours.data(), colours.size());
        return theme;
    }
}

TEST (TrackTheme, GivesEachTrackItsColourAsAccentAndLeavesOtherKindsToTheTree)
{
    ScopedDefaultTheme palette (makePalette (0x100));

    ThemeHoldingComponent panel, dial;
    panel.addChildComponent (dial);

    // With offset 0x100, track 0's expected accent, 0x10d, is the palette's kind 13. Tracks 1 to 3
    // take kinds 12, 10 and 9.
    const std::pair<size_t, juce::uint32> tracks[] { { 0, 0xff00010du }, { 1, 0xff00010cu }, { 2, 0xff00010au }, { 3, 0xff000109u } };
    for (const auto& [track, colour] : tracks)
    {
        panel.setTheme (orbo::vintor::makeTrackTheme (track));
        EXPECT_EQ (argbOf (dial, ColourKind::Accent), colour) << "track " << track;
        // Foreground is not overridden, so it reads the same palette entry for every track.
        EXPECT_EQ (argbOf (dial, ColourKind::Foreground), 0xff000104u);
    }

    // The colour was taken when the theme was built.
    ScopedDefaultTheme another (makePalette (0x200));
    // The cache is cleared so the dial reads again under the new palette. It still shows track 3's
    // colour from the first palette.
    dial.clearCache();
    EXPECT_EQ (argbOf (dial, ColourKind::Accent), 0xff000109u);
}

} // namespace orbo::ui::theme_system
