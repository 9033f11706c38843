#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "core/DataPaths.h"
#include "core/VintorPluginProcessor.h"

using namespace orbo::presets;

namespace
{
    juce::MemoryBlock getState (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void setState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        orbo::test::runPendingMessages();
    }

    juce::MemoryBlock makeBlock (const juce::String& xml)
    {
        juce::MemoryBlock block;
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return block;
    }

    float getPlainValue (VintorPluginProcessor& processor, const char* id)
    {
        return processor.getDependencies().parameterState.getRawParameterValue (id)->load();
    }

    void setPlainValue (VintorPluginProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.getDependencies().parameterState.getParameter (id);
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Instances whose user preset folder is this process's (temporary) one, emptied afterwards. */
    struct StateBlockFixture : ::testing::Test
    {
        const juce::File userFolder = orbo::vintor::userPresetFolder;

        std::unique_ptr<VintorPluginProcessor> makeProcessor()
        {
            auto processor = std::make_unique<VintorPluginProcessor>();
            auto& packs = processor->getDependencies().presetManager.getOnDiskPacks();
            EXPECT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! packs.isScanPending(); }));
            orbo::test::runPendingMessages();
            return processor;
        }

        void SetUp() override { userFolder.createDirectory(); }
        void TearDown() override { userFolder.deleteRecursively(); }
    };
}

TEST_F (StateBlockFixture, AStateBlockRoundTripsByteForByteAfterASecondRound)
{
    auto original = makeProcessor();
    auto& dependencies = original->getDependencies();
    setPlainValue (*original, "kickDecay", 0.31f);
    setPlainValue (*original, "activePattern", 3.0f);
    setPlainValue (*original, "syncTransportWithHost", 1.0f);
    dependencies.settings.oversamplingFactor = 2;
    dependencies.sequencerGUIState.selectedTrackIndex = 2;
    dependencies.sequencerState.sequenceTree.getChild (3).setProperty ("bpm", 133.0, nullptr);

    const auto first = getState (*original);

    auto second = makeProcessor();
    setState (*second, first);
    const auto secondBlock = getState (*second);

    auto third = makeProcessor();
    setState (*third, secondBlock);

    EXPECT_EQ (getState (*third), secondBlock);
    EXPECT_EQ (secondBlock, first);
    EXPECT_FLOAT_EQ (getPlainValue (*third, "syncTransportWithHost"), 1.0f);
    EXPECT_EQ (third->getDependencies().settings.oversamplingFactor.get().get(), 2);
    EXPECT_EQ (third->getDependencies().sequencerState.sequenceTree.getChild (3)["bpm"].toString(), "133.0");
}

TEST_F (StateBlockFixture, AnOldStateBlockIsMigrated)
{
    auto processor = makeProcessor();
    setState (*processor, makeBlock ("<VINTOR schemaVersion=\"1.1.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.5\"/></PARAMETERS>"
                                     "<SETTINGS uiScale=\"1.2\" oversamplingFactor=\"0\" syncTransportWithHost=\"1\"/>"
                                     "<PRESET_METADATA name=\"Somebody's Kit\"/></VINTOR>"));

    auto& dependencies = processor->getDependencies();
    EXPECT_FLOAT_EQ (getPlainValue (*processor, "syncTransportWithHost"), 1.0f);
    EXPECT_FALSE (dependencies.settings.settings.hasProperty ("syncTransportWithHost"));
    EXPECT_FLOAT_EQ (dependencies.settings.uiScale.get(), 1.2f);
    EXPECT_EQ (dependencies.presetManager.currentlySelectedPreset.get(), (FullyQualifiedPresetName { PresetKind::OnDisk, "User", "Somebody's Kit" }));
}

TEST_F (StateBlockFixture, UnusableSettingsInAStateBlockAreDefaultedAndClamped)
{
    auto processor = makeProcessor();
    auto& settings = processor->getDependencies().settings;

    setState (*processor, makeBlock ("<VINTOR schemaVersion=\"1.2.0\"><SETTINGS uiScale=\"0\" oversamplingFactor=\"9\"/></VINTOR>"));
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.0f);
    EXPECT_EQ (settings.oversamplingFactor.get().get(), 2);

    setState (*processor, makeBlock ("<VINTOR schemaVersion=\"1.2.0\"><SETTINGS oversamplingFactor=\"-4\"/></VINTOR>"));
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.0f);
    EXPECT_EQ (settings.oversamplingFactor.get().get(), 0);
}

TEST_F (StateBlockFixture, UserPresetsFollowTheBuiltInProgramsInNameOrder)
{
    for (auto name : { "b", "Zed", "Alpha" })
        userFolder.getChildFile (juce::String (name) + ".xml").replaceWithText ("<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS/></VINTOR>");

    auto processor = makeProcessor();
    const auto numBuiltIn = processor->getNumPrograms() - 3;

    EXPECT_EQ (processor->getProgramName (0), "Init");
    EXPECT_EQ (processor->getProgramName (numBuiltIn), "Alpha");
    EXPECT_EQ (processor->getProgramName (numBuiltIn + 1), "Zed");
    EXPECT_EQ (processor->getProgramName (numBuiltIn + 2), "b");
    EXPECT_EQ (processor->getProgramName (numBuiltIn + 3), juce::String());
}

TEST_F (StateBlockFixture, ASavedPresetIsListedAndLoadsByIndex)
{
    auto processor = makeProcessor();
    auto& dependencies = processor->getDependencies();
    setPlainValue (*processor, "kickDecay", 0.42f);
    dependencies.sequencerState.sequenceTree.getChild (0).setProperty ("bpm", 101.0, nullptr);

    ASSERT_TRUE (dependencies.stateManager.savePresetFile (userFolder.getChildFile ("Saved")));
    ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! dependencies.presetManager.getOnDiskPacks().isScanPending(); }));
    orbo::test::runPendingMessages();

    const auto index = processor->getNumPrograms() - 1;
    EXPECT_EQ (processor->getProgramName (index), "Saved");
    EXPECT_EQ (processor->getCurrentProgram(), index);

    processor->setCurrentProgram (0);
    orbo::test::runPendingMessages();
    EXPECT_NE (getPlainValue (*processor, "kickDecay"), 0.42f);

    processor->setCurrentProgram (index);
    orbo::test::runPendingMessages();
    EXPECT_NEAR (getPlainValue (*processor, "kickDecay"), 0.42f, 1.0e-6f);
    EXPECT_EQ (dependencies.sequencerState.sequenceTree.getChild (0)["bpm"].toString(), "101.0");
    EXPECT_EQ (processor->getCurrentProgram(), index);
}
