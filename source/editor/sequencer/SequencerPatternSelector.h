#pragma once

#include "editor/sequencer/Clipboard.h"
#include "step_sequencer/Sequence.h"
#include "ui/Button.h"
#include "ui/DesiredSize.h"
#include "ui/SelectionTracker.h"
#include "ui/SelectionTrackerParameterAttachment.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"

namespace orbo::vintor
{
    class SequencerState;

    namespace detail
    {
        /** A pattern's button ("A" to "D"). The selection tracker selects it; a popup click offers
            "Copy", "Paste" and "Clear" for its pattern. */
        class PatternSelectorButton : public ui::Button
        {
        public:
            PatternSelectorButton (const juce::String& text, std::uint64_t patternIndex, SequencerState& sequencerState, Clipboard& clipboard);
            ~PatternSelectorButton() override;

            void clicked() override {}
            void clicked (const juce::ModifierKeys& modifiers) override;

            /** The menu's actions, on the sequence that was current when the menu opened. */
            void copyPattern (step_sequencer::Sequence& sequence);
            void pastePattern (step_sequencer::Sequence& sequence);
            void clearPattern (step_sequencer::Sequence& sequence);

            const std::uint64_t patternIndex;

        private:
            void replacePattern (step_sequencer::Sequence& sequence, const juce::ValueTree& source);

            SequencerState& sequencerState;
            Clipboard& clipboard;
            ui::themes::vintor::PopupMenuLookAndFeel popupMenuLookAndFeel;

            JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PatternSelectorButton)
        };
    }

    /** The pattern buttons, one per pattern, bound to the `activePattern` parameter: a click
        selects a pattern (one undo step), and a parameter change from anywhere shows its button. */
    class SequencerPatternSelector : public juce::Component,
                                     public ui::DesiredSize
    {
    public:
        SequencerPatternSelector (juce::AudioProcessorValueTreeState& parameterState, SequencerState& sequencerState, Clipboard& clipboard);
        ~SequencerPatternSelector() override;

        void resized() override;
        juce::Rectangle<float> getDesiredSize() override;

        const std::vector<std::unique_ptr<detail::PatternSelectorButton>>& getButtons() const noexcept { return buttons; }

    private:
        SequencerState& sequencerState;
        std::vector<std::unique_ptr<detail::PatternSelectorButton>> buttons;
        ui::SelectionTracker<detail::PatternSelectorButton> tracker;
        std::unique_ptr<ui::SelectionTrackerParameterAttachment<detail::PatternSelectorButton>> attachment;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerPatternSelector)
    };
}
