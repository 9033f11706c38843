#pragma once

#include "ui/SelectionTracker.h"

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::ui
{
    /** Binds an exclusive selection tracker to a parameter: the k-th of n items stands for the
        normalised value k / (n - 1). Selecting an item sets the parameter as one complete gesture
        (a new undo transaction when it changes); a parameter change from anywhere selects the
        matching item without writing the parameter back. Message thread. */
    template <typename T>
    class SelectionTrackerParameterAttachment
    {
    public:
        SelectionTrackerParameterAttachment (juce::RangedAudioParameter& parameterToUse,
                                             SelectionTracker<T>& trackerToUse,
                                             juce::UndoManager* undoManager)
            : tracker (trackerToUse),
              parameter (parameterToUse),
              attachment (parameterToUse, [this] (float value) { parameterChanged (value); }, undoManager)
        {
            selectionConnection = tracker.itemSelected.connect ([this] (T& item) { itemSelected (item); });
            sendInitialUpdate();
        }

        ~SelectionTrackerParameterAttachment()
        {
            selectionConnection.disconnect();
        }

        /** Selects the item of the parameter's current value. */
        void sendInitialUpdate() { attachment.sendInitialUpdate(); }

    private:
        void parameterChanged (float denormalisedValue)
        {
            const auto x = parameter.convertTo0to1 (denormalisedValue);
            const auto& items = tracker.getItems();
            const auto n = items.size();

            const juce::ScopedValueSetter<bool> updatingScope (updating, true);
            const auto index = (int) ((float) (n - 1) * x);

            if (index >= 0 && index < n)
                tracker.select (*items.getUnchecked (index), true, juce::sendNotificationSync);
        }

        void itemSelected (T& item)
        {
            if (updating)
                return;

            const auto& items = tracker.getItems();
            const auto n = items.size();
            const auto v = n > 1 ? (float) items.indexOf (&item) / (float) (n - 1) : 0.0f;

            attachment.setValueAsCompleteGesture (parameter.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, v)));
        }

        SelectionTracker<T>& tracker;
        juce::RangedAudioParameter& parameter;
        juce::ParameterAttachment attachment;
        bool updating = false;
        Connection selectionConnection;

        JUCE_DECLARE_NON_COPYABLE (SelectionTrackerParameterAttachment)
    };
}
