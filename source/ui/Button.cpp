/*
 * Implements the themed button. Painting and desired size go to the style that Styleable finds for
 * the kind; without a style, nothing is painted and the size is empty. Selection is the toggle
 * state. The cursor is worked out again whenever enablement or the button state changes.
 */
#include "Button.h"

namespace orbo::ui
{
    Button::Button (ButtonKind buttonKind, const juce::String& caption, std::optional<IconKind> iconKind, juce::NamedValueSet initialProperties)
        : juce::Button ({}),
          Styleable (static_cast<juce::Component&> (*this), buttonKind),
          icon (iconKind)
    {
        setButtonText (caption);
        setRepaintsOnMouseActivity (true);
        getProperties() = std::move (initialProperties);
        applyCursorRule();
        setWantsKeyboardFocus (false);
    }

    Button::~Button() = default;

    void Button::setIcon (std::optional<IconKind> newIcon)
    {
        if (icon != newIcon)
        {
            icon = newIcon;
            repaint();
        }
    }

    juce::Rectangle<float> Button::getDesiredSize()
    {
        if (auto style = getStyle())
            return style->getDesiredSize (*this);
        return {};
    }

    bool Button::isSelected() const
    {
        return getToggleState();
    }

    void Button::setSelected (bool shouldBeSelected)
    {
        // Because the state is set with dontSendNotification, setting the selection from code
        // notifies no listeners.
        setToggleState (shouldBeSelected, juce::dontSendNotification);
    }

    void Button::lookAndFeelChanged()
    {
        // Styleable's cache is dropped before the repaint, so the next paint does not reuse what
        // it held under the old look-and-feel.
        clearCache();
        repaint();
    }

    void Button::enablementChanged()
    {
        juce::Button::enablementChanged(); // settles the over/down state of a disabled button, repaints
        applyCursorRule();
    }

    void Button::paintButton (juce::Graphics& g, bool, bool)
    {
        if (auto style = getStyle())
            style->paint (g, *this);
    }

    void Button::buttonStateChanged()
    {
        applyCursorRule();
    }

    void Button::applyCursorRule()
    {
        // A disabled button, or the selected member of a radio group (group id 1 or more), gets
        // the normal cursor; any other button gets the pointing hand.
        const bool chosenInRadioGroup = getRadioGroupId() >= 1 && isSelected();
        setMouseCursor (isEnabled() && ! chosenInRadioGroup ? juce::MouseCursor::PointingHandCursor
                                                            : juce::MouseCursor::NormalCursor);
    }
}
