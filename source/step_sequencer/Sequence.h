#pragma once

#include "step_sequencer/PatternList.h"

#include <atomic>

namespace orbo::step_sequencer
{

/** The sequence: its patterns, which of them is active, and the signals that tell the editor and
    the compilation about changes.

    Edits anywhere under the active pattern are gathered into one asynchronous update per
    message-loop turn, which emits `patternChanged` (recompile), `activePatternSwitched` and
    `tracksChanged` as its pending bits ask. Everything belongs to the message thread except
    `activePatternIndex` and `pendingUpdates`, which the audio thread writes when it switches the
    active pattern (with `triggerAsyncUpdate`). */
class Sequence : private juce::ValueTree::Listener,
                 private juce::AsyncUpdater
{
public:
    enum UpdateBits : std::uint32_t
    {
        patternChangedBit = 1,
        patternSwitchedBit = 2,
        tracksChangedBit = 4
    };

    Sequence (const juce::ValueTree& tree, juce::UndoManager* undo, PatternSpec spec);
    ~Sequence() override;

    /** The pattern at `activePatternIndex`, or null. Message thread. */
    std::shared_ptr<Pattern> getActivePattern() const;

    /** Adds update bits (atomic OR) and asks for the asynchronous update. Any thread. */
    void requestUpdate (std::uint32_t bits);

    juce::ValueTree state;
    juce::UndoManager* undoManager;
    const PatternSpec spec;
    PatternList patterns;

    std::atomic<std::uint32_t> pendingUpdates { 0 };
    std::atomic<std::uint64_t> activePatternIndex { 0 };

    orbo::Signal<> activePatternSwitched;
    orbo::Signal<> tracksChanged;
    orbo::Signal<std::shared_ptr<Pattern>> patternChanged;

private:
    bool isActivePatternTree (const juce::ValueTree& tree) const;

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override;
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree& child, int) override;
    void handleAsyncUpdate() override;
};

} // namespace orbo::step_sequencer
