/*
 * Implements the JUCE popup menu drawing and sizing hooks for the product's menus, resolving every
 * colour, icon, typeface and size through the theme holder on each call. The window itself is
 * transparent and gets a rounded fill. Each item fills a rounded box in the background or accent
 * colour, then lays out from left to right a tick column, a gap, the text and a sub-menu arrow
 * column, clamping each part so that no width goes negative. getIdealPopupMenuItemSize reserves
 * the same parts, so measured items fit their drawn layout. The destructor closes open menus that
 * draw with this instance.
 */
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"

#include "ui/ColourKind.h"
#include "ui/IconKind.h"
#include "ui/IconPainter.h"
#include "ui/Typeface.h"
#include "ui/TypefaceKind.h"

#include <cmath>

namespace orbo::ui::themes::vintor
{
    namespace
    {
        /** The colour with its alpha byte scaled, rounded and capped at 255. */
        juce::Colour withAlphaScaled (juce::Colour colour, float factor)
        {
            // Alpha 200 scaled by 0.4 gives 80; factors above 1 are capped at 255.
            return colour.withAlpha ((juce::uint8) juce::jlimit (0, 255, juce::roundToInt (colour.getAlpha() * factor)));
        }
    }

    PopupMenuLookAndFeel::PopupMenuLookAndFeel (PopupMenuKind menuKind, theme_system::ThemeHolder& themeHolder)
        : kind (menuKind), holder (themeHolder)
    {
        // The menu window shows only what drawPopupMenuBackground paints (rounded corners).
        setColour (juce::PopupMenu::backgroundColourId, juce::Colour (0x00000000));
    }

    PopupMenuLookAndFeel::~PopupMenuLookAndFeel()
    {
        // Every open menu window (sub-menus included) is modal. Close them if one of them draws
        // with this look-and-feel, whose theme holder goes away with its owner.
        if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
        {
            // Walks the modal stack from the top. One match is enough, because
            // dismissAllActiveMenus closes every open menu, including those of other
            // look-and-feels.
            for (int i = modal->getNumModalComponents(); --i >= 0;)
            {
                // Only windows whose look-and-feel is this very instance count.
                if (auto* component = modal->getModalComponent (i); component != nullptr && &component->getLookAndFeel() == this)
                {
                    juce::PopupMenu::dismissAllActiveMenus();
                    break;
                }
            }
        }
    }

    PopupMenuLookAndFeel::SizeSpec PopupMenuLookAndFeel::getSizeSpec()
    {
        return holder.getSpec<PopupMenuKind, SizeSpec> (kind);
    }

    void PopupMenuLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        // An empty window paints nothing, and a negative corner size counts as 0.
        if (width <= 0 || height <= 0)
            return;

        g.setColour (holder.getSpec<ColourKind, juce::Colour> (ColourKind::Background));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, juce::jmax (0.0f, getSizeSpec().menuCornerSize));
    }

    void PopupMenuLookAndFeel::drawPopupMenuItemWithOptions (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                             bool isHighlighted, const juce::PopupMenu::Item& item,
                                                             const juce::PopupMenu::Options&)
    {
        const auto background = holder.getSpec<ColourKind, juce::Colour> (ColourKind::Background);
        const auto text = holder.getSpec<ColourKind, juce::Colour> (ColourKind::Text);
        const auto accent = holder.getSpec<ColourKind, juce::Colour> (ColourKind::Accent);
        const auto accentText = holder.getSpec<ColourKind, juce::Colour> (ColourKind::AccentText);
        const auto spec = getSizeSpec();

        // The item box is inset by the border on each side, the same border that
        // getPopupMenuBorderSize reports: area width 200 with border 4 gives x + 4 and width 192.
        const juce::Rectangle<int> itemBox { area.getX() + spec.borderSize, area.getY(),
                                             juce::jmax (area.getWidth() - 2 * spec.borderSize, 0),
                                             juce::jmax (area.getHeight(), 0) };

        // A separator never takes the accent, even under the pointer.
        g.setColour (isHighlighted && ! item.isSeparator ? accent : background);
        g.fillRoundedRectangle (itemBox.toFloat(), juce::jmax (0.0f, spec.itemCornerSize));

        if (item.isSeparator)
        {
            const auto width = juce::jmax (itemBox.getWidth() - 2 * spec.itemHorizontalInset, 0);

            if (width > 0)
            {
                g.setColour (withAlphaScaled (text, 0.2f));
                // The line is one pixel high at the item's vertical middle and inset like the
                // text; it is drawn only at a positive width.
                g.fillRect ((float) (itemBox.getX() + spec.itemHorizontalInset), (float) (area.getY() + itemBox.getHeight() / 2),
                            (float) width, 1.0f);
            }

            return;
        }

        // A highlighted item uses the accent text colour whether or not it is enabled. A disabled
        // item fades the text colour to 0.4 of its alpha, so 255 becomes 102.
        if (isHighlighted)
            g.setColour (accentText);
        else if (item.isEnabled)
            g.setColour (text);
        else
            g.setColour (text.getAlpha() == 0 ? juce::Colour (0x00ffffff) : withAlphaScaled (text, 0.4f));

        const juce::Rectangle<int> inner { itemBox.getX() + spec.itemHorizontalInset, area.getY() + spec.itemVerticalInset,
                                           juce::jmax (itemBox.getWidth() - 2 * spec.itemHorizontalInset, 0),
                                           juce::jmax (itemBox.getHeight() - 2 * spec.itemVerticalInset, 0) };

        // The columns are clamped in order, tick first and then arrow, so together they never
        // exceed the inner width: inner 100, tick 24, arrow 16 and gap 6 put the text at +30 with
        // width 54.
        const auto tick = juce::jlimit (0, inner.getWidth(), spec.tickColumnWidth);
        const auto arrow = juce::jlimit (0, inner.getWidth() - tick, spec.subMenuArrowWidth);
        auto textX = inner.getX() + tick;
        auto textWidth = inner.getWidth() - tick - arrow;

        // The gap applies only when there is a tick column, and it is clamped to the text width.
        if (tick > 0)
        {
            const auto gap = juce::jlimit (0, textWidth, spec.tickGap);
            textX += gap;
            textWidth -= gap;
        }

        // Icons draw with the current colour, the text colour.
        auto drawIcon = [this, &g] (IconKind iconKind, juce::Rectangle<int> box)
        {
            if (auto icon = holder.getSpec<IconKind, std::shared_ptr<IconPainter>> (iconKind))
                icon->paint (g, box.toFloat());
        };

        if (item.isTicked)
            drawIcon (IconKind::Tick, { inner.getX(), inner.getY(), tick, inner.getHeight() });

        const auto typeface = holder.getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
        // The offset is cut to whole pixels because this drawText overload takes integer
        // coordinates.
        const auto offset = std::isfinite (typeface.textYOffset) ? (int) typeface.textYOffset : 0;
        g.setFont (typeface.font);
        g.drawText (typeface.applyTextCase (item.text), textX, inner.getY() + offset, textWidth, inner.getHeight(),
                    juce::Justification::centredLeft, true);

        if (item.subMenu != nullptr)
            drawIcon (IconKind::CaretRight, { inner.getRight() - arrow, inner.getY(), arrow, inner.getHeight() });
    }

    void PopupMenuLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int,
                                                          int& idealWidth, int& idealHeight)
    {
        const auto typeface = holder.getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);
        const auto spec = getSizeSpec();

        // The height is the font height rounded up plus the vertical inset on both sides: font
        // 14.2 and inset 5 give 25.
        idealHeight = isSeparator ? spec.separatorHeight
                                  : (int) std::ceil (typeface.font.getHeight()) + 2 * spec.itemVerticalInset;

        // Measured as drawn, case applied, so that no item is cut off, up to the maximum width: a
        // name from a file may be of any length, and the menu stays on the screen.
        const auto textWidth = (int) std::ceil (typeface.getTextWidth (text));
        // Reserves the inset and the tick gap on both sides plus two arrow widths: text 80, inset
        // 8, gap 6 and arrow 12 give 80 + 28 + 24 = 132, raised to the minimum width if it is
        // smaller.
        idealWidth = juce::jmax (spec.minimumItemWidth,
                                 textWidth + 2 * (spec.itemHorizontalInset + spec.tickGap) + 2 * spec.subMenuArrowWidth);

        // A maximum of 0 means there is none. A maximum below the minimum yields the minimum:
        // minimum 120 with maximum 100 caps the width at 120.
        if (spec.maximumItemWidth > 0)
            idealWidth = juce::jmin (idealWidth, juce::jmax (spec.minimumItemWidth, spec.maximumItemWidth));
    }

    int PopupMenuLookAndFeel::getPopupMenuBorderSize()
    {
        // The same border that insets each item box in drawPopupMenuItemWithOptions.
        return getSizeSpec().borderSize;
    }

    void PopupMenuLookAndFeel::drawPopupMenuColumnSeparatorWithOptions (juce::Graphics& g, const juce::Rectangle<int>& bounds,
                                                                        const juce::PopupMenu::Options&)
    {
        g.setColour (holder.getSpec<ColourKind, juce::Colour> (ColourKind::SubtleFill));
        g.fillRect (bounds);
    }

    // Column separators are one pixel wide and filled in the subtle fill colour by
    // drawPopupMenuColumnSeparatorWithOptions.
    int PopupMenuLookAndFeel::getPopupMenuColumnSeparatorWidthWithOptions (const juce::PopupMenu::Options&)
    {
        return 1;
    }
}
