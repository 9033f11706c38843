/*
 * Builds a row of pattern buttons, one for each pattern in the current sequence, labelled by
 * letter. Their exclusive selection is tied to the active-pattern parameter through a selection
 * tracker and an attachment. A popup click on a button opens a menu whose Copy, Paste and Clear
 * actions run later, against the sequence captured when the menu opened. Copy puts a copy of the
 * pattern's tree in the shared clipboard. Paste and Clear overwrite the pattern's tree in the
 * sequence state in one undo transaction.
 */
#include "editor/sequencer/SequencerPatternSelector.h"

#include "core/Identifiers.h"
#include "core/ParameterInfo.h"
#include "core/Texts.h"
#include "editor/sequencer/JoinedButtonRow.h"
#include "step_sequencer/SequencerState.h"
#include "ui/IsPopupMenuClick.h"

#include <cmath>

namespace orbo::vintor
{
    namespace detail
    {
        PatternSelectorButton::PatternSelectorButton (const juce::String& buttonText, std::uint64_t index, SequencerState& state, Clipboard& clipboardToUse)
            : ui::Button (ui::ButtonKind (6), buttonText),
              patternIndex (index),
              sequencerState (state),
              clipboard (clipboardToUse),
              popupMenuLookAndFeel (ui::themes::vintor::PopupMenuKind (0), *this)
        {
        }

        PatternSelectorButton::~PatternSelectorButton() = default;

        void PatternSelectorButton::clicked (const juce::ModifierKeys& modifiers)
        {
            // Other clicks return at once; selection is left to the tracker, which selects on a
            // left-button mouse down.
            if (! ui::isPopupMenuClick (modifiers))
                return;

            // The actions act on the sequence of this moment; once the state is replaced, the
            // sequence and this button are replaced too, and a late action does nothing.
            juce::Component::SafePointer<PatternSelectorButton> safeThis (this);
            auto* sequence = &sequencerState.getSequence();
            // act turns a member action into a menu callback. Because the menu is asynchronous,
            // the callback re-checks at run time that the button still exists and that the state
            // still holds the same sequence object.
            const auto act = [safeThis, sequence] (void (PatternSelectorButton::*action) (step_sequencer::Sequence&))
            {
                return [safeThis, sequence, action]
                {
                    if (safeThis != nullptr && &safeThis->sequencerState.getSequence() == sequence)
                        ((*safeThis).*action) (*sequence);
                };
            };

            juce::PopupMenu menu;
            menu.setLookAndFeel (&popupMenuLookAndFeel);
            menu.addItem (juce::translate ("Copy"), true, false, act (&PatternSelectorButton::copyPattern));
            // Paste is greyed out while the clipboard holds no pattern. pastePattern checks again
            // because the clipboard can change while the menu is open.
            menu.addItem (juce::translate ("Paste"), clipboard.holdsPattern(), false, act (&PatternSelectorButton::pastePattern));
            menu.addItem (juce::translate ("Clear"), true, true, act (&PatternSelectorButton::clearPattern));

            // The menu opens at the pointer: a zero-size target area at its rounded screen
            // position, not at the button's edge.
            const auto mouse = juce::Desktop::getInstance().getMainMouseSource().getScreenPosition().roundToInt();
            menu.showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this)
                                                          .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }));
        }

        void PatternSelectorButton::copyPattern (step_sequencer::Sequence& sequence)
        {
            const auto& patterns = sequence.patterns.getObjects();

            // If the index is out of range or the entry is null, nothing is copied and the
            // clipboard keeps its previous content. createCopy detaches the stored tree, so later
            // edits to the pattern don't reach the clipboard.
            if (patternIndex < patterns.size() && patterns[(std::size_t) patternIndex] != nullptr)
                clipboard.content = patterns[(std::size_t) patternIndex]->state.createCopy();
        }

        void PatternSelectorButton::pastePattern (step_sequencer::Sequence& sequence)
        {
            // The clipboard tree is copied again, so the same content can be pasted any number of
            // times.
            if (clipboard.holdsPattern())
                replacePattern (sequence, clipboard.content.createCopy());
        }

        void PatternSelectorButton::clearPattern (step_sequencer::Sequence& sequence)
        {
            // Clearing means overwriting the pattern with a freshly made default pattern tree.
            replacePattern (sequence, step_sequencer::makeDefaultPatternTree());
        }

        void PatternSelectorButton::replacePattern (step_sequencer::Sequence& sequence, const juce::ValueTree& source)
        {
            // The index is checked against the state's child count, not the patterns list. Out of
            // range, nothing changes.
            if (patternIndex >= (std::uint64_t) sequence.state.getNumChildren())
                return;

            auto target = sequence.state.getChild ((int) patternIndex);

            // A new transaction makes the overwrite its own undo step. Without an undo manager,
            // the change is made with no undo.
            if (sequence.undoManager != nullptr)
                sequence.undoManager->beginNewTransaction();

            // The target node stays in place and only its properties and children are replaced.
            target.copyPropertiesAndChildrenFrom (source, sequence.undoManager);
        }
    }

    SequencerPatternSelector::SequencerPatternSelector (juce::AudioProcessorValueTreeState& parameterState, SequencerState& state, Clipboard& clipboard)
        : sequencerState (state),
          tracker (*this, ui::SelectionExclusivity::exclusive, ui::KeyboardSelectMode::moveHighlight, ui::MouseHoverMode::highlightOnHover,
                   ui::MouseClickSelectMode::selectOnMouseDown, ui::MouseButtonSelectMode::leftButtonOnly)
    {
        // Without an activePattern parameter no attachment is made, and the buttons are never
        // bound to a parameter.
        if (auto* parameter = parameterState.getParameter (parameterInfo::activePattern.id.toString()))
            // The state's gesture recorder makes each choice one undo step.
            attachment = std::make_unique<ui::SelectionTrackerParameterAttachment<detail::PatternSelectorButton>> (*parameter, tracker, nullptr);

        // Labels are taken by index from this string. From the 27th pattern on, substring runs
        // past the end and the label is empty.
        const juce::String letters ("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        const auto count = sequencerState.getSequence().patterns.size();

        for (std::size_t i = 0; i < count; ++i)
        {
            auto& button = *buttons.emplace_back (std::make_unique<detail::PatternSelectorButton> (letters.substring ((int) i, (int) i + 1), i, sequencerState, clipboard));
            button.setTooltip (texts::patternSelectorTooltip);
            addAndMakeVisible (button, -1);
            tracker.add (button);
        }

        // The initial update comes only after every button has been added to the tracker, so the
        // button matching the parameter's current value can be selected.
        if (attachment != nullptr)
            attachment->sendInitialUpdate();
    }

    SequencerPatternSelector::~SequencerPatternSelector()
    {
        // Releases the attachment, which works on the tracker, before the tracker and buttons go.
        attachment.reset();
    }

    void SequencerPatternSelector::resized()
    {
        // Width and height are shared out by the joined-row helper, which also gives the desired
        // size below.
        joined_button_row::layOut (buttons, getWidth(), getHeight());
    }

    juce::Rectangle<float> SequencerPatternSelector::getDesiredSize()
    {
        return joined_button_row::desiredSize (buttons);
    }
}
