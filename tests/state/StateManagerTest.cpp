/*
 * Tests StateManager on a hand-built set of state owners rather than a whole plug-in: a
 * three-parameter layout, a preset manager with Init, a factory pack holding a preset that is not
 * a state and Punchy, a User folder, and a default settings file, all in a temporary folder. The
 * fixture counts stateReplaced signals, and its replaceState helper parses the XML, passes it to
 * replaceState and flushes pending messages. The tests cover the first preset, the layout of the
 * written state, round trips, partial and refused trees, migration, preset loads that keep host
 * sync, what preset XML holds, and saving preset files with the rescan that follows.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "core/TestProcessor.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/Identifiers.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "presets/PresetManager.h"
#include "state/DefaultSettings.h"
#include "state/Settings.h"
#include "state/StateManager.h"
#include "step_sequencer/SequencerState.h"

namespace orbo::vintor
{
namespace
{
    using presets::FullyQualifiedPresetName, presets::InMemoryPreset, presets::InMemoryPresetPack, presets::InitPreset,
          presets::PresetKind, presets::PresetManager;

    juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        // Host sync is a parameter here, the one a preset load keeps from the session.
        layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID { "syncTransportWithHost", 1 }, "Sync", false));
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "kickDecay", 1 }, "Decay", 0.0f, 1.0f, 0.5f));
        // masterVolume's plain range of -60..6 differs from its normalised one, so Punchy's -6.0
        // checks that plain values are what presets store.
        layout.add (std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "masterVolume", 1 }, "Volume", -60.0f, 6.0f, 0.0f));
        return layout;
    }

    // The Init preset's kickDecay PARAM has no value, which must give the parameter's default of
    // 0.5.
    const std::string initXml = "<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS><PARAM id=\"kickDecay\"/></PARAMETERS><SEQUENCE/></VINTOR>";
    const std::string punchyXml = "<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.9\"/>"
                                  "<PARAM id=\"masterVolume\" value=\"-6.0\"/></PARAMETERS>"
                                  "<SEQUENCE><PATTERN bpm=\"128.0\"/></SEQUENCE></VINTOR>";
    // The right children under the wrong root tag.
    const std::string notAStateXml = "<SOMETHING><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.1\"/></PARAMETERS></SOMETHING>";

    juce::String singleLine (const juce::XmlElement& xml)
    {
        return xml.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
    }

    /** One instance's state owners, built as the dependency manager builds them, with the user
        preset folder and the default settings file in a temporary folder. */
    struct StateManagerFixture : ::testing::Test
    {
        juce::TemporaryFile temporaryFolder;
        // A child of the temporary folder, created in SetUp and removed with it in TearDown.
        juce::File userFolder = temporaryFolder.getFile().getChildFile ("Presets");
        orbo::test::TestProcessor processor;
        juce::UndoManager undoManager;
        // Members are built in declaration order, so each owner exists before the ones that take
        // it, and the state manager comes last.
        orbo::AudioProcessorValueTreeState parameterState { processor, &undoManager, ids::PARAMETERS, makeLayout() };
        PresetManager presetManager { InitPreset { "Init", initXml.data(), initXml.size() },
                                      { InMemoryPresetPack { PresetKind::InMemory, "Factory",
                                                             { { "Not A State", InMemoryPreset { "Not A State", notAStateXml.data(), notAStateXml.size() } },
                                                               { "Punchy", InMemoryPreset { "Punchy", punchyXml.data(), punchyXml.size() } } } } },
                                      { { "User", userFolder } },
                                      "Punchy" };
        DefaultSettings defaultSettings { temporaryFolder.getFile().getChildFile ("DefaultSettings.xml") };
        Settings settings { defaultSettings };
        SequencerState sequencerState { undoManager };
        SequencerGUIState sequencerGUIState { sequencerState };
        StateManager stateManager { presetManager, parameterState, settings, sequencerState, sequencerGUIState };

        int replacements = 0;
        // The connection is held as a member, so the counter stays connected for the fixture's
        // whole life.
        orbo::Connection replacedConnection = stateManager.stateReplaced.connect ([this] { ++replacements; });

        float parameter (const char* id) const
        {
            return parameterState.getRawParameterValue (id)->load();
        }

        void setParameter (const char* id, float plainValue)
        {
            auto* p = parameterState.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
        }

        void replaceState (const juce::String& xml)
        {
            stateManager.replaceState (*juce::parseXML (xml));
            orbo::test::runPendingMessages();
        }

        juce::String currentPreset() const
        {
            // The current preset as stored in the tree, e.g. "InMemory/Factory/Punchy".
            return presetManager.presetManagerTree[ids::currentlySelectedPreset].toString();
        }

        void finishScan()
        {
            ASSERT_TRUE (orbo::test::runMessageLoopUntil ([this] { return ! presetManager.getOnDiskPacks().isScanPending(); }));
        }

        void SetUp() override
        {
            userFolder.createDirectory();
            // Every test body starts with the scan over and its pending messages run.
            finishScan();
            orbo::test::runPendingMessages();
        }

        void TearDown() override { temporaryFolder.getFile().deleteRecursively(); }
    };
}

TEST_F (StateManagerFixture, ANewInstanceStartsFromTheDefaultPreset)
{
    // With no restore at all the default preset is loaded, its sequence included.
    EXPECT_EQ (currentPreset(), "InMemory/Factory/Punchy");
    EXPECT_FLOAT_EQ (parameter ("kickDecay"), 0.9f);
    EXPECT_FLOAT_EQ (parameter ("masterVolume"), -6.0f);
    EXPECT_EQ (sequencerState.sequenceTree.getChild (0)["bpm"].toString(), "128.0");
}

TEST_F (StateManagerFixture, WritesTheRootAndItsFiveChildrenInOrder)
{
    const auto state = stateManager.createStateXml();

    EXPECT_TRUE (state->hasTagName ("VINTOR"));
    EXPECT_EQ (state->getStringAttribute ("schemaVersion"), "1.2.0");

    juce::StringArray children;
    for (auto* child : state->getChildIterator())
        children.add (child->getTagName());

    // The children come in this fixed order, and the root carries schemaVersion 1.2.0.
    EXPECT_EQ (children.joinIntoString (" "), "PARAMETERS SEQUENCE SETTINGS PRESET_MANAGER SEQUENCER_GUI_STATE");
}

TEST_F (StateManagerFixture, AStateRoundTripsToTheSameText)
{
    setParameter ("kickDecay", 0.25f);
    setParameter ("syncTransportWithHost", 1.0f);
    settings.uiScale = 1.4f;
    sequencerGUIState.selectedTrackIndex = 3;
    sequencerState.sequenceTree.getChild (1).setProperty ("bpm", 97.5, nullptr);
    // Saved as text, the whole state must come back identically.
    const auto saved = stateManager.createStateXml()->toString();

    // Another sound in between, then the saved state back.
    presetManager.loadPresetAtIndex (0);
    settings.uiScale = 0.8f;
    sequencerGUIState.selectedTrackIndex = 1;
    replaceState (saved);

    EXPECT_EQ (stateManager.createStateXml()->toString(), saved);
    EXPECT_FLOAT_EQ (parameter ("kickDecay"), 0.25f);
    EXPECT_FLOAT_EQ (parameter ("syncTransportWithHost"), 1.0f);
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.4f);
    EXPECT_EQ (sequencerGUIState.selectedTrackIndex.get(), 3);
}

TEST_F (StateManagerFixture, APartialTreeReplacesOnlyWhatItHolds)
{
    settings.uiScale = 1.4f;
    sequencerGUIState.selectedTrackIndex = 2;
    // An undoable edit to the sequence, so that the clearing of the undo history by the restore
    // can be seen.
    undoManager.beginNewTransaction();
    sequencerState.sequenceTree.setProperty ("edited", true, &undoManager);
    const auto sequenceBefore = singleLine (*sequencerState.sequenceTree.createXml());
    ASSERT_TRUE (undoManager.canUndo());

    replacements = 0;
    // Only PARAMETERS is given: the sequence, settings, selection and current preset keep their
    // values, the signal fires once, and the undo history is cleared.
    replaceState ("<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.25\"/></PARAMETERS></VINTOR>");

    EXPECT_EQ (replacements, 1);
    EXPECT_FLOAT_EQ (parameter ("kickDecay"), 0.25f);
    EXPECT_EQ (singleLine (*sequencerState.sequenceTree.createXml()), sequenceBefore);
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.4f);
    EXPECT_EQ (sequencerGUIState.selectedTrackIndex.get(), 2);
    EXPECT_EQ (currentPreset(), "InMemory/Factory/Punchy");
    EXPECT_FALSE (undoManager.canUndo());
}

TEST_F (StateManagerFixture, BadTreesChangeNothing)
{
    const auto before = stateManager.createStateXml()->toString();

    // A wrong root tag is refused, and the match is case-sensitive, so "vintor" is refused too; a
    // refused tree emits no signal.
    for (const auto* xml : { "<SOMETHING><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.1\"/></PARAMETERS></SOMETHING>",
                             "<vintor><SETTINGS uiScale=\"2.0\"/></vintor>" })
    {
        replacements = 0;
        replaceState (xml);
        EXPECT_EQ (replacements, 0) << xml;
    }

    // An empty VINTOR counts as a state: the signal fires although nothing changes.
    replaceState ("<VINTOR/>");
    EXPECT_EQ (replacements, 1) << "an empty state is accepted and changes nothing";

    // Unknown children, including a near-miss tag, are ignored, and the state still matches the
    // one taken before any of these trees.
    replaceState ("<VINTOR><OTHER/><SEQUENCER_GUI_STATE_X/></VINTOR>");
    EXPECT_EQ (stateManager.createStateXml()->toString(), before);
}

TEST_F (StateManagerFixture, TheLaterOfTwoChildrenWins)
{
    // Of two SETTINGS children the second one's values apply.
    replaceState ("<VINTOR schemaVersion=\"1.2.0\"><SETTINGS uiScale=\"1.1\" oversamplingFactor=\"0\"/>"
                  "<SETTINGS uiScale=\"1.8\" oversamplingFactor=\"2\"/></VINTOR>");

    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.8f);
    EXPECT_EQ (settings.oversamplingFactor.get().get(), 2);
}

TEST_F (StateManagerFixture, AnOldStateIsMigratedBeforeItIsApplied)
{
    // The 1.1.0 tree goes through the migrations before it is applied: host sync becomes the
    // parameter, and Punchy is resolved to the factory pack.
    replaceState ("<VINTOR schemaVersion=\"1.1.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.3\"/></PARAMETERS>"
                  "<SETTINGS uiScale=\"1.0\" oversamplingFactor=\"1\" syncTransportWithHost=\"1\"/>"
                  "<PRESET_METADATA name=\"Punchy\"/></VINTOR>");

    EXPECT_FLOAT_EQ (parameter ("syncTransportWithHost"), 1.0f);
    EXPECT_FALSE (settings.settings.hasProperty ("syncTransportWithHost"));
    EXPECT_EQ (currentPreset(), "InMemory/Factory/Punchy");
}

TEST_F (StateManagerFixture, ARestoredStateKeepsAnUnlistedCurrentPreset)
{
    // A preset that no pack lists is still kept as the current one, and it has no index.
    replaceState ("<VINTOR schemaVersion=\"1.2.0\"><PRESET_MANAGER currentlySelectedPreset=\"OnDisk/User/Elsewhere\"/></VINTOR>");

    EXPECT_EQ (currentPreset(), "OnDisk/User/Elsewhere");
    EXPECT_EQ (presetManager.currentlySelectedPreset.get(), (FullyQualifiedPresetName { PresetKind::OnDisk, "User", "Elsewhere" }));
    EXPECT_EQ (presetManager.getCurrentPresetIndex(), std::nullopt);
}

TEST_F (StateManagerFixture, LoadingAPresetKeepsHostSync)
{
    // Both values are tried, so that neither could pass just by matching what the preset holds.
    for (const auto sync : { 1.0f, 0.0f })
    {
        setParameter ("syncTransportWithHost", sync);
        presetManager.loadPresetAtIndex (0);
        orbo::test::runPendingMessages();

        EXPECT_FLOAT_EQ (parameter ("syncTransportWithHost"), sync);
        EXPECT_FLOAT_EQ (parameter ("kickDecay"), 0.5f) << "the Init preset's PARAM without value gives the default";
        // Init is an in-memory preset with an empty pack name.
        EXPECT_EQ (currentPreset(), "InMemory//Init");
    }
}

TEST_F (StateManagerFixture, APresetThatIsNotAStateChangesNothing)
{
    setParameter ("kickDecay", 0.3f);
    const auto before = stateManager.createStateXml()->toString();

    // indexOf returns an optional; this preset is listed, so it is dereferenced directly.
    presetManager.loadPresetAtIndex (*presetManager.indexOf ({ PresetKind::InMemory, "Factory", "Not A State" }));
    orbo::test::runPendingMessages();

    // Its root is not VINTOR, so the state and the current preset stay as they were.
    EXPECT_EQ (stateManager.createStateXml()->toString(), before);
    EXPECT_EQ (currentPreset(), "InMemory/Factory/Punchy");
}

TEST_F (StateManagerFixture, APresetHoldsOnlyTheSoundWithoutHostSync)
{
    setParameter ("syncTransportWithHost", 1.0f);
    const auto preset = stateManager.createPresetXml();

    juce::StringArray children;
    for (auto* child : preset->getChildIterator())
        children.add (child->getTagName());

    EXPECT_EQ (preset->getStringAttribute ("schemaVersion"), "1.2.0");
    // A preset holds only PARAMETERS and SEQUENCE.
    EXPECT_EQ (children.joinIntoString (" "), "PARAMETERS SEQUENCE");

    auto* parameters = preset->getChildByName ("PARAMETERS");
    // Of the three parameters only kickDecay and masterVolume are written.
    EXPECT_EQ (parameters->getNumChildElements(), 2);
    EXPECT_EQ (parameters->getChildByAttribute ("id", "syncTransportWithHost"), nullptr);
}

TEST_F (StateManagerFixture, SavingAPresetWritesItRescansAndLoadsIt)
{
    setParameter ("kickDecay", 0.75f);
    setParameter ("syncTransportWithHost", 1.0f);

    // A dot in the name is part of it: ".xml" is added.
    ASSERT_TRUE (stateManager.savePresetFile (userFolder.getChildFile ("My Kick 1.5")));
    const auto file = userFolder.getChildFile ("My Kick 1.5.xml");
    ASSERT_TRUE (file.existsAsFile());
    // The file is written with an XML header and CRLF line endings.
    EXPECT_TRUE (file.loadFileAsString().startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VINTOR schemaVersion=\"1.2.0\">\r\n"));

    finishScan();
    // After the rescan the saved preset is current, at index 3, after Init, Not A State and
    // Punchy.
    EXPECT_EQ (currentPreset(), "OnDisk/User/My Kick 1.5");
    EXPECT_EQ (presetManager.getCurrentPresetIndex(), 3);

    // The saved file loads back the saved sound, keeping the session's host sync.
    presetManager.loadPresetAtIndex (2);
    setParameter ("syncTransportWithHost", 0.0f);
    presetManager.loadPresetAtIndex (3);
    EXPECT_FLOAT_EQ (parameter ("kickDecay"), 0.75f);
    EXPECT_FLOAT_EQ (parameter ("syncTransportWithHost"), 0.0f);
}

TEST_F (StateManagerFixture, AFailedSaveSaysSoAndLoadsNoOlderFile)
{
    userFolder.getChildFile ("Mine.xml").replaceWithText (punchyXml);
    // A file named blocked makes the folder blocked/ impossible to create, so the save fails.
    userFolder.getChildFile ("blocked").replaceWithText ("a file where a folder would be");
    presetManager.rescan();
    finishScan();

    setParameter ("kickDecay", 0.2f);
    // The failed save returns false, and after the rescan the older Mine.xml is not loaded in its
    // place, so the decay stays at 0.2 and Punchy stays current.
    EXPECT_FALSE (stateManager.savePresetFile (userFolder.getChildFile ("blocked/Mine.xml")));
    orbo::test::runMessageLoopUntil ([this] { return ! presetManager.getOnDiskPacks().isScanPending(); });
    orbo::test::runPendingMessages();

    EXPECT_FLOAT_EQ (parameter ("kickDecay"), 0.2f);
    EXPECT_EQ (currentPreset(), "InMemory/Factory/Punchy");
}

TEST_F (StateManagerFixture, SavingOutsideTheUserFolderLoadsNoUserPresetOfTheSameName)
{
    userFolder.getChildFile ("Groove.xml").replaceWithText (punchyXml);
    presetManager.rescan();
    finishScan();

    setParameter ("kickDecay", 0.3f);
    const auto elsewhere = temporaryFolder.getFile().getChildFile ("Elsewhere");
    // Saving outside the User folder succeeds, but the file is not a User preset, so the User
    // pack's Groove of the same name is not loaded.
    ASSERT_TRUE (stateManager.savePresetFile (elsewhere.getChildFile ("Groove.xml")));
    EXPECT_TRUE (elsewhere.getChildFile ("Groove.xml").existsAsFile());

    orbo::test::runMessageLoopUntil ([this] { return ! presetManager.getOnDiskPacks().isScanPending(); });
    orbo::test::runPendingMessages();

    EXPECT_FLOAT_EQ (parameter ("kickDecay"), 0.3f);
    EXPECT_EQ (currentPreset(), "InMemory/Factory/Punchy");
}

TEST_F (StateManagerFixture, ACancelledSaveOnlyRescans)
{
    userFolder.getChildFile ("Later.xml").replaceWithText (punchyXml);
    // An empty File is the cancelled case: the save returns false yet still rescans, which is how
    // Later.xml, written after the last scan, gets listed.
    EXPECT_FALSE (stateManager.savePresetFile (juce::File()));
    finishScan();

    EXPECT_TRUE (presetManager.indexOf ({ PresetKind::OnDisk, "User", "Later" }).has_value());
    EXPECT_EQ (currentPreset(), "InMemory/Factory/Punchy");
}

} // namespace orbo::vintor
