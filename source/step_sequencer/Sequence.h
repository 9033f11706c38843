#pragma once

#include "core/CallbackGate.h"
#include "step_sequencer/PatternList.h"

#include <atomic>
#include <optional>

namespace orbo::step_sequencer
{

/** The sequence: its patterns, which of them is active, and the signals that tell the editor and
    the compilation about changes.

    Edits anywhere under the active pattern are gathered into one asynchronous update per
    message-loop turn, which emits `patternChanged` (recompile), `activePatternSwitched` and
    `tracksChanged` as its pending bits ask; the same update emits `otherPatternChanged` for each
    other selectable pattern that was edited (an undo, a paste), so that every pattern a switch may
    choose stays compiled. Everything belongs to the message thread except
    `activePatternIndex`, `pendingUpdates` and `requestUpdateFromAudioThread`, through which the
    audio thread switches the active pattern. The audio thread posts no message (posting locks the
    message queue and writes to a pipe): it only sets a flag, which the sequence's own timer reads
    on the message thread, so the update follows within one timer period. The update and the
    timer run through the gate of the instance the sequence belongs to. */
class Sequence : private juce::ValueTree::Listener
{
public:
    enum UpdateBits : std::uint32_t
    {
        patternChangedBit = 1,
        patternSwitchedBit = 2,
        tracksChangedBit = 4
    };

    Sequence (const juce::ValueTree& tree, juce::UndoManager* undo, PatternSpec spec, CallbackGate& gate = CallbackGate::alwaysOpen());
    ~Sequence() override;

    /** The `activePattern` parameter has four choices, and every sequence holds at least four
        patterns; the audio thread does not read the pattern list to know that. */
    static constexpr std::uint64_t numSelectablePatterns = step_sequencer::numSelectablePatterns;

    /** The pattern index that a value of the `activePattern` parameter names, or nothing for a
        value outside the choices (truncated, as a choice index). */
    static std::optional<std::uint64_t> patternIndexOfChoice (float parameterValue) noexcept;

    /** How often the timer looks for updates that the audio thread asked for. */
    static constexpr int audioThreadPollMilliseconds = 16;

    /** The pattern at `activePatternIndex`, or null. Message thread. */
    std::shared_ptr<Pattern> getActivePattern() const;

    /** Adds update bits (atomic OR) and asks for the asynchronous update. Message thread. */
    void requestUpdate (std::uint32_t bits);

    /** Audio thread: adds update bits and raises the flag that the timer reads: two atomic
        operations, no lock, no allocation, no system call. */
    void requestUpdateFromAudioThread (std::uint32_t bits) noexcept;

    juce::ValueTree state;
    juce::UndoManager* undoManager;
    const PatternSpec spec;
    PatternList patterns;

    std::atomic<std::uint32_t> pendingUpdates { 0 };
    std::atomic<std::uint64_t> activePatternIndex { 0 };

    orbo::Signal<> activePatternSwitched;
    orbo::Signal<> tracksChanged;
    orbo::Signal<std::shared_ptr<Pattern>> patternChanged;
    orbo::Signal<std::shared_ptr<Pattern>> otherPatternChanged;

private:
    std::atomic<bool> updateRequestedByAudioThread { false };

    /** The selectable patterns edited since the last update, a bit each. Message thread. */
    std::uint32_t editedPatterns = 0;

    /** The index in `patterns` of the pattern whose tree is `tree` or holds it. */
    std::optional<std::size_t> indexOfPatternHolding (const juce::ValueTree& tree) const;

    /** Notes an edit of a selectable pattern; for the active one, also adds `bitsIfActive`. */
    void patternEdited (std::size_t index, std::uint32_t bitsIfActive);

    /** Notes that the list of patterns may have changed: every one is compiled again. */
    void patternListChanged();

    void childrenChanged (const juce::ValueTree& parent);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int) override;
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override;
    void handleAsyncUpdate();
    void timerCallback();

    // Last, so that they stop before what their callbacks use goes.
    CallbackGate::AsyncUpdater update;
    CallbackGate::Timer audioThreadPoll;
};

} // namespace orbo::step_sequencer
