#pragma once

#include "AnimatedValue.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::ui
{
    /** An animated value bound to one component, which it repaints on every step while the
        component exists; a deleted component only stops the repaints. */
    template <typename T>
    class AnimatedComponentValue : public AnimatedValue<T>
    {
    public:
        AnimatedComponentValue (juce::Component* componentToRepaint, T initialValue, int durationMilliseconds,
                                typename AnimatedValue<T>::Easing easingToUse, int timerFrequencyHz,
                                typename AnimatedValue<T>::Clock clockToUse = &juce::Time::getApproximateMillisecondCounter)
            : AnimatedValue<T> (initialValue, durationMilliseconds, std::move (easingToUse), timerFrequencyHz, clockToUse),
              component (componentToRepaint)
        {
            this->onValueChange = [this] (T)
            {
                if (auto* c = component.get())
                    c->repaint();
            };
        }

    private:
        juce::WeakReference<juce::Component> component;
    };
}
