#include <gtest/gtest.h>

#include "state/PublishedModel.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace orbo::vintor::published_model_test
{
    /** Where `actual` differs from `expected` (type, properties in their order with values of
        the same type, children in their order), or nothing: a saved copy writes the same text. */
    juce::String differenceBetween (const juce::ValueTree& expected, const juce::ValueTree& actual, const juce::String& where = "/")
    {
        if (expected.isValid() != actual.isValid())
            return where + ": one tree is invalid";

        if (! expected.isValid())
            return {};

        if (expected.getType() != actual.getType())
            return where + ": " + actual.getType().toString() + " instead of " + expected.getType().toString();

        if (expected.getNumProperties() != actual.getNumProperties())
            return where + ": " + juce::String (actual.getNumProperties()) + " properties instead of " + juce::String (expected.getNumProperties());

        for (int i = 0; i < expected.getNumProperties(); ++i)
        {
            const auto name = expected.getPropertyName (i);

            if (actual.getPropertyName (i) != name)
                return where + ": property " + juce::String (i) + " is " + actual.getPropertyName (i).toString() + ", not " + name.toString();

            if (! actual[name].equalsWithSameType (expected[name]))
                return where + ": " + name.toString() + " is " + actual[name].toString() + " (or of another type), not " + expected[name].toString();
        }

        if (expected.getNumChildren() != actual.getNumChildren())
            return where + ": " + juce::String (actual.getNumChildren()) + " children instead of " + juce::String (expected.getNumChildren());

        for (int i = 0; i < expected.getNumChildren(); ++i)
        {
            const auto difference = differenceBetween (expected.getChild (i), actual.getChild (i), where + juce::String (i) + "/");

            if (difference.isNotEmpty())
                return difference;
        }

        return {};
    }

    juce::String differenceBetween (const PublishedModel::Trees& expected, const PublishedModel::Trees& actual)
    {
        for (std::size_t i = 0; i < expected.size(); ++i)
        {
            const auto difference = differenceBetween (expected[i], actual[i]);

            if (difference.isNotEmpty())
                return "tree " + juce::String ((int) i) + " at " + difference;
        }

        return {};
    }

    const juce::Identifier propertyNames[] = { "a", "b", "c", "d" };
    const juce::Identifier nodeTypes[] = { "PATTERN", "TRACK", "STEP" };

    /** Orders children by their property "a" as text. */
    struct ByPropertyA
    {
        static int compareElements (const juce::ValueTree& first, const juce::ValueTree& second)
        {
            return first["a"].toString().compare (second["a"].toString());
        }
    };

    /** Seeded random edits of every kind a tree has: properties set (numbers, equal numbers as
        text, other values) and removed, children added, removed, moved, sorted, taken out,
        changed while out and put back elsewhere, and a node's whole content replaced (a paste). */
    struct RandomEdits
    {
        explicit RandomEdits (juce::int64 seed) : random (seed) {}

        juce::var value()
        {
            switch (random.nextInt (5))
            {
                case 0:  return random.nextInt (3);
                case 1:  return juce::String (random.nextInt (3));
                case 2:  return random.nextDouble();
                case 3:  return random.nextBool();
                default: return "text " + juce::String (random.nextInt (100));
            }
        }

        juce::Identifier name() { return propertyNames[random.nextInt (4)]; }

        juce::ValueTree subtree (int depth)
        {
            juce::ValueTree tree (nodeTypes[random.nextInt (3)]);

            for (int i = random.nextInt (3); --i >= 0;)
                tree.setProperty (name(), value(), nullptr);

            if (depth > 0)
                for (int i = random.nextInt (4); --i >= 0;)
                    tree.appendChild (subtree (depth - 1), nullptr);

            return tree;
        }

        /** A node at or below `scope`, from a walk down that stops at random. */
        juce::ValueTree node (juce::ValueTree scope)
        {
            while (scope.getNumChildren() > 0 && random.nextInt (3) != 0)
                scope = scope.getChild (random.nextInt (scope.getNumChildren()));

            return scope;
        }

        /** One edit at or below `scope`; a child taken out goes back anywhere in `root`. */
        void edit (juce::ValueTree scope, juce::ValueTree root, juce::UndoManager* undo)
        {
            auto target = node (scope);
            const auto count = target.getNumChildren();

            switch (random.nextInt (8))
            {
                case 0: target.setProperty (name(), value(), undo); break;
                case 1: target.removeProperty (name(), undo); break;
                case 2: target.addChild (subtree (2), random.nextInt (count + 2) - 1, undo); break;
                case 3: if (count > 0) target.removeChild (random.nextInt (count), undo); break;
                case 4: if (count > 0) target.moveChild (random.nextInt (count), random.nextInt (count), undo); break;
                case 5:
                {
                    if (count == 0)
                        break;

                    auto child = target.getChild (random.nextInt (count));
                    target.removeChild (child, undo);
                    child.setProperty (name(), value(), undo);
                    child.addChild (subtree (1), 0, undo);
                    auto into = node (root);
                    into.addChild (child, random.nextInt (into.getNumChildren() + 1), undo);
                    break;
                }
                case 6: target.copyPropertiesAndChildrenFrom (subtree (2), undo); break;
                default:
                {
                    ByPropertyA order;
                    target.sort (order, undo, true);
                    break;
                }
            }
        }

        juce::Random random;
    };

    /** A listener on the children of a root, so called before one on the root, that edits the
        tree inside every other announcement it hears (outside the undo history, as the sequence
        model completes what it is given): the root's listeners hear the changes out of order. */
    struct NestedEdits : private juce::ValueTree::Listener
    {
        NestedEdits (juce::ValueTree rootToEdit, RandomEdits& editsToUse) : root (rootToEdit), edits (editsToUse) { listenToChildren(); }
        ~NestedEdits() override { stopListening(); }

        /** Follows the root's children of now. */
        void listenToChildren()
        {
            stopListening();

            for (const auto& child : root)
            {
                listened.push_back (std::make_unique<juce::ValueTree> (child));
                listened.back()->addListener (this);
            }
        }

    private:
        void stopListening()
        {
            for (auto& tree : listened)
                tree->removeListener (this);

            listened.clear();
        }

        void react (const juce::ValueTree& tree)
        {
            if (editing || edits.random.nextBool())
                return;

            // Around the announced node (its siblings) or anywhere.
            const juce::ScopedValueSetter<bool> nested (editing, true);
            const auto parent = tree.getParent();
            edits.edit (parent.isValid() && edits.random.nextBool() ? parent : root, root, nullptr);
        }

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override { react (tree); }
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override { react (parent); }
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override { react (parent); }
        void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override { react (parent); }

        juce::ValueTree root;
        RandomEdits& edits;
        std::vector<std::unique_ptr<juce::ValueTree>> listened;     // a moved ValueTree leaves its listeners behind
        bool editing = false;
    };

    PublishedModel::Trees makeTrees (RandomEdits& edits)
    {
        PublishedModel::Trees trees { juce::ValueTree ("SEQUENCE"), juce::ValueTree ("SETTINGS"),
                                      juce::ValueTree ("PRESET_MANAGER"), juce::ValueTree ("SEQUENCER_GUI_STATE") };

        for (auto& tree : trees)
            for (int i = 0; i < 4; ++i)
                tree.appendChild (edits.subtree (2), nullptr);

        return trees;
    }


// Edits of two of the four trees, one of them also edited inside the announcements of its
// changes, with undo and redo (which replay the recorded changes over a tree that the unrecorded
// nested edits have changed since): after every step each published tree is the tree.
TEST (PublishedModel, EveryTreeReadsAsTheModelAfterEveryEdit)
{
    for (juce::int64 seed = 1; seed <= 40; ++seed)
    {
        RandomEdits edits (seed);
        const auto trees = makeTrees (edits);
        juce::UndoManager undoManager;
        PublishedModel model;
        model.follow (trees);
        NestedEdits nested (trees[0], edits);

        for (int step = 0; step < 150; ++step)
        {
            const auto& tree = trees[edits.random.nextBool() ? 0 : 2];
            const auto action = edits.random.nextInt (10);

            if (action == 0)
                undoManager.undo();
            else if (action == 1)
                undoManager.redo();
            else
            {
                undoManager.beginNewTransaction();
                edits.edit (tree, tree, &undoManager);
            }

            const auto difference = differenceBetween (trees, model.read());
            ASSERT_TRUE (difference.isEmpty()) << "seed " << seed << ", step " << step << ": " << difference;
            nested.listenToChildren();
        }
    }
}

// The orders of announcement that mirroring by child indices alone gets wrong, each the model's
// own nested edit inside the announcement of an edit: the tree as it ends up is published.
TEST (PublishedModel, ChangesAnnouncedOutOfOrderArePublishedAsTheyEndUp)
{
    struct Case
    {
        const char* name;
        std::function<void (juce::ValueTree& pattern)> edit;
        std::function<void (juce::ValueTree& announced)> nestedEdit;
    };

    const auto track = [] (int number)
    {
        juce::ValueTree tree ("TRACK");
        tree.setProperty ("a", number, nullptr);
        tree.setProperty ("b", "same", nullptr);
        return tree;
    };

    juce::ValueTree takenOut;

    const Case cases[] = {
        { "a property set on a child in its addition's announcement",
          [&] (juce::ValueTree& p) { p.addChild (track (9), 1, nullptr); },
          [] (juce::ValueTree& p) { p.getChild (1).setProperty ("c", 1, nullptr); } },
        { "a child added to a child in its addition's announcement",
          [&] (juce::ValueTree& p) { p.addChild (track (9), 1, nullptr); },
          [] (juce::ValueTree& p) { p.getChild (1).appendChild (juce::ValueTree ("STEP"), nullptr); } },
        { "a sibling removed in an addition's announcement",
          [&] (juce::ValueTree& p) { p.addChild (track (9), 0, nullptr); },
          [] (juce::ValueTree& p) { p.removeChild (2, nullptr); } },
        { "a property set on a moved-over sibling in the move's announcement",
          [] (juce::ValueTree& p) { p.moveChild (0, 2, nullptr); },
          [] (juce::ValueTree& p) { p.getChild (0).setProperty ("c", 1, nullptr); } },
        { "children sorted in a property change's announcement",
          [] (juce::ValueTree& p) { p.getChild (0).setProperty ("a", 5, nullptr); },
          [] (juce::ValueTree& p)
          {
              ByPropertyA order;
              p.getParent().sort (order, nullptr, true);
              p.getParent().getChild (0).setProperty ("c", 1, nullptr);
          } },
        { "a child taken out, changed and put back in its removal's announcement",
          [&] (juce::ValueTree& p) { takenOut = p.getChild (1); p.removeChild (1, nullptr); },
          [&] (juce::ValueTree& p) { takenOut.setProperty ("c", 1, nullptr); takenOut.appendChild (juce::ValueTree ("STEP"), nullptr); p.addChild (takenOut, 1, nullptr); } },
        { "a property removed and set again in its removal's announcement (it moves last)",
          [] (juce::ValueTree& p) { p.getChild (0).removeProperty ("a", nullptr); },
          [] (juce::ValueTree& t) { t.setProperty ("a", 0, nullptr); } },
        { "a number set again as equal text in its removal's announcement",
          [] (juce::ValueTree& p) { p.getChild (0).removeProperty ("a", nullptr); },
          [] (juce::ValueTree& t) { t.removeProperty ("b", nullptr); t.setProperty ("b", "same", nullptr); t.setProperty ("a", "0", nullptr); } },
    };

    // Announcements of the pattern's changes reach a listener on the pattern (or on a track)
    // before the published copy's, which listens on the root.
    struct Reaction : juce::ValueTree::Listener
    {
        std::function<void (juce::ValueTree&)> react;

        void once (juce::ValueTree& tree)
        {
            if (auto reactNow = std::exchange (react, nullptr))
                reactNow (tree);
        }

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier&) override { once (tree); }
        void valueTreeChildAdded (juce::ValueTree& parent, juce::ValueTree&) override { once (parent); }
        void valueTreeChildRemoved (juce::ValueTree& parent, juce::ValueTree&, int) override { once (parent); }
        void valueTreeChildOrderChanged (juce::ValueTree& parent, int, int) override { once (parent); }
    };

    for (const auto& c : cases)
    {
        juce::ValueTree sequence ("SEQUENCE");
        juce::ValueTree pattern ("PATTERN");
        for (int i = 0; i < 3; ++i)
            pattern.appendChild (track (i), nullptr);
        sequence.appendChild (juce::ValueTree ("PATTERN"), nullptr);
        sequence.appendChild (pattern, nullptr);

        PublishedModel model;
        model.follow ({ sequence, {}, {}, {} });

        Reaction reaction;
        reaction.react = c.nestedEdit;
        pattern.addListener (&reaction);
        auto firstTrack = pattern.getChild (0);
        firstTrack.addListener (&reaction);

        c.edit (pattern);

        EXPECT_TRUE (reaction.react == nullptr) << c.name << ": the nested edit was not made";
        EXPECT_EQ (differenceBetween (sequence, model.read()[0]), "") << c.name;

        firstTrack.removeListener (&reaction);
        pattern.removeListener (&reaction);
    }
}

// Moves and sorts among thousands of children, as JUCE announces them (a sort, one move per child
// it moves): the copy makes each move and nothing else, no child removed or copied, and looks at
// no more of the model's children than each move passed (JUCE's own move shifts those).
TEST (PublishedModel, AMoveCostsTheCopyOneMoveAndALookAlongIt)
{
    juce::UndoManager undoManager;
    ByPropertyA order;

    struct Case
    {
        const char* name;
        std::function<void (juce::ValueTree& parent)> edit;
    };

    const Case cases[] = {
        { "the last moved to the front", [] (juce::ValueTree& p) { p.moveChild (p.getNumChildren() - 1, 0, nullptr); } },
        { "the first moved to the back", [] (juce::ValueTree& p) { p.moveChild (0, p.getNumChildren() - 1, nullptr); } },
        { "a child sent past the end", [] (juce::ValueTree& p) { p.moveChild (10, -1, nullptr); } },
        { "neighbours swapped", [&] (juce::ValueTree& p) { undoManager.beginNewTransaction(); p.moveChild (2000, 2001, &undoManager); } },
        { "the swap undone", [&] (juce::ValueTree&) { undoManager.undo(); } },
        { "sorted", [&] (juce::ValueTree& p) { undoManager.beginNewTransaction(); p.sort (order, &undoManager, true); } },
        { "the sort undone", [&] (juce::ValueTree&) { undoManager.undo(); } },
        { "the sort redone", [&] (juce::ValueTree&) { undoManager.redo(); } },
    };

    // The children of a track in a sequence: 5,000 steps of a lane each, in a random order of "a".
    juce::ValueTree sequence ("SEQUENCE");
    juce::ValueTree track ("TRACK");
    juce::Random random (56);
    for (int i = 0; i < 5000; ++i)
    {
        juce::ValueTree step ("STEP");
        step.setProperty ("a", juce::String (random.nextInt (1000000)).paddedLeft ('0', 6), nullptr);
        step.appendChild (juce::ValueTree ("CCVALUE"), nullptr);
        track.appendChild (step, nullptr);
    }
    sequence.appendChild (track, nullptr);

    PublishedModel model;
    model.follow ({ sequence, {}, {}, {} });

    // The model's moves as announced: how many, and how far along the children they reached.
    struct Moves : juce::ValueTree::Listener
    {
        std::uint64_t count = 0, span = 0;

        void valueTreeChildOrderChanged (juce::ValueTree& parent, int oldIndex, int newIndex) override
        {
            const auto last = juce::isPositiveAndBelow (newIndex, parent.getNumChildren()) ? newIndex : parent.getNumChildren() - 1;
            ++count;
            span += (std::uint64_t) std::abs (last - oldIndex) + 1;
        }
    };

    for (const auto& c : cases)
    {
        Moves moves;
        sequence.addListener (&moves);
        const auto before = model.getWork();
        c.edit (track);
        const auto after = model.getWork();
        sequence.removeListener (&moves);

        ASSERT_GT (moves.count, 0u) << c.name;
        EXPECT_EQ (differenceBetween (sequence, model.read()[0]), "") << c.name;
        EXPECT_EQ (after.childrenMoved - before.childrenMoved, moves.count) << c.name;
        EXPECT_EQ (after.childrenRemoved - before.childrenRemoved, 0u) << c.name;
        EXPECT_EQ (after.childrenAdded - before.childrenAdded, 0u) << c.name;
        // Besides the span, the way down to the track: one child of the sequence per move.
        EXPECT_LE (after.childrenCompared - before.childrenCompared, moves.span + moves.count) << c.name;
    }
}

// Chains of changes of one parent's children, each made inside the announcement of the one
// before it by a listener called before the copy's: the copy hears each move after changes it
// has not heard of yet, and after some it has already matched, so it takes no move as announced
// without the model's children along it.
TEST (PublishedModel, MovesInsideAnnouncementsOfTheSameParentArePublishedAsTheyEndUp)
{
    struct Chain : juce::ValueTree::Listener
    {
        juce::ValueTree parent;
        juce::Random random;
        int toMake = 0, next = 0;
        bool movesOnly = false;     // inside JUCE's sort, which keeps the number of children it started with

        juce::ValueTree child()
        {
            juce::ValueTree tree ("STEP");
            tree.setProperty ("a", juce::String (next++), nullptr);
            return tree;
        }

        void edit()
        {
            const auto count = parent.getNumChildren();
            const auto kind = movesOnly ? 2 : random.nextInt (8);

            if (kind == 0)
                parent.addChild (child(), random.nextInt (count + 1), nullptr);
            else if (kind == 1 && count > 0)
                parent.removeChild (random.nextInt (count), nullptr);
            else if (count > 1)
                parent.moveChild (random.nextInt (count), random.nextInt (count + 1) - 1, nullptr);   // -1: to the end
        }

        void react (const juce::ValueTree& tree)
        {
            if (tree == parent && toMake > 0)
            {
                --toMake;
                edit();
            }
        }

        void valueTreeChildAdded (juce::ValueTree& tree, juce::ValueTree&) override { react (tree); }
        void valueTreeChildRemoved (juce::ValueTree& tree, juce::ValueTree&, int) override { react (tree); }
        void valueTreeChildOrderChanged (juce::ValueTree& tree, int, int) override { react (tree); }
    };

    for (juce::int64 seed = 1; seed <= 300; ++seed)
    {
        juce::ValueTree sequence ("SEQUENCE");
        Chain chain;
        chain.parent = juce::ValueTree ("TRACK");
        chain.random.setSeed (seed);
        for (int i = 8 + chain.random.nextInt (4); --i >= 0;)
            chain.parent.appendChild (chain.child(), nullptr);
        sequence.appendChild (chain.parent, nullptr);

        PublishedModel model;
        model.follow ({ sequence, {}, {}, {} });
        chain.parent.addListener (&chain);

        for (int step = 0; step < 60; ++step)
        {
            chain.toMake = chain.random.nextInt (4);

            if (chain.random.nextInt (10) == 0)
            {
                const juce::ScopedValueSetter<bool> sorting (chain.movesOnly, true);
                ByPropertyA order;
                chain.parent.sort (order, nullptr, true);
            }
            else
            {
                chain.edit();
            }

            const auto difference = differenceBetween (sequence, model.read()[0]);
            ASSERT_TRUE (difference.isEmpty()) << "seed " << seed << ", step " << step << ": " << difference;
        }

        chain.parent.removeListener (&chain);
    }
}

// A host thread reads while the message thread edits: every read is a tree as it was between two
// edits, never one half changed.
TEST (PublishedModel, AReadFromAnotherThreadIsATreeBetweenEdits)
{
    RandomEdits edits (7);
    const auto trees = makeTrees (edits);
    PublishedModel model;
    model.follow (trees);

    const auto textOf = [] (const juce::ValueTree& tree) { return tree.toXmlString (juce::XmlElement::TextFormat().singleLine()).hashCode64(); };
    std::set<juce::int64> settled { textOf (trees[0]) };
    std::vector<juce::int64> read;
    std::atomic<bool> editing { true };

    std::thread reader ([&]
    {
        while (editing.load() && read.size() < 20000)
            read.push_back (textOf (model.read()[0]));
    });

    for (int step = 0; step < 5000; ++step)
    {
        // One announcement each: a property, an added, removed or moved subtree.
        auto target = edits.node (trees[0]);
        const auto count = target.getNumChildren();

        switch (edits.random.nextInt (4))
        {
            case 0: target.setProperty (edits.name(), edits.value(), nullptr); break;
            case 1: target.addChild (edits.subtree (1), -1, nullptr); break;
            case 2: if (count > 0) target.removeChild (edits.random.nextInt (count), nullptr); break;
            default: if (count > 0) target.moveChild (0, count - 1, nullptr); break;
        }

        settled.insert (textOf (trees[0]));
    }

    editing.store (false);
    reader.join();

    ASSERT_FALSE (read.empty());
    for (std::size_t i = 0; i < read.size(); ++i)
        ASSERT_EQ (settled.count (read[i]), 1u) << "read " << i << " of " << read.size();
}

// The trees last given are followed, and no other: a replaced tree's edits are not published, a
// tree given again keeps its copy, and a read is the caller's own.
TEST (PublishedModel, FollowsTheTreesLastGivenAndReadsCopies)
{
    RandomEdits edits (3);
    auto trees = makeTrees (edits);
    PublishedModel model;
    model.follow (trees);

    auto replaced = trees;
    replaced[1] = edits.subtree (2);
    model.follow (replaced);

    trees[1].setProperty ("a", "after the replacement", nullptr);
    replaced[1].setProperty ("b", "edited", nullptr);
    replaced[0].getChild (0).setProperty ("b", "edited", nullptr);
    EXPECT_EQ (differenceBetween (replaced, model.read()), "");

    auto mine = model.read();
    mine[0].getChild (0).setProperty ("b", "the reader's", nullptr);
    mine[0].removeAllChildren (nullptr);
    EXPECT_EQ (differenceBetween (replaced, model.read()), "");
    EXPECT_NE (mine[0], replaced[0]);
}
}
