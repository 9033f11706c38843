/*
 * Checks the plug-in processor as a host sees it: its buses and accepted layouts, block
 * processing, latency reports, the binary state block, the program list and what a host's listener
 * is told. Each check builds its own processor and drives it through the AudioProcessor interface,
 * reaching parameters and settings through getDependencies(). Helpers set parameters by plain
 * value and read or patch the state block's header, whose four-byte magic, little-endian text
 * length at offset 4 and text from offset 8 are checked byte by byte. The later checks use a
 * fixture whose instances have scanned a per-process user preset folder, and pump the message loop
 * so deferred work and announcements run before they are checked.
 */
#include <gtest/gtest.h>
#include "MessageLoop.h"
#include "ScannedProcessor.h"
#include "core/DataPaths.h"
#include "core/SettablePlayHead.h"
#include "core/VintorPluginProcessor.h"

#include <FactoryPresetData.h>

#include <set>
#include <thread>

namespace
{
    using Layout = juce::AudioProcessor::BusesLayout;

    const auto stereo = juce::AudioChannelSet::stereo();
    const auto disabled = juce::AudioChannelSet::disabled();

    // Builds a layout from input and output channel sets in bus order; an empty list means no
    // buses in that direction.
    Layout busesLayout (juce::Array<juce::AudioChannelSet> inputs, juce::Array<juce::AudioChannelSet> outputs)
    {
        Layout layout;
        layout.inputBuses = std::move (inputs);
        layout.outputBuses = std::move (outputs);
        return layout;
    }

    // Returns what the processor writes as its state, so two states can be compared byte for byte.
    juce::MemoryBlock getState (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }

    juce::RangedAudioParameter& getParameter (VintorPluginProcessor& processor, const char* id)
    {
        auto* parameter = processor.getDependencies().parameterState.getParameter (id);
        // A failed lookup is reported together with the ID that was asked for.
        EXPECT_NE (parameter, nullptr) << id;
        return *parameter;
    }

    float getPlainValue (VintorPluginProcessor& processor, const char* id)
    {
        // Reads the plain value straight from the parameter's atomic, not through its normalised
        // value.
        return processor.getDependencies().parameterState.getRawParameterValue (id)->load();
    }

    void setPlainValue (VintorPluginProcessor& processor, const char* id, float plainValue)
    {
        auto& parameter = getParameter (processor, id);
        // The plain value goes through the parameter's own range to a normalised value, and
        // setValueNotifyingHost passes it on so the parameter's listeners hear of it.
        parameter.setValueNotifyingHost (parameter.convertTo0to1 (plainValue));
    }

    juce::uint32 readLittleEndian (const juce::MemoryBlock& block, size_t offset)
    {
        // Reads the four bytes at the offset as a little-endian 32-bit value, whatever the
        // machine's byte order.
        return juce::ByteOrder::littleEndianInt (static_cast<const char*> (block.getData()) + offset);
    }

    void writeLittleEndian (juce::MemoryBlock& block, size_t offset, juce::uint32 value)
    {
        // Swaps only on big-endian machines, so the bytes always land in little-endian order.
        const auto littleEndian = juce::ByteOrder::swapIfBigEndian (value);
        block.copyFrom (&littleEndian, (int) offset, sizeof (littleEndian));
    }

    juce::String getXmlText (const juce::MemoryBlock& block)
    {
        // The length at offset 4 counts the text bytes that follow the 8-byte header, so only
        // those are decoded.
        return juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) readLittleEndian (block, 4));
    }
}

//==============================================================================
TEST (VintorPluginProcessor, ANewInstanceHasOnlyMasterEnabled)
{
    VintorPluginProcessor processor;
    EXPECT_EQ (processor.getName(), "Vintor");
    EXPECT_EQ (processor.getBusCount (true), 0);
    // ASSERT, so the loop below never asks for a bus past the end.
    ASSERT_EQ (processor.getBusCount (false), 5);

    const juce::StringArray names { "Master", "Kick", "Drum", "Snare", "Cymbal" };
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ (processor.getBus (false, i)->getName(), names[i]);
        // Every bus, enabled or not, keeps stereo as its last enabled layout.
        EXPECT_EQ (processor.getBus (false, i)->getLastEnabledLayout(), stereo);
        EXPECT_EQ (processor.getBus (false, i)->isEnabled(), i == 0);
    }

    EXPECT_TRUE (processor.acceptsMidi());
    EXPECT_TRUE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_TRUE (processor.hasEditor());
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.supportsDoublePrecisionProcessing());
}

TEST (VintorPluginProcessor, AcceptsOnlyALeadingRunOfStereoOutputs)
{
    const auto mono = juce::AudioChannelSet::mono();
    const auto threeChannels = juce::AudioChannelSet::createLCR();

    struct Case
    {
        const char* name;
        Layout layout;
        bool supported;
    };

    // Master must be enabled stereo, voice buses may follow only as an unbroken run of stereo
    // buses from Kick on, and any enabled input is refused; a list with fewer buses is also
    // accepted.
    const Case cases[] {
        { "master alone", busesLayout ({}, { stereo, disabled, disabled, disabled, disabled }), true },
        { "master and kick", busesLayout ({}, { stereo, stereo, disabled, disabled, disabled }), true },
        { "all five", busesLayout ({}, { stereo, stereo, stereo, stereo, stereo }), true },
        { "fewer buses", busesLayout ({}, { stereo, stereo }), true },
        { "a disabled main input", busesLayout ({ disabled }, { stereo, disabled, disabled, disabled, disabled }), true },
        { "drum without kick", busesLayout ({}, { stereo, disabled, stereo, disabled, disabled }), false },
        { "cymbal after a gap", busesLayout ({}, { stereo, stereo, stereo, disabled, stereo }), false },
        { "an input", busesLayout ({ stereo }, { stereo, disabled, disabled, disabled, disabled }), false },
        { "a mono master", busesLayout ({}, { mono, disabled, disabled, disabled, disabled }), false },
        { "a three-channel master", busesLayout ({}, { threeChannels, disabled, disabled, disabled, disabled }), false },
        { "a disabled master", busesLayout ({}, { disabled, disabled, disabled, disabled, disabled }), false },
        { "a mono voice output", busesLayout ({}, { stereo, mono, disabled, disabled, disabled }), false },
        { "no output", busesLayout ({}, {}), false },
    };

    VintorPluginProcessor processor;
    for (const auto& c : cases)
        EXPECT_EQ (processor.isBusesLayoutSupported (c.layout), c.supported) << c.name;

    // Case 1 (master and kick) is applied and enables Kick; case 5 (drum without kick) is refused
    // by setBusesLayout too.
    EXPECT_TRUE (processor.setBusesLayout (cases[1].layout));
    EXPECT_TRUE (processor.getBus (false, 1)->isEnabled());
    EXPECT_FALSE (processor.setBusesLayout (cases[5].layout));
}

//==============================================================================
TEST (VintorPluginProcessor, ProcessesBlocksAsSilenceAndLeavesDoublePrecisionAlone)
{
    VintorPluginProcessor processor;
    processor.prepareToPlay (48000.0, 64);

    for (const auto numSamples : { 1, 17, 64, 200 })
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        // The buffer starts at 0.5, so a zero magnitude shows every sample was written, for block
        // sizes both under and over the prepared 64.
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.5f, numSamples);

        // Note 37 belongs to no drum: the output is the cleared buffer.
        juce::MidiBuffer midi;
        midi.addEvent (juce::MidiMessage::noteOn (10, 37, (juce::uint8) 100), 0);
        processor.processBlock (buffer, midi);

        EXPECT_EQ (buffer.getMagnitude (0, numSamples), 0.0f) << numSamples;
        // The incoming note stays in the MIDI buffer and nothing is added to it.
        EXPECT_EQ (midi.getNumEvents(), 1);
    }

    juce::AudioBuffer<double> doubles (2, 8);
    doubles.clear();
    doubles.setSample (1, 3, 0.25);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 1), 2);
    // The double-precision overload leaves both the audio and the MIDI exactly as they were.
    processor.processBlock (doubles, midi);

    EXPECT_EQ (doubles.getSample (1, 3), 0.25);
    EXPECT_EQ (midi.getNumEvents(), 1);
}

TEST (VintorPluginProcessor, ReportsTheSynthesisLatencyOffTheAudioThreadOnlyWhenItChanges)
{
    struct LatencyListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
        {
            // Counts only notifications flagged as a latency change, not other processor changes.
            latencyChanges += details.latencyChanged ? 1 : 0;
        }

        int latencyChanges = 0;
    };

    VintorPluginProcessor processor;
    auto& settings = processor.getDependencies().settings;
    // The factor is set before preparing, so the first report already uses it.
    settings.oversamplingFactor = 1;
    LatencyListener listener;
    // The listener is added before preparing so it hears that first report.
    processor.addListener (&listener);

    // Preparing reports the latency of the prepared setting (2x: 2 samples), before any block.
    processor.prepareToPlay (48000.0, 32);
    EXPECT_EQ (processor.getLatencySamples(), 2);
    EXPECT_EQ (listener.latencyChanges, 1);

    // A change of the setting reports at once; a second preparation at the same setting does not.
    settings.oversamplingFactor = 2;
    // No preparation or block runs between the change and this check.
    EXPECT_EQ (processor.getLatencySamples(), 4);
    EXPECT_EQ (listener.latencyChanges, 2);
    processor.prepareToPlay (48000.0, 32);
    EXPECT_EQ (listener.latencyChanges, 2);

    juce::AudioBuffer<float> buffer (2, 32);
    juce::MidiBuffer midi;
    for (int block = 0; block < 3; ++block)
        processor.processBlock (buffer, midi);
    // Blocks at an unchanged setting neither change the latency nor report it again.
    EXPECT_EQ (processor.getLatencySamples(), 4);
    EXPECT_EQ (listener.latencyChanges, 2);

    settings.oversamplingFactor = 0;
    // Factor 0 gives no latency, and dropping back to it is the third reported change.
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (listener.latencyChanges, 3);

    processor.removeListener (&listener);
}

//==============================================================================
TEST (VintorPluginProcessor, WritesTheStateBlockAroundSingleLineXml)
{
    VintorPluginProcessor processor;
    const auto block = getState (processor);

    // More than 9 bytes means the 8-byte header, the final zero byte and at least one byte of
    // text.
    ASSERT_GT (block.getSize(), 9u);
    EXPECT_EQ (std::memcmp (block.getData(), "VC2!", 4), 0);
    // The length field counts only the text, leaving out the 8 header bytes and the final zero,
    // hence size minus 9.
    EXPECT_EQ (readLittleEndian (block, 4), block.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (block.getData())[block.getSize() - 1], 0);

    const auto text = getXmlText (block);
    // The declaration and the root share one line, separated by a space, and the root carries the
    // schema version.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <VINTOR schemaVersion=\"1.2.0\">")) << text;
    // No newline anywhere, so the whole document is a single line.
    EXPECT_FALSE (text.containsChar ('\n'));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    juce::StringArray children;
    for (const auto* child : xml->getChildIterator())
        children.add (child->getTagName());

    // The root's children must appear in exactly this order.
    EXPECT_EQ (children, juce::StringArray ({ "PARAMETERS", "SEQUENCE", "SETTINGS", "PRESET_MANAGER", "SEQUENCER_GUI_STATE" }));
}

TEST (VintorPluginProcessor, RestoresItsStateBlockInAnotherInstance)
{
    VintorPluginProcessor original;
    setPlainValue (original, "masterVolume", -12.0f);
    setPlainValue (original, "activePattern", 2.0f);
    original.getDependencies().settings.uiScale = 1.4f;
    // Settings and GUI state live outside the parameters but must travel in the same block.
    original.getDependencies().sequencerGUIState.selectTrackLane (orbo::vintor::TrackLane::rolls);
    const auto block = getState (original);

    VintorPluginProcessor restored;
    restored.setStateInformation (block.getData(), (int) block.getSize());

    // Near rather than equal, since the decibel value passes through the normalised range and
    // back.
    EXPECT_NEAR (getPlainValue (restored, "masterVolume"), -12.0f, 1.0e-3f);
    EXPECT_EQ (getPlainValue (restored, "activePattern"), 2.0f);
    EXPECT_EQ (restored.getDependencies().settings.uiScale.get(), 1.4f);
    EXPECT_EQ (restored.getDependencies().sequencerGUIState.selectedTrackLane.get(), orbo::vintor::TrackLane::rolls);
    // Writing the restored state gives the very same bytes, so a round trip loses or reorders
    // nothing.
    EXPECT_EQ (getState (restored), block);
}

TEST (VintorPluginProcessor, IgnoresBadStateBlocks)
{
    VintorPluginProcessor source;
    setPlainValue (source, "masterVolume", -30.0f);
    const auto good = getState (source);

    struct Case
    {
        const char* name;
        std::function<juce::MemoryBlock()> make;
    };

    // Each case spoils the good block in one way: too short for a header, a wrong magic byte, a
    // length of zero or one that is negative as a signed int, no text, text cut by a zero byte or
    // by truncation, or well-formed XML whose root is not VINTOR.
    const Case cases[] {
        { "empty", [] { return juce::MemoryBlock(); } },
        { "eight bytes", [&] { return juce::MemoryBlock (good.getData(), 8); } },
        { "another magic", [&] { auto b = good; static_cast<char*> (b.getData())[3] = '?'; return b; } },
        { "length zero", [&] { auto b = good; writeLittleEndian (b, 4, 0); return b; } },
        { "negative length", [&] { auto b = good; writeLittleEndian (b, 4, 0xfffffff0u); return b; } },
        { "empty text", [&] { auto b = good; static_cast<char*> (b.getData())[8] = 0; return b; } },
        { "a zero byte inside the text", [&] { auto b = good; static_cast<char*> (b.getData())[60] = 0; return b; } },
        { "cut short", [&] { return juce::MemoryBlock (good.getData(), good.getSize() / 2); } },
        { "another root", [] {
              juce::MemoryBlock b;
              juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("PARAMETERS"), b);
              return b;
          } },
    };

    for (const auto& c : cases)
    {
        // A fresh instance per case, so one bad block cannot affect the next.
        VintorPluginProcessor processor;
        const auto before = getState (processor);
        const auto bad = c.make();
        processor.setStateInformation (bad.getData(), (int) bad.getSize());

        // masterVolume keeps its default of 0 dB rather than taking the -30 of the good block.
        EXPECT_EQ (getPlainValue (processor, "masterVolume"), 0.0f) << c.name;
        // The whole state stays byte for byte as before, so no part of a bad block was applied.
        EXPECT_EQ (getState (processor), before) << c.name;
    }
}

TEST (VintorPluginProcessor, ReadsALengthFieldBeyondTheDataUpToTheEnd)
{
    VintorPluginProcessor source;
    setPlainValue (source, "masterVolume", -30.0f);
    auto block = getState (source);
    // The length field now claims four times the block's size; the text is read only as far as the
    // block goes, and the state still loads.
    writeLittleEndian (block, 4, (juce::uint32) block.getSize() * 4);

    VintorPluginProcessor processor;
    processor.setStateInformation (block.getData(), (int) block.getSize());
    EXPECT_NEAR (getPlainValue (processor, "masterVolume"), -30.0f, 1.0e-3f);
}

//==============================================================================
TEST (VintorPluginProcessor, ListsTheInitialPresetFirstThenTheFactoryPresetsByName)
{
    VintorPluginProcessor processor;
    // One program per factory preset resource, plus Init at index 0.
    const auto numFactoryPresets = FactoryPresetData::namedResourceListSize;

    ASSERT_EQ (processor.getNumPrograms(), 1 + numFactoryPresets);
    EXPECT_EQ (processor.getProgramName (0), "Init");

    // From index 1 on the names rise strictly; Init stays first whatever its name would sort as.
    for (int i = 2; i < processor.getNumPrograms(); ++i)
        EXPECT_LT (processor.getProgramName (i - 1), processor.getProgramName (i));

    // The expected starting program is the index of "H 1 Easy 4-4", or 0 if no program has that
    // name.
    const auto defaultIndex = [&]
    {
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            if (processor.getProgramName (i) == "H 1 Easy 4-4")
                return i;

        return 0;
    }();

    EXPECT_EQ (processor.getCurrentProgram(), defaultIndex);
}

TEST (VintorPluginProcessor, LoadsProgramsAndIgnoresIndicesOutsideTheList)
{
    VintorPluginProcessor processor;
    const auto last = processor.getNumPrograms() - 1;
    processor.setCurrentProgram (last);
    ASSERT_EQ (processor.getCurrentProgram(), last);

    setPlainValue (processor, "masterVolume", -20.0f);
    const auto before = getState (processor);

    // Negative indices and any index at or past the count are ignored.
    for (const auto index : { -1, -1000, last + 1, std::numeric_limits<int>::max() })
    {
        processor.setCurrentProgram (index);
        EXPECT_EQ (processor.getCurrentProgram(), last) << index;
        // Names outside the list come back empty.
        EXPECT_EQ (processor.getProgramName (index), juce::String()) << index;
    }

    // None of the ignored calls changed the state.
    EXPECT_EQ (getState (processor), before);

    // Programs cannot be renamed; the name stays Init.
    processor.changeProgramName (0, "Renamed");
    EXPECT_EQ (processor.getProgramName (0), "Init");

    processor.setCurrentProgram (0);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Loading Init puts masterVolume back to its 0 dB default.
    EXPECT_EQ (getPlainValue (processor, "masterVolume"), 0.0f);
}

TEST (VintorPluginProcessor, LoadingAProgramKeepsHostSync)
{
    VintorPluginProcessor processor;
    setPlainValue (processor, "syncTransportWithHost", 1.0f);
    // Loading Init leaves syncTransportWithHost on.
    processor.setCurrentProgram (0);
    EXPECT_EQ (getPlainValue (processor, "syncTransportWithHost"), 1.0f);
}

TEST (VintorPluginProcessor, CreatesAnEditorOfTheContentSize)
{
    VintorPluginProcessor processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());
    ASSERT_NE (editor, nullptr);
    // The editor opens at a fixed 1049 by 720.
    EXPECT_EQ (editor->getWidth(), 1049);
    EXPECT_EQ (editor->getHeight(), 720);
}

//==============================================================================
namespace
{
    /** Instances whose user preset folder is this process's (temporary) one, emptied afterwards;
        each waits for its first preset scan. */
    struct UserPresetFixture : ::testing::Test
    {
        // SetUp creates this folder before each check and TearDown deletes it with every preset
        // saved in it.
        const juce::File userFolder = orbo::vintor::userPresetFolder;

        void SetUp() override { userFolder.createDirectory(); }
        void TearDown() override { userFolder.deleteRecursively(); }

        static std::unique_ptr<VintorPluginProcessor> makeProcessor()
        {
            return orbo::test::makeScannedProcessor();
        }

        static void awaitScan (VintorPluginProcessor& processor)
        {
            orbo::test::waitForPresetScan (processor);
        }

        static int indexOfUserPreset (VintorPluginProcessor& processor, const juce::String& name)
        {
            // A user preset is found by kind, the "User" label and its name; -1 when it is not
            // listed.
            return processor.getDependencies().presetManager.indexOf ({ orbo::presets::PresetKind::OnDisk, "User", name }).value_or (-1);
        }
    };

    // The note of each of the first four tracks in track order, so drumNotes[p] is what track p
    // plays.
    constexpr int drumNotes[] { 36, 38, 40, 41 };
}

// A session or preset saved on any pattern plays that pattern from the first block after it was
// loaded while the transport runs: restored by the host, or loaded as a program (as the editor
// loads presets too). Pattern p plays only track p, so the notes tell the pattern.
TEST_F (UserPresetFixture, ALoadedSessionOrPresetPlaysItsPatternFromTheFirstBlock)
{
    auto source = makeProcessor();
    // Starts from Init and lets its load finish before the step edits below.
    source->setCurrentProgram (0);
    orbo::test::runPendingMessages();
    setPlainValue (*source, "syncTransportWithHost", 1.0f);

    const auto& patterns = source->getDependencies().sequencerState.getSequence().patterns.getObjects();
    for (size_t p = 0; p < 4; ++p)
        patterns[p]->tracks.getObjects()[p]->steps.getObjects()[0]->isEnabled = true;
    // Runs any work the edits queued before states are saved.
    orbo::test::runPendingMessages();

    std::array<juce::MemoryBlock, 4> sessions;
    for (int p = 0; p < 4; ++p)
    {
        setPlainValue (*source, "activePattern", (float) p);
        sessions[(size_t) p] = getState (*source);
        // Each pattern is kept both as a session block and as a user preset file named after it.
        ASSERT_TRUE (source->getDependencies().stateManager.savePresetFile (userFolder.getChildFile ("On pattern " + juce::String (p))));
    }

    struct Case
    {
        const char* path;
        std::function<void (VintorPluginProcessor&, int pattern)> load;
    };

    // Both load paths run for each pattern: restoring the saved session block, and choosing the
    // saved user preset as a program.
    const Case cases[] {
        { "state restore", [&] (VintorPluginProcessor& processor, int p)
          {
              processor.setStateInformation (sessions[(size_t) p].getData(), (int) sessions[(size_t) p].getSize());
          } },
        { "program change", [&] (VintorPluginProcessor& processor, int p)
          {
              const auto index = indexOfUserPreset (processor, "On pattern " + juce::String (p));
              ASSERT_GE (index, 0);
              processor.setCurrentProgram (index);
          } },
    };

    for (const auto& c : cases)
    {
        for (int p = 0; p < 4; ++p)
        {
            // A running instance, on pattern A, with a kick on every step of it.
            auto processor = makeProcessor();
            processor->setCurrentProgram (0);
            orbo::test::runPendingMessages();
            // Every step of track 0 in pattern 0 plays the kick, so the instance is audibly on
            // pattern 0 before the load.
            for (const auto& step : processor->getDependencies().sequencerState.getSequence().patterns.getObjects()[0]->tracks.getObjects()[0]->steps.getObjects())
                step->isEnabled = true;
            setPlainValue (*processor, "syncTransportWithHost", 1.0f);
            orbo::test::runPendingMessages();

            // A host play head at 120 bpm that reports playing; its position is set for each
            // block.
            orbo::test::SettablePlayHead host;
            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);
            processor->setPlayHead (&host);
            processor->prepareToPlay (48000.0, 512);

            // Plays one 512-sample block starting at the given sample and returns the notes
            // switched on in it. The quarter-note position follows from 120 bpm at 48 kHz, 24000
            // samples per beat, so sample 96000 is quarter note 4.
            const auto playBlockAt = [&] (std::int64_t sample)
            {
                host.info.setTimeInSamples (sample);
                host.info.setPpqPosition ((double) sample / 24000.0);
                juce::AudioBuffer<float> buffer (2, 512);
                juce::MidiBuffer midi;
                processor->processBlock (buffer, midi);
                std::set<int> notes;
                for (const auto event : midi)
                    if (event.getMessage().isNoteOn())
                        notes.insert (event.getMessage().getNoteNumber());
                return notes;
            };

            // The first beat is played block by block, so the transport is running on pattern 0
            // when the load comes.
            for (std::int64_t sample = 0; sample < 24000; sample += 512)
                playBlockAt (sample);

            c.load (*processor, p);
            // The load and any messages it posts are done before the next block.
            orbo::test::runPendingMessages();

            // The next block jumps to sample 96000; it must hold the note of track p and no other.
            EXPECT_EQ (playBlockAt (96000), (std::set<int> { drumNotes[p] })) << c.path << ", pattern " << p;
            // The loaded pattern is also the sequence's active pattern.
            EXPECT_EQ (processor->getDependencies().sequencerState.getSequence().activePatternIndex.load(), (std::uint64_t) p) << c.path;
        }
    }
}

//==============================================================================
namespace
{
    /** What a host's listener hears of the program list, and on which thread. */
    struct ProgramListener : juce::AudioProcessorListener
    {
        void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
        void audioProcessorChanged (juce::AudioProcessor* processor, const ChangeDetails& details) override
        {
            // Only changes of the current program or of the list are recorded.
            if (! details.programChanged && ! details.parameterInfoChanged)
                return;

            // The current program and count are read when the notification arrives, so the record
            // shows the processor as it was at that moment.
            heard.push_back ({ details.programChanged, details.parameterInfoChanged, processor->getCurrentProgram(), processor->getNumPrograms() });
            // Counts every recorded notification that arrived on a thread other than the message
            // thread.
            offTheMessageThread += juce::MessageManager::existsAndIsCurrentThread() ? 0 : 1;
        }

        struct Announcement
        {
            bool program, list;
            int currentProgram, numPrograms;
            // Compares all four fields, so a wrong flag, index or count fails the case.
            bool operator== (const Announcement& o) const
            {
                return program == o.program && list == o.list && currentProgram == o.currentProgram && numPrograms == o.numPrograms;
            }
        };

        // Returns what was heard so far and clears it, so each case sees only its own
        // announcements.
        std::vector<Announcement> takeHeard() { return std::exchange (heard, {}); }

        std::vector<Announcement> heard;
        int offTheMessageThread = 0;
    };

    // Lets gtest print an announcement when a comparison fails.
    void PrintTo (const ProgramListener::Announcement& a, std::ostream* stream)
    {
        *stream << "{program " << a.program << ", list " << a.list << ", current " << a.currentProgram << " of " << a.numPrograms << "}";
    }

    // The index of the program with that name, or -1 if none has it.
    int programIndex (VintorPluginProcessor& processor, const juce::String& name)
    {
        for (int i = 0; i < processor.getNumPrograms(); ++i)
            if (processor.getProgramName (i) == name)
                return i;

        return -1;
    }
}

// The host hears of every change of the current program or of the list that it did not make
// itself, once, on the message thread: a preset loaded from the editor, a restored state that
// names another preset, a scan that found a new user preset. What leaves both alone says nothing.
TEST_F (UserPresetFixture, TellsTheHostWhenTheCurrentProgramOrTheListChanges)
{
    auto processor = makeProcessor();
    auto& presets = processor->getDependencies().presetManager;
    ProgramListener listener;
    processor->addListener (&listener);

    const auto count = processor->getNumPrograms();
    const auto acid = programIndex (*processor, "H Acid Machine");
    // Acid must be found and lie past Init.
    ASSERT_GT (acid, 0);

    processor->setCurrentProgram (acid);
    const auto acidSession = getState (*processor);
    processor->setCurrentProgram (0);
    orbo::test::runPendingMessages();
    // Drops what the setup's loads announced, so the cases start on program 0 with nothing heard.
    listener.takeHeard();

    using A = ProgramListener::Announcement;
    struct Case
    {
        const char* name;
        std::function<void()> act;
        std::vector<A> expected;
    };

    // Cases run in order, each from where the last left off. After the next preset the current
    // program is 1, so loading 1 again changes nothing. A new user preset raises the count by one
    // while acid stays current. Two loads in one turn of the message loop give a single
    // announcement with the final index, acid + 2.
    const Case cases[] {
        { "the editor's next preset", [&] { presets.loadNextPreset(); }, { A { true, false, 1, count } } },
        { "the same preset again", [&] { presets.loadPresetAtIndex (1); }, {} },
        { "a state naming another preset", [&] { processor->setStateInformation (acidSession.getData(), (int) acidSession.getSize()); },
          { A { true, false, acid, count } } },
        { "the same state again", [&] { processor->setStateInformation (acidSession.getData(), (int) acidSession.getSize()); }, {} },
        { "a rescan that finds nothing new", [&] { presets.rescan(); awaitScan (*processor); }, {} },
        { "a rescan that finds a user preset", [&]
          {
              // A file holding only the root and its schema version is enough to be listed.
              ASSERT_TRUE (juce::File (userFolder.getChildFile ("Mine.xml")).replaceWithText ("<VINTOR schemaVersion=\"1.2.0\"/>"));
              presets.rescan();
              awaitScan (*processor);
          },
          { A { true, true, acid, count + 1 } } },
        { "several loads in one turn of the message loop", [&] { presets.loadNextPreset(); presets.loadNextPreset(); },
          { A { true, false, acid + 2, count + 1 } } },
        { "a program the host chose itself", [&] { processor->setCurrentProgram (3); }, {} },
    };

    for (const auto& c : cases)
    {
        c.act();
        orbo::test::runPendingMessages();
        EXPECT_EQ (listener.takeHeard(), c.expected) << c.name;
    }

    // A restore from a host thread is announced on the message thread.
    std::atomic<bool> restored { false };
    // The restore runs on another thread while this one pumps the message loop until it ends, so
    // an announcement has a message thread to arrive on.
    std::thread hostThread ([&]
    {
        processor->setStateInformation (acidSession.getData(), (int) acidSession.getSize());
        restored = true;
    });
    EXPECT_TRUE (orbo::test::runMessageLoopUntil ([&] { return restored.load(); }));
    hostThread.join();
    orbo::test::runPendingMessages();

    // The host had chosen program 3, so restoring acid is a change and is heard once.
    EXPECT_EQ (listener.takeHeard(), (std::vector<A> { A { true, false, acid, count + 1 } }));
    EXPECT_EQ (listener.offTheMessageThread, 0);
    processor->removeListener (&listener);
}

// A VST3 host knows the program it chose, and its edit controller takes the program of a state it
// restored from that state: neither is announced back from the plug-in's message thread, while the
// host's thread may still be setting the program parameter. A preset loaded in the editor is.
TEST_F (UserPresetFixture, AVST3HostIsNotToldOfTheProgramItChoseOrRestored)
{
    // The wrapper type applies only to the next new instance and is reset at once, so later
    // instances are not VST3.
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_VST3);
    auto processor = makeProcessor();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ (processor->wrapperType, juce::AudioProcessor::wrapperType_VST3);

    const auto acid = programIndex (*processor, "H Acid Machine");
    processor->setCurrentProgram (acid);
    const auto acidSession = getState (*processor);
    processor->setCurrentProgram (0);
    orbo::test::runPendingMessages();

    ProgramListener listener;
    processor->addListener (&listener);

    // Neither the restore nor the host's own choice of acid + 1 is announced to a VST3 host.
    processor->setStateInformation (acidSession.getData(), (int) acidSession.getSize());
    orbo::test::runPendingMessages();
    processor->setCurrentProgram (acid + 1);
    orbo::test::runPendingMessages();
    EXPECT_TRUE (listener.takeHeard().empty());

    // A preset loaded through the preset manager is still announced.
    processor->getDependencies().presetManager.loadNextPreset();
    orbo::test::runPendingMessages();
    EXPECT_EQ (listener.takeHeard(), (std::vector<ProgramListener::Announcement> { { true, false, acid + 2, processor->getNumPrograms() } }));
    processor->removeListener (&listener);
}
