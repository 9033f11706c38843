#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <algorithm>
#include <cstddef>
#include <limits>
#include <memory>
#include <tuple>
#include <vector>

namespace orbo::step_sequencer
{

/** The model's lists: one object per child of `childType`, made with `std::make_shared` from the
    child tree and the list's construction arguments (the pattern layout, the undo manager), in
    the children's order, following the tree as children are added, removed or moved and when the
    tree handle is redirected. Objects are shared, so a holder may keep one alive after its child
    has gone; an object exposes the child tree it mirrors as its member `state`.

    A list holds objects for the first `maximumObjects` children of its type only. A state from a
    damaged or hand-made file may hold thousands of patterns, tracks or steps where the sequence
    can only ever play four, four and sixteen: the surplus children stay in the tree untouched
    (and are saved again as they were), but get no objects, so they are never completed with
    default children, compiled or shown, and loading costs what the file holds, not a multiple of
    it. Message thread only. */
template <typename ObjectType, typename... Arguments>
class ModelObjectList : private juce::ValueTree::Listener
{
public:
    using ObjectPtr = std::shared_ptr<ObjectType>;

    static constexpr std::size_t unlimited = std::numeric_limits<std::size_t>::max();

    ModelObjectList (const juce::ValueTree& parentTree, const juce::Identifier& childTypeToMirror,
                     std::size_t maximumNumObjects, Arguments... arguments)
        : parent (parentTree),
          childType (childTypeToMirror),
          maximumObjects (maximumNumObjects),
          objectArguments (arguments...)
    {
        parent.addListener (this);
        buildObjects();
    }

    ~ModelObjectList() override
    {
        parent.removeListener (this);
        releaseObjects();
    }

    /** The objects, in the order of their children. */
    const std::vector<ObjectPtr>& getObjects() const noexcept { return objects; }
    std::size_t size() const noexcept { return objects.size(); }

    bool isSuitableType (const juce::ValueTree& child) const
    {
        return child.isValid() && child.hasType (childType);
    }

protected:
    juce::ValueTree parent;

private:
    ObjectPtr createNewObject (const juce::ValueTree& child)
    {
        return std::apply ([&child] (auto... values) { return std::make_shared<ObjectType> (child, values...); },
                           objectArguments);
    }

    void buildObjects()
    {
        for (const auto& child : parent)
        {
            if (objects.size() == maximumObjects)
                break;

            if (isSuitableType (child))
                objects.push_back (createNewObject (child));
        }
    }

    /** Makes the objects mirror the first `maximumObjects` suitable children again, keeping the
        object of every child that still has one. */
    void synchronise()
    {
        std::vector<ObjectPtr> previous;
        previous.swap (objects);

        std::size_t next = 0;

        for (const auto& child : parent)
        {
            if (objects.size() == maximumObjects)
                break;

            if (! isSuitableType (child))
                continue;

            // Edits move at most a few children, so the object is nearly always the next one.
            auto found = next < previous.size() && previous[next] != nullptr && previous[next]->state == child
                           ? previous.begin() + (std::ptrdiff_t) next
                           : std::find_if (previous.begin(), previous.end(),
                                           [&child] (const ObjectPtr& o) { return o != nullptr && o->state == child; });

            if (found != previous.end())
            {
                next = (std::size_t) (found - previous.begin()) + 1;
                objects.push_back (std::move (*found));
            }
            else
            {
                objects.push_back (createNewObject (child));
            }
        }

        // Objects whose children left the list go only now, with the list complete again.
        previous.clear();
    }

    void releaseObjects()
    {
        std::vector<ObjectPtr> released;
        released.swap (objects);
    }

    void valueTreeChildAdded (juce::ValueTree& changedParent, juce::ValueTree& child) override
    {
        // The listener also hears about changes deeper down: only direct children count.
        if (changedParent != parent || ! isSuitableType (child))
            return;

        const auto numChildren = parent.getNumChildren();
        const auto appended = parent.getChild (numChildren - 1) == child;

        if (! appended)
            synchronise();
        else if (objects.size() < maximumObjects)
            objects.push_back (createNewObject (child));
    }

    void valueTreeChildRemoved (juce::ValueTree& changedParent, juce::ValueTree& child, int) override
    {
        if (changedParent != parent || ! isSuitableType (child))
            return;

        const auto hadObject = std::any_of (objects.begin(), objects.end(),
                                            [&child] (const ObjectPtr& o) { return o->state == child; });
        if (hadObject)
            synchronise();
    }

    void valueTreeChildOrderChanged (juce::ValueTree& changedParent, int, int) override
    {
        if (changedParent == parent)
            synchronise();
    }

    void valueTreeRedirected (juce::ValueTree&) override
    {
        releaseObjects();
        buildObjects();
    }

    const juce::Identifier childType;
    const std::size_t maximumObjects;
    const std::tuple<Arguments...> objectArguments;
    std::vector<ObjectPtr> objects;

    JUCE_DECLARE_NON_COPYABLE (ModelObjectList)
};

} // namespace orbo::step_sequencer
