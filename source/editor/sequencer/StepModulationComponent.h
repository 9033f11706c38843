#pragma once

#include "editor/sequencer/StepComponentBase.h"

#include <functional>

namespace orbo::vintor
{
    /** A value bar of one step: press, drag or wheel to set the value. Unipolar bars hold 0..1
        drawn from the bottom, bipolar ones -1..1 drawn from the centre; values below 0.1 in size
        snap to 0. Each press and each wheel step begins one undo transaction; the writes reach
        the model on the next message-loop turn (the newest value wins). A drag that leaves the
        bar reports itself so that the lane can set the bars passed over. The bar shows the model's
        value again whenever the step changes, also when a lane value is added to the step or
        removed from it (a cleared track, an undo), which changes no property. */
    class StepModulationComponent : public StepComponentBase,
                                    private juce::AsyncUpdater,
                                    private juce::ValueTree::Listener
    {
    public:
        enum class Throw
        {
            unipolar = 0,
            bipolar = 1
        };

        using Getter = std::function<float (std::shared_ptr<step_sequencer::Step>)>;
        using Setter = std::function<void (std::shared_ptr<step_sequencer::Step>, float)>;

        StepModulationComponent (Throw barThrow,
                                 std::shared_ptr<step_sequencer::Step> step,
                                 std::shared_ptr<step_sequencer::Track> track,
                                 Getter getter,
                                 Setter setter,
                                 juce::UndoManager& undoManager);
        ~StepModulationComponent() override;

        /** Shows a value and writes it on the next message-loop turn (no new transaction). */
        void setValueFromDrag (float value);

        float getValue() const noexcept { return value; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseDrag (const juce::MouseEvent&) override;
        void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
        void paint (juce::Graphics&) override;

        /** Emitted with the pointer's value while a drag that began here is outside the bar. */
        Signal<float, const juce::MouseEvent&> dragOutside;

    private:
        void handleAsyncUpdate() override;
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override;
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override;
        void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override;
        void showModelValue();
        bool isBipolar() const noexcept { return barThrow == Throw::bipolar; }
        bool isDimmed() const;

        Getter getter;
        Setter setter;
        juce::UndoManager* undoManager;
        const Throw barThrow;
        float value = 0.0f;
        juce::ValueTree stepTree; // listened to for lane values coming and going
        Connection stepConnection;
        Connection trackConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StepModulationComponent)
    };
}
