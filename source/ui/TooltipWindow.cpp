/*
 * Creates JUCE's tooltip window when tooltips are switched on and deletes it when they are
 * switched off. Each new window is given the look-and-feel that this object owns.
 */
#include "TooltipWindow.h"

namespace orbo::ui
{
    TooltipWindow::TooltipWindow (juce::Component* parentToUse, int delay)
        : parent (parentToUse),
          delayMilliseconds (delay),
          lookAndFeel (TooltipKind::Standard, *this)
    {
        setTooltipsEnabled (true);
    }

    TooltipWindow::~TooltipWindow()
    {
        // Deletes the window explicitly, while the look-and-feel it points to still exists.
        window.reset();
    }

    void TooltipWindow::setTooltipsEnabled (bool shouldBeEnabled)
    {
        if (! shouldBeEnabled)
        {
            window.reset();
            return;
        }

        if (window != nullptr)
            return;

        window = std::make_unique<juce::TooltipWindow> (parent.get(), delayMilliseconds);
        window->setOpaque (false);
        window->setLookAndFeel (&lookAndFeel);
    }
}
