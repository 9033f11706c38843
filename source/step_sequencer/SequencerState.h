#pragma once

#include "core/Signal.h"
#include "step_sequencer/CompiledPatternExchange.h"
#include "step_sequencer/Sequence.h"
#include "step_sequencer/TrackPlayHeadState.h"

#include <array>
#include <atomic>
#include <memory>

namespace orbo::vintor
{

/** Everything of the sequencer that the message thread and the audio thread share: the `SEQUENCE`
    tree with the sequence model over it, the compiled record of the active pattern with its
    lock-free hand-over, the four track play-head states, and two signals.

    The active pattern is compiled whenever the sequence asks for it (`patternChanged`). A state
    replacement rebuilds the sequence on the message thread; the audio thread reaches the
    sequence only through `takeSequence` / `returnSequence`, so it never meets one being
    destroyed. Every sequence it builds starts on the pattern that the `activePattern` parameter
    names, so a restored session or preset on pattern B plays and compiles B from its first block. */
class SequencerState
{
public:
    /** `activePattern` is the `activePattern` parameter's value (its choice index); without
        one, every sequence starts on the first pattern. */
    explicit SequencerState (juce::UndoManager& undoManagerToUse, const std::atomic<float>* activePattern = nullptr)
        : SequencerState (&undoManagerToUse, activePattern) {}

    /** A state whose model edits are not undoable (null undo manager). */
    explicit SequencerState (juce::UndoManager* undoManager, const std::atomic<float>* activePattern = nullptr);
    ~SequencerState();

    /** Makes a `SEQUENCE` tree hold at least four patterns (outside the undo history); any other
        tree is left alone. */
    static void ensurePatternCount (juce::ValueTree& sequenceTree);

    /** Gives every track of the patterns the default controller lanes of its row where they are
        missing. */
    static void addDefaultLanes (const step_sequencer::PatternList& patterns);

    /** Adopts a restored `SEQUENCE` tree: the tree at once, the rebuilt sequence on the message
        thread (posted; it does not run if this state is destroyed first). A tree of another type,
        or the tree already held, changes nothing. From a thread other than the message thread it
        waits for the message thread to be between callbacks, as destruction does. */
    void replaceState (const juce::ValueTree& newSequenceTree);

    /** Compiles a pattern and publishes the record; emits `patternCompiled` under the lock.
        Runs on the thread that emits the sequence's `patternChanged` (the message thread). */
    void compilePattern (std::shared_ptr<step_sequencer::Pattern> pattern);

    /** Compiles and publishes a pattern without emitting anything: the offline audio thread's
        pattern switch, which must not run editor slots. */
    void compilePatternQuietly (const step_sequencer::Pattern& pattern);

    /** Message thread only. */
    step_sequencer::Sequence& getSequence() noexcept { return *sequence; }
    const juce::ValueTree& getSequenceTree() const noexcept { return sequenceTree; }
    std::array<step_sequencer::TrackPlayHeadState, 4>& getTrackPlayHeads() noexcept { return trackPlayHeads; }

    /** Audio thread: the sequence for this block's pattern-switch check, or null while the
        message thread is replacing it. Give it back with `returnSequence` right after. */
    step_sequencer::Sequence* takeSequence() noexcept { return sequenceSlot.exchange (nullptr); }
    void returnSequence (step_sequencer::Sequence* taken) noexcept;

    /** Audio thread: the record hand-over (see `CompiledPatternExchange`). */
    CompiledPatternExchange& getRecords() noexcept { return records; }

private:
    std::array<step_sequencer::TrackPlayHeadState, 4> trackPlayHeads;
    CompiledPatternExchange records;
    juce::UndoManager* undoManager;
    const std::atomic<float>* activePatternValue;

public:
    /** The `SEQUENCE` tree, which the state manager copies when it saves. Only `replaceState`
        assigns it. */
    juce::ValueTree sequenceTree;

    orbo::Signal<> stateReplaced;
    orbo::Signal<std::shared_ptr<step_sequencer::Pattern>> patternCompiled;

private:
    std::unique_ptr<step_sequencer::Sequence> makeSequence();
    void rebuildSequence();

    std::unique_ptr<step_sequencer::Sequence> sequence;
    orbo::Connection sequenceConnection;
    std::atomic<step_sequencer::Sequence*> sequenceSlot { nullptr };

    JUCE_DECLARE_WEAK_REFERENCEABLE (SequencerState)
    JUCE_DECLARE_NON_COPYABLE (SequencerState)
};

} // namespace orbo::vintor
