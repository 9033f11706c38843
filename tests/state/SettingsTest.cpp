/*
 * Tests Settings, which holds a SETTINGS tree, cached uiScale and oversamplingFactor values, and a
 * DefaultSettings read from a file. Assigning a cached value signals only a real change. A tree
 * that is replaced and then refreshed is read without any signals, and its unusable values fall
 * back to the defaults or are brought into range. The last test runs correctTree on a second
 * thread while the defaults change.
 */
#include <gtest/gtest.h>

#include "core/Identifiers.h"
#include "state/Settings.h"

#include <atomic>
#include <thread>
#include <vector>

using orbo::vintor::DefaultSettings;
using orbo::vintor::Settings;

namespace
{
    struct SettingsFixture : ::testing::Test
    {
        juce::TemporaryFile temporaryFolder;
        // Members are built in declaration order, so defaults exists before settings takes it, and
        // the connections below exist only after settings does.
        DefaultSettings defaults { temporaryFolder.getFile().getChildFile ("DefaultSettings.xml") };
        Settings settings { defaults };
        // These record each signalled value in order, so a test can check both the values and how
        // many signals came.
        std::vector<float> scales;
        std::vector<int> factors;
        orbo::Connection scaleConnection = settings.uiScaleChanged.connect ([this] (float s) { scales.push_back (s); });
        orbo::Connection factorConnection = settings.oversamplingFactorChanged.connect ([this] (int f) { factors.push_back (f); });

        // The tree is assigned directly rather than through the cached values, and
        // refreshCachedValues then reads it. The tests below show that this path sends no signal.
        void replaceTree (const juce::String& xml)
        {
            settings.settings = juce::ValueTree::fromXml (xml);
            settings.refreshCachedValues();
        }

        void TearDown() override { temporaryFolder.getFile().deleteRecursively(); }
    };
}

TEST_F (SettingsFixture, StartsFromTheDefaultSettings)
{
    EXPECT_EQ (settings.settings.getType().toString(), "SETTINGS");
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.0f);
    EXPECT_EQ (settings.oversamplingFactor.get().get(), 1);
    EXPECT_EQ (settings.settings.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<SETTINGS uiScale=\"1.0\" oversamplingFactor=\"1\"/>");
}

TEST_F (SettingsFixture, ChangesAreSignalledWithTheNewValueOnce)
{
    settings.uiScale = 1.0f;
    settings.uiScale = 1.4f;
    settings.oversamplingFactor = 2;
    settings.oversamplingFactor = 2;

    EXPECT_EQ (scales, std::vector<float> { 1.4f });
    EXPECT_EQ (factors, std::vector<int> { 2 });
}

TEST_F (SettingsFixture, AReplacedTreeIsReadWithoutSignals)
{
    replaceTree ("<SETTINGS uiScale=\"1.8\" oversamplingFactor=\"0\"/>");

    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.8f);
    EXPECT_EQ (settings.oversamplingFactor.get().get(), 0);
    EXPECT_TRUE (scales.empty());
    EXPECT_TRUE (factors.empty());

    settings.uiScale = 0.5f;
    EXPECT_EQ (scales, std::vector<float> { 0.5f });
}

TEST_F (SettingsFixture, UnusableStoredValuesNeverReachTheEditorOrTheSynthesis)
{
    // A stored zoom that is missing or unusable gives this value, not the built-in 1.0.
    defaults.uiScale = 1.2f;

    const struct
    {
        const char* xml;
        float uiScale;
        int oversamplingFactor;
    } cases[] = {
        { "<SETTINGS/>", 1.2f, 0 },
        { "<SETTINGS uiScale=\"0\" oversamplingFactor=\"3\"/>", 1.2f, 2 },
        { "<SETTINGS uiScale=\"-1\" oversamplingFactor=\"-1\"/>", 1.2f, 0 },
        { "<SETTINGS uiScale=\"1000\" oversamplingFactor=\"2\"/>", 2.0f, 2 },
        { "<SETTINGS uiScale=\"nan\" oversamplingFactor=\"1e12\"/>", 1.2f, 2 },
        { "<SETTINGS uiScale=\"0.7\" oversamplingFactor=\"1\"/>", 0.7f, 1 },
    };

    // Reading the rows: a zoom of 1000 comes out as 2.0 and a factor of 3 as 2, while a factor of
    // -1 or a missing one gives 0, and 1e12 gives 2.
    for (const auto& c : cases)
    {
        replaceTree (c.xml);
        EXPECT_FLOAT_EQ (settings.uiScale.get(), c.uiScale) << c.xml;
        EXPECT_EQ (settings.oversamplingFactor.get().get(), c.oversamplingFactor) << c.xml;
    }

    EXPECT_TRUE (scales.empty());
    EXPECT_TRUE (factors.empty());
}

TEST_F (SettingsFixture, UsableStoredValuesAreKeptAsWritten)
{
    // The unknown attribute "other" survives too, so a refresh keeps attributes it does not read.
    replaceTree ("<SETTINGS uiScale=\"0.7\" oversamplingFactor=\"2\" other=\"kept\"/>");
    EXPECT_EQ (settings.settings.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()),
               "<SETTINGS uiScale=\"0.7\" oversamplingFactor=\"2\" other=\"kept\"/>");
}

// A host thread completes the settings of a state that it sets (`correctTree`) while the message
// thread changes the default zoom and reads the defaults file again (an editor opening): every
// unusable zoom becomes a default zoom of the moment, and ThreadSanitizer is silent.
TEST_F (SettingsFixture, ATreeIsCorrectedOnAHostThreadWhileTheDefaultsChange)
{
    std::atomic<bool> corrected { false };
    std::vector<float> takenScales;

    std::thread hostThread ([&]
    {
        for (int i = 0; i < 2000; ++i)
        {
            // Each tree starts with zoom 0, which is unusable, so correctTree must replace it with
            // a default.
            auto tree = juce::ValueTree::fromXml ("<SETTINGS uiScale=\"0\" oversamplingFactor=\"1\"/>");
            settings.correctTree (tree);
            // takenScales is written only here and is read only after join, so the join orders the
            // two threads' accesses.
            takenScales.push_back ((float) (double) tree[orbo::vintor::ids::uiScale]);
        }

        corrected = true;
    });

    for (int turn = 0; ! corrected; ++turn)
    {
        // The zoom alternates on each turn, so the host thread can meet either value.
        defaults.uiScale = turn % 2 == 0 ? 1.2f : 0.8f;

        if (turn % 16 == 0)
            defaults.loadFromFile();
    }

    hostThread.join();

    // 1.0 is accepted besides the two set zooms because it is the starting default, which a reload
    // of the defaults file may bring back.
    for (const auto scale : takenScales)
        EXPECT_TRUE (scale == 1.0f || scale == 1.2f || scale == 0.8f) << scale;
}
