/*
 * Builds the dependency manager around a bare test processor and checks the state it ends
 * construction in. That covers the preset it selects, the parameter groups it hands over, the
 * settings seeded from the default settings file, and the starting sequencer, clipboard and
 * transport. It also checks that work it posts never reaches it once it is destroyed. Presets come
 * from in-memory packs made from one small XML text, so each pack's content is known, and posted
 * work is flushed by running the message loop briefly.
 */
#include <gtest/gtest.h>
#include "core/DataPaths.h"
#include "core/DependencyManager.h"
#include "core/EmbeddedResources.h"
#include "core/Identifiers.h"
#include "MessageLoop.h"
#include "core/TestProcessor.h"

namespace
{
    using orbo::vintor::DependencyManager;
    namespace presets = orbo::presets;

    using HostProcessor = orbo::test::TestProcessor;

    /** A preset that sets the master volume and nothing else. */
    const char* const quietPreset = R"(<?xml version="1.0" encoding="UTF-8"?>
<VINTOR schemaVersion="1.2.0"><PARAMETERS><PARAM id="masterVolume" value="-6.0"/></PARAMETERS><SEQUENCE/></VINTOR>)";

    // Every named preset gets the same text, which sets only the master volume to -6, so a pack
    // preset can be told from the initial preset by that value.
    presets::InMemoryPresetPack makePack (std::initializer_list<const char*> presetNames)
    {
        presets::InMemoryPresetPack pack { presets::PresetKind::InMemory, "Factory", {} };
        for (const auto* name : presetNames)
            pack.presets.emplace (name, presets::InMemoryPreset (name, quietPreset, (juce::int64) std::strlen (quietPreset)));

        return pack;
    }

    // Reads the plain value through the state's raw atomic, and juce returns a null pointer for an
    // id it does not know.
    float plainValueOf (DependencyManager& dependencies, const char* id)
    {
        return dependencies.parameterState.getRawParameterValue (id)->load();
    }

    void runPostedWork()
    {
        // Runs the message loop briefly so that updates posted asynchronously get processed.
        orbo::test::runMessageLoop (20);
    }
}

TEST (DependencyManager, EndsConstructionWithTheDefaultFactoryPresetLoaded)
{
    HostProcessor processor;
    DependencyManager dependencies (processor, orbo::vintor::embedded_resources::makeInitPreset(),
                                    { makePack ({ "Absolutely", "H 1 Easy 4-4", "Zebra" }) });

    // The selection is named kind/pack/preset, and of the three presets the pack offers, H 1 Easy
    // 4-4 is the one chosen, with its -6 master volume applied.
    EXPECT_EQ (dependencies.presetManager.currentlySelectedPreset.get().toString(), "InMemory/Factory/H 1 Easy 4-4");
    EXPECT_EQ (plainValueOf (dependencies, "masterVolume"), -6.0f);
}

TEST (DependencyManager, FallsBackToTheInitialPresetWhenTheDefaultIsMissing)
{
    HostProcessor processor;
    DependencyManager dependencies (processor, orbo::vintor::embedded_resources::makeInitPreset(), { makePack ({ "Absolutely" }) });

    // Without that preset the embedded initial preset is selected, with an empty pack part in its
    // name, and its own values apply, such as a master volume of 0 and a fourth kick modulation
    // destination of 3.
    EXPECT_EQ (dependencies.presetManager.currentlySelectedPreset.get().toString(), "InMemory//Init");
    EXPECT_EQ (plainValueOf (dependencies, "masterVolume"), 0.0f);
    EXPECT_EQ (plainValueOf (dependencies, "kickMod4Destination"), 3.0f);
}

TEST (DependencyManager, HandsTheSixParameterGroupsToTheProcessor)
{
    HostProcessor processor;
    DependencyManager dependencies (processor, orbo::vintor::embedded_resources::makeInitPreset(), {});

    // Here 75 parameters sit in six groups, and afterwards the manager's group pointers are null
    // because the processor's tree now holds the groups.
    EXPECT_EQ (processor.getParameters().size(), 75);
    EXPECT_EQ (processor.getParameterTree().getSubgroups (false).size(), 6);
    EXPECT_EQ (dependencies.parameters.masterGroup, nullptr);
    EXPECT_EQ (dependencies.parameters.cymbalGroup, nullptr);
    EXPECT_EQ (dependencies.parameterState.state.getType(), orbo::vintor::ids::PARAMETERS);
}

TEST (DependencyManager, SeedsTheSettingsFromTheDefaultSettingsFile)
{
    const auto& file = orbo::vintor::defaultSettingsFile;
    // This writes to the real default settings location and deletes the file afterwards, so any
    // file already there is replaced and then removed.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (file.replaceWithText (R"(<?xml version="1.0" encoding="UTF-8"?>
<DEFAULT_SETTINGS uiScale="1.8" tooltipsEnabled="0" oversamplingFactor="2"/>)"));

    {
        HostProcessor processor;
        DependencyManager dependencies (processor, orbo::vintor::embedded_resources::makeInitPreset(), {});
        const auto& settings = dependencies.settings.settings;

        // The file has three attributes but the settings tree ends up with only two properties,
        // the tooltip setting not among them, and uiScale is compared against 1.8 rounded to float
        // precision.
        EXPECT_EQ (settings.getNumProperties(), 2);
        EXPECT_EQ ((double) settings[orbo::vintor::ids::uiScale], (double) 1.8f);
        EXPECT_EQ ((int) settings[orbo::vintor::ids::oversamplingFactor], 2);
        EXPECT_EQ ((int) dependencies.settings.oversamplingFactor.get(), 2);
    }

    ASSERT_TRUE (file.deleteFile());

    HostProcessor processor;
    DependencyManager dependencies (processor, orbo::vintor::embedded_resources::makeInitPreset(), {});
    // With the file gone, the defaults apply: a scale of 1 and an oversampling factor of 1.
    EXPECT_EQ ((double) dependencies.settings.settings[orbo::vintor::ids::uiScale], 1.0);
    EXPECT_EQ ((int) dependencies.settings.settings[orbo::vintor::ids::oversamplingFactor], 1);
}

TEST (DependencyManager, StartsWithFourPatternsAnEmptyClipboardAndAStoppedTransport)
{
    HostProcessor processor;
    DependencyManager dependencies (processor, orbo::vintor::embedded_resources::makeInitPreset(), {});
    // Posted work runs first, so the checks see the state after it has been applied.
    runPostedWork();

    EXPECT_EQ (dependencies.sequencerState.sequenceTree.getNumChildren(), 4);
    EXPECT_FALSE (dependencies.clipboard.content.isValid());
    EXPECT_FALSE (dependencies.manualPlayHead.getPosition()->getIsPlaying());
    EXPECT_EQ (dependencies.sequencerGUIState.state.getNumProperties(), 0);
}

TEST (DependencyManager, WorkPostedBeforeDestructionDoesNotReachTheDestroyedObjects)
{
    {
        HostProcessor processor;
        DependencyManager dependencies (processor, orbo::vintor::embedded_resources::makeInitPreset(), {});

        // Replacing the sequence posts its rebuild to the message thread; destroy before it runs.
        juce::XmlElement state (orbo::vintor::ids::VINTOR);
        state.addChildElement (juce::ValueTree (orbo::vintor::ids::SEQUENCE).createXml().release());
        dependencies.stateManager.replaceState (state);
    }

    // Whatever was posted runs only after both objects are gone, and the test passes as long as
    // this does not crash.
    runPostedWork();
    SUCCEED();
}
