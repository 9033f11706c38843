#include "step_sequencer/Sequence.h"

namespace orbo::step_sequencer
{

// What the audio thread touches must never fall back to a lock.
static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
static_assert (std::atomic<bool>::is_always_lock_free);

Sequence::Sequence (const juce::ValueTree& tree, juce::UndoManager* undo, PatternSpec patternSpec)
    : state (tree),
      undoManager (undo),
      spec (patternSpec),
      patterns (state, spec, undoManager)
{
    if (! state.getChildWithName (vintor::ids::PATTERN).isValid())
        state.appendChild (juce::ValueTree (vintor::ids::PATTERN), nullptr);

    state.addListener (this);
    requestUpdate (patternChangedBit);
    startTimer (audioThreadPollMilliseconds);
}

Sequence::~Sequence()
{
    stopTimer();
    cancelPendingUpdate();
    state.removeListener (this);
}

std::optional<std::uint64_t> Sequence::patternIndexOfChoice (float parameterValue) noexcept
{
    if (parameterValue >= 0.0f && parameterValue < (float) numSelectablePatterns)
        return (std::uint64_t) parameterValue;

    return std::nullopt;
}

std::shared_ptr<Pattern> Sequence::getActivePattern() const
{
    const auto index = activePatternIndex.load();
    const auto& objects = patterns.getObjects();
    return index < objects.size() ? objects[(std::size_t) index] : nullptr;
}

void Sequence::requestUpdate (std::uint32_t bits)
{
    pendingUpdates.fetch_or (bits);
    triggerAsyncUpdate();
}

void Sequence::requestUpdateFromAudioThread (std::uint32_t bits) noexcept
{
    pendingUpdates.fetch_or (bits);
    updateRequestedByAudioThread.store (true);
}

void Sequence::timerCallback()
{
    if (updateRequestedByAudioThread.exchange (false))
        handleAsyncUpdate();
}

bool Sequence::isActivePatternTree (const juce::ValueTree& tree) const
{
    const auto active = getActivePattern();
    return active != nullptr && active->state == tree;
}

void Sequence::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    const auto active = getActivePattern();

    if (active != nullptr && (tree == active->state || tree.isAChildOf (active->state)))
        requestUpdate (patternChangedBit);
}

void Sequence::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    if (isActivePatternTree (parent))
        requestUpdate (patternChangedBit | tracksChangedBit);
}

void Sequence::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    if (isActivePatternTree (parent))
        requestUpdate (patternChangedBit | tracksChangedBit);
}

void Sequence::handleAsyncUpdate()
{
    const auto bits = pendingUpdates.exchange (0);

    if ((bits & patternChangedBit) != 0)
        if (auto active = getActivePattern())
            patternChanged.emit (active);

    if ((bits & patternSwitchedBit) != 0)
        activePatternSwitched.emit();

    if ((bits & tracksChangedBit) != 0)
        tracksChanged.emit();
}

} // namespace orbo::step_sequencer
