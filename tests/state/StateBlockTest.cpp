/*
 * Drives whole plug-in instances through their host-facing state and program calls. A block taken
 * with getStateInformation is restored with setStateInformation into a fresh instance, and user
 * preset files written to the per-process user folder are listed as programs after the built-in
 * ones. The helpers wrap state capture, restore and plain-value parameter access. Restores and
 * program changes are followed by running pending messages, so every check sees the work that was
 * posted to the message thread. Further tests cover older schema versions, unusable settings,
 * values that are not numbers, damaged files, and the oversampling setting's effect on rendered
 * audio.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "ScannedProcessor.h"
#include "StateBlocks.h"
#include "core/DataPaths.h"
#include "core/VintorPluginProcessor.h"
#include "step_sequencer/Condition.h"

#include <cmath>
#include <limits>
#include <random>

namespace orbo::presets
{
namespace
{
    juce::MemoryBlock getState (juce::AudioProcessor& processor)
    {
        // Captures the block a host would store for a session.
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    void setState (juce::AudioProcessor& processor, const juce::MemoryBlock& block)
    {
        processor.setStateInformation (block.getData(), (int) block.getSize());
        // Pending messages are run so that checks made straight after see the restore completed,
        // including any work it posts to the message thread.
        orbo::test::runPendingMessages();
    }

    juce::MemoryBlock makeBlock (const juce::String& xml)
    {
        juce::MemoryBlock block;
        // copyXmlToBinary wraps the XML in the binary form setStateInformation reads, so tests can
        // feed hand-written XML as if it were a host's block.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (xml), block);
        return block;
    }

    float getPlainValue (VintorPluginProcessor& processor, const char* id)
    {
        // Reads the plain value in the parameter's own units from the raw atomic, not the
        // normalised 0..1 value that getValue returns.
        return processor.getDependencies().parameterState.getRawParameterValue (id)->load();
    }

    void setPlainValue (VintorPluginProcessor& processor, const char* id, float plainValue)
    {
        auto* parameter = processor.getDependencies().parameterState.getParameter (id);
        // Callers pass plain values, e.g. 3.0 for activePattern; they are normalised here, and
        // setValueNotifyingHost reports the change as a user edit would.
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
    }

    /** Instances whose user preset folder is this process's (temporary) one, emptied afterwards. */
    struct StateBlockFixture : ::testing::Test
    {
        // The per-process user preset folder from the data paths; it is created before each test
        // and deleted with its contents afterwards, so no preset file carries over from one test
        // to the next.
        const juce::File userFolder = orbo::vintor::userPresetFolder;

        std::unique_ptr<VintorPluginProcessor> makeProcessor()
        {
            // Each call builds a separate instance, and tests compare several of them against each
            // other.
            return orbo::test::makeScannedProcessor();
        }

        void SetUp() override { userFolder.createDirectory(); }
        void TearDown() override { userFolder.deleteRecursively(); }
    };
}

TEST_F (StateBlockFixture, AStateBlockRoundTripsByteForByteAfterASecondRound)
{
    auto original = makeProcessor();
    auto& dependencies = original->getDependencies();
    // A mix of parameters, settings, editor selection and sequence data, so that every part of the
    // block is exercised.
    setPlainValue (*original, "kickDecay", 0.31f);
    setPlainValue (*original, "activePattern", 3.0f);
    setPlainValue (*original, "syncTransportWithHost", 1.0f);
    dependencies.settings.oversamplingFactor = 2;
    dependencies.sequencerGUIState.selectedTrackIndex = 2;
    // Pattern 3's bpm lives in the sequence tree rather than in a parameter, so this checks that
    // the SEQUENCE child travels too.
    dependencies.sequencerState.sequenceTree.getChild (3).setProperty ("bpm", 133.0, nullptr);

    const auto first = getState (*original);

    // The block goes through two fresh instances in turn.
    auto second = makeProcessor();
    setState (*second, first);
    const auto secondBlock = getState (*second);

    auto third = makeProcessor();
    setState (*third, secondBlock);

    EXPECT_EQ (getState (*third), secondBlock);
    // Comparing with the first block as well shows that a single round is already stable, not only
    // the second.
    EXPECT_EQ (secondBlock, first);
    EXPECT_FLOAT_EQ (getPlainValue (*third, "syncTransportWithHost"), 1.0f);
    EXPECT_EQ (third->getDependencies().settings.oversamplingFactor.get().get(), 2);
    // The bpm comes back as the text "133.0", so the double survives the write as text.
    EXPECT_EQ (third->getDependencies().sequencerState.sequenceTree.getChild (3)["bpm"].toString(), "133.0");
}

TEST_F (StateBlockFixture, AnOldStateBlockIsMigrated)
{
    auto processor = makeProcessor();
    // A 1.1.0 block keeps host sync in SETTINGS and names its preset only in PRESET_METADATA, so
    // loading it must run the 1.2.0 migrations.
    setState (*processor, makeBlock ("<VINTOR schemaVersion=\"1.1.0\"><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.5\"/></PARAMETERS>"
                                     "<SETTINGS uiScale=\"1.2\" oversamplingFactor=\"0\" syncTransportWithHost=\"1\"/>"
                                     "<PRESET_METADATA name=\"Somebody's Kit\"/></VINTOR>"));

    auto& dependencies = processor->getDependencies();
    EXPECT_FLOAT_EQ (getPlainValue (*processor, "syncTransportWithHost"), 1.0f);
    // The migration moves the property into the parameter, so the settings tree must no longer
    // hold it.
    EXPECT_FALSE (dependencies.settings.settings.hasProperty ("syncTransportWithHost"));
    EXPECT_FLOAT_EQ (dependencies.settings.uiScale.get(), 1.2f);
    // A name that matches no built-in preset resolves to the User pack on disk.
    EXPECT_EQ (dependencies.presetManager.currentlySelectedPreset.get(), (FullyQualifiedPresetName { PresetKind::OnDisk, "User", "Somebody's Kit" }));
}

TEST_F (StateBlockFixture, UnusableSettingsInAStateBlockAreDefaultedAndClamped)
{
    auto processor = makeProcessor();
    auto& settings = processor->getDependencies().settings;

    // uiScale 0 cannot be used and falls back to 1.0, while oversampling 9 is clamped to the top
    // of its range, 2.
    setState (*processor, makeBlock ("<VINTOR schemaVersion=\"1.2.0\"><SETTINGS uiScale=\"0\" oversamplingFactor=\"9\"/></VINTOR>"));
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.0f);
    EXPECT_EQ (settings.oversamplingFactor.get().get(), 2);

    // uiScale is absent here and still reads 1.0, and -4 is clamped to the bottom of the range, 0.
    setState (*processor, makeBlock ("<VINTOR schemaVersion=\"1.2.0\"><SETTINGS oversamplingFactor=\"-4\"/></VINTOR>"));
    EXPECT_FLOAT_EQ (settings.uiScale.get(), 1.0f);
    EXPECT_EQ (settings.oversamplingFactor.get().get(), 0);
}

TEST_F (StateBlockFixture, UserPresetsFollowTheBuiltInProgramsInNameOrder)
{
    // The three user files are written before the instance exists, so its first scan finds them.
    for (auto name : { "b", "Zed", "Alpha" })
        userFolder.getChildFile (juce::String (name) + ".xml").replaceWithText ("<VINTOR schemaVersion=\"1.2.0\"><PARAMETERS/></VINTOR>");

    auto processor = makeProcessor();
    // The three user files are the last programs, so subtracting them leaves the count of built-in
    // programs, program 0 being Init.
    const auto numBuiltIn = processor->getNumPrograms() - 3;

    EXPECT_EQ (processor->getProgramName (0), "Init");
    // The order is by character, not case-insensitive: upper-case "Alpha" and "Zed" sort before
    // lower-case "b".
    EXPECT_EQ (processor->getProgramName (numBuiltIn), "Alpha");
    EXPECT_EQ (processor->getProgramName (numBuiltIn + 1), "Zed");
    EXPECT_EQ (processor->getProgramName (numBuiltIn + 2), "b");
    // One past the last program gives an empty name rather than failing.
    EXPECT_EQ (processor->getProgramName (numBuiltIn + 3), juce::String());
}

TEST_F (StateBlockFixture, ASavedPresetIsListedAndLoadsByIndex)
{
    auto processor = makeProcessor();
    auto& dependencies = processor->getDependencies();
    setPlainValue (*processor, "kickDecay", 0.42f);
    dependencies.sequencerState.sequenceTree.getChild (0).setProperty ("bpm", 101.0, nullptr);

    // The name is given without an extension; the save starts a rescan, so the test waits until no
    // scan is pending and then flushes the messages that follow it.
    ASSERT_TRUE (dependencies.stateManager.savePresetFile (userFolder.getChildFile ("Saved")));
    ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return ! dependencies.presetManager.getOnDiskPacks().isScanPending(); }));
    orbo::test::runPendingMessages();

    // Saved is the only user preset, so it is the last program, and the save has made it the
    // current one.
    const auto index = processor->getNumPrograms() - 1;
    EXPECT_EQ (processor->getProgramName (index), "Saved");
    EXPECT_EQ (processor->getCurrentProgram(), index);

    processor->setCurrentProgram (0);
    orbo::test::runPendingMessages();
    // Program 0 must give a different decay, or the reload below would prove nothing.
    EXPECT_NE (getPlainValue (*processor, "kickDecay"), 0.42f);

    processor->setCurrentProgram (index);
    orbo::test::runPendingMessages();
    // Near rather than equal, because the value passes through normalisation and the text of the
    // file.
    EXPECT_NEAR (getPlainValue (*processor, "kickDecay"), 0.42f, 1.0e-6f);
    EXPECT_EQ (dependencies.sequencerState.sequenceTree.getChild (0)["bpm"].toString(), "101.0");
    EXPECT_EQ (processor->getCurrentProgram(), index);
}

//==============================================================================
namespace
{
    /** The plug-in's own parameters (the wrappers add none here), in the host's order. */
    juce::Array<juce::RangedAudioParameter*> rangedParameters (VintorPluginProcessor& processor)
    {
        // Only RangedAudioParameter entries are kept, in getParameters order, so an index names
        // the same parameter in any two instances.
        juce::Array<juce::RangedAudioParameter*> result;
        for (auto* parameter : processor.getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                result.add (ranged);
        return result;
    }

    void setRandomNormalisedValues (VintorPluginProcessor& processor, juce::uint32 seed)
    {
        // A fixed seed gives the same values on every run, and each seed gives a different set.
        std::mt19937 random (seed);
        std::uniform_real_distribution<float> value (0.0f, 1.0f);
        for (auto* parameter : rangedParameters (processor))
            parameter->setValueNotifyingHost (value (random));
    }

    /** The main pair of a second at 48 kHz in blocks of 512, every drum struck at the start. */
    juce::AudioBuffer<float> renderKit (VintorPluginProcessor& processor)
    {
        // Each render prepares the processor again at 48 kHz with blocks of 512.
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> output (2, 48000);
        for (int start = 0; start < output.getNumSamples(); start += 512)
        {
            // 48000 is not a multiple of 512: after 93 full blocks the last one has 48000 - 47616
            // = 384 samples.
            const auto length = std::min (512, output.getNumSamples() - start);
            juce::AudioBuffer<float> block (2, length);
            juce::MidiBuffer midi;
            // The notes go into the second block, at offset 7, all on channel 10 at velocity 127,
            // so the first block is rendered without input.
            if (start == 512)
                for (const auto note : { 36, 38, 40, 41 })
                    midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 127), 7);
            processor.processBlock (block, midi);
            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, length);
        }
        return output;
    }

    /** The first sample that is not finite, or subnormal; -1 when there is none. */
    int firstUnhealthySample (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                const auto x = buffer.getSample (channel, i);
                // A subnormal is a nonzero value smaller in size than the smallest normal float;
                // zero itself counts as healthy.
                if (! std::isfinite (x) || (x != 0.0f && std::abs (x) < std::numeric_limits<float>::min()))
                    return i;
            }
        return -1;
    }
}

// A host's state test: every parameter set to a random normalised value, an earlier state
// restored, every value read back. Switches and choices set to raw values in between are included.
TEST_F (StateBlockFixture, EveryParameterReadsBackExactlyAfterARestore)
{
    auto processor = makeProcessor();
    const auto parameters = rangedParameters (*processor);
    setRandomNormalisedValues (*processor, 99);
    // The state after the first random set is what each later restore must bring back.
    const auto saved = getState (*processor);

    // The state holds plain values: a switch set to a raw 0.7 holds "on".
    std::vector<float> expected;
    // The expected values are the plain values the processor holds, normalised again, so a switch
    // given a raw 0.7 is expected back at 1.0 rather than 0.7.
    for (auto* parameter : parameters)
        expected.push_back (parameter->convertTo0to1 (getPlainValue (*processor, parameter->paramID.toRawUTF8())));

    // Each seed scrambles every parameter before the same saved block is restored.
    for (const juce::uint32 seed : { 0x39c5038u, 0x1666c7eu, 1u })
    {
        setRandomNormalisedValues (*processor, seed);
        setState (*processor, saved);

        for (int i = 0; i < parameters.size(); ++i)
            EXPECT_NEAR (parameters[i]->getValue(), expected[(size_t) i], 1.0e-6f) << parameters[i]->getName (100) << ", seed " << seed;
    }
}

// The same after a preset load, for every parameter the preset sets (all but host sync).
TEST_F (StateBlockFixture, EveryParameterAPresetSetsReadsBackExactlyAfterTheLoad)
{
    auto reference = makeProcessor();
    auto processor = makeProcessor();

    // The first two programs and the last one are loaded, each after a different seed.
    for (const auto program : { 0, 1, reference->getNumPrograms() - 1 })
    {
        // The reference loads the program without any earlier change, while the other instance
        // loads it after random values, so any parameter the preset failed to set would differ
        // between them.
        reference->setCurrentProgram (program);
        setRandomNormalisedValues (*processor, (juce::uint32) program + 5);
        processor->setCurrentProgram (program);
        orbo::test::runPendingMessages();

        const auto expected = rangedParameters (*reference);
        const auto actual = rangedParameters (*processor);
        for (int i = 0; i < actual.size(); ++i)
            if (actual[i]->paramID != "syncTransportWithHost")
            {
                EXPECT_NEAR (actual[i]->getValue(), expected[i]->getValue(), 1.0e-6f) << actual[i]->getName (100) << ", program " << program;
            }
    }
}

// A preset file written from a whole state block carries the session's settings, current preset
// and editor selection besides the sound: loading it applies only the sound, and it becomes the
// current program.
TEST_F (StateBlockFixture, APresetFileHoldingAWholeStateLoadsOnlyItsSoundAndBecomesCurrent)
{
    {
        auto source = makeProcessor();
        source->setCurrentProgram (2);  // a factory preset, named in the state's PRESET_MANAGER
        auto& dependencies = source->getDependencies();
        setPlainValue (*source, "kickDecay", 0.37f);
        setPlainValue (*source, "syncTransportWithHost", 1.0f);
        dependencies.settings.oversamplingFactor = 2;
        dependencies.settings.uiScale = 1.4f;
        dependencies.sequencerGUIState.selectedTrackIndex = 3;
        // The whole session state, not a preset, is written into the user folder before the
        // loading instance exists, so that instance's first scan lists the file.
        ASSERT_TRUE (dependencies.stateManager.createStateXml()->writeTo (userFolder.getChildFile ("Whole State.xml")));
    }

    auto processor = makeProcessor();
    auto& dependencies = processor->getDependencies();
    const auto index = processor->getNumPrograms() - 1;
    // Whole State is the only user file, so it is the last program.
    ASSERT_EQ (processor->getProgramName (index), "Whole State");

    processor->setCurrentProgram (index);
    orbo::test::runPendingMessages();

    EXPECT_EQ (processor->getCurrentProgram(), index);
    // The current preset becomes the file that was loaded, not the factory preset named inside it.
    EXPECT_EQ (dependencies.presetManager.currentlySelectedPreset.get(), (FullyQualifiedPresetName { PresetKind::OnDisk, "User", "Whole State" }));
    EXPECT_NEAR (getPlainValue (*processor, "kickDecay"), 0.37f, 1.0e-6f);
    // Host sync, oversampling, UI scale and track selection keep the new instance's own values of
    // 0, 1, 1.0 and 0 although the file holds others; only the sound loads.
    EXPECT_FLOAT_EQ (getPlainValue (*processor, "syncTransportWithHost"), 0.0f);
    EXPECT_EQ (dependencies.settings.oversamplingFactor.get().get(), 1);
    EXPECT_FLOAT_EQ (dependencies.settings.uiScale.get(), 1.0f);
    EXPECT_EQ (dependencies.sequencerGUIState.selectedTrackIndex.get(), 0);
}

// A value that is not a finite number, in a state block or a preset file, leaves its parameter at
// its default; the file's other values load and the sound stays finite and free of subnormals.
TEST_F (StateBlockFixture, ValuesThatAreNotFiniteNumbersGiveTheDefault)
{
    // Each of these texts goes into every other PARAM; "1e308" is beyond the range of a float, and
    // "abc" is not a number at all.
    const juce::StringArray hostileValues { "nan", "inf", "-inf", "1e308", "", "abc" };

    // Builds a full state from the processor's own and rewrites each PARAM value: parity 0 puts
    // the hostile text at even positions and parity 1 at odd ones, the rest getting the plain form
    // of normalised 0.3, so across both parities every parameter is tried once hostile and once
    // readable.
    auto makeState = [] (VintorPluginProcessor& processor, const juce::String& hostile, int hostileParity)
    {
        auto xml = processor.getDependencies().stateManager.createStateXml();
        auto* parameters = xml->getChildByName ("PARAMETERS");
        int i = 0;
        for (auto* param : parameters->getChildIterator())
        {
            auto* parameter = processor.getDependencies().parameterState.getParameter (param->getStringAttribute ("id"));
            param->setAttribute ("value", i++ % 2 == hostileParity ? hostile
                                                                   : juce::String (parameter->convertFrom0to1 (0.3f)));
        }
        return xml;
    };

    {
        // One writer instance produces all twelve files, 6 texts times 2 parities, before any
        // reader exists; the names join the text's index and the parity, e.g. "Hostile 31".
        auto writer = makeProcessor();
        for (int v = 0; v < hostileValues.size(); ++v)
            for (const auto parity : { 0, 1 })
                ASSERT_TRUE (makeState (*writer, hostileValues[v], parity)->writeTo (userFolder.getChildFile ("Hostile " + juce::String (v) + juce::String (parity) + ".xml")));
    }

    // Each of the 24 cases, 6 texts times 2 parities times state or preset, uses a new instance,
    // so no earlier load affects it.
    for (int v = 0; v < hostileValues.size(); ++v)
        for (const auto parity : { 0, 1 })
            for (const auto asPreset : { false, true })
            {
                auto processor = makeProcessor();
                if (asPreset)
                {
                    const auto name = "Hostile " + juce::String (v) + juce::String (parity);
                    int index = 0;
                    // A linear search by program name; the assertion below ends the case if the
                    // file was not listed.
                    while (index < processor->getNumPrograms() && processor->getProgramName (index) != name)
                        ++index;
                    ASSERT_LT (index, processor->getNumPrograms());
                    processor->setCurrentProgram (index);
                    orbo::test::runPendingMessages();
                }
                else
                {
                    juce::MemoryBlock block;
                    // As a state block, the same XML is built from this instance and wrapped for
                    // setStateInformation.
                    juce::AudioProcessor::copyXmlToBinary (*makeState (*processor, hostileValues[v], parity), block);
                    setState (*processor, block);
                }

                const auto context = "value \"" + hostileValues[v] + "\", parity " + juce::String (parity) + (asPreset ? ", preset" : ", state");
                const auto xml = processor->getDependencies().stateManager.createStateXml();
                // The instance's own state XML lists the PARAM children in the same order
                // makeState used, so the same counter gives the same parity.
                int i = 0;
                for (auto* param : xml->getChildByName ("PARAMETERS")->getChildIterator())
                {
                    const auto id = param->getStringAttribute ("id");
                    auto* parameter = processor->getDependencies().parameterState.getParameter (id);
                    const auto hostile = i++ % 2 == parity;
                    // A preset load keeps the session's host sync, so that parameter is skipped
                    // for presets only.
                    if (asPreset && id == "syncTransportWithHost")
                        continue;
                    // Hostile values must give the default; readable ones are compared after a
                    // round trip through the plain form, both as normalised values.
                    EXPECT_NEAR (parameter->getValue(), hostile ? parameter->getDefaultValue() : parameter->convertTo0to1 (parameter->convertFrom0to1 (0.3f)), 1.0e-5f)
                        << id << ", " << context;
                }

                // Rendering shows that whatever was loaded gives finite, normal output.
                EXPECT_EQ (firstUnhealthySample (renderKit (*processor)), -1) << context;
            }
}

// A restored oversampling setting reconfigures the synthesis as the editor's change does: one
// silent block, then the new rate and its latency.
TEST_F (StateBlockFixture, ARestoredOversamplingSettingTakesEffect)
{
    // A state whose oversampling setting is 2, taken from an instance that is gone before the two
    // compared ones are made.
    juce::MemoryBlock stateAt4x;
    {
        auto source = makeProcessor();
        source->getDependencies().settings.oversamplingFactor = 2;
        stateAt4x = getState (*source);
    }

    auto byEditor = makeProcessor();
    auto byRestore = makeProcessor();
    std::vector<std::vector<float>> outputs;

    for (auto* processor : { byEditor.get(), byRestore.get() })
    {
        processor->prepareToPlay (48000.0, 512);
        // Both instances start from the setting 1 before the change.
        EXPECT_EQ (processor->getDependencies().settings.oversamplingFactor.get().get(), 1);

        juce::AudioBuffer<float> block (2, 512);
        juce::MidiBuffer midi;
        // One block is processed at the old setting first, so the change falls between the blocks
        // of a running instance.
        processor->processBlock (block, midi);

        // The editor path assigns the setting directly and the other path restores a block;
        // everything else is the same for both.
        if (processor == byEditor.get())
            processor->getDependencies().settings.oversamplingFactor = 2;
        else
            setState (*processor, stateAt4x);

        auto& output = outputs.emplace_back();
        // Forty blocks of channel 0 are collected; the notes arrive in the third block at offset
        // 100.
        for (int b = 0; b < 40; ++b)
        {
            midi.clear();
            if (b == 2)
                for (const auto note : { 36, 38, 40, 41 })
                    midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 127), 100);
            processor->processBlock (block, midi);
            output.insert (output.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
        }

        // After the change both report a latency of 4 samples.
        EXPECT_EQ (processor->getLatencySamples(), 4);
    }

    // A peak above 0.05 shows the kit sounded, so the equality below is not between two silent
    // outputs.
    EXPECT_GT (*std::max_element (outputs[0].begin(), outputs[0].end()), 0.05f);
    // Exact equality: a restore must reconfigure with the same timing as the editor, silent block
    // included.
    EXPECT_EQ (outputs[1], outputs[0]);
}

//==============================================================================
namespace
{
    /** A state of only kickDecay, with `inside` after it in PARAMETERS or, for a condition, as the
        condition of the first step of pattern A's first track. */
    juce::String makeDamagedState (const juce::String& inside, bool asCondition)
    {
        // kickDecay at 0.5 comes first, so any load that reads the file sets the decay to 0.5.
        const juce::String parameters = "<PARAMETERS><PARAM id=\"kickDecay\" value=\"0.5\"/>";

        // Text that is not a condition is spliced into PARAMETERS after that PARAM.
        if (! asCondition)
            return "<VINTOR schemaVersion=\"1.2.0\">" + parameters + inside + "</PARAMETERS></VINTOR>";

        // A condition goes in, unescaped, as an attribute of the only step, so its text must not
        // hold a double quote.
        return "<VINTOR schemaVersion=\"1.2.0\">" + parameters + "</PARAMETERS><SEQUENCE><PATTERN><TRACK>"
               "<STEP isEnabled=\"1\" condition=\"" + inside + "\"/></TRACK></PATTERN></SEQUENCE></VINTOR>";
    }

    int findProgram (juce::AudioProcessor& processor, const juce::String& name)
    {
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            if (processor.getProgramName (i) == name)
                return i;
        // -1 when no program has that name.
        return -1;
    }
}

// Damaged files from outside: XML nested far deeper than any state, a 50 MB attribute, a step
// condition of a million "[". Text that no state could be changes nothing, as a state block and as
// a user preset, whose file stays as it was while the rest of the pack loads; the condition is
// just unreadable, and the rest of its state loads.
TEST_F (StateBlockFixture, DamagedStatesAndPresetsNeverTakeTheHostDown)
{
    // loads tells whether the file's decay of 0.5 should apply: the deep XML and the huge
    // attribute are refused outright, while the deep condition only loses its condition.
    const struct { const char* name; juce::String text; bool loads; } cases[] = {
        { "Deep XML", makeDamagedState (juce::String::repeatedString ("<a>", 200000) + juce::String::repeatedString ("</a>", 200000), false), false },
        { "Huge Attribute", makeDamagedState ("<PARAM id=\"kickPitch\" value=\"" + juce::String::repeatedString ("1", 50 * 1024 * 1024) + "\"/>", false), false },
        { "Deep JSON", makeDamagedState (juce::String::repeatedString ("[", 1000000), true), true },
    };

    for (const auto& c : cases)
        ASSERT_TRUE (userFolder.getChildFile (juce::String (c.name) + ".xml").replaceWithText (c.text));
    // Good is a readable preset at 0.25, loaded after each damaged one to show that the rest of
    // the pack still works.
    ASSERT_TRUE (userFolder.getChildFile ("Good.xml").replaceWithText (makeDamagedState ({}, false).replace ("0.5", "0.25")));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = userFolder.getChildFile (juce::String (c.name) + ".xml");
        // The size and modification time are taken before any load, to show afterwards that
        // loading never rewrote the file.
        const auto size = file.getSize();
        const auto modified = file.getLastModificationTime();

        auto processor = makeProcessor();
        // 0.31 is the marker value that a refused load leaves in place.
        setPlainValue (*processor, "kickDecay", 0.31f);
        const auto expectedDecay = c.loads ? 0.5f : 0.31f;

        // The same text goes in as a host state block.
        setState (*processor, orbo::test::stateBlockOf (c.text));
        EXPECT_NEAR (getPlainValue (*processor, "kickDecay"), expectedDecay, 1.0e-6f) << "state";

        // The marker is set again, so the preset load is judged on its own.
        setPlainValue (*processor, "kickDecay", 0.31f);
        const auto program = findProgram (*processor, c.name);
        ASSERT_GE (program, 0);
        const auto programBefore = processor->getCurrentProgram();
        processor->setCurrentProgram (program);
        orbo::test::runPendingMessages();
        EXPECT_NEAR (getPlainValue (*processor, "kickDecay"), expectedDecay, 1.0e-6f) << "preset";
        // A refused preset also leaves the current program where it was.
        EXPECT_EQ (processor->getCurrentProgram(), c.loads ? program : programBefore);

        // The step with the unreadable condition is there, holding the text of the condition it
        // reads as instead, and plays always; the audio goes on.
        if (c.loads)
        {
            const auto step = processor->getDependencies().sequencerState.sequenceTree.getChild (0).getChild (0).getChildWithName ("STEP");
            // The stored text is the JSON of a default Condition, and reading it back gives kind
            // 0.
            EXPECT_EQ (step["condition"].toString(), orbo::step_sequencer::Condition().toJson());
            EXPECT_EQ (orbo::step_sequencer::Condition::fromJson (step["condition"]).kind, 0);
            EXPECT_EQ (firstUnhealthySample (renderKit (*processor)), -1);
        }

        // Good must still load after the damaged file.
        processor->setCurrentProgram (findProgram (*processor, "Good"));
        orbo::test::runPendingMessages();
        EXPECT_NEAR (getPlainValue (*processor, "kickDecay"), 0.25f, 1.0e-6f) << "the rest of the pack";

        EXPECT_EQ (file.getSize(), size);
        EXPECT_EQ (file.getLastModificationTime(), modified);
    }
}

} // namespace orbo::presets
