#pragma once

#include "core/CallbackGate.h"
#include "core/Signal.h"
#include "step_sequencer/CompiledPatternExchange.h"
#include "step_sequencer/Sequence.h"
#include "step_sequencer/TrackPlayHeadState.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

namespace orbo::vintor
{

/** Everything of the sequencer that the message thread and the audio thread share: the `SEQUENCE`
    tree with the sequence model over it, a compiled record of each selectable pattern with its
    lock-free hand-over, the four track play-head states, and two signals.

    Each selectable pattern is compiled on the message thread whenever the sequence says it
    changed (`patternChanged` for the active one, `otherPatternChanged` for the others), and every
    one when a sequence is built or a tree restored; the audio thread never reads the model, so a
    pattern switch plays the new pattern's finished record from the next block. A state set hands
    its tree over (`playFromNextBlock`) on the thread that sets it, before that returns, so that the
    next block plays it whether or not the message loop ever runs; the model adopts it later, on
    the message thread, for the editor. Until then the records are the handed-over tree's: the
    model's own compilations, and the adoption of a tree handed over before it, leave them alone
    (who compiles the records is decided under one lock). The audio thread reaches the
    sequence only through `takeSequence` / `returnSequence`, so it never meets one being
    destroyed. Every sequence it builds starts on the pattern that the `activePattern` parameter
    names, so a restored session or preset on pattern B plays and compiles B from its first block. */
class SequencerState
{
public:
    /** `activePattern` is the `activePattern` parameter's value (its choice index); without
        one, every sequence starts on the first pattern. */
    explicit SequencerState (juce::UndoManager& undoManagerToUse, const std::atomic<float>* activePattern = nullptr,
                             CallbackGate& gate = CallbackGate::alwaysOpen())
        : SequencerState (&undoManagerToUse, activePattern, gate) {}

    /** A state whose model edits are not undoable (null undo manager). The rebuilds of the model
        and the sequence's own updates run through `gate`, the instance's callback gate. */
    explicit SequencerState (juce::UndoManager* undoManager, const std::atomic<float>* activePattern = nullptr,
                             CallbackGate& gate = CallbackGate::alwaysOpen());
    ~SequencerState();

    /** Makes a `SEQUENCE` tree hold at least four patterns (outside the undo history); any other
        tree is left alone. */
    static void ensurePatternCount (juce::ValueTree& sequenceTree);

    /** Gives every track of the patterns the default controller lanes of its row where they are
        missing. */
    static void addDefaultLanes (const step_sequencer::PatternList& patterns);

    /** Adopts a restored `SEQUENCE` tree. Unless trees are handed over (`playFromNextBlock`),
        the tree is completed (four patterns, the default lanes) and every selectable pattern of it
        compiled and published before this returns, and the pass counts are due to restart: the
        audio thread's next block plays it. A tree handed over was completed and compiled then, and
        the tree handed over last plays on until this adopts that very tree. The sequence model over it is rebuilt on the message thread
        (posted; it does not run if this state is destroyed first), which then emits
        `stateReplaced`. A tree of another type, or the tree already held, changes nothing. From a
        thread other than the message thread it waits for the message thread to be between
        callbacks, as destruction does. */
    void replaceState (const juce::ValueTree& newSequenceTree);

    /** Compiles and publishes every selectable pattern of a completed `SEQUENCE` tree (four
        patterns, the default lanes) without adopting it, and has the pass counts restart: the next block plays it while the model
        stays as it is until `replaceState` adopts the tree. Until then neither the model's own
        compilations nor the adoption of a tree handed over before change the records. Any thread
        but the audio thread; whoever hands trees over from several threads orders them. */
    void playFromNextBlock (const juce::ValueTree& newSequenceTree);

    /** Compiles a selectable pattern of the current sequence and publishes its record; for the
        active pattern, emits `patternCompiled` under the lock. Message thread; a pattern of no
        current sequence, or of a sequence whose tree has been replaced, is left alone. */
    void compilePattern (std::shared_ptr<step_sequencer::Pattern> pattern);

    /** Message thread only. */
    step_sequencer::Sequence& getSequence() noexcept { return *sequence; }
    const juce::ValueTree& getSequenceTree() const noexcept { return sequenceTree; }
    std::array<step_sequencer::TrackPlayHeadState, 4>& getTrackPlayHeads() noexcept { return trackPlayHeads; }

    /** Audio thread: the sequence for this block's pattern-switch check, or null while the
        message thread is replacing it. Give it back with `returnSequence` right after. */
    step_sequencer::Sequence* takeSequence() noexcept { return sequenceSlot.exchange (nullptr); }
    void returnSequence (step_sequencer::Sequence* taken) noexcept;

    /** Audio thread, before `getRecords` in each block: the sequence's active pattern plays from
        its record, which is always compiled. A pattern beyond the selectable ones changes nothing. */
    void choosePlayedPattern (std::uint64_t activeIndex) noexcept;

    /** How many trees `replaceState` has adopted: the audio thread restarts its pass counts when
        this moved on since its last block. */
    std::uint64_t getReplacementCount() const noexcept { return replacements.load(); }

    /** Audio thread: the record hand-over of the pattern that plays (see `CompiledPatternExchange`). */
    CompiledPatternExchange& getRecords() noexcept { return records[(std::size_t) playedPattern.load()]; }

    /** The record hand-over of a selectable pattern (the last one for any index beyond). */
    CompiledPatternExchange& getRecords (std::uint64_t patternIndex) noexcept;

private:
    static constexpr auto numRecords = (std::size_t) step_sequencer::numSelectablePatterns;

    std::array<step_sequencer::TrackPlayHeadState, 4> trackPlayHeads;
    std::array<CompiledPatternExchange, numRecords> records;
    std::atomic<std::uint64_t> playedPattern { 0 };     // chosen by the audio thread
    std::atomic<std::uint64_t> replacements { 0 };

    // Held while the records are compiled, and while who compiles them is decided.
    std::recursive_mutex recordsMutex;
    juce::ValueTree treeHandedOver;     // under recordsMutex: the tree the records are of, until adopted
    juce::UndoManager* undoManager;
    const std::atomic<float>* activePatternValue;
    CallbackGate& callbackGate;

public:
    /** The `SEQUENCE` tree, which the state manager copies when it saves. Only `replaceState`
        assigns it. */
    juce::ValueTree sequenceTree;

    /** The editor's signals, on the message thread: the model was rebuilt over a restored tree;
        the active pattern was compiled. */
    orbo::Signal<> stateReplaced;
    orbo::Signal<std::shared_ptr<step_sequencer::Pattern>> patternCompiled;

private:
    std::unique_ptr<step_sequencer::Sequence> makeSequence();
    void rebuildSequence();

    /** Compiles and publishes the record of each selectable pattern of `patterns`. */
    void compileEveryPattern (const step_sequencer::PatternList& patterns);

    std::unique_ptr<step_sequencer::Sequence> sequence;
    orbo::Connection sequenceConnection;
    orbo::Connection otherPatternsConnection;
    std::atomic<step_sequencer::Sequence*> sequenceSlot { nullptr };
    CallbackGate::AsyncUpdater rebuildSoon;

    JUCE_DECLARE_NON_COPYABLE (SequencerState)
};

} // namespace orbo::vintor
