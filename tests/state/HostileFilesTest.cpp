// Damaged and hand-made files as a hostile user would make them: a number that is no number or
// far beyond what the editor writes in every numeric attribute, and sequences, attributes and
// names by the hundred thousand. Each comes in through a host's state block, a user preset found
// by the folder scan, or the default settings file.

#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "ScannedProcessor.h"
#include "core/DataPaths.h"
#include "core/Identifiers.h"
#include "core/VintorPluginProcessor.h"
#include "editor/VintorPluginEditor.h"
#include "editor/VintorPluginEditorImpl.h"
#include "step_sequencer/ValueLimits.h"
#include "ui/GuiTest.h"

#include <cmath>
#include <functional>
#include <string>

namespace orbo::vintor
{
namespace value_limits = orbo::step_sequencer::value_limits;

namespace
{
    /** Numbers no file of the plug-in holds. "-2147483648" overflows JUCE's own integer reader. */
    const juce::StringArray hostileNumbers { "nan", "inf", "-inf", "1e308", "-1e308", "-2147483648", "99999999999999999999" };

    enum class Route
    {
        stateBlock,
        userPreset
    };

    const char* describe (Route route) { return route == Route::stateBlock ? "state block" : "user preset"; }

    struct HostileFilesFixture : ::testing::Test
    {
        const juce::File userFolder = userPresetFolder;

        std::unique_ptr<VintorPluginProcessor> makeProcessor()
        {
            return orbo::test::makeScannedProcessor();
        }

        /** Brings a state's text into the instance as a host restores it or as a user preset
            that a rescan lists and the user then chooses. */
        void load (VintorPluginProcessor& processor, const juce::String& text, Route route)
        {
            load (processor, std::string (text.toRawUTF8(), text.getNumBytesAsUTF8()), route);
        }

        /** The same with a state's bytes as they are, valid UTF-8 or not. */
        void load (VintorPluginProcessor& processor, const std::string& bytes, Route route)
        {
            if (route == Route::stateBlock)
            {
                // The layout juce::AudioProcessor::copyXmlToBinary writes, around any bytes.
                juce::MemoryOutputStream block;
                block.writeInt (0x21324356);
                block.writeInt ((int) bytes.size());
                block.write (bytes.data(), bytes.size());
                block.writeByte (0);
                processor.setStateInformation (block.getData(), (int) block.getDataSize());
            }
            else
            {
                ASSERT_TRUE (userFolder.getChildFile ("Hostile.xml").replaceWithData (bytes.data(), bytes.size()));
                auto& presets = processor.getDependencies().presetManager;
                presets.rescan();
                ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! presets.getOnDiskPacks().isScanPending(); }));
                orbo::test::runPendingMessages();

                const auto index = presets.indexOf ({ orbo::presets::PresetKind::OnDisk, "User", "Hostile" });
                ASSERT_TRUE (index.has_value());
                presets.loadPresetAtIndex (*index);
            }

            orbo::test::runPendingMessages();
        }

        void SetUp() override { userFolder.createDirectory(); }
        void TearDown() override
        {
            userFolder.deleteRecursively();
            defaultSettingsFile.deleteFile();
        }
    };

    /** The instance's own state with `hostile` in every numeric attribute of the sequence (and a
        lane value on every step), the settings, the editor's selection and the parameters. */
    juce::String makeHostileState (VintorPluginProcessor& processor, const juce::String& hostile)
    {
        auto xml = processor.getDependencies().stateManager.createStateXml();

        const auto setAll = [&hostile] (juce::XmlElement& element, std::initializer_list<const char*> names)
        {
            for (const auto* name : names)
                element.setAttribute (name, hostile);
        };

        for (auto* part : xml->getChildIterator())
        {
            if (part->hasTagName ("SETTINGS"))
                setAll (*part, { "uiScale", "oversamplingFactor" });
            else if (part->hasTagName ("SEQUENCER_GUI_STATE"))
                setAll (*part, { "selectedTrackIndex", "selectedTrackLane", "selectedTrackParameter" });
            else if (part->hasTagName ("PARAMETERS"))
                for (auto* parameter : part->getChildIterator())
                    if (parameter->getStringAttribute ("id") != "syncTransportWithHost")
                        parameter->setAttribute ("value", hostile);
        }

        for (auto* pattern : xml->getChildByName ("SEQUENCE")->getChildIterator())
        {
            setAll (*pattern, { "bpm" });

            for (auto* track : pattern->getChildIterator())
            {
                setAll (*track, { "midiChannel", "isMuted", "midiNoteNumber", "gateLength", "stepLengthPPQ", "lastStep",
                                  "stepNudge", "playbackDirection", "swing" });
                juce::StringArray laneIds;

                for (auto* child : track->getChildIterator())
                {
                    if (child->hasTagName ("CC"))
                    {
                        laneIds.add (child->getStringAttribute ("controllerId"));
                        setAll (*child, { "controllerNumber" });
                        continue;
                    }

                    setAll (*child, { "isEnabled", "midiNoteNumber", "gateLength", "velocity", "rollDurationPPQ", "rollVelocityRamp" });
                    child->deleteAllChildElements();

                    for (const auto& id : laneIds)
                    {
                        auto* value = child->createNewChildElement ("CCVALUE");
                        value->setAttribute ("controllerId", id);
                        value->setAttribute ("controllerValue", hostile);
                    }
                }
            }
        }

        return xml->toString();
    }

    bool isWithin (double value, value_limits::Range range) { return std::isfinite (value) && range.contains (value); }

    /** Every number of the sequence model, as the editor and the compilation read it, lies in
        the range the editor works in. */
    void expectUsableModel (SequencerState& state, const juce::String& context)
    {
        using namespace value_limits;
        const auto& sequence = state.getSequence();
        ASSERT_EQ (sequence.patterns.size(), 4u) << context;

        for (const auto& pattern : sequence.patterns.getObjects())
        {
            EXPECT_TRUE (isWithin (pattern->bpm.get(), tempo)) << context;
            EXPECT_TRUE (isWithin ((double) pattern->state.getProperty (ids::bpm, 120.0), tempo)) << context << ", as the editor reads it";

            for (const auto& track : pattern->tracks.getObjects())
            {
                EXPECT_TRUE (isWithin (track->midiChannel.get(), midiChannel)) << context;
                EXPECT_TRUE (isWithin (track->midiNoteNumber.get(), trackNoteNumber)) << context;
                EXPECT_TRUE (isWithin (track->gateLength.get(), trackGateLength)) << context;
                EXPECT_TRUE (isWithin (track->stepLengthPPQ.get(), stepLength)) << context;
                EXPECT_TRUE (isWithin (track->lastStep.get(), { -1.0, 15.0 })) << context;
                EXPECT_TRUE (isWithin (track->stepNudge.get(), stepNudge)) << context;
                EXPECT_TRUE (isWithin (track->playbackDirection.get(), playbackDirection)) << context;
                EXPECT_TRUE (isWithin (track->swing.get(), swing)) << context;

                for (const auto& lane : track->ccs.getObjects())
                    EXPECT_TRUE (isWithin (lane->controllerNumber.get(), controllerNumber)) << context;

                for (const auto& step : track->steps.getObjects())
                {
                    EXPECT_TRUE (isWithin (step->midiNoteNumber.get(), stepNoteNumber)) << context;
                    EXPECT_TRUE (isWithin (step->gateLength.get(), stepGateLength)) << context;
                    EXPECT_TRUE (isWithin (step->velocity.get(), velocity)) << context;
                    EXPECT_TRUE (isWithin (step->rollDurationPPQ.get(), rollDuration)) << context;
                    EXPECT_TRUE (isWithin (step->rollVelocityRamp.get(), rollVelocityRamp)) << context;

                    for (const auto& value : step->ccValues.getObjects())
                        EXPECT_TRUE (isWithin (value->controllerValue.get(), controllerValue)) << context;
                }
            }
        }
    }

    /** One second on the plug-in's own transport: every sample is finite. */
    bool playsFiniteAudio (VintorPluginProcessor& processor)
    {
        auto& deps = processor.getDependencies();
        auto* sync = deps.parameterState.getParameter ("syncTransportWithHost");
        sync->setValueNotifyingHost (0.0f);
        deps.manualPlayHead.transportPlay (true);
        processor.prepareToPlay (48000.0, 512);

        bool finite = true;
        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;

        for (int b = 0; b < 94; ++b)
        {
            midi.clear();
            processor.processBlock (block, midi);

            for (int channel = 0; channel < block.getNumChannels(); ++channel)
                for (int i = 0; i < block.getNumSamples(); ++i)
                    finite = finite && std::isfinite (block.getSample (channel, i));
        }

        deps.manualPlayHead.transportPlay (false);
        return finite;
    }

    /** Counts the changes of a tree's properties, anywhere below it. */
    struct ChangeCounter : juce::ValueTree::Listener
    {
        explicit ChangeCounter (juce::ValueTree treeToWatch) : tree (std::move (treeToWatch)) { tree.addListener (this); }
        ~ChangeCounter() override { tree.removeListener (this); }
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }

        juce::ValueTree tree;
        int changes = 0;
    };
}

TEST_F (HostileFilesFixture, EveryNumberOfAStateOrPresetReachesTheModelAndTheAudioInRange)
{
    for (const auto route : { Route::stateBlock, Route::userPreset })
        for (const auto& hostile : hostileNumbers)
        {
            const auto context = "\"" + hostile + "\" through a " + describe (route);
            SCOPED_TRACE (context);

            auto processor = makeProcessor();
            load (*processor, makeHostileState (*processor, hostile), route);
            auto& deps = processor->getDependencies();

            expectUsableModel (deps.sequencerState, context);
            EXPECT_TRUE (isWithin (deps.settings.uiScale.get(), { 0.5, 2.0 })) << context;
            EXPECT_TRUE (isWithin (deps.settings.oversamplingFactor.get().get(), { 0.0, 2.0 })) << context;
            EXPECT_TRUE (playsFiniteAudio (*processor)) << context;

            // Saved again, no number is written as "nan" or "inf" (JUCE's writer of a NaN is
            // undefined behaviour, which the sanitizer build stops at).
            juce::MemoryBlock saved;
            processor->getStateInformation (saved);
            const auto savedText = saved.toString();
            EXPECT_FALSE (savedText.containsIgnoreCase ("nan") || savedText.containsIgnoreCase ("inf")) << context;
        }
}

TEST_F (HostileFilesFixture, DefaultSettingsOfAnyNumberGiveUsableSettings)
{
    for (const auto& hostile : hostileNumbers)
    {
        SCOPED_TRACE (hostile);
        ASSERT_TRUE (defaultSettingsFile.create().wasOk());
        ASSERT_TRUE (defaultSettingsFile.replaceWithText ("<DEFAULT_SETTINGS uiScale=\"" + hostile + "\" tooltipsEnabled=\"" + hostile
                                                          + "\" oversamplingFactor=\"" + hostile + "\"/>"));

        auto processor = makeProcessor();
        auto& deps = processor->getDependencies();
        EXPECT_TRUE (isWithin (deps.defaultSettings.uiScale.get(), { 0.5, 2.0 }));
        EXPECT_TRUE (isWithin (deps.defaultSettings.oversamplingFactor.get().get(), { 0.0, 2.0 }));
        EXPECT_TRUE (isWithin (deps.settings.uiScale.get(), { 0.5, 2.0 }));
        EXPECT_TRUE (isWithin (deps.settings.oversamplingFactor.get().get(), { 0.0, 2.0 }));
        EXPECT_TRUE (playsFiniteAudio (*processor));
    }
}

// A tempo of NaN made the tempo dial send itself a changed value on every turn of the message
// loop (NaN differs from itself), for ever. With the editor open the tempo settles on the nearest
// usable one, nothing writes to the sequence any more, and every lane paints.
TEST_F (HostileFilesFixture, TheEditorSettlesOnEveryHostileNumber)
{
    const struct { const char* hostile; double tempo; } cases[] = {
        { "nan", 120.0 }, { "inf", 300.0 }, { "-inf", 30.0 }, { "1e308", 300.0 }, { "-1e308", 30.0 }, { "-2147483648", 30.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostile);
        auto processor = makeProcessor();
        std::unique_ptr<VintorPluginEditor> editor (dynamic_cast<VintorPluginEditor*> (processor->createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        orbo::test::ignoreXErrors();

        auto& deps = processor->getDependencies();
        deps.parameterState.getParameter ("syncTransportWithHost")->setValueNotifyingHost (0.0f);
        load (*processor, makeHostileState (*processor, c.hostile), Route::stateBlock);
        orbo::test::runMessageLoop (200);

        const ChangeCounter counter (deps.sequencerState.sequenceTree);
        orbo::test::runMessageLoop (300);
        EXPECT_EQ (counter.changes, 0);

        const auto& dial = editor->getContent().getSynthPanel().getMasterPanel().getTempoDial().dial;
        EXPECT_DOUBLE_EQ (dial.getValue(), c.tempo);

        for (const auto lane : { TrackLane::velocity, TrackLane::conditions, TrackLane::rolls, TrackLane::modulation1 })
        {
            deps.sequencerGUIState.selectTrackLane (lane);
            orbo::test::runPendingMessages();
            EXPECT_TRUE (editor->createComponentSnapshot (editor->getLocalBounds()).isValid());
        }

        editor.reset();
        orbo::test::runPendingMessages();
    }
}

namespace
{
    /** `count` texts, the i-th written by `write`. */
    juce::String joined (int count, const std::function<void (juce::MemoryOutputStream&, int)>& write)
    {
        juce::MemoryOutputStream stream;
        for (int i = 0; i < count; ++i)
            write (stream, i);
        return stream.toUTF8();
    }

    juce::String repeated (const juce::String& text, int times)
    {
        return joined (times, [&text] (juce::MemoryOutputStream& stream, int) { stream << text; });
    }

    /** `count` attributes with names from `first` on, each with an empty value. */
    juce::String attributes (int first, int count)
    {
        juce::MemoryOutputStream stream;
        for (int i = first; i < first + count; ++i)
            stream << " a" << i << "=\"\"";
        return stream.toUTF8();
    }

    int countTrees (const juce::ValueTree& tree)
    {
        int count = 1;
        for (const auto& child : tree)
            count += countTrees (child);
        return count;
    }

    /** A state of kickDecay 0.5 (the mark that it loaded), with `extra` after that parameter and a
        sequence. */
    juce::String makeLargeState (const juce::String& sequence, const juce::String& extra = {})
    {
        return "<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.5\"/>" + extra
               + "</PARAMETERS><SEQUENCE>" + sequence + "</SEQUENCE></VINTOR>";
    }
}

// What loading a file costs grows with the file, never faster: the largest shapes of a few
// megabytes that a hand-made file can take load or are refused well within the bound, where
// thousands of patterns, tracks or steps took minutes and a gigabyte, and a million attribute
// names minutes more. Surplus patterns, tracks and steps are kept in the state as they came.
// (bench/HostileStateBench measures the times.)
TEST_F (HostileFilesFixture, LargeFilesLoadOrAreRefusedWithinAGenerousBound)
{
    const struct { const char* name; juce::String text; bool loads; int sequenceTrees; } cases[] = {
        { "99,000 bare patterns", makeLargeState (repeated ("<PATTERN/>", 99000)), true, 99001 },
        { "99,000 tracks in one pattern", makeLargeState ("<PATTERN>" + repeated ("<TRACK/>", 99000) + "</PATTERN>"), true, 99002 },
        { "99,000 steps on one track", makeLargeState ("<PATTERN><TRACK>" + repeated ("<STEP isEnabled=\"1\"/>", 99000) + "</TRACK></PATTERN>"), true, 99003 },
        { "99,000 lanes on one track", makeLargeState ("<PATTERN><TRACK>" + repeated ("<CC controllerNumber=\"7\"/>", 99000)
                                                       + repeated ("<STEP isEnabled=\"1\"/>", 16) + "</TRACK></PATTERN>"), true, 99019 },
        { "99,000 lane values on one step", makeLargeState ("<PATTERN><TRACK><STEP isEnabled=\"1\">"
                                                            + repeated ("<CCVALUE controllerValue=\"0.5\"/>", 99000) + "</STEP></TRACK></PATTERN>"), true, 99004 },
        { "35,000 elements of 64 attributes (15.7 MB)", makeLargeState ({}, repeated ("<X" + attributes (0, 64) + "/>", 35000)), true, 1 },
        { "200,000 names on one element", makeLargeState ({}, "<X" + attributes (0, 200000) + "/>"), false, 0 },
        { "1,300,000 names on one element (13 MB)", makeLargeState ({}, "<X" + attributes (0, 1300000) + "/>"), false, 0 },
        { "1,000,000 names on 50,000 elements",
          makeLargeState ({}, joined (50000, [] (juce::MemoryOutputStream& s, int e) { s << "<X" << attributes (e * 20, 20) << "/>"; })), false, 0 },
        { "99,000 element names", makeLargeState ({}, joined (99000, [] (juce::MemoryOutputStream& s, int e) { s << "<X" << e << "/>"; })), false, 0 },
        // JUCE's parser copies a value once for each of its references: these took seconds to minutes.
        { "a track name of 400,000 references (2 MB)", makeLargeState ("<PATTERN><TRACK name=\"" + repeated ("&#65;", 400000) + "\"/></PATTERN>"), false, 0 },
        { "a condition of 2,000,000 references (10 MB)",
          makeLargeState ("<PATTERN><TRACK><STEP condition=\"" + repeated ("x&amp;", 2000000) + "\"/></TRACK></PATTERN>"), false, 0 },
    };

    for (const auto& c : cases)
        for (const auto route : { Route::stateBlock, Route::userPreset })
        {
            SCOPED_TRACE (juce::String (c.name) + " through a " + describe (route));
            ASSERT_LT (c.text.getNumBytesAsUTF8(), (size_t) 16 * 1024 * 1024);

            auto processor = makeProcessor();
            auto& deps = processor->getDependencies();
            deps.parameterState.getParameter ("kickDecay")->setValueNotifyingHost (0.0f);

            const auto start = juce::Time::getMillisecondCounterHiRes();
            load (*processor, c.text, route);
            const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

            EXPECT_LT (elapsed, orbo::test::generousTimeoutMilliseconds);
            EXPECT_EQ (std::abs (deps.parameterState.getRawParameterValue ("kickDecay")->load() - 0.5f) < 1.0e-6f, c.loads);

            const auto& sequence = deps.sequencerState.getSequence();
            ASSERT_EQ (sequence.patterns.size(), 4u);
            for (const auto& pattern : sequence.patterns.getObjects())
            {
                ASSERT_EQ (pattern->tracks.size(), 4u);
                for (const auto& track : pattern->tracks.getObjects())
                    ASSERT_EQ (track->steps.size(), 16u);
            }

            if (c.loads)
            {
                EXPECT_GE (countTrees (deps.sequencerState.sequenceTree), c.sequenceTrees) << "all kept";
            }
        }
}

// The parser keeps both values of an attribute given twice, and the limits that correct a value
// read only the first: NaN and overflowing numbers reached the model. Such a state is refused as
// a whole (the kickDecay mark stays away), the same state without the repetition loads.
TEST_F (HostileFilesFixture, AStateWithAnAttributeTwiceIsRefused)
{
    const struct { const char* name; juce::String once; juce::String twice; } cases[] = {
        { "velocity", "<PATTERN><TRACK><STEP isEnabled=\"1\" velocity=\"nan\"/></TRACK></PATTERN>",
          "<PATTERN><TRACK><STEP isEnabled=\"1\" velocity=\"nan\" velocity=\"nan\"/></TRACK></PATTERN>" },
        { "bpm", "<PATTERN bpm=\"inf\"/>", "<PATTERN bpm=\"120\" bpm=\"inf\"/>" },
        { "swing", "<PATTERN><TRACK swing=\"1e308\"/></PATTERN>", "<PATTERN><TRACK swing=\"1e308\" swing=\"1e308\"/></PATTERN>" },
    };

    for (const auto& c : cases)
        for (const auto route : { Route::stateBlock, Route::userPreset })
            for (const auto repeatedAttribute : { false, true })
            {
                SCOPED_TRACE (juce::String (c.name) + (repeatedAttribute ? " twice" : " once") + " through a " + describe (route));
                auto processor = makeProcessor();
                auto& deps = processor->getDependencies();
                deps.parameterState.getParameter ("kickDecay")->setValueNotifyingHost (0.0f);

                load (*processor, makeLargeState (repeatedAttribute ? c.twice : c.once), route);

                const auto loaded = std::abs (deps.parameterState.getRawParameterValue ("kickDecay")->load() - 0.5f) < 1.0e-6f;
                EXPECT_EQ (loaded, ! repeatedAttribute);
                expectUsableModel (deps.sequencerState, c.name);
            }
}

// Every door reads a file's bytes with the one decoding that JUCE's own file reader agrees with.
// UTF-8 that is not valid is refused alike through a state block and a user preset, where a
// preset read a stray byte as Windows-1252 and a state block an over-long form as its character.
TEST_F (HostileFilesFixture, InvalidUtf8IsRefusedAlikeThroughEveryDoor)
{
    const struct { const char* description; const char* trackName; bool loads; } cases[] = {
        { "\"Caf\u00e9\" in UTF-8", "Caf\xc3\xa9", true },
        { "\"Caf\u00e9\" in Windows-1252", "Caf\xe9", false },
        { "an over-long \"A\"", "\xc1\x81", false },
    };

    for (const auto& c : cases)
        for (const auto route : { Route::stateBlock, Route::userPreset })
        {
            SCOPED_TRACE (juce::String (c.description) + " through a " + describe (route));
            auto processor = makeProcessor();
            auto& deps = processor->getDependencies();
            deps.parameterState.getParameter ("kickDecay")->setValueNotifyingHost (0.0f);

            const std::string state (makeLargeState ("<PATTERN><TRACK name=\"NAME\"/></PATTERN>").toRawUTF8());
            const auto name = state.find ("NAME");
            load (*processor, state.substr (0, name) + c.trackName + state.substr (name + 4), route);

            const auto loaded = std::abs (deps.parameterState.getRawParameterValue ("kickDecay")->load() - 0.5f) < 1.0e-6f;
            EXPECT_EQ (loaded, c.loads);
        }
}

} // namespace orbo::vintor
