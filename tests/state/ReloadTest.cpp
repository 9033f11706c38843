// Whatever the plug-in accepts, it can load again. The plug-in completes what it adopts (a lane's
// identity, the patterns, tracks and steps of the layout, the parameters a file lacks, the default
// settings), so a file just within a limit of the untrusted-XML gate would come out beyond it and
// the next load would ignore the whole session. Such a file is refused before it changes anything;
// every other one saves a block that loads back to the same block.

#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "ScannedProcessor.h"
#include "StateBlocks.h"
#include "core/DataPaths.h"
#include "core/VintorPluginProcessor.h"
#include "state/DefaultSettings.h"
#include "state/UntrustedXml.h"
#include "state/ValueTreeXml.h"

#include <functional>
#include <optional>
#include <set>

namespace orbo::vintor
{
namespace
{
    namespace gate = untrusted_xml;

    /** The lines written to the log while it lives. */
    struct LogLines : juce::Logger
    {
        LogLines() { juce::Logger::setCurrentLogger (this); }
        ~LogLines() override { juce::Logger::setCurrentLogger (nullptr); }

        void logMessage (const juce::String& message) override
        {
            const juce::ScopedLock scopedLock (lock);
            lines.add (message);
        }

        juce::StringArray ignored() const
        {
            const juce::ScopedLock scopedLock (lock);
            juce::StringArray found;
            for (const auto& line : lines)
                if (line.startsWith ("Vintor: ignored"))
                    found.add (line);
            return found;
        }

        juce::CriticalSection lock;
        juce::StringArray lines;
    };

    juce::String repeatedText (const juce::String& text, int times)
    {
        juce::MemoryOutputStream stream;
        for (int i = 0; i < times; ++i)
            stream << text;
        return stream.toUTF8();
    }

    /** Every different element and attribute name of a document, as the gate counts them. */
    void collectNames (const juce::XmlElement& element, std::set<juce::String>& names)
    {
        names.insert (element.getTagName());

        for (int i = 0; i < element.getNumAttributes(); ++i)
            names.insert (element.getAttributeName (i));

        for (auto* child : element.getChildIterator())
            collectNames (*child, names);
    }

    int countNames (const juce::XmlElement& element)
    {
        std::set<juce::String> names;
        collectNames (element, names);
        return (int) names.size();
    }

    /** Children under `parent` that bring the document's different names up to `total`: elements
        of new names with up to sixty new attribute names each. */
    void addNamesUpTo (juce::XmlElement& document, juce::XmlElement& parent, int total)
    {
        for (int element = 0, missing = total - countNames (document); missing > 0; ++element)
        {
            auto* child = parent.createNewChildElement ("name" + juce::String (element));
            --missing;

            for (int attribute = 0; attribute < 60 && missing > 0; ++attribute, --missing)
                child->setAttribute ("name" + juce::String (element) + "_" + juce::String (attribute), "");
        }
    }

    juce::String stateText (const juce::XmlElement& state)
    {
        return state.toString (juce::XmlElement::TextFormat().singleLine());
    }

    //==============================================================================
    // The shapes: each at a limit of the gate (which the plug-in's additions cross) and below it.

    /** The instance's own state with one more lane on the first track: `numAttributes`
        attributes, none of them the lane's identity, which the plug-in adds. */
    juce::String laneWithoutIdentity (const juce::XmlElement& own, int numAttributes)
    {
        auto state = std::make_unique<juce::XmlElement> (own);
        auto* track = state->getChildByName ("SEQUENCE")->getFirstChildElement()->getFirstChildElement();
        auto* lane = new juce::XmlElement ("CC");
        lane->setAttribute ("controllerNumber", 7);

        for (int i = 1; i < numAttributes; ++i)
            lane->setAttribute ("extra" + juce::String (i), "");

        track->prependChildElement (lane);
        return stateText (*state);
    }

    /** The instance's own state with `numAttributes` attributes on a parameter's PARAM, its id
        among them but no value, which the parameter state adds. */
    juce::String parameterWithoutValue (const juce::XmlElement& own, int numAttributes)
    {
        auto state = std::make_unique<juce::XmlElement> (own);
        auto* parameter = state->getChildByName ("PARAMETERS")->getChildByAttribute ("id", "kickDecay");
        parameter->removeAttribute ("value");

        for (int i = 1; i < numAttributes; ++i)
            parameter->setAttribute ("extra" + juce::String (i), "");

        return stateText (*state);
    }

    /** The instance's own state, with or without its sequence, with names under one part (the
        settings; a preset applies only the parameters and the sequence) up to the gate's count of
        different names. Without a sequence, the plug-in saves the one it has, and its names. */
    juce::String partWithAllNames (const juce::XmlElement& own, const char* part, bool withSequence)
    {
        auto state = std::make_unique<juce::XmlElement> (own);
        if (! withSequence)
            state->deleteAllChildElementsWithTagName ("SEQUENCE");

        addNamesUpTo (*state, *state->getChildByName (part), gate::maximumNames);
        EXPECT_EQ (countNames (*state), gate::maximumNames);
        return stateText (*state);
    }

    /** A state of one pattern whose tracks make `numElements` elements in all; the plug-in
        completes four of the tracks and adds three patterns. */
    juce::String patternOfElements (int numElements)
    {
        return "<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE><PATTERN>" + repeatedText ("<TRACK/>", numElements - 3)
               + "</PATTERN></SEQUENCE></VINTOR>";
    }

    /** A state of `numBytes` bytes: one track whose lanes, half the gate's count of elements,
        have no identity, which the plug-in adds to every one. */
    juce::String lanesWithoutIdentity (std::size_t numBytes)
    {
        const juce::String head ("<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE><PATTERN><TRACK>"), tail ("</TRACK></PATTERN></SEQUENCE></VINTOR>");
        const juce::String laneHead ("<CC controllerNumber=\"7\" padding=\""), laneTail ("\"/>");
        const auto numLanes = gate::maximumElements / 2;

        const auto available = numBytes - (std::size_t) head.length() - (std::size_t) tail.length();
        const auto perLane = available / (std::size_t) numLanes - (std::size_t) (laneHead.length() + laneTail.length());
        const auto lane = laneHead + juce::String::repeatedString ("p", (int) perLane) + laneTail;

        auto text = head + repeatedText (lane, numLanes);
        text += juce::String::repeatedString (" ", (int) (numBytes - text.getNumBytesAsUTF8() - (std::size_t) tail.length())) + tail;
        EXPECT_EQ (text.getNumBytesAsUTF8(), numBytes);
        return text;
    }

    enum class Door
    {
        stateBlock,
        userPreset
    };

    const char* describeDoor (Door door) { return door == Door::stateBlock ? "state block" : "user preset"; }

    struct ReloadShape
    {
        const char* name;
        std::function<juce::String (const juce::XmlElement& own)> make;
        bool loads;
        std::optional<Door> onlyDoor = {};
    };

    const std::vector<ReloadShape>& reloadShapes()
    {
        static const std::vector<ReloadShape> all {
            { "a lane of the most attributes, without identity",
              [] (const juce::XmlElement& own) { return laneWithoutIdentity (own, gate::maximumAttributesPerElement); }, false },
            { "a lane of one attribute fewer, without identity",
              [] (const juce::XmlElement& own) { return laneWithoutIdentity (own, gate::maximumAttributesPerElement - 1); }, true },
            // The model completes a track with its default lanes, not with one more on each load.
            { "a step naming a default lane's controller",
              [] (const juce::XmlElement&) { return juce::String ("<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE><PATTERN><TRACK>"
                                                                  "<STEP controllerNumber=\"102\"/></TRACK></PATTERN></SEQUENCE></VINTOR>"); }, true },
            { "a parameter of the most attributes, without value",
              [] (const juce::XmlElement& own) { return parameterWithoutValue (own, gate::maximumAttributesPerElement); }, false },
            { "a parameter of one attribute fewer, without value",
              [] (const juce::XmlElement& own) { return parameterWithoutValue (own, gate::maximumAttributesPerElement - 1); }, true },
            { "all names in the settings and no sequence",
              [] (const juce::XmlElement& own) { return partWithAllNames (own, "SETTINGS", false); }, false, Door::stateBlock },
            { "all names in the settings and the sequence",
              [] (const juce::XmlElement& own) { return partWithAllNames (own, "SETTINGS", true); }, true, Door::stateBlock },
            { "all names in the parameters and no sequence",
              [] (const juce::XmlElement& own) { return partWithAllNames (own, "PARAMETERS", false); }, false },
            { "all names in the parameters and the sequence",
              [] (const juce::XmlElement& own) { return partWithAllNames (own, "PARAMETERS", true); }, true },
            { "all elements in one pattern", [] (const juce::XmlElement&) { return patternOfElements (gate::maximumElements); }, false },
            { "half the elements in one pattern", [] (const juce::XmlElement&) { return patternOfElements (gate::maximumElements / 2); }, true },
            { "the most bytes of lanes without identity",
              [] (const juce::XmlElement&) { return lanesWithoutIdentity (gate::maximumBytes - 1024); }, false },
            { "half the bytes of lanes without identity",
              [] (const juce::XmlElement&) { return lanesWithoutIdentity (gate::maximumBytes / 2); }, true },
        };

        return all;
    }

    //==============================================================================
    /** Instances whose user preset folder is this process's (temporary) one, emptied afterwards. */
    struct ReloadFixture : ::testing::Test
    {
        const juce::File userFolder = userPresetFolder;

        static std::unique_ptr<VintorPluginProcessor> makeProcessor()
        {
            return orbo::test::makeScannedProcessor();
        }

        static juce::MemoryBlock save (VintorPluginProcessor& processor)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }

        static void restore (VintorPluginProcessor& processor, const juce::MemoryBlock& block)
        {
            processor.setStateInformation (block.getData(), (int) block.getSize());
            orbo::test::runPendingMessages();
        }

        static std::unique_ptr<juce::XmlElement> ownState (VintorPluginProcessor& processor)
        {
            return processor.getDependencies().stateManager.createStateXml();
        }

        /** Brings a text in as a host restores a state, or as a user preset that a rescan lists
            and the user then chooses. Returns the block saved at once, before the sequence model
            is rebuilt on the message thread. */
        juce::MemoryBlock load (VintorPluginProcessor& processor, const juce::String& text, Door door)
        {
            if (door == Door::stateBlock)
            {
                const auto block = orbo::test::stateBlockOf (text);
                processor.setStateInformation (block.getData(), (int) block.getSize());
            }
            else
            {
                EXPECT_TRUE (userFolder.getChildFile ("Hostile.xml").replaceWithText (text));
                auto& presets = processor.getDependencies().presetManager;
                presets.rescan();
                EXPECT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! presets.getOnDiskPacks().isScanPending(); }));
                orbo::test::runPendingMessages();

                const auto index = presets.indexOf ({ orbo::presets::PresetKind::OnDisk, "User", "Hostile" });
                EXPECT_TRUE (index.has_value());
                presets.loadPresetAtIndex (index.value_or (-1));
            }

            auto atOnce = save (processor);
            orbo::test::runPendingMessages();
            return atOnce;
        }

        void SetUp() override { userFolder.createDirectory(); }
        void TearDown() override { userFolder.deleteRecursively(); }
    };
}

TEST_F (ReloadFixture, EveryShapeLoadsBackToTheSameBlockOrIsRefusedWithTheStateIntact)
{
    auto reloading = makeProcessor();

    for (const auto& shape : reloadShapes())
        for (const auto door : { Door::stateBlock, Door::userPreset })
        {
            if (shape.onlyDoor.has_value() && door != *shape.onlyDoor)
                continue;

            SCOPED_TRACE (juce::String (shape.name) + " through a " + describeDoor (door));

            auto processor = makeProcessor();
            auto& deps = processor->getDependencies();
            deps.parameterState.getParameter ("kickDecay")->setValueNotifyingHost (0.125f);
            const auto text = shape.make (*ownState (*processor));
            ASSERT_TRUE (gate::isAcceptable (text)) << "the shape passes the gate itself";

            const auto before = save (*processor);
            const auto currentProgram = processor->getCurrentProgram();
            int replacements = 0;
            const auto connection = deps.stateManager.stateReplaced.connect ([&replacements] { ++replacements; });

            const LogLines log;
            const auto savedAtOnce = load (*processor, text, door);
            const auto saved = save (*processor);

            if (! shape.loads)
            {
                EXPECT_EQ (saved, before) << "the state is intact";
                EXPECT_EQ (replacements, 0);
                EXPECT_EQ (processor->getCurrentProgram(), currentProgram);
                EXPECT_EQ (log.ignored().size(), 1) << log.lines.joinIntoString ("\n");
                continue;
            }

            EXPECT_EQ (replacements, 1);
            EXPECT_TRUE (log.ignored().isEmpty()) << log.lines.joinIntoString ("\n");
            EXPECT_EQ (savedAtOnce, saved) << "the rebuilt sequence model completes nothing more";
            EXPECT_NE (gate::parseStateBlock (saved.getData(), (int) saved.getSize()), nullptr);

            restore (*reloading, saved);
            EXPECT_EQ (save (*reloading), saved) << "the reload saves the same block";
        }
}

TEST_F (ReloadFixture, EveryFactoryProgramLoadsBackToTheSameBlock)
{
    auto processor = makeProcessor();
    auto reloading = makeProcessor();
    ASSERT_GT (processor->getNumPrograms(), 1);

    for (int program = 0; program < processor->getNumPrograms(); ++program)
    {
        SCOPED_TRACE (processor->getProgramName (program));
        processor->setCurrentProgram (program);
        orbo::test::runPendingMessages();
        ASSERT_EQ (processor->getCurrentProgram(), program);

        const auto saved = save (*processor);
        restore (*reloading, saved);
        EXPECT_EQ (save (*reloading), saved);
        EXPECT_EQ (reloading->getCurrentProgram(), program);
    }
}

// A refused preset is not current, and what the user did before is still there to undo.
TEST_F (ReloadFixture, ARefusedPresetKeepsTheCurrentPresetAndTheUndoHistory)
{
    auto processor = makeProcessor();
    auto& deps = processor->getDependencies();
    processor->setCurrentProgram (2);
    orbo::test::runPendingMessages();
    const auto storedPreset = deps.presetManager.presetManagerTree.toXmlString();

    deps.undoManager.beginNewTransaction();
    deps.sequencerState.sequenceTree.getChild (0).setProperty ("bpm", 99.0, &deps.undoManager);
    const auto before = save (*processor);

    const LogLines log;
    load (*processor, laneWithoutIdentity (*ownState (*processor), gate::maximumAttributesPerElement), Door::userPreset);

    EXPECT_EQ (save (*processor), before);
    EXPECT_EQ (deps.presetManager.presetManagerTree.toXmlString(), storedPreset);
    EXPECT_EQ (processor->getCurrentProgram(), 2);
    ASSERT_EQ (log.ignored().size(), 1);
    EXPECT_TRUE (log.ignored()[0].startsWith ("Vintor: ignored the preset \"OnDisk/User/Hostile\": "));
    EXPECT_TRUE (log.ignored()[0].contains ("more than " + juce::String (gate::maximumAttributesPerElement) + " attributes"));

    ASSERT_TRUE (deps.undoManager.canUndo());
    deps.undoManager.undo();
    EXPECT_NE ((double) deps.sequencerState.sequenceTree.getChild (0)["bpm"], 99.0);
}

// A state that loads as a host's block may still be too large as a preset file, which is written
// indented: the plug-in then writes no file rather than one that the preset menu could never load.
TEST_F (ReloadFixture, APresetFileThatWouldNotLoadIsNotWritten)
{
    auto processor = makeProcessor();
    auto own = ownState (*processor);

    // Sixty thousand elements kept on the first track, fifty levels deep: in a preset file each is
    // on a line of its own indented by a hundred spaces, its third attribute on another.
    auto* deepest = own->getChildByName ("SEQUENCE")->getFirstChildElement()->getFirstChildElement();
    for (int level = 0; level < 46; ++level)
        deepest = deepest->createNewChildElement ("KEPT");

    const juce::String forty ("a text of forty characters, or about so.");

    for (int i = 0; i < 60000; ++i)
    {
        auto* item = new juce::XmlElement ("ITEM");
        for (const auto* name : { "a", "b", "c" })
            item->setAttribute (name, forty);
        deepest->prependChildElement (item);
    }

    const auto text = stateText (*own);
    ASSERT_TRUE (gate::isAcceptable (text));
    ASSERT_FALSE (gate::isAcceptable (own->toString())) << "too large in the preset file's layout";

    auto& stateManager = processor->getDependencies().stateManager;
    load (*processor, text, Door::stateBlock);
    ASSERT_EQ (stateText (*stateManager.createStateXml()), text) << "loaded";

    const LogLines log;
    const auto file = userFolder.getChildFile ("Too Large.xml");
    EXPECT_FALSE (stateManager.savePresetFile (file));
    EXPECT_FALSE (file.exists());
    ASSERT_EQ (log.lines.size(), 1);
    EXPECT_TRUE (log.lines[0].startsWith ("Vintor: did not save the preset "));

    // The instance's own sound saves as a preset and loads as always.
    restore (*processor, save (*makeProcessor()));
    EXPECT_TRUE (stateManager.savePresetFile (file));
    EXPECT_NE (gate::parseFile (file), nullptr);
}

//==============================================================================
namespace
{
    struct DefaultSettingsShape
    {
        const char* name;
        juce::String text;
        bool loads;
    };

    const juce::String threeSettings (" uiScale=\"1.25\" tooltipsEnabled=\"0\" oversamplingFactor=\"2\"");

    /** A default settings file of `numAttributes` attributes, the three settings among them or not. */
    juce::String settingsOfAttributes (int numAttributes, bool withTheSettings)
    {
        juce::String text ("<DEFAULT_SETTINGS");
        if (withTheSettings)
            text << threeSettings;

        for (int i = withTheSettings ? 3 : 0; i < numAttributes; ++i)
            text << " extra" << i << "=\"\"";

        return text + "/>";
    }

    /** A default settings file with all the names the gate counts, the three settings among them or not. */
    juce::String settingsOfAllNames (bool withTheSettings)
    {
        auto settings = juce::parseXML ("<DEFAULT_SETTINGS" + (withTheSettings ? threeSettings : juce::String()) + "/>");
        addNamesUpTo (*settings, *settings, gate::maximumNames);
        return settings->toString();
    }

    /** A default settings file whose `numElements` elements of sixty attributes each lie thirty
        levels deep: each is written back on lines indented by sixty spaces and more. */
    juce::String deeplyIndentedSettings (int numElements)
    {
        juce::String attributes;
        for (int i = 0; i < 60; ++i)
            attributes << " a" << i << "=\"\"";

        return "<DEFAULT_SETTINGS" + threeSettings + ">" + repeatedText ("<W>", 30)
               + repeatedText ("<X" + attributes + "/>", numElements) + repeatedText ("</W>", 30) + "</DEFAULT_SETTINGS>";
    }

    struct DefaultSettingsReload : ::testing::Test
    {
        juce::TemporaryFile folder;
        juce::File file = folder.getFile().getChildFile ("DefaultSettings.xml");

        void SetUp() override { folder.getFile().createDirectory(); }
        void TearDown() override { folder.getFile().deleteRecursively(); }
    };
}

TEST_F (DefaultSettingsReload, EveryShapeLoadsBackAfterEverySettingChangedOrIsRefusedForTheDefaults)
{
    const DefaultSettingsShape cases[] = {
        { "the most attributes, without the settings", settingsOfAttributes (gate::maximumAttributesPerElement, false), false },
        { "the most attributes, with the settings", settingsOfAttributes (gate::maximumAttributesPerElement, true), true },
        { "all names, without the settings", settingsOfAllNames (false), false },
        { "all names, with the settings", settingsOfAllNames (true), true },
        { "deeply indented, near the most bytes", deeplyIndentedSettings (35000), false },
        { "deeply indented, a quarter of that", deeplyIndentedSettings (35000 / 4), true },
    };

    const auto builtInDefaults = createXml (DefaultSettings::makeDefaultTree())->toString();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ASSERT_TRUE (gate::isAcceptable (c.text)) << "the file passes the gate itself";
        ASSERT_TRUE (file.replaceWithText (c.text));

        const LogLines log;
        juce::String held;

        {
            DefaultSettings settings (file);
            held = createXml (settings.defaultSettings)->toString();

            if (! c.loads)
            {
                EXPECT_EQ (held, builtInDefaults);
                EXPECT_EQ (log.ignored().size(), 1) << log.lines.joinIntoString ("\n");
                EXPECT_TRUE (log.ignored()[0].startsWith ("Vintor: ignored " + file.getFullPathName() + ": "));
                EXPECT_EQ (file.loadFileAsString(), c.text) << "the file stays as it was";
                continue;
            }

            EXPECT_TRUE (log.ignored().isEmpty()) << log.lines.joinIntoString ("\n");

            // Every setting changed to a number of many digits; saved when the instance goes.
            settings.uiScale = 1.2999999523162842f;
            settings.tooltipsEnabled = true;
            settings.oversamplingFactor = 1;
            held = createXml (settings.defaultSettings)->toString();
        }

        EXPECT_NE (gate::parseFile (file), nullptr);
        const DefaultSettings reloaded (file);
        EXPECT_EQ (createXml (reloaded.defaultSettings)->toString(), held);
    }
}

} // namespace orbo::vintor
