#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <array>
#include <mutex>

namespace orbo::vintor
{

/** A copy of the model's four state trees (sequence, settings, current preset, editor selection)
    that any thread can read while the message thread is held up: a host thread that saves the
    state while the message thread waits for it reads the model from here. Each tree is copied
    again whenever it changes, on the thread that changes it (the message thread, or a host
    thread that holds it off), so the copy is never older than the model. */
class PublishedModel : private juce::ValueTree::Listener
{
public:
    using Trees = std::array<juce::ValueTree, 4>;

    PublishedModel() = default;
    ~PublishedModel() override;

    /** Follows these trees from now on (after the model replaced any of them) and publishes them. */
    void follow (const Trees& modelTrees);

    /** Deep copies of the published trees, for the caller alone. */
    Trees read() const;

private:
    void republish (const juce::ValueTree& changed);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override { republish (tree); }
    void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override { republish (parent); }
    void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override { republish (parent); }
    void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override { republish (parent); }

    Trees followed;
    Trees published;
    mutable std::mutex mutex;

    JUCE_DECLARE_NON_COPYABLE (PublishedModel)
};

} // namespace orbo::vintor
