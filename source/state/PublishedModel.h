#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace orbo::vintor
{

/** A copy of the model's four state trees (sequence, settings, current preset, editor selection)
    that any thread can read while the message thread is held up: a host thread that saves the
    state while the message thread waits for it reads the model from here.

    The copy follows each change of a tree on the thread that changes it (the message thread, or a
    host thread that holds it off), so it is never older than the model, and at the cost of the
    change, not of the tree: a property is set on the copy's node that mirrors the changed one,
    an added child is copied alone, a removed child is removed and a moved child is moved, its
    subtree untouched. A step edit in a sequence of hundreds of patterns copies nothing but the
    value; a pattern moved to the front of them moves one child of the copy.

    Listeners may see the changes of a tree out of order: a listener called before this one that
    changes the tree in its callback has its change announced first. So the copy is not kept by
    child indices alone: each of its nodes remembers the model's node it mirrors, and where the
    children of a node no longer match (by identity) those of the model's node, they are matched
    again: the children that are kept stay or are moved into the model's order, the others are
    copied anew. An added child is always copied anew, since it may have been changed while it was
    out of the tree, where no change of it is announced. A move is made in the copy as announced
    only where the model's children between its two places are the mirrored ones moved (a change
    whose announcement is still to come may have moved them too), so a move costs a look at the
    children it passed, as JUCE's own move shifts them; JUCE's `ValueTree::sort` announces one
    move per child it moves, and costs the copy those moves.

    The copy's changes and `read` take one lock: a read waits for one change at most, and a
    change made while a host thread reads waits for that read's copy. */
class PublishedModel : private juce::ValueTree::Listener
{
public:
    using Trees = std::array<juce::ValueTree, 4>;

    PublishedModel() = default;
    ~PublishedModel() override;

    /** Follows these trees from now on (after the model replaced any of them) and publishes them.
        A tree followed already stays published as it is. */
    void follow (const Trees& modelTrees);

    /** Deep copies of the published trees, for the caller alone. */
    Trees read() const;

    /** What following the model has cost so far, in the units that grow with a tree's size: the
        model's children looked at, and the copy's children moved, removed and added (an added
        child is a whole subtree copied or put back). For tests and benchmarks that bound the
        work of a change; on the thread that changes the model. */
    struct Work
    {
        std::uint64_t childrenCompared = 0, childrenMoved = 0, childrenRemoved = 0, childrenAdded = 0;
    };

    const Work& getWork() const noexcept { return work; }

private:
    /** A node of a followed tree mirrored at the same place of the published copy, with the
        mirrors of its children in the copy's order (held apart, so that a move shifts pointers:
        a `juce::ValueTree` moved in a vector is copied, taking and dropping a reference). */
    struct Mirror
    {
        juce::ValueTree original;
        std::vector<std::unique_ptr<Mirror>> children;
    };

    static std::unique_ptr<Mirror> mirrorOf (const juce::ValueTree& original);

    /** The mirror of a node of a followed tree (its children matched again wherever the way there
        did not match), with the child indices that lead to it and the tree's index; null when the
        node is in no followed tree. */
    Mirror* findMirror (const juce::ValueTree& node, std::size_t& treeIndex, std::vector<int>& path);

    /** Makes the copy's children of a mirrored node those of its original: the matching ones stay
        or move, the others are copied anew (`fresh` always is, when it is a child). */
    void matchChildren (Mirror& mirror, std::size_t treeIndex, const std::vector<int>& path, const juce::ValueTree& fresh);

    /** Whether the original's children are the mirrored ones with the one at `oldIndex` moved to
        `newIndex`: the children between the two places are compared, and no others. */
    bool isMovedFrom (const Mirror& mirror, int oldIndex, int newIndex);

    /** The copy's node at these child indices of a published tree; under the lock. */
    juce::ValueTree publishedNode (std::size_t treeIndex, const std::vector<int>& path) const;

    void publishWhole (std::size_t treeIndex);

    void mirrorProperty (juce::ValueTree& tree, const juce::Identifier& property);
    void mirrorChildren (juce::ValueTree& parent, const juce::ValueTree& added);
    void mirrorMove (juce::ValueTree& parent, int oldIndex, int newIndex);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override { mirrorProperty (tree, property); }
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree& child) override { mirrorChildren (parent, child); }
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override { mirrorChildren (parent, {}); }
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override { mirrorMove (parent, oldIndex, newIndex); }
    void valueTreeRedirected (juce::ValueTree& tree) override;

    Trees followed;
    std::array<Mirror, 4> mirrors;     // the thread that changes the model, as `followed`
    Trees published;                    // under the lock
    mutable std::mutex mutex;
    Work work;                          // as `followed`

    JUCE_DECLARE_NON_COPYABLE (PublishedModel)
};

} // namespace orbo::vintor
