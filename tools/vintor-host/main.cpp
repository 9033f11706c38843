#include "core/VintorPluginProcessor.h"

int main()
{
    juce::ScopedJuceInitialiser_GUI juce;
    VintorPluginProcessor processor;
    std::printf ("%s\n", processor.getName().toRawUTF8());
    return 0;
}
