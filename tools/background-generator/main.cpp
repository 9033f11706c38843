// Draws the editor's background, a light brushed-metal panel with the LCD glass, knob bodies under
// every dial, pad faces and switch bodies at the places the laid-out editor gives, at twice the
// editor's size so that it stays sharp at 200 % zoom:
//   vintor-background-generator resources/background.png
// The drawing is seeded, so the same layout always gives the same image.

#include "BackgroundLayout.h"

#include <juce_events/juce_events.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 2)
    {
        std::cerr << "usage: vintor-background-generator OUTPUT.png" << std::endl;
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juceLibrary;
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    const auto image = orbo::vintor::background::drawBackground (orbo::vintor::background::collectLayoutOfNewEditor());
    file.deleteFile();

    juce::FileOutputStream stream (file);
    if (! stream.openedOk() || ! juce::PNGImageFormat().writeImageToStream (image, stream))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        return 2;
    }

    return 0;
}
