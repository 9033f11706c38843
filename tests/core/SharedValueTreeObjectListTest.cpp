/*
 * Checks that a SharedValueTreeObjectList subclass keeps one shared object for each suitable
 * direct child of its tree, in child order, as children are added, removed, moved, or the list is
 * pointed at another tree. The fixture builds a tree with the children a, x, b and c, where x has
 * an unsuitable type. Each Item appends an ITEM grandchild of its own, so the tests also check
 * that grandchildren never count as children. Objects are held by shared_ptr, so the tests read
 * use counts to see whether the list has let an object go.
 */
#include <gtest/gtest.h>
#include "core/SharedValueTreeObjectList.h"

#include <memory>
#include <vector>

namespace
{
    const juce::Identifier itemType { "ITEM" };
    const juce::Identifier otherType { "OTHER" };
    const juce::Identifier nameProperty { "name" };

    /** A model object that, like the sequence's objects, adds a child of its own when created:
        a suitable grandchild, which the list must not take for one of its own children. */
    struct Item
    {
        explicit Item (juce::ValueTree tree) : state (std::move (tree))
        {
            // Adds the grandchild only when the tree is empty, so a tree that already has children
            // is left as it is.
            if (state.getNumChildren() == 0)
                state.appendChild (juce::ValueTree { itemType }, nullptr);
        }

        juce::String name() const { return state[nameProperty].toString(); }

        juce::ValueTree state;
    };

    struct ItemList : orbo::SharedValueTreeObjectList<Item>
    {
        // The rebuild runs here rather than in the base constructor because only once ItemList is
        // constructed do the virtual calls reach its isSuitableType and createNewObject.
        explicit ItemList (const juce::ValueTree& tree) : SharedValueTreeObjectList (tree) { rebuildObjects(); }
        ~ItemList() override = default;

        bool isSuitableType (const juce::ValueTree& child) const override { return child.hasType (itemType); }
        std::shared_ptr<Item> createNewObject (const juce::ValueTree& child) override { return std::make_shared<Item> (child); }

        // The RedirectingTheTree test shows that assigning parent alone makes the list drop its
        // objects and rebuild them from the new tree's children.
        void redirectTo (const juce::ValueTree& tree) { parent = tree; }
    };

    juce::ValueTree makeChild (const juce::Identifier& type, const juce::String& name)
    {
        return juce::ValueTree { type, { { nameProperty, name } } };
    }

    /** A tree of three items (a, b, c) with an unsuitable child between them, and its list. */
    struct ObjectListFixture : testing::Test
    {
        ObjectListFixture()
        {
            tree.appendChild (makeChild (itemType, "a"), nullptr);
            tree.appendChild (makeChild (otherType, "x"), nullptr);
            tree.appendChild (makeChild (itemType, "b"), nullptr);
            tree.appendChild (makeChild (itemType, "c"), nullptr);
            // The list is made after the four children are appended, so its first rebuild sees all
            // of them.
            list = std::make_unique<ItemList> (tree);
        }

        std::vector<juce::String> names() const
        {
            std::vector<juce::String> result;
            for (const auto& object : list->getObjects())
                result.push_back (object->name());
            return result;
        }

        juce::ValueTree tree { "SEQUENCE" };
        std::unique_ptr<ItemList> list;
    };

    using Names = std::vector<juce::String>;
}

TEST_F (ObjectListFixture, MirrorsTheSuitableChildrenInOrder)
{
    EXPECT_EQ (names(), (Names { "a", "b", "c" }));
    // Object 1 is b, which sits at tree index 2 because the unsuitable x at index 1 is skipped.
    EXPECT_EQ (list->getObjects()[1]->state, tree.getChild (2));
}

TEST_F (ObjectListFixture, AddingChildrenKeepsTheChildrenOrder)
{
    tree.appendChild (makeChild (itemType, "d"), nullptr);
    EXPECT_EQ (names(), (Names { "a", "b", "c", "d" }));

    tree.addChild (makeChild (itemType, "first"), 0, nullptr);
    EXPECT_EQ (names(), (Names { "first", "a", "b", "c", "d" }));

    // The tree is now first, a, x, b, c, d, so index 3 lands between x and b, and the objects
    // become first, a, middle, b.
    tree.addChild (makeChild (itemType, "middle"), 3, nullptr);
    EXPECT_EQ (names(), (Names { "first", "a", "middle", "b", "c", "d" }));
}

TEST_F (ObjectListFixture, IgnoresOtherTypesAndGrandchildren)
{
    tree.appendChild (makeChild (otherType, "y"), nullptr);
    // Child 0 is a, so "deep" is a grandchild; the next line renames a's own ITEM grandchild, and
    // the line after removes x; none of these may change the objects.
    tree.getChild (0).appendChild (makeChild (itemType, "deep"), nullptr);
    tree.getChild (0).getChild (0).setProperty (nameProperty, "renamed", nullptr);
    tree.removeChild (1, nullptr);

    EXPECT_EQ (names(), (Names { "a", "b", "c" }));
}

TEST_F (ObjectListFixture, RemovingAChildDropsExactlyItsObject)
{
    // Holds b's object so the test can see whether the list released it.
    const auto held = list->getObjects()[1];
    tree.removeChild (tree.getChild (2), nullptr);

    EXPECT_EQ (names(), (Names { "a", "c" }));
    // A use count of 1 means only `held` still owns the object and the list has dropped it; the
    // object still reads its own tree.
    EXPECT_EQ (held.use_count(), 1);
    EXPECT_EQ (held->name(), "b");
}

TEST_F (ObjectListFixture, MovingAChildReordersTheObjects)
{
    // Moves c from index 3 to 0: the tree becomes c, a, x, b, so the names are c, a, b.
    tree.moveChild (3, 0, nullptr);
    EXPECT_EQ (names(), (Names { "c", "a", "b" }));
}

TEST_F (ObjectListFixture, RedirectingTheTreeReplacesEveryObject)
{
    const auto old = list->getObjects()[0];
    juce::ValueTree other { "SEQUENCE" };
    other.appendChild (makeChild (itemType, "p"), nullptr);
    other.appendChild (makeChild (itemType, "q"), nullptr);

    list->redirectTo (other);
    EXPECT_EQ (names(), (Names { "p", "q" }));
    // The old objects were released, and the appends below show that only the new tree is still
    // heard.
    EXPECT_EQ (old.use_count(), 1);

    tree.appendChild (makeChild (itemType, "ignored"), nullptr);
    other.appendChild (makeChild (itemType, "r"), nullptr);
    EXPECT_EQ (names(), (Names { "p", "q", "r" }));
}

TEST_F (ObjectListFixture, ObjectsOutliveTheList)
{
    const auto held = list->getObjects()[0];
    list.reset();
    // The list is gone, so clearing the tree cannot reach the held object, which keeps its own
    // state.
    tree.removeAllChildren (nullptr);
    EXPECT_EQ (held->name(), "a");
}

TEST (SharedValueTreeObjectList, ATreeWithoutSuitableChildrenGivesAnEmptyList)
{
    juce::ValueTree tree { "SEQUENCE" };
    tree.appendChild (makeChild (otherType, "x"), nullptr);
    ItemList list (tree);
    EXPECT_EQ (list.size(), 0u);
}
