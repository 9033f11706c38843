#include "state/PublishedModel.h"

namespace orbo::vintor
{

PublishedModel::~PublishedModel()
{
    for (auto& tree : followed)
        tree.removeListener (this);
}

void PublishedModel::follow (const Trees& modelTrees)
{
    Trees copies;

    for (std::size_t i = 0; i < followed.size(); ++i)
    {
        followed[i].removeListener (this);
        followed[i] = modelTrees[i];
        followed[i].addListener (this);
        copies[i] = followed[i].createCopy();
    }

    const std::lock_guard<std::mutex> guard (mutex);
    std::swap (published, copies);
}

PublishedModel::Trees PublishedModel::read() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    Trees copies;

    for (std::size_t i = 0; i < published.size(); ++i)
        copies[i] = published[i].createCopy();

    return copies;
}

void PublishedModel::republish (const juce::ValueTree& changed)
{
    const auto root = changed.getRoot();

    for (std::size_t i = 0; i < followed.size(); ++i)
    {
        if (followed[i] != root)
            continue;

        auto copy = followed[i].createCopy();
        const std::lock_guard<std::mutex> guard (mutex);
        std::swap (published[i], copy);
        return;
    }
}

} // namespace orbo::vintor
