/*
 * Wraps juce::AlertWindow::showAsync with the given icon, title and text and one translated OK
 * button; the null callback means the button press is not reported, and the call returns at once.
 */
#include "editor/UserMessage.h"

namespace orbo::vintor
{

void showUserMessage (juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
                      juce::Component* nearComponent)
{
    juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                      .withIconType (icon)
                                      .withTitle (title)
                                      .withMessage (message)
                                      .withButton (juce::translate ("OK"))
                                      .withAssociatedComponent (nearComponent),
                                  nullptr);
}

} // namespace orbo::vintor
