#include "state/PublishedModel.h"

#include <algorithm>
#include <iterator>

namespace orbo::vintor
{

namespace
{
    /** The same properties in the same order with values of the same types: what a saved state
        would write alike, and what a later change compares alike. */
    bool haveTheSameProperties (const juce::ValueTree& a, const juce::ValueTree& b)
    {
        if (a.getNumProperties() != b.getNumProperties())
            return false;

        for (int i = 0; i < a.getNumProperties(); ++i)
        {
            const auto name = a.getPropertyName (i);

            if (name != b.getPropertyName (i) || ! a[name].equalsWithSameType (b[name]))
                return false;
        }

        return true;
    }
}

PublishedModel::~PublishedModel()
{
    for (auto& tree : followed)
        tree.removeListener (this);
}

void PublishedModel::follow (const Trees& modelTrees)
{
    for (std::size_t i = 0; i < followed.size(); ++i)
    {
        // A tree followed already is published as it is now: its copy follows each change.
        if (followed[i] == modelTrees[i])
            continue;

        followed[i].removeListener (this);
        followed[i] = modelTrees[i];
        followed[i].addListener (this);
        publishWhole (i);
    }
}

PublishedModel::Trees PublishedModel::read() const
{
    const std::lock_guard<std::mutex> guard (mutex);
    Trees copies;

    for (std::size_t i = 0; i < published.size(); ++i)
        copies[i] = published[i].createCopy();

    return copies;
}

PublishedModel::Mirror PublishedModel::mirrorOf (const juce::ValueTree& original)
{
    Mirror mirror { original, {} };
    mirror.children.reserve ((std::size_t) original.getNumChildren());

    for (const auto& child : original)
        mirror.children.push_back (mirrorOf (child));

    return mirror;
}

void PublishedModel::publishWhole (std::size_t treeIndex)
{
    auto copy = followed[treeIndex].createCopy();
    mirrors[treeIndex] = mirrorOf (followed[treeIndex]);

    const std::lock_guard<std::mutex> guard (mutex);
    std::swap (published[treeIndex], copy);
}

void PublishedModel::valueTreeRedirected (juce::ValueTree& tree)
{
    for (std::size_t i = 0; i < followed.size(); ++i)
        if (&followed[i] == &tree)
            publishWhole (i);
}

juce::ValueTree PublishedModel::publishedNode (std::size_t treeIndex, const std::vector<int>& path) const
{
    auto node = published[treeIndex];

    for (const auto index : path)
        node = node.getChild (index);

    return node;
}

PublishedModel::Mirror* PublishedModel::findMirror (const juce::ValueTree& node, std::size_t& treeIndex, std::vector<int>& path)
{
    path.clear();

    for (auto current = node;;)
    {
        const auto root = std::find (followed.begin(), followed.end(), current);

        if (root != followed.end())
        {
            treeIndex = (std::size_t) std::distance (followed.begin(), root);
            break;
        }

        // A node taken out of the tree before its change is announced: its removal is announced too.
        const auto parent = current.getParent();

        if (! parent.isValid())
            return nullptr;

        path.push_back (parent.indexOf (current));
        current = parent;
    }

    std::reverse (path.begin(), path.end());

    auto* mirror = &mirrors[treeIndex];
    std::vector<int> walked;
    walked.reserve (path.size());

    for (const auto index : path)
    {
        const auto& children = mirror->children;

        if (index >= (int) children.size() || children[(std::size_t) index].original != mirror->original.getChild (index))
            matchChildren (*mirror, treeIndex, walked, {});

        mirror = &mirror->children[(std::size_t) index];
        walked.push_back (index);
    }

    return mirror;
}

void PublishedModel::matchChildren (Mirror& mirror, std::size_t treeIndex, const std::vector<int>& path, const juce::ValueTree& fresh)
{
    auto& mirrored = mirror.children;
    const auto& original = mirror.original;
    const auto oldCount = (int) mirrored.size();
    const auto newCount = original.getNumChildren();

    const auto matches = [&] (int oldIndex, int newIndex)
    {
        const auto child = original.getChild (newIndex);
        return child != fresh && mirrored[(std::size_t) oldIndex].original == child;
    };

    // The children that stay at both ends, then the changed middle between them.
    const auto shorter = std::min (oldCount, newCount);
    int first = 0;

    while (first < shorter && matches (first, first))
        ++first;

    int last = 0;

    while (last < shorter - first && matches (oldCount - 1 - last, newCount - 1 - last))
        ++last;

    if (first + last == oldCount && oldCount == newCount)
        return;

    // Each child of the middle is looked for from where the one before it was found: a moved or
    // shifted run is found in one pass.
    struct Placed
    {
        int oldIndex;
        juce::ValueTree copy;
        Mirror mirror;
    };

    const auto oldEnd = oldCount - last;
    const auto newEnd = newCount - last;
    const auto span = oldEnd - first;
    std::vector<bool> taken ((std::size_t) span, false);
    std::vector<Placed> placed;
    placed.reserve ((std::size_t) (newEnd - first));
    int from = 0;

    for (int n = first; n < newEnd; ++n)
    {
        int found = -1;

        for (int step = 0; step < span && found < 0; ++step)
        {
            const auto candidate = (from + step) % span;

            if (! taken[(std::size_t) candidate] && matches (first + candidate, n))
                found = candidate;
        }

        if (found >= 0)
        {
            taken[(std::size_t) found] = true;
            from = found + 1;
            placed.push_back ({ first + found, {}, {} });
        }
        else
        {
            const auto child = original.getChild (n);
            placed.push_back ({ -1, child.createCopy(), mirrorOf (child) });
        }
    }

    {
        const std::lock_guard<std::mutex> guard (mutex);
        auto node = publishedNode (treeIndex, path);
        std::vector<juce::ValueTree> middle;
        middle.reserve ((std::size_t) span);

        for (int o = first; o < oldEnd; ++o)
            middle.push_back (node.getChild (o));

        for (int o = oldEnd; --o >= first;)
            node.removeChild (o, nullptr);

        auto at = first;

        for (const auto& child : placed)
            node.addChild (child.oldIndex >= 0 ? middle[(std::size_t) (child.oldIndex - first)] : child.copy, at++, nullptr);
    }

    std::vector<Mirror> middleMirrors;
    middleMirrors.reserve (placed.size());

    for (auto& child : placed)
        middleMirrors.push_back (child.oldIndex >= 0 ? std::move (mirrored[(std::size_t) child.oldIndex]) : std::move (child.mirror));

    mirrored.erase (mirrored.begin() + first, mirrored.begin() + oldEnd);
    mirrored.insert (mirrored.begin() + first, std::make_move_iterator (middleMirrors.begin()), std::make_move_iterator (middleMirrors.end()));
}

void PublishedModel::mirrorProperty (juce::ValueTree& tree, const juce::Identifier& property)
{
    std::size_t treeIndex = 0;
    std::vector<int> path;

    if (findMirror (tree, treeIndex, path) == nullptr)
        return;

    const std::lock_guard<std::mutex> guard (mutex);
    auto node = publishedNode (treeIndex, path);

    if (const auto* value = tree.getPropertyPointer (property))
        node.setProperty (property, *value, nullptr);
    else
        node.removeProperty (property, nullptr);

    // A value of another type that compares equal is not set by setProperty, and a property
    // removed and set again inside another change's announcement moves to the end: the node's
    // properties are then written again in the model's order.
    if (haveTheSameProperties (node, tree))
        return;

    node.removeAllProperties (nullptr);

    for (int i = 0; i < tree.getNumProperties(); ++i)
    {
        const auto name = tree.getPropertyName (i);
        node.setProperty (name, tree[name], nullptr);
    }
}

void PublishedModel::mirrorChildren (juce::ValueTree& parent, const juce::ValueTree& added)
{
    std::size_t treeIndex = 0;
    std::vector<int> path;

    if (auto* mirror = findMirror (parent, treeIndex, path))
        matchChildren (*mirror, treeIndex, path, added);
}

} // namespace orbo::vintor
