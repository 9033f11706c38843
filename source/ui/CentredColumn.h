#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** A flex box that stacks its items from the top, one under the other, each centred across. */
    inline juce::FlexBox makeCentredColumn()
    {
        juce::FlexBox box;
        box.flexDirection = juce::FlexBox::Direction::column;
        box.flexWrap = juce::FlexBox::Wrap::noWrap;
        box.alignContent = juce::FlexBox::AlignContent::center;
        box.alignItems = juce::FlexBox::AlignItems::center;
        box.justifyContent = juce::FlexBox::JustifyContent::flexStart;
        return box;
    }
}
