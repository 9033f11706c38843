/*
 * Interface for legacy dial styles that paint a dial in three separate steps: the arcs, the knob
 * and the pointer.
 */
#pragma once

#include "ui/Dial.h"
#include "ui/theme_system/StyleBase.h"

namespace orbo::ui::themes::legacy::styles
{
    /** A dial style drawn in three layers. */
    class DialStyle : public theme_system::StyleBase<Dial>
    {
    public:
        virtual void paintArcs (juce::Graphics&, Dial&) = 0;
        virtual void paintKnob (juce::Graphics&, Dial&) = 0;
        virtual void paintPointer (juce::Graphics&, Dial&) = 0;
    };
}
