#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::vintor
{

/** Tells the user something in a message box with one "OK" button, shown asynchronously and
    centred over `nearComponent` (over the screen when it is null or gone). */
void showUserMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* nearComponent);

} // namespace orbo::vintor
