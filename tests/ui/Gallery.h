#pragma once

#include "GuiTest.h"
#include "ui/BackgroundKind.h"
#include "ui/theme_system/Theme.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

namespace orbo::test::gallery
{
    /** The states every gallery picture shows, one column each. */
    enum class State
    {
        normal,
        hovered,
        pressed,
        selected,
        disabled
    };

    /** One row of a gallery page: a freshly made widget, laid out in its cell, and how it shows the
        selected state (for widgets without a selection: a value or mode that stands out). */
    struct Row
    {
        juce::String label;
        std::function<std::unique_ptr<juce::Component>()> make;
        std::function<void (juce::Component&, bool selected)> select = [] (juce::Component&, bool) {};
        /** Where the widget sits in its cell; empty: its desired size, centred. */
        juce::Rectangle<int> bounds {};
        /** Undoes what a state left behind (an editor a press opened), after each picture. */
        std::function<void (juce::Component&)> reset = [] (juce::Component&) {};
        /** What the cell shows behind the widget; a widget that fills itself with the panel
            colour (a tooltip, a panel background) needs another one to stand out. */
        ui::BackgroundKind cellBackground = ui::BackgroundKind::Panel;
    };

    struct Page
    {
        juce::String name;      ///< part of the file name
        int cellWidth = 160;
        int cellHeight = 60;
        std::vector<Row> rows;
    };

    /** The folder the pictures go to (created when missing). */
    juce::File getGalleryFolder();

    /** Renders `page` with `theme` set on every cell, one row per widget, one column per state,
        into "<folder>/<themeName>-<page>.png", and returns that file. Needs a display (hover and
        press go through a real window). */
    juce::File writePage (const juce::String& themeName, const std::function<ui::theme_system::Theme::Ptr()>& makeTheme, const Page& page);
}
