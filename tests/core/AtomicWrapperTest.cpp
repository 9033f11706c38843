/*
 * Checks that an int wrapped in AtomicWrapper copies, assigns and converts like a plain int, and
 * that a juce::CachedValue of it follows one ValueTree property. The fixture builds a tree whose
 * factor property holds 2 and a cached value whose default is 1. Each test then changes either the
 * tree or the cached value and reads the other side. The last test rewrites the property on the
 * test thread while a second thread reads through the cached value, counting any read that is
 * neither a written value nor the default.
 */
#include <gtest/gtest.h>
#include "core/AtomicWrapper.h"

#include <atomic>
#include <thread>

namespace
{
    const juce::Identifier settingsType { "SETTINGS" };
    const juce::Identifier factoryProperty { "oversamplingFactor" };

    /** A settings tree with a cached factor whose default is 1, as the settings keep it. */
    struct CachedFactorFixture : testing::Test
    {
        juce::ValueTree tree { settingsType, { { factoryProperty, 2 } } };
        // Declared after the tree, because members initialise in declaration order and the cached
        // value reads the property when it is made, so it starts at 2 rather than at the default.
        juce::CachedValue<orbo::AtomicWrapper<int>> factor { tree, factoryProperty, nullptr, 1 };
    };
}

TEST (AtomicWrapper, BehavesLikeAPlainInt)
{
    orbo::AtomicWrapper<int> wrapper;
    EXPECT_EQ (wrapper.get(), 0);

    wrapper = 7;
    // The copy keeps the value it had when it was copied, 7, and the later write of 3 does not
    // reach it.
    orbo::AtomicWrapper<int> copy (wrapper);
    wrapper = 3;
    EXPECT_EQ ((int) copy, 7);
    EXPECT_EQ (wrapper + 1, 4);

    copy = wrapper;
    EXPECT_EQ (copy.get(), 3);
}

TEST_F (CachedFactorFixture, ReadsTheProperty)
{
    EXPECT_EQ (factor.get(), 2);
    // 0 differs from the default 1, so this read shows the property itself and not the fallback.
    tree.setProperty (factoryProperty, 0, nullptr);
    EXPECT_EQ (factor.get(), 0);
}

TEST_F (CachedFactorFixture, FallsBackToTheDefaultWhenThePropertyIsRemoved)
{
    tree.removeProperty (factoryProperty, nullptr);
    EXPECT_TRUE (factor.isUsingDefault());
    EXPECT_EQ (factor.get(), 1);
}

TEST_F (CachedFactorFixture, WritesThePropertyAsAnInt)
{
    // Assigning through the cached value writes the tree property, and the stored var must be an
    // int rather than some other var type.
    factor = 0;
    const auto& stored = tree.getProperty (factoryProperty);
    EXPECT_TRUE (stored.isInt());
    EXPECT_EQ ((int) stored, 0);
}

TEST_F (CachedFactorFixture, ChangesOtherPropertiesAndTreesAreIgnored)
{
    // Neither a change to another property of the same tree nor a change to a separate tree of the
    // same type moves the cached 2.
    tree.setProperty ("uiScale", 1.5, nullptr);
    juce::ValueTree other { settingsType, { { factoryProperty, 0 } } };
    other.setProperty (factoryProperty, 2, nullptr);
    EXPECT_EQ (factor.get(), 2);
}

// The message thread rewrites the property while another thread reads the cached value, as the
// audio thread reads the oversampling factor: the reader only ever sees whole values.
TEST (AtomicWrapperConcurrency, ReaderSeesOnlyWrittenValues)
{
    juce::ValueTree tree { settingsType, { { factoryProperty, 0 } } };
    // A removed property reads as the default 1, so 0, 1 and 2 are the only legal reads.
    juce::CachedValue<orbo::AtomicWrapper<int>> factor { tree, factoryProperty, nullptr, 1 };
    std::atomic<bool> stop { false };
    std::atomic<int> badReads { 0 };

    std::thread reader ([&]
    {
        while (! stop.load())
        {
            const int value = factor->get();
            if (value < 0 || value > 2)
                ++badReads;
        }
    });

    for (int i = 0; i < 20000; ++i)
    {
        // Every seventh write removes the property, so the cached value falls back to 1; the other
        // writes cycle through 0, 1 and 2, for example i = 8 sets 2.
        if (i % 7 == 0)
            tree.removeProperty (factoryProperty, nullptr);
        else
            tree.setProperty (factoryProperty, i % 3, nullptr);
    }

    stop = true;
    reader.join();
    EXPECT_EQ (badReads.load(), 0);
}
