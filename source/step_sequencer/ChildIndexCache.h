#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::step_sequencer
{

/** A model object's index among its parent's children, computed when asked and forgotten when the
    parent's children are added, removed or reordered. Message thread. */
class ChildIndexCache : private juce::ValueTree::Listener
{
public:
    explicit ChildIndexCache (const juce::ValueTree& childTree)
        : child (childTree), parent (childTree.getParent())
    {
        parent.addListener (this);
    }

    ~ChildIndexCache() override { parent.removeListener (this); }

    int get() const
    {
        if (index == -1)
            index = child.getParent().indexOf (child);

        return index;
    }

private:
    void forgetIfParent (const juce::ValueTree& tree)
    {
        if (tree == parent)
            index = -1;
    }

    void valueTreeChildAdded (juce::ValueTree& tree, juce::ValueTree&) override { forgetIfParent (tree); }
    void valueTreeChildRemoved (juce::ValueTree& tree, juce::ValueTree&, int) override { forgetIfParent (tree); }
    void valueTreeChildOrderChanged (juce::ValueTree& tree, int, int) override { forgetIfParent (tree); }

    const juce::ValueTree child;
    juce::ValueTree parent;
    mutable int index = -1;

    JUCE_DECLARE_NON_COPYABLE (ChildIndexCache)
};

} // namespace orbo::step_sequencer
