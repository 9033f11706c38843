#include "step_sequencer/SequencerState.h"
#include "core/Identifiers.h"

#include <juce_events/juce_events.h>

namespace orbo::vintor
{
    SequencerState::SequencerState (juce::UndoManager& undo)
        : undoManager (&undo),
          sequenceTree (ids::SEQUENCE)
    {
        ensurePatternCount (sequenceTree);
    }

    void SequencerState::replaceState (const juce::ValueTree& newSequence)
    {
        if (newSequence == sequenceTree || ! newSequence.hasType (ids::SEQUENCE))
            return;

        sequenceTree = newSequence;

        juce::MessageManager::callAsync ([weakThis = juce::WeakReference<SequencerState> (this)]
        {
            if (auto* self = weakThis.get())
            {
                ensurePatternCount (self->sequenceTree);
                self->stateReplaced.emit();
            }
        });
    }

    void SequencerState::ensurePatternCount (juce::ValueTree& sequence)
    {
        while (sequence.getNumChildren() < numPatterns)
            sequence.appendChild (juce::ValueTree (ids::PATTERN), nullptr);
    }
}
