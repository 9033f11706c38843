/*
 * Listens to the sequence tree and traces each edit up to the pattern it lies under. The edits are
 * kept as pending update bits plus a mask with one bit per edited pattern, and one asynchronous
 * update turns both into signals. The audio thread only ORs in bits and raises a flag. A timer on
 * the message thread reads that flag and runs the same update.
 */
#include "step_sequencer/Sequence.h"

#include <utility>

namespace orbo::step_sequencer
{

// What the audio thread touches must never fall back to a lock.
static_assert (std::atomic<std::uint32_t>::is_always_lock_free);
static_assert (std::atomic<std::uint64_t>::is_always_lock_free);
static_assert (std::atomic<bool>::is_always_lock_free);

Sequence::Sequence (const juce::ValueTree& tree, juce::UndoManager* undo, PatternSpec patternSpec, CallbackGate& gate)
    : state (tree),
      undoManager (undo),
      spec (patternSpec),
      patterns (state, spec, undoManager),
      update (gate, [this] { handleAsyncUpdate(); }),
      audioThreadPoll (gate, [this] { timerCallback(); })
{
    // The pattern is added without the undo manager, so adding it is not an undoable action.
    if (! state.getChildWithName (vintor::ids::PATTERN).isValid())
        state.appendChild (juce::ValueTree (vintor::ids::PATTERN), nullptr);

    state.addListener (this);
    // Marks every selectable pattern as edited and sets patternChangedBit. The first update then
    // emits patternChanged for the active pattern and otherPatternChanged for each of the rest.
    patternListChanged();
    requestUpdate (patternChangedBit);
    audioThreadPoll.start (audioThreadPollMilliseconds);
}

Sequence::~Sequence()
{
    // Both callbacks are stopped before the listener is removed, so neither runs while the
    // sequence is being torn down.
    audioThreadPoll.stop();
    update.cancel();
    state.removeListener (this);
}

std::optional<std::uint64_t> Sequence::patternIndexOfChoice (float parameterValue) noexcept
{
    // Values from 0.0 to 3.99 truncate to indices 0 to 3. A value of 4.0, a negative value or NaN
    // fails the test and gives nothing.
    if (parameterValue >= 0.0f && parameterValue < (float) numSelectablePatterns)
        return (std::uint64_t) parameterValue;

    return std::nullopt;
}

std::shared_ptr<Pattern> Sequence::getActivePattern() const
{
    const auto index = activePatternIndex.load();
    const auto& objects = patterns.getObjects();
    // An index past the end of the list gives null instead of reading out of range.
    return index < objects.size() ? objects[(std::size_t) index] : nullptr;
}

void Sequence::requestUpdate (std::uint32_t bits)
{
    // Bits build up until handleAsyncUpdate takes them all at once, so several requests in one
    // turn merge into one update.
    pendingUpdates.fetch_or (bits);
    update.trigger();
}

void Sequence::requestUpdateFromAudioThread (std::uint32_t bits) noexcept
{
    pendingUpdates.fetch_or (bits);
    updateRequestedByAudioThread.store (true);
}

void Sequence::timerCallback()
{
    // exchange clears the flag in the same step, so each raise runs the update once.
    if (updateRequestedByAudioThread.exchange (false))
        handleAsyncUpdate();
}

std::optional<std::size_t> Sequence::indexOfPatternHolding (const juce::ValueTree& tree) const
{
    auto child = tree;

    // Climbs until the child's parent is state or there is no parent; for example, a step under a
    // track under a pattern ends at the pattern's tree.
    for (auto parent = child.getParent(); parent.isValid() && parent != state; parent = child.getParent())
        child = parent;

    // A tree outside this sequence, or state itself, gives nothing.
    if (child.getParent() != state)
        return std::nullopt;

    const auto& objects = patterns.getObjects();

    for (std::size_t i = 0; i < objects.size(); ++i)
        if (objects[i]->state == child)
            return i;

    return std::nullopt;
}

void Sequence::patternEdited (std::size_t index, std::uint32_t bitsIfActive)
{
    // Bit i stands for pattern i; for example, pattern 2 sets 0b100.
    editedPatterns |= 1u << index;

    if (index == activePatternIndex.load())
        requestUpdate (bitsIfActive);
    else
        update.trigger();
}

void Sequence::patternListChanged()
{
    static_assert (numSelectablePatterns < 32);
    // With four patterns, (1 << 4) - 1 is 0b1111, so all four are marked.
    editedPatterns = (1u << numSelectablePatterns) - 1u;
    update.trigger();
}

void Sequence::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&)
{
    if (const auto index = indexOfPatternHolding (tree))
        patternEdited (*index, patternChangedBit);
}

void Sequence::childrenChanged (const juce::ValueTree& parent)
{
    // The patterns themselves, or a pattern's tracks. Children further down (a step's lane values)
    // take effect through their properties.
    if (parent == state)
        patternListChanged();
    else if (parent.getParent() == state)
        if (const auto index = indexOfPatternHolding (parent))
            patternEdited (*index, patternChangedBit | tracksChangedBit);
}

void Sequence::valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&)
{
    childrenChanged (parent);
}

void Sequence::valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int)
{
    childrenChanged (parent);
}

void Sequence::valueTreeChildOrderChanged (juce::ValueTree& parent, int, int)
{
    if (parent == state)
        patternListChanged();
}

void Sequence::handleAsyncUpdate()
{
    // Both are taken and cleared before any signal fires, so an edit made by a slot queues a fresh
    // update.
    const auto bits = pendingUpdates.exchange (0);
    const auto edited = std::exchange (editedPatterns, 0u);
    const auto active = activePatternIndex.load();
    // Indices of 32 and above have no bit and count as unedited.
    const auto wasEdited = [edited] (std::size_t index) { return index < 32 && ((edited >> index) & 1u) != 0; };

    // A switch from the audio thread sets the bit without any edit, and an edit of the active
    // pattern counts even without the bit.
    if ((bits & patternChangedBit) != 0 || wasEdited ((std::size_t) active))
        if (auto pattern = getActivePattern())
            patternChanged.emit (pattern);

    // Copied first: a slot may edit the model.
    const auto objects = patterns.getObjects();

    for (std::size_t i = 0; i < objects.size(); ++i)
        if (i != active && wasEdited (i))
            otherPatternChanged.emit (objects[i]);

    if ((bits & patternSwitchedBit) != 0)
        activePatternSwitched.emit();

    if ((bits & tracksChangedBit) != 0)
        tracksChanged.emit();
}

} // namespace orbo::step_sequencer
