#pragma once

#include "ComboBoxKind.h"
#include "DesiredSize.h"
#include "IconKind.h"
#include "ThemedColour.h"
#include "TypefaceKind.h"
#include "theme_system/Styleable.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** The toolkit's drop-down list: a juce::ComboBox whose face is painted and measured by the
        style its theme gives its kind, and which is its own look-and-feel so that the popup list it
        opens is drawn from the theme's popup specs. Items, selection and the popup's behaviour
        stay JUCE's. */
    class ComboBox : public juce::ComboBox,
                     public theme_system::Styleable<ComboBox, ComboBoxKind>,
                     public DesiredSize,
                     public juce::LookAndFeel_V2
    {
    public:
        /** Typeface kinds of the face text and of the popup's items, sub-menu items and headers. */
        struct TypefaceSpec
        {
            TypefaceKind textTypeface = TypefaceKind::Button;
            TypefaceKind itemTypeface = TypefaceKind::Body;
            TypefaceKind subMenuItemTypeface = TypefaceKind::Body;
            TypefaceKind sectionHeaderTypeface = TypefaceKind::Body;
        };

        /** Sizes and placements of the popup's items. */
        struct PopupLayoutSpec
        {
            float borderSize = 0.0f;      ///< popup border (truncated), also every item's horizontal inset
            float verticalInset = 0.0f;   ///< above and below an item's text
            float horizontalInset = 0.0f; ///< left and right of an item's text
            float cornerSize = 0.0f;      ///< of an item's background
            juce::Justification itemJustification { juce::Justification::centredLeft };
            juce::Justification sectionHeaderJustification { juce::Justification::centredLeft };
        };

        /** Colours of the popup's items; a ticked item (the current selection) has its own. */
        struct PopupColourSpec
        {
            ThemedColour background;
            ThemedColour tickedBackground;
            ThemedColour text; ///< also the tint over a highlighted item's background
            ThemedColour tickedText;
        };

        explicit ComboBox (const juce::String& tooltip = {});
        ~ComboBox() override;

        /** The icon the face style draws at the right end; IconKind::None for none. */
        IconKind getIconKind() const noexcept { return iconKind; }

        // juce::Component
        void paint (juce::Graphics&) override;
        void lookAndFeelChanged() override;
        void enablementChanged() override;

        // DesiredSize: the style's size, or empty without a style.
        juce::Rectangle<float> getDesiredSize() override;

        // The popup's look.
        void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                                bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                const juce::String& text, const juce::String& shortcutKeyText,
                                const juce::Drawable* icon, const juce::Colour* textColour) override;
        void drawPopupMenuSectionHeader (juce::Graphics&, const juce::Rectangle<int>& area, const juce::String& sectionName) override;
        void drawPopupMenuBackground (juce::Graphics&, int width, int height) override;
        int getPopupMenuBorderSize() override;
        /** Leaves the box's label without bounds: the face style draws the text. */
        void positionComboBoxText (juce::ComboBox&, juce::Label&) override;
        /** Every item is as wide as the widest text of the box; separators are the theme's
            separator height high. */
        void getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                        int& idealWidth, int& idealHeight) override;

    private:
        void applyCursorRule();

        IconKind iconKind = IconKind::CaretDown;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ComboBox)
    };
}
