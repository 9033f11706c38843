#include "step_sequencer/SequencerState.h"

#include "core/MessageThreadExclusion.h"
#include "step_sequencer/PatternCompiler.h"

#include <algorithm>
#include <thread>
#include <utility>

namespace orbo::vintor
{

namespace
{
    int countChildren (const juce::ValueTree& tree, const juce::Identifier& type)
    {
        int count = 0;

        for (const auto& child : tree)
            count += child.hasType (type) ? 1 : 0;

        return count;
    }

    /** One line for the host's log when a restored sequence holds patterns, tracks or steps
        beyond those that can play: they stay in the tree as they are, so that saving gives the
        file back, but the model builds nothing for them. */
    void logUnplayableChildren (const step_sequencer::Sequence& sequence)
    {
        const auto patterns = countChildren (sequence.state, ids::PATTERN) - (int) sequence.patterns.size();
        int tracks = 0;
        int steps = 0;

        for (const auto& pattern : sequence.patterns.getObjects())
        {
            tracks += countChildren (pattern->state, ids::TRACK) - (int) pattern->tracks.size();

            for (const auto& track : pattern->tracks.getObjects())
                steps += countChildren (track->state, ids::STEP) - (int) track->steps.size();
        }

        juce::StringArray surplus;

        for (const auto& [count, what] : { std::pair<int, const char*> { patterns, " patterns" }, { tracks, " tracks" }, { steps, " steps" } })
            if (count > 0)
                surplus.add (juce::String (count) + what);

        if (surplus.isEmpty())
            return;

        juce::Logger::writeToLog ("Vintor: the restored sequence holds " + surplus.joinIntoString (", ")
                                  + " beyond the " + juce::String ((juce::int64) sequence.numSelectablePatterns) + " patterns of "
                                  + juce::String ((juce::int64) sequence.spec.numTracks) + " tracks of "
                                  + juce::String ((juce::int64) sequence.spec.numSteps)
                                  + " steps that can play; they are kept unchanged in the state, unused");
    }
}


SequencerState::SequencerState (juce::UndoManager* undo, const std::atomic<float>* activePattern, CallbackGate& gateToUse)
    : undoManager (undo),
      activePatternValue (activePattern),
      callbackGate (gateToUse),
      sequenceTree (ids::SEQUENCE),
      rebuildSoon (callbackGate, [this] { rebuildSequence(); })
{
    // The new sequence posts its first update at once; it must not read the model while the lanes
    // are still being completed here.
    const orbo::MessageThreadExclusion exclusion;
    ensurePatternCount (sequenceTree);
    sequence = makeSequence();
    compileEveryPattern (sequence->patterns);
    sequenceSlot.store (sequence.get());
}

SequencerState::~SequencerState()
{
    // The audio thread must have given the sequence back before it goes.
    while (sequenceSlot.load() == nullptr)
        std::this_thread::yield();

    // No posted rebuild and no update of the sequence may run while, or after, it goes.
    const orbo::MessageThreadExclusion exclusion;
    rebuildSoon.cancel();
    sequenceConnection.disconnect();
    otherPatternsConnection.disconnect();
    sequence.reset();
}

void SequencerState::ensurePatternCount (juce::ValueTree& tree)
{
    if (! tree.hasType (ids::SEQUENCE))
        return;

    int count = 0;
    for (const auto& child : tree)
        count += child.hasType (ids::PATTERN) ? 1 : 0;

    for (; count < 4; ++count)
        tree.appendChild (step_sequencer::makeDefaultPatternTree(), nullptr);
}

void SequencerState::addDefaultLanes (const step_sequencer::PatternList& patterns)
{
    for (const auto& pattern : patterns.getObjects())
    {
        const auto& tracks = pattern->tracks.getObjects();

        for (int i = 0; i < (int) tracks.size(); ++i)
            for (auto number : step_sequencer::defaultControllerNumbers (i))
                tracks[(std::size_t) i]->ccs.addControllerIfMissing (number);
    }
}

std::unique_ptr<step_sequencer::Sequence> SequencerState::makeSequence()
{
    auto newSequence = std::make_unique<step_sequencer::Sequence> (sequenceTree, undoManager, step_sequencer::PatternSpec {}, callbackGate);
    addDefaultLanes (newSequence->patterns);

    // The audio thread sees the sequence only once it is published, so it finds nothing to switch.
    if (activePatternValue != nullptr)
        if (const auto index = step_sequencer::Sequence::patternIndexOfChoice (activePatternValue->load()))
            if (*index < newSequence->patterns.getObjects().size())
                newSequence->activePatternIndex.store (*index);

    sequenceConnection = newSequence->patternChanged.connect ([this] (std::shared_ptr<step_sequencer::Pattern> pattern)
    {
        compilePattern (std::move (pattern));
    });

    otherPatternsConnection = newSequence->otherPatternChanged.connect ([this] (std::shared_ptr<step_sequencer::Pattern> pattern)
    {
        compilePattern (std::move (pattern));
    });

    return newSequence;
}

void SequencerState::replaceState (const juce::ValueTree& newSequenceTree)
{
    const orbo::MessageThreadExclusion exclusion;

    if (! newSequenceTree.hasType (ids::SEQUENCE))
        return;

    if (newSequenceTree == sequenceTree)
    {
        // Adopted already: the records are the model's again.
        const std::lock_guard<std::recursive_mutex> lock (recordsMutex);

        if (treeHandedOver == sequenceTree)
            treeHandedOver = {};

        return;
    }

    sequenceTree = newSequenceTree;
    ensurePatternCount (sequenceTree);

    // What the next block plays is finished here, on the calling thread: a host may render at
    // once, faster than real time, without the message loop ever running. A list of its own over
    // the tree completes and compiles the patterns; the model that the editor uses follows on the
    // message thread, and its compilations then give the same records. A tree handed over was
    // completed and plays already; one handed over since this tree (a later state set) plays on
    // until it is adopted.
    {
        const std::lock_guard<std::recursive_mutex> lock (recordsMutex);

        if (! treeHandedOver.isValid())
        {
            const step_sequencer::PatternList patterns (sequenceTree, step_sequencer::PatternSpec {}, nullptr);
            addDefaultLanes (patterns);
            compileEveryPattern (patterns);
            replacements.fetch_add (1);
        }
        else if (treeHandedOver == sequenceTree)
        {
            treeHandedOver = {};
        }
    }

    rebuildSoon.trigger();
}

void SequencerState::playFromNextBlock (const juce::ValueTree& newSequenceTree)
{
    if (! newSequenceTree.hasType (ids::SEQUENCE))
        return;

    const std::lock_guard<std::recursive_mutex> lock (recordsMutex);
    treeHandedOver = newSequenceTree;

    const step_sequencer::PatternList patterns (newSequenceTree, step_sequencer::PatternSpec {}, nullptr);
    compileEveryPattern (patterns);
    replacements.fetch_add (1);
}

void SequencerState::rebuildSequence()
{
    ensurePatternCount (sequenceTree);
    auto newSequence = makeSequence();
    logUnplayableChildren (*newSequence);

    // Publish the new sequence only while the audio thread does not hold the old one.
    for (;;)
    {
        auto expected = sequence.get();

        if (sequenceSlot.compare_exchange_weak (expected, newSequence.get()))
            break;

        std::this_thread::yield();
    }

    auto oldSequence = std::exchange (sequence, std::move (newSequence));
    oldSequence.reset();
    stateReplaced.emit();
}

void SequencerState::compileEveryPattern (const step_sequencer::PatternList& patterns)
{
    const auto& objects = patterns.getObjects();

    for (std::size_t i = 0; i < std::min (objects.size(), numRecords); ++i)
        records[i].compile ([&pattern = *objects[i]] (CompiledPattern& record) { step_sequencer::compile (pattern, record); }, [] {});
}

void SequencerState::returnSequence (step_sequencer::Sequence* taken) noexcept
{
    if (taken != nullptr)
        sequenceSlot.store (taken);
}

void SequencerState::compilePattern (std::shared_ptr<step_sequencer::Pattern> pattern)
{
    // Until the posted rebuild has run, the sequence is the one over the replaced tree: its
    // updates must not overwrite the records of the restored one.
    if (pattern == nullptr || sequence == nullptr || pattern->state.getParent() != sequenceTree)
        return;

    const auto& patterns = sequence->patterns.getObjects();
    const auto found = std::find (patterns.begin(), patterns.end(), pattern);

    if (found == patterns.end() || (std::size_t) (found - patterns.begin()) >= numRecords)
        return;

    const auto index = (std::uint64_t) (found - patterns.begin());
    const auto isActive = index == sequence->activePatternIndex.load();

    // Nor may they overwrite the records of a tree that a state set has handed over meanwhile.
    const std::lock_guard<std::recursive_mutex> lock (recordsMutex);

    if (treeHandedOver.isValid())
        return;

    records[(std::size_t) index].compile ([&pattern] (CompiledPattern& record) { step_sequencer::compile (*pattern, record); },
                                          [this, &pattern, isActive]
                                          {
                                              if (isActive)
                                                  patternCompiled.emit (pattern);
                                          });
}

void SequencerState::choosePlayedPattern (std::uint64_t activeIndex) noexcept
{
    if (activeIndex < numRecords)
        playedPattern.store (activeIndex);
}

CompiledPatternExchange& SequencerState::getRecords (std::uint64_t patternIndex) noexcept
{
    jassert (patternIndex < numRecords);
    return records[(std::size_t) std::min (patternIndex, (std::uint64_t) numRecords - 1)];
}

} // namespace orbo::vintor
