#pragma once

#include "ui/theme_system/KindCount.h"
#include "ui/theme_system/ThemeHolder.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace orbo::ui::themes::vintor
{
    /** The product's popup menus, named by the menus that use them. */
    enum class PopupMenuKind : std::int32_t
    {
        ContextMenu = 0,
        PresetMenu = 1,
        TickMenu = 2,
        SettingsMenu = 3
    };
}

namespace orbo::ui::theme_system
{
    template <>
    inline constexpr std::size_t kindCount<themes::vintor::PopupMenuKind> = 4;
}

namespace orbo::ui::themes::vintor
{
    /** Draws the product's popup menus in the colours, typeface, icons and sizes of the theme that a
        holder of the menu's owner resolves. The owner keeps one as a member beside the holder's
        component and sets it on every menu it shows.

        A menu may still be open when its owner goes away: destroying this look-and-feel closes
        the menus that draw with it, and JUCE's menu windows hold it only weakly, so nothing draws
        through the freed holder. */
    class PopupMenuLookAndFeel : public juce::LookAndFeel_V4
    {
    public:
        struct SizeSpec
        {
            int borderSize = 0;        ///< menu border; items are inset by it left and right
            int separatorHeight = 0;
            int minimumItemWidth = 0;
            int itemVerticalInset = 0;
            int itemHorizontalInset = 0; ///< also the inset of a separator line
            int tickGap = 0;             ///< between tick column and text, with a tick column only
            int tickColumnWidth = 0;
            int subMenuArrowWidth = 0;
            float menuCornerSize = 0.0f;
            float itemCornerSize = 0.0f;
            int maximumItemWidth = 0;    ///< 0: none; a longer item text ends in "..."
        };

        PopupMenuLookAndFeel (PopupMenuKind kind, theme_system::ThemeHolder& holder);
        ~PopupMenuLookAndFeel() override;

        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        void drawPopupMenuItemWithOptions (juce::Graphics&, const juce::Rectangle<int>& area, bool isHighlighted,
                                           const juce::PopupMenu::Item&, const juce::PopupMenu::Options&) override;
        /** Items are measured in the case they are drawn in. */
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight) override;
        int getPopupMenuBorderSize() override;
        void drawPopupMenuColumnSeparatorWithOptions (juce::Graphics&, const juce::Rectangle<int>& bounds,
                                                      const juce::PopupMenu::Options&) override;
        int getPopupMenuColumnSeparatorWidthWithOptions (const juce::PopupMenu::Options&) override;

    private:
        SizeSpec getSizeSpec();

        const PopupMenuKind kind;
        theme_system::ThemeHolder& holder;
    };
}
