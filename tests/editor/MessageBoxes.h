#pragma once

#include "MessageLoop.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::test
{
    /** The newest message box on the desktop, or null. */
    inline juce::AlertWindow* findMessageBox()
    {
        auto& desktop = juce::Desktop::getInstance();
        for (int i = desktop.getNumComponents(); --i >= 0;)
            if (auto* alert = dynamic_cast<juce::AlertWindow*> (desktop.getComponent (i)))
                return alert;

        return nullptr;
    }

    /** Waits until a message box shows and returns it, or null after the time-out. */
    inline juce::AlertWindow* awaitMessageBox()
    {
        runMessageLoopUntil ([] { return findMessageBox() != nullptr; });
        return findMessageBox();
    }

    /** Closes every message box unanswered, as its close button would, and waits until it is gone. */
    inline void closeMessageBoxes()
    {
        while (auto* alert = findMessageBox())
        {
            juce::Component::SafePointer<juce::AlertWindow> closing (alert);
            alert->exitModalState (0);
            if (! runMessageLoopUntil ([&closing] { return closing == nullptr; }))
                closing->removeFromDesktop(); // never left: keep the loop from finding it again
        }
    }
}
