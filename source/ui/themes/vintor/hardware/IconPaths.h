#pragma once

#include <juce_graphics/juce_graphics.h>

/** The outlines of the hardware icons, in a 20 x 20 design box (the notes in 8 x 12 and 12 x 12).
    Icons are fitted by the bounds of their points, so each outline's points span exactly the
    picture's extent: control points of rounded corners sit on the corner they round.

    The first group is meant to be stroked 1 unit wide; the second group is filled with the
    non-zero rule, and its bands of one unit are already outlines. */
namespace orbo::ui::themes::vintor::hardware::icon_paths
{
    // Stroked
    juce::Path caretDown();
    juce::Path caretLeft();
    juce::Path caretRight();
    juce::Path save();
    juce::Path squareGrid();
    juce::Path play();
    juce::Path stop();
    juce::Path redo();
    juce::Path trash();
    juce::Path arrowLeft();
    juce::Path arrowRight();
    juce::Path swap();

    // Filled
    juce::Path diceFive();
    juce::Path diceSix();
    juce::Path dotGrid();
    juce::Path gear();
    juce::Path undo();
    juce::Path note();
    juce::Path noteCrossed();
}
