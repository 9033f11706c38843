#pragma once

#include "core/SharedValueTreeObjectList.h"

#include <tuple>

namespace orbo::step_sequencer
{

/** The model's lists: one object per child of `childType`, made with `std::make_shared` from the
    child tree and the list's construction arguments (the pattern layout, the undo manager). */
template <typename ObjectType, typename... Arguments>
class ModelObjectList : public orbo::SharedValueTreeObjectList<ObjectType>
{
public:
    ModelObjectList (const juce::ValueTree& parentTree, const juce::Identifier& childTypeToMirror, Arguments... arguments)
        : orbo::SharedValueTreeObjectList<ObjectType> (parentTree),
          childType (childTypeToMirror),
          objectArguments (arguments...)
    {
        this->rebuildObjects();
    }

    bool isSuitableType (const juce::ValueTree& child) const override
    {
        return child.isValid() && child.hasType (childType);
    }

    std::shared_ptr<ObjectType> createNewObject (const juce::ValueTree& child) override
    {
        return std::apply ([&child] (auto... arguments) { return std::make_shared<ObjectType> (child, arguments...); },
                           objectArguments);
    }

private:
    const juce::Identifier childType;
    const std::tuple<Arguments...> objectArguments;
};

} // namespace orbo::step_sequencer
