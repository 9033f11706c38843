#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

namespace orbo
{

/** Keeps one model object per suitable child of a value tree, in the children's order, and follows
    the tree as children are added, removed or moved and when the tree handle is redirected.

    Objects are shared, so a holder may keep one alive after its child has gone. An object of type
    ObjectType exposes the child tree it mirrors as its member `state`; the list finds an object by
    comparing that tree with a child.

    A concrete list implements `isSuitableType` and `createNewObject` and calls `rebuildObjects` as
    the last step of its own constructor. The list listens on the thread that changes the tree (the
    message thread for the sequence) and must not be read elsewhere while the tree changes. */
template <typename ObjectType, typename CriticalSectionType = juce::DummyCriticalSection>
class SharedValueTreeObjectList : public juce::ValueTree::Listener
{
public:
    using ObjectPtr = std::shared_ptr<ObjectType>;

    explicit SharedValueTreeObjectList (const juce::ValueTree& parentTree) : parent (parentTree)
    {
        parent.addListener (this);
    }

    ~SharedValueTreeObjectList() override
    {
        parent.removeListener (this);
        releaseObjects();
    }

    /** Fills an empty list from the tree's current children. */
    void rebuildObjects()
    {
        jassert (objects.empty());

        for (int i = 0; i < parent.getNumChildren(); ++i)
        {
            const auto child = parent.getChild (i);

            if (isSuitableType (child))
                addObject (createNewObject (child));
        }
    }

    /** The objects, in the order of their children. */
    const std::vector<ObjectPtr>& getObjects() const noexcept { return objects; }
    size_t size() const noexcept { return objects.size(); }

    virtual bool isSuitableType (const juce::ValueTree& child) const = 0;
    virtual ObjectPtr createNewObject (const juce::ValueTree& child) = 0;

    void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override {}
    void valueTreeParentChanged (juce::ValueTree&) override {}

    void valueTreeChildAdded (juce::ValueTree& changedParent, juce::ValueTree& child) override
    {
        // The listener also hears about changes deeper down: only direct children count.
        if (! isSuitableType (child) || changedParent != parent)
            return;

        const auto index = parent.indexOf (child);
        addObject (createNewObject (child));

        if (index != parent.getNumChildren() - 1)
            sortObjects();
    }

    void valueTreeChildRemoved (juce::ValueTree& changedParent, juce::ValueTree& child, int) override
    {
        if (! isSuitableType (child) || changedParent != parent)
            return;

        const auto found = std::find_if (objects.begin(), objects.end(),
                                         [&child] (const ObjectPtr& o) { return o->state == child; });
        if (found == objects.end())
            return;

        // Held until the vector no longer contains it, so that it is destroyed (if no one else
        // holds it) only afterwards.
        const auto removed = *found;
        {
            const typename CriticalSectionType::ScopedLockType scopedLock (lock);
            objects.erase (std::remove (objects.begin(), objects.end(), removed), objects.end());
        }
    }

    void valueTreeChildOrderChanged (juce::ValueTree& changedParent, int, int) override
    {
        if (changedParent == parent)
            sortObjects();
    }

    void valueTreeRedirected (juce::ValueTree&) override
    {
        releaseObjects();
        rebuildObjects();
    }

protected:
    juce::ValueTree parent;

private:
    void addObject (ObjectPtr object)
    {
        const typename CriticalSectionType::ScopedLockType scopedLock (lock);
        objects.push_back (std::move (object));
    }

    /** Orders the objects by the index of each object's tree among the parent's children. */
    void sortObjects()
    {
        const typename CriticalSectionType::ScopedLockType scopedLock (lock);
        std::sort (objects.begin(), objects.end(), [this] (const ObjectPtr& a, const ObjectPtr& b)
        {
            return parent.indexOf (a->state) < parent.indexOf (b->state);
        });
    }

    /** Empties the vector before the objects are released, so that nothing released meets a
        half-cleared vector. */
    void releaseObjects()
    {
        std::vector<ObjectPtr> released;
        {
            const typename CriticalSectionType::ScopedLockType scopedLock (lock);
            released.swap (objects);
        }
    }

    std::vector<ObjectPtr> objects;
    CriticalSectionType lock;

    JUCE_DECLARE_NON_COPYABLE (SharedValueTreeObjectList)
};

} // namespace orbo
