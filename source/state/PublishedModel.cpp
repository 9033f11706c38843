#include "state/PublishedModel.h"

#include <algorithm>
#include <cstddef>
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

    /** Flags the entries of a longest run of `values` (all different) in increasing order: the
        children of a reordered list that can stay while the others move. Patience sorting. */
    std::vector<bool> longestIncreasingRun (const std::vector<int>& values)
    {
        // ends[k]: the entry ending the run of k + 1 found so far that ends with the smallest value
        std::vector<std::size_t> ends;
        std::vector<std::ptrdiff_t> before (values.size(), -1);

        for (std::size_t i = 0; i < values.size(); ++i)
        {
            const auto at = std::lower_bound (ends.begin(), ends.end(), values[i],
                                              [&values] (std::size_t entry, int value) { return values[entry] < value; });

            if (at != ends.begin())
                before[i] = (std::ptrdiff_t) *(at - 1);

            if (at == ends.end())
                ends.push_back (i);
            else
                *at = i;
        }

        std::vector<bool> inRun (values.size(), false);

        for (auto i = ends.empty() ? std::ptrdiff_t (-1) : (std::ptrdiff_t) ends.back(); i >= 0; i = before[(std::size_t) i])
            inRun[(std::size_t) i] = true;

        return inRun;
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

std::unique_ptr<PublishedModel::Mirror> PublishedModel::mirrorOf (const juce::ValueTree& original)
{
    auto mirror = std::make_unique<Mirror>();
    mirror->original = original;
    mirror->children.reserve ((std::size_t) original.getNumChildren());

    for (const auto& child : original)
        mirror->children.push_back (mirrorOf (child));

    return mirror;
}

void PublishedModel::publishWhole (std::size_t treeIndex)
{
    auto copy = followed[treeIndex].createCopy();
    mirrors[treeIndex] = std::move (*mirrorOf (followed[treeIndex]));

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
        ++work.childrenCompared;

        if (index >= (int) children.size() || children[(std::size_t) index]->original != mirror->original.getChild (index))
            matchChildren (*mirror, treeIndex, walked, {});

        mirror = mirror->children[(std::size_t) index].get();
        walked.push_back (index);
    }

    return mirror;
}

void PublishedModel::matchChildren (Mirror& mirror, std::size_t treeIndex, const std::vector<int>& path, const juce::ValueTree& fresh)
{
    auto& mirrored = mirror.children;
    const auto oldCount = (int) mirrored.size();

    // Each look at a child of the model takes a reference: its children are read once.
    std::vector<juce::ValueTree> originals;
    originals.reserve ((std::size_t) mirror.original.getNumChildren());

    for (const auto& child : mirror.original)
        originals.push_back (child);

    const auto newCount = (int) originals.size();
    work.childrenCompared += (std::uint64_t) newCount;

    const auto matches = [&] (int oldIndex, int newIndex)
    {
        const auto& child = originals[(std::size_t) newIndex];
        return child != fresh && mirrored[(std::size_t) oldIndex]->original == child;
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
        int oldIndex;               // in the middle; -1 for a child copied anew
        juce::ValueTree copy;
        std::unique_ptr<Mirror> mirror;
        bool stays = false;         // kept where it is while the others move around it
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
            placed.push_back ({ found, {}, {} });
        }
        else
        {
            const auto& child = originals[(std::size_t) n];
            placed.push_back ({ -1, child.createCopy(), mirrorOf (child) });
        }
    }

    // The kept children that stay where they are, the others moving around them: the longest run
    // of them still in their old order.
    {
        std::vector<int> oldIndices;
        std::vector<std::size_t> keptAt;

        for (std::size_t p = 0; p < placed.size(); ++p)
        {
            if (placed[p].oldIndex >= 0)
            {
                oldIndices.push_back (placed[p].oldIndex);
                keptAt.push_back (p);
            }
        }

        const auto inRun = longestIncreasingRun (oldIndices);

        for (std::size_t k = 0; k < keptAt.size(); ++k)
            placed[keptAt[k]].stays = inRun[k];
    }

    {
        const std::lock_guard<std::mutex> guard (mutex);
        auto node = publishedNode (treeIndex, path);

        // The children the model no longer has leave the copy; `order` follows the copy's middle,
        // by old index (-1 for a new child).
        std::vector<int> order;
        order.reserve (placed.size());

        for (int o = span; --o >= 0;)
        {
            if (! taken[(std::size_t) o])
            {
                node.removeChild (first + o, nullptr);
                ++work.childrenRemoved;
            }
        }

        for (int o = 0; o < span; ++o)
            if (taken[(std::size_t) o])
                order.push_back (o);

        // The middle is built from its start: before each child, the copy's middle holds those
        // placed before it, and the kept children yet to be placed after them.
        for (int t = 0; t < (int) placed.size(); ++t)
        {
            const auto& child = placed[(std::size_t) t];
            const auto at = first + t;

            if (child.oldIndex < 0)
            {
                node.addChild (child.copy, at, nullptr);
                order.insert (order.begin() + t, -1);
                ++work.childrenAdded;
                continue;
            }

            auto c = t;

            while (order[(std::size_t) c] != child.oldIndex)
                ++c;

            if (child.stays)
            {
                // Those in its way have to move anyway: to the end of the middle until their turn.
                for (; c > t; --c)
                {
                    node.moveChild (at, first + (int) order.size() - 1, nullptr);
                    std::rotate (order.begin() + t, order.begin() + t + 1, order.end());
                    ++work.childrenMoved;
                }
            }
            else if (c > t)
            {
                node.moveChild (first + c, at, nullptr);
                std::rotate (order.begin() + t, order.begin() + c, order.begin() + c + 1);
                ++work.childrenMoved;
            }
        }
    }

    std::vector<std::unique_ptr<Mirror>> middleMirrors;
    middleMirrors.reserve (placed.size());

    for (auto& child : placed)
        middleMirrors.push_back (child.oldIndex >= 0 ? std::move (mirrored[(std::size_t) (first + child.oldIndex)]) : std::move (child.mirror));

    mirrored.erase (mirrored.begin() + first, mirrored.begin() + oldEnd);
    mirrored.insert (mirrored.begin() + first, std::make_move_iterator (middleMirrors.begin()), std::make_move_iterator (middleMirrors.end()));
}

bool PublishedModel::isMovedFrom (const Mirror& mirror, int oldIndex, int newIndex)
{
    const auto& mirrored = mirror.children;
    const auto count = (int) mirrored.size();

    if (count != mirror.original.getNumChildren() || ! juce::isPositiveAndBelow (oldIndex, count) || ! juce::isPositiveAndBelow (newIndex, count))
        return false;

    // The moved child at its new place, and those it passed one place towards its old one.
    const auto towardsOld = oldIndex < newIndex ? -1 : 1;

    for (auto i = newIndex;; i += towardsOld)
    {
        ++work.childrenCompared;

        if (mirror.original.getChild (i) != mirrored[(std::size_t) (i == newIndex ? oldIndex : i - towardsOld)]->original)
            return false;

        if (i == oldIndex)
            return true;
    }
}

void PublishedModel::mirrorMove (juce::ValueTree& parent, int oldIndex, int newIndex)
{
    std::size_t treeIndex = 0;
    std::vector<int> path;
    auto* mirror = findMirror (parent, treeIndex, path);

    if (mirror == nullptr)
        return;

    // JUCE moves a child sent past the end to the end, and announces the place it was sent to;
    // the last child sent there has not moved.
    auto& mirrored = mirror->children;
    const auto count = (int) mirrored.size();

    if (! juce::isPositiveAndBelow (newIndex, count))
        newIndex = count - 1;

    if (oldIndex == newIndex && count == mirror->original.getNumChildren())
        return;

    // A listener called before this one may have changed these children inside the move's
    // announcement (heard already), or made the move inside the announcement of a change still to
    // be heard: the move is made in the copy only where every child along it is where the move
    // put it. Outside it, the copy and the model differ by changes still to be heard at most, each
    // checked or matched in its turn.
    if (! isMovedFrom (*mirror, oldIndex, newIndex))
    {
        matchChildren (*mirror, treeIndex, path, {});
        return;
    }

    const auto at = mirrored.begin();

    if (oldIndex < newIndex)
        std::rotate (at + oldIndex, at + oldIndex + 1, at + newIndex + 1);
    else
        std::rotate (at + newIndex, at + oldIndex, at + oldIndex + 1);

    const std::lock_guard<std::mutex> guard (mutex);
    publishedNode (treeIndex, path).moveChild (oldIndex, newIndex, nullptr);
    ++work.childrenMoved;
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
