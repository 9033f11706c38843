#pragma once

#include "StyleBase.h"
#include "ThemeHolder.h"

#include <memory>

namespace orbo::ui::theme_system
{
    /** A theme holder plus the widget's kind, embedded as the second base of a widget that derives
        from a JUCE widget class first. The widget paints and measures itself through the style its
        theme chain gives its kind. */
    template <typename Widget, typename WidgetKind>
    class Styleable : public ThemeHolder
    {
    public:
        Styleable (juce::Component& widget, WidgetKind widgetKind)
            : ThemeHolder (widget), kind (widgetKind)
        {
        }

        ~Styleable() override = default;

        WidgetKind getKind() const noexcept { return kind; }

        /** The style registered for this widget's kind, or null when none resolves. */
        std::shared_ptr<StyleBase<Widget>> getStyle()
        {
            return getSpec<WidgetKind, std::shared_ptr<StyleBase<Widget>>> (kind);
        }

    protected:
        const WidgetKind kind;
    };
}
