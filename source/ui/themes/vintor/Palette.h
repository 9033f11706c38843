#pragma once

#include <juce_graphics/juce_graphics.h>

/** The product's fifteen colours. Some share a value but not a role (accent and sage, darkText and
    slate): each role keeps its own constant so that one can change without the other. */
namespace orbo::ui::themes::vintor::palette
{
    inline const juce::Colour cream    { 0xfff4ebd9 };
    inline const juce::Colour darkTeal { 0xff425e60 };
    inline const juce::Colour shadow   { 0x1a363636 };
    inline const juce::Colour purple   { 0xffb062ff };
    inline const juce::Colour pink     { 0xffff78a6 };
    inline const juce::Colour orange   { 0xffff8159 };
    inline const juce::Colour yellow   { 0xffffd541 };
    inline const juce::Colour sage     { 0xff9bb7a9 };
    inline const juce::Colour blue     { 0xff347288 };
    inline const juce::Colour red      { 0xffbf5359 };
    inline const juce::Colour slate    { 0xff3b474e };
    inline const juce::Colour offWhite { 0xfffffdf2 };
    inline const juce::Colour mint     { 0xffb3d0c1 };
    inline const juce::Colour accent   { 0xff9bb7a9 };
    inline const juce::Colour darkText { 0xff3b474e };
}
