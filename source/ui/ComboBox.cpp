/*
 * Implements the themed drop-down. The style for the box's kind paints and measures the face, and
 * the box is its own look-and-feel, so JUCE asks it to draw the popup's background, border, items
 * and section headers from the theme's popup specs. The look-and-feel is attached in the
 * constructor. Enablement and look-and-feel changes refresh the cursor, and a look-and-feel change
 * also clears the cache.
 */
#include "ComboBox.h"

#include "DeriveColour.h"
#include "SizeKind.h"
#include "Typeface.h"

namespace orbo::ui
{
    ComboBox::ComboBox (const juce::String& tooltip)
        : juce::ComboBox (juce::String()),
          Styleable (static_cast<juce::Component&> (*this), ComboBoxKind::Standard)
    {
        // Painting is not clipped to the bounds, so the style's painting has to stay inside them.
        setPaintingIsUnclipped (true);
        setTooltip (tooltip);
        // Once this is set, JUCE calls this object's popup-drawing overrides below whenever the
        // popup opens.
        setLookAndFeel (this);
        setEditableText (false);
        applyCursorRule();
    }

    ComboBox::~ComboBox()
    {
        // The look-and-feel is part of this object.
        setLookAndFeel (nullptr);
    }

    void ComboBox::paint (juce::Graphics& g)
    {
        if (auto style = getStyle())
            style->paint (g, *this);
    }

    void ComboBox::lookAndFeelChanged()
    {
        // The label is kept as it is: the face style draws the text.
        clearCache();
        applyCursorRule();
        repaint();
    }

    void ComboBox::enablementChanged()
    {
        juce::ComboBox::enablementChanged(); // closes the popup of a disabled box, repaints
        applyCursorRule();
    }

    juce::Rectangle<float> ComboBox::getDesiredSize()
    {
        if (auto style = getStyle())
            return style->getDesiredSize (*this);
        return {};
    }

    void ComboBox::applyCursorRule()
    {
        setMouseCursor (isEnabled() ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
    }

    void ComboBox::positionComboBoxText (juce::ComboBox&, juce::Label&)
    {
    }

    void ComboBox::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
    {
        // The popup background uses the theme's ControlBackground colour, not a colour from the
        // combo-box kind's specs.
        g.setColour (getSpec<ColourKind, juce::Colour> (ColourKind::ControlBackground));
        g.fillRect (0, 0, width, height);
    }

    int ComboBox::getPopupMenuBorderSize()
    {
        // The border size is truncated: 3.8 gives a 3-pixel border.
        return (int) getSpec<ComboBoxKind, PopupLayoutSpec> (kind).borderSize;
    }

    void ComboBox::getIdealPopupMenuItemSize (const juce::String&, bool isSeparator, int, int& idealWidth, int& idealHeight)
    {
        const auto layout = getSpec<ComboBoxKind, PopupLayoutSpec> (kind);
        const auto typeface = getSpec<TypefaceKind, Typeface> (TypefaceKind::Body);

        // The width starts from the two placeholder texts, so even an empty box opens a popup wide
        // enough for them.
        auto widest = juce::jmax (typeface.getTextWidth (getTextWhenNothingSelected()),
                                  typeface.getTextWidth (getTextWhenNoChoicesAvailable()));
        for (int i = 0; i < getNumItems(); ++i)
            widest = juce::jmax (widest, typeface.getTextWidth (getItemText (i)));

        // Each part is truncated on its own. Example: a widest text of 83.6 and an inset of 6.5
        // give 83 + 13 = 96. A font height of 14.5 with a vertical inset of 4 gives 14 + 8 = 22.
        idealWidth = (int) widest + (int) (2.0f * layout.horizontalInset);
        idealHeight = isSeparator ? (int) getSpec<SizeKind, float> (SizeKind::SeparatorHeight)
                                  : (int) typeface.font.getHeight() + (int) (2.0f * layout.verticalInset);
    }

    void ComboBox::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                      bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                                      const juce::String& text, const juce::String&, const juce::Drawable*, const juce::Colour*)
    {
        const auto layout = getSpec<ComboBoxKind, PopupLayoutSpec> (kind);
        const auto popupColours = getSpec<ComboBoxKind, PopupColourSpec> (kind);
        const auto typefaces = getSpec<ComboBoxKind, TypefaceSpec> (kind);
        const auto border = getPopupMenuBorderSize();

        // Items are inset by the border on both sides so that they sit inside the popup's border;
        // the width is clamped at 0.
        const auto innerX = area.getX() + border;
        const auto innerWidth = juce::jmax (area.getWidth() - 2 * border, 0);
        const auto innerHeight = juce::jmax (area.getHeight(), 0);

        // A separator is a one-pixel line at alpha 0x80, drawn at the vertical middle of the item.
        if (isSeparator)
        {
            g.setColour (getSpec<ColourKind, juce::Colour> (ColourKind::SubtleFill).withAlpha ((juce::uint8) 0x80));
            if (innerWidth > 0)
                g.fillRect ((float) innerX, (float) (area.getY() + innerHeight / 2), (float) innerWidth, 1.0f);
            return;
        }

        // An inactive item is Disabled whether or not it is highlighted; an active highlighted
        // item is Hovered.
        const auto state = ! isActive ? WidgetState::Disabled
                                      : (isHighlighted ? WidgetState::Hovered : WidgetState::Normal);

        // A ticked item shows the selection by its colours alone, never tinted.
        const auto textBase = (isTicked ? popupColours.tickedText : popupColours.text).resolve (*this);
        // deriveColour tints an active highlighted item's background with the text colour and
        // fades an inactive one.
        const auto fill = isTicked ? popupColours.tickedBackground.resolve (*this)
                                   : deriveColour (popupColours.background.resolve (*this), textBase, state);

        g.setColour (fill);
        g.fillRoundedRectangle ((float) innerX, (float) area.getY(), (float) innerWidth, (float) innerHeight, layout.cornerSize);

        const auto typeface = getSpec<TypefaceKind, Typeface> (hasSubMenu ? typefaces.subMenuItemTypeface : typefaces.itemTypeface);
        // The text uses itself as reference. On hover, opaque text is overlaid with its own colour
        // and does not change; disabled text fades to 40% alpha.
        g.setColour (deriveColour (textBase, textBase, state));
        g.setFont (typeface.font);

        // The left pad is clamped to the inner width and the right pad to what is left, so the
        // text width never goes negative. Example: an inner width of 10 with an inset of 6 gives
        // pad 6, rest 4 and a width of 0.
        const auto pad = juce::jmin ((float) innerWidth, layout.horizontalInset);
        const auto rest = (float) innerWidth - pad;
        const juce::Rectangle<float> textBox ((float) innerX + pad,
                                              (float) area.getY() + typeface.textYOffset,
                                              rest - juce::jmin (rest, layout.horizontalInset),
                                              (float) innerHeight);
        // The final true lets drawText end an over-long text with an ellipsis.
        g.drawText (typeface.applyTextCase (text), textBox, layout.itemJustification, true);
    }

    void ComboBox::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
    {
        const auto layout = getSpec<ComboBoxKind, PopupLayoutSpec> (kind);
        const auto typeface = getSpec<TypefaceKind, Typeface> (getSpec<ComboBoxKind, TypefaceSpec> (kind).sectionHeaderTypeface);

        g.setFont (typeface.font);
        // No colour is set here, so the header draws in whatever colour the context already holds.
        g.drawText (typeface.applyTextCase (sectionName), area.toFloat(), layout.sectionHeaderJustification, true);
    }
}
