#pragma once

#include "ButtonKind.h"
#include "DesiredSize.h"
#include "IconKind.h"
#include "Selectable.h"
#include "theme_system/Styleable.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace orbo::ui
{
    /** The toolkit's push and toggle button. Its look belongs to the style its theme chain gives
        its kind: the style paints it and gives its desired size, reading its caption, icon, kind,
        selection (the toggle state) and component state. It never takes keyboard focus and shows
        the pointing hand while it can be clicked. */
    class Button : public juce::Button,
                   public theme_system::Styleable<Button, ButtonKind>,
                   public DesiredSize,
                   public Selectable
    {
    public:
        Button (ButtonKind kind, const juce::String& text, std::optional<IconKind> icon = {},
                juce::NamedValueSet properties = {});
        ~Button() override;

        std::optional<IconKind> getIcon() const noexcept { return icon; }
        /** Changes the icon; the next paint draws the new one. */
        void setIcon (std::optional<IconKind> newIcon);

        // DesiredSize: the style's size, or empty without a style.
        juce::Rectangle<float> getDesiredSize() override;

        // Selectable: the selection is the toggle state, set without any notification.
        bool isSelected() const override;
        void setSelected (bool shouldBeSelected) override;

        void lookAndFeelChanged() override;
        void enablementChanged() override;

    protected:
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
        void buttonStateChanged() override;

    private:
        void applyCursorRule();

        std::optional<IconKind> icon;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Button)
    };
}
