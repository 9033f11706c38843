/*
 * Checks the embedded factory presets in two stages. The first stage parses each preset once into
 * a shared list and checks it against the expected file names and ASCII layout. It then compares
 * the parameters with the ids and ranges of a test plug-in instance, checks the fixed
 * four-pattern, four-track sequence layout and confirms that no two files match. It also checks
 * that loading each preset by program index reproduces every value. The second stage is a suite
 * run once per pattern letter: it renders every preset through an external host into a ten-channel
 * WAV, then checks the levels, the kick onsets and that the renders differ from one another.
 */
#include <gtest/gtest.h>
#include "MessageLoop.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/DependencyManager.h"
#include "core/Identifiers.h"
#include "core/Parameters.h"
#include "core/TestProcessor.h"
#include "core/VintorPluginProcessor.h"

#include <FactoryPresetData.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <map>
#include <set>

// The factory presets as the plug-in embeds them: the files of resources/presets, written by
// tools/preset-designer. These checks hold the files to what the loader and the sequence model
// rely on, whatever the generator does.

namespace
{
    namespace ids = orbo::vintor::ids;

    // The expected preset names in resource-list order; the first test compares them index by
    // index with the embedded files, so their order matters as well as their names.
    const juce::StringArray factoryPresetNames {
        "Absolutely", "Alien Contact", "Caffeine", "Cantina", "Club Bathroom", "Divisions Of Joy",
        "Electro Pop", "H 1 Easy 4-4", "H Acid Machine", "H Android Break", "H Android House",
        "H Banger 1", "H Banger 2", "H Booty Melt", "H Booty Move", "H D&B Runner", "H D&B Tech",
        "H Electro Bot", "H Electro Break 1", "H Electro Break 2", "H Electro Mothership",
        "H Ethno Dance", "H Ethno Entrancer", "H Ethno Fire", "H Ethno Poly", "H Goa Acid Trip",
        "H Goa Bounce", "H House Beat 1", "H House Beat 2", "H House Beat 3", "H House Beat 4",
        "H House Beat 5", "H House Is Clean", "H Low Grind", "H Low Rider", "H Movie Ethno Action",
        "H Robotik", "H Synthetic Machine 1", "H Synthetic Machine 2", "H Techno Blip",
        "H Techno Dark", "H Techno FM", "H Techno Jerky", "H Techno Perx", "H Techno Tribe 1",
        "H Techno Tribe 2", "H Techno Tribe 3", "H Tiny House 1", "H Tiny House 2", "H Tiny House 3",
        "H Vintage Beat 1", "H Vintage Beat 2", "It Swings", "Jittery", "Modularish", "Poly Break",
        "Sewer Rave", "Trap", "Up Periscope"
    };

    // Per track position: name, note and the controller numbers of its four lanes.
    struct TrackLayout
    {
        const char* name;
        int note;
        std::array<int, 4> controllers;
    };

    // Indexed by track position 0 to 3: the sequence test expects the track at that position to
    // carry this name and note, and its first four children to carry these controller numbers in
    // this order.
    const std::array<TrackLayout, 4> trackLayouts {{
        { "Kick", 36, { 102, 103, 112, 113 } },
        { "Drum", 38, { 104, 105, 114, 115 } },
        { "Snare", 40, { 106, 107, 116, 117 } },
        { "Cymbal", 41, { 108, 109, 118, 119 } },
    }};

    // The only strings a step's rollStrokeLength attribute may hold.
    const juce::StringArray rollStrokeLengthNames { "1/1", "1/2", "1/4", "1/4 T", "1/8 .", "1/8", "1/8 T",
                                                    "1/16 .", "1/16", "1/16 T", "1/32 .", "1/32", "1/32 T", "1/64" };

    // One embedded file: its name without the .xml suffix, its bytes as text, its reported byte
    // count and its parsed tree.
    struct FactoryPreset
    {
        juce::String name;
        juce::String text;
        int size = 0;
        // Null when the text does not parse as XML; the format test asserts that it is non-null.
        std::unique_ptr<juce::XmlElement> xml;
    };

    /** The embedded presets in the order of the resource list, read one byte per character as the
        in-memory presets read them. */
    const std::vector<FactoryPreset>& factoryPresets()
    {
        // Built on the first call and shared by every test. A function-local static is initialised
        // once, so each test sees the same parsed trees.
        static const auto presets = []
        {
            std::vector<FactoryPreset> result;
            for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
            {
                int size = 0;
                // getNamedResource fills size with the resource's byte count, which the format
                // test later compares with the decoded text length.
                const auto* data = FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);
                FactoryPreset preset;
                // The display name comes from the original file name with everything from the last
                // ".xml" onwards removed, so "Trap.xml" becomes "Trap".
                preset.name = juce::String (FactoryPresetData::originalFilenames[i]).upToLastOccurrenceOf (".xml", false, false);
                preset.size = size;
                preset.text = juce::String (juce::CharPointer_ASCII (data), (size_t) size);
                preset.xml = juce::parseXML (preset.text);
                result.push_back (std::move (preset));
            }
            return result;
        }();
        return presets;
    }

    /** The parameters of a plug-in instance, to hold each PARAM to its parameter's range. */
    struct ParameterLayout
    {
        orbo::test::TestProcessor processor;
        orbo::vintor::Parameters parameters;
        // Declared after processor and parameters because it is built from both, and members are
        // initialised in declaration order.
        orbo::AudioProcessorValueTreeState state { processor, nullptr, ids::PARAMETERS, parameters.moveGroupsToLayout() };

        juce::RangedAudioParameter* find (const juce::String& id) { return state.getParameter (id); }

        // The parameter ids a preset must carry: all of the processor's parameters except
        // syncTransportWithHost. The parameter test requires a preset's PARAM ids to match this
        // list exactly.
        juce::StringArray idsOfPresetParameters() const
        {
            juce::StringArray result;
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID != "syncTransportWithHost")
                    result.add (ranged->paramID);
            return result;
        }
    };

    bool isLowerCaseHex32 (const juce::String& text)
    {
        // A controller id must be exactly 32 characters, all lowercase hexadecimal digits.
        return text.length() == 32 && text.containsOnly ("0123456789abcdef");
    }

    juce::String where (const FactoryPreset& preset, int pattern)
    {
        // Pattern indices 0 to 3 print as letters A to D, for example "Trap pattern B" for index
        // 1.
        return preset.name + " pattern " + juce::String::charToString ((juce::juce_wchar) ('A' + pattern));
    }

    juce::String where (const FactoryPreset& preset, int pattern, int track, int step = -1)
    {
        const auto text = where (preset, pattern) + " track " + juce::String (track);
        // With the default step of -1 the step part is left out, so the same helper labels both
        // tracks and steps.
        return step < 0 ? text : text + " step " + juce::String (step);
    }
}

TEST (FactoryPresets, TheResourceGroupHoldsTheFiftyNinePresetsInListOrder)
{
    ASSERT_EQ (factoryPresets().size(), 59u);
    for (size_t i = 0; i < factoryPresets().size(); ++i)
        EXPECT_EQ (factoryPresets()[i].name, factoryPresetNames[(int) i]);
}

TEST (FactoryPresets, EveryFileIsAnAsciiXmlDocumentWithLineFeedsAndTheRightSchemaVersion)
{
    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (preset.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        EXPECT_FALSE (preset.text.containsChar ('\r'));
        // preset.size is set before the text is decoded, so it still holds the full byte count.
        // Any zero byte would end the decoded text early and make the two lengths differ.
        EXPECT_EQ (preset.text.length(), preset.size);   // no zero byte inside
        for (auto c : preset.text)
            ASSERT_LT ((int) c, 128);

        ASSERT_NE (preset.xml, nullptr);
        EXPECT_TRUE (preset.xml->hasTagName (ids::VINTOR.toString()));
        EXPECT_EQ (preset.xml->getStringAttribute (ids::schemaVersion.toString()),
                   preset.name == "H Banger 2" ? "1.2.0-beta.2" : "1.2.0");
        // Exactly two child elements: PARAMETERS and SEQUENCE, which later tests look up by name.
        EXPECT_EQ (preset.xml->getNumChildElements(), 2);
    }
}

TEST (FactoryPresets, ParametersAreTheSeventyFourOfThePluginWithValuesInRange)
{
    ParameterLayout layout;
    const auto expectedIds = layout.idsOfPresetParameters();
    // Guards the layout itself: if the plug-in gains or loses a parameter, this fails before any
    // preset is checked.
    ASSERT_EQ (expectedIds.size(), 74);

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        auto* parameters = preset.xml->getChildByName (ids::PARAMETERS.toString());
        ASSERT_NE (parameters, nullptr);

        juce::StringArray found;
        for (auto* param : parameters->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            found.add (id);
            auto* parameter = layout.find (id);
            // Each PARAM id must name a real parameter. It is also added to found before this
            // assertion, so an unknown id is reported here and not only in the list comparison.
            ASSERT_NE (parameter, nullptr) << id;
            ASSERT_TRUE (param->hasAttribute ("value")) << id;

            const auto value = (float) param->getDoubleAttribute ("value");
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;
            // Choice parameters store an index, so their value must be a whole number as well as
            // lying within the range.
            if (dynamic_cast<orbo::parameters::AudioParameterChoice*> (parameter) != nullptr)
            {
                EXPECT_EQ (value, std::round (value)) << id;
            }
        }
        // Counting every child also catches elements that are not PARAM. The sorted comparison
        // below catches duplicates and missing ids, independent of their order in the file.
        EXPECT_EQ (parameters->getNumChildElements(), 74);
        found.sort (false);
        auto sortedExpected = expectedIds;
        sortedExpected.sort (false);
        EXPECT_EQ (found, sortedExpected);
    }
}

TEST (FactoryPresets, SequenceHoldsFourPatternsOfFourCompleteTracksInTheModelsLayout)
{
    for (const auto& preset : factoryPresets())
    {
        auto* sequence = preset.xml->getChildByName (ids::SEQUENCE.toString());
        ASSERT_NE (sequence, nullptr) << preset.name;
        ASSERT_EQ (sequence->getNumChildElements(), 4) << preset.name;

        for (int p = 0; p < 4; ++p)
        {
            auto* pattern = sequence->getChildElement (p);
            ASSERT_TRUE (pattern->hasTagName (ids::PATTERN.toString())) << preset.name;
            // Every pattern tempo must be above 40 BPM. The render helpers also divide by this
            // value.
            EXPECT_GT (pattern->getDoubleAttribute (ids::bpm.toString()), 40.0) << preset.name;
            ASSERT_EQ (pattern->getNumChildElements(), 4) << preset.name;

            for (int t = 0; t < 4; ++t)
            {
                const auto context = where (preset, p, t);
                const auto& layout = trackLayouts[(size_t) t];
                auto* track = pattern->getChildElement (t);
                ASSERT_TRUE (track->hasTagName (ids::TRACK.toString())) << context;
                EXPECT_EQ (track->getStringAttribute (ids::name.toString()), layout.name) << context;
                // Every track must send on MIDI channel 10.
                EXPECT_EQ (track->getIntAttribute (ids::midiChannel.toString()), 10) << context;
                EXPECT_EQ (track->getIntAttribute (ids::midiNoteNumber.toString()), layout.note) << context;
                EXPECT_FALSE (track->getBoolAttribute (ids::isMuted.toString())) << context;
                EXPECT_GT (track->getDoubleAttribute (ids::stepLengthPPQ.toString()), 0.0) << context;
                EXPECT_GE (track->getIntAttribute (ids::lastStep.toString()), 0) << context;
                // lastStep indexes the sixteen step children, so it must lie between 0 and 15.
                EXPECT_LE (track->getIntAttribute (ids::lastStep.toString()), 15) << context;
                EXPECT_GE (track->getIntAttribute (ids::playbackDirection.toString()), 0) << context;
                EXPECT_LE (track->getIntAttribute (ids::playbackDirection.toString()), 2) << context;
                EXPECT_GE (track->getDoubleAttribute (ids::swing.toString()), 0.0) << context;
                EXPECT_LE (track->getDoubleAttribute (ids::swing.toString()), 1.0) << context;

                // The four lanes come first, then the sixteen steps.
                ASSERT_EQ (track->getNumChildElements(), 20) << context;
                // The lane ids collected here must all differ within a track. The step loop below
                // then requires each CCVALUE to refer to one of these four lanes.
                std::set<juce::String> laneIds;
                for (int lane = 0; lane < 4; ++lane)
                {
                    auto* cc = track->getChildElement (lane);
                    ASSERT_TRUE (cc->hasTagName (ids::CC.toString())) << context;
                    EXPECT_EQ (cc->getIntAttribute (ids::controllerNumber.toString()), layout.controllers[(size_t) lane]) << context;
                    EXPECT_TRUE (isLowerCaseHex32 (cc->getStringAttribute (ids::controllerId.toString()))) << context;
                    laneIds.insert (cc->getStringAttribute (ids::controllerId.toString()));
                }
                EXPECT_EQ (laneIds.size(), 4u) << context;

                for (int s = 0; s < 16; ++s)
                {
                    const auto stepContext = where (preset, p, t, s);
                    auto* step = track->getChildElement (4 + s);
                    ASSERT_TRUE (step->hasTagName (ids::STEP.toString())) << stepContext;
                    // A step without a velocity attribute is read as 100/127, about 0.787, so a
                    // missing attribute still passes the range check.
                    const auto velocity = step->getDoubleAttribute (ids::velocity.toString(), 100.0 / 127.0);
                    EXPECT_GE (velocity, 0.0) << stepContext;
                    EXPECT_LE (velocity, 1.0) << stepContext;

                    if (step->hasAttribute (ids::condition.toString()))
                    {
                        // The condition attribute holds JSON. Its kind must be 1 to 4 and its
                        // probability must lie in (0, 1].
                        const auto json = juce::JSON::parse (step->getStringAttribute (ids::condition.toString()));
                        const auto condition = json["condition"];
                        const int kind = condition["condition.kind"];
                        EXPECT_GE (kind, 1) << stepContext;
                        EXPECT_LE (kind, 4) << stepContext;
                        const double probability = condition["condition.probability"];
                        EXPECT_GT (probability, 0.0) << stepContext;
                        EXPECT_LE (probability, 1.0) << stepContext;
                        // Only kind 4 carries an each.when/each.of pair. when must satisfy 1 ≤
                        // when ≤ of, so for example 3 of 4 passes and 5 of 4 fails.
                        if (kind == 4)
                        {
                            const int when = condition["condition.each"]["each.when"];
                            const int of = condition["condition.each"]["each.of"];
                            EXPECT_GE (when, 1) << stepContext;
                            EXPECT_LE (when, of) << stepContext;
                        }
                    }
                    if (step->hasAttribute (ids::rollStrokeLength.toString()))
                    {
                        EXPECT_TRUE (rollStrokeLengthNames.contains (step->getStringAttribute (ids::rollStrokeLength.toString()))) << stepContext;
                    }

                    // Each child of a step must be a CCVALUE, and its value must lie between -1
                    // and 1.
                    for (auto* value : step->getChildIterator())
                    {
                        ASSERT_TRUE (value->hasTagName (ids::CCVALUE.toString())) << stepContext;
                        EXPECT_EQ (laneIds.count (value->getStringAttribute (ids::controllerId.toString())), 1u) << stepContext;
                        EXPECT_GE (value->getDoubleAttribute (ids::controllerValue.toString()), -1.0) << stepContext;
                        EXPECT_LE (value->getDoubleAttribute (ids::controllerValue.toString()), 1.0) << stepContext;
                    }
                }
            }
        }
    }
}

TEST (FactoryPresets, EveryTrackOfEveryPatternHasAnEnabledStepItPlays)
{
    for (const auto& preset : factoryPresets())
    {
        auto* sequence = preset.xml->getChildByName (ids::SEQUENCE.toString());
        for (int p = 0; p < sequence->getNumChildElements(); ++p)
            for (int t = 0; t < sequence->getChildElement (p)->getNumChildElements(); ++t)
            {
                auto* track = sequence->getChildElement (p)->getChildElement (t);
                // A missing lastStep counts as 15, meaning all sixteen steps.
                const auto lastStep = track->getIntAttribute (ids::lastStep.toString(), 15);
                int played = 0;
                // Only steps 0 to lastStep inclusive are counted, so a track whose only enabled
                // steps lie past lastStep fails. Step s is child 4 + s because the four lanes come
                // first.
                for (int s = 0; s <= lastStep; ++s)
                    if (auto* step = track->getChildElement (4 + s))
                        played += step->getBoolAttribute (ids::isEnabled.toString()) ? 1 : 0;
                EXPECT_GT (played, 0) << where (preset, p, t);
            }
    }
}

TEST (FactoryPresets, NoTwoPresetsAreAlike)
{
    std::map<juce::String, juce::String> seen;
    for (const auto& preset : factoryPresets())
    {
        // The key is the whole file text. When a duplicate appears, emplace leaves the map
        // unchanged and returns the first preset that had this text, which is then named in the
        // failure.
        const auto [existing, inserted] = seen.emplace (preset.text, preset.name);
        EXPECT_TRUE (inserted) << preset.name << " equals " << existing->second;
    }
}

TEST (FactoryPresets, TheDefaultPresetPlaysTheKickOnEveryBeatOfPatternA)
{
    const auto& presets = factoryPresets();
    const auto found = std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return p.name == "H 1 Easy 4-4"; });
    ASSERT_NE (found, presets.end());

    auto* kick = found->xml->getChildByName (ids::SEQUENCE.toString())->getChildElement (0)->getChildElement (0);
    // A step length of 0.25 PPQ makes each step a sixteenth note, so steps 0, 4, 8 and 12 fall on
    // the four beats of the bar.
    EXPECT_DOUBLE_EQ (kick->getDoubleAttribute (ids::stepLengthPPQ.toString()), 0.25);
    EXPECT_EQ (kick->getIntAttribute (ids::stepNudge.toString()), 0);
    EXPECT_EQ (kick->getIntAttribute (ids::playbackDirection.toString()), 0);
    for (int s = 0; s < 16; ++s)
    {
        auto* step = kick->getChildElement (4 + s);
        // Exactly every fourth step is enabled: steps 0, 4, 8 and 12 are on and all others are
        // off.
        EXPECT_EQ (step->getBoolAttribute (ids::isEnabled.toString()), s % 4 == 0) << s;
        EXPECT_FALSE (step->hasAttribute (ids::condition.toString())) << s;
    }
}

TEST (FactoryPresets, EachLoadsByItsProgramIndexWithEveryValueOfItsFile)
{
    VintorPluginProcessor processor;
    // Runs the message loop so that work queued during construction finishes before the program
    // list is read.
    orbo::test::runMessageLoop (50);
    auto& dependencies = processor.getDependencies();
    ASSERT_EQ (processor.getNumPrograms(), 60);   // Init, then the factory presets; no user presets here

    for (int index = 1; index <= 59; ++index)
    {
        // Program 0 is Init, so program index i corresponds to factoryPresets()[i - 1].
        const auto& preset = factoryPresets()[(size_t) index - 1];
        SCOPED_TRACE (preset.name);
        EXPECT_EQ (processor.getProgramName (index), preset.name);

        processor.setCurrentProgram (index);
        // Runs the message loop again after the switch, so that the load finishes before the
        // parameters and the sequence are compared.
        orbo::test::runMessageLoop (10);
        EXPECT_EQ (processor.getCurrentProgram(), index);

        for (auto* param : preset.xml->getChildByName (ids::PARAMETERS.toString())->getChildWithTagNameIterator ("PARAM"))
        {
            auto* parameter = dependencies.parameterState.getParameter (param->getStringAttribute ("id"));
            ASSERT_NE (parameter, nullptr);
            const auto& range = parameter->getNormalisableRange();
            // The parameter is read in normalised form and converted back to its range. The
            // tolerance scales with the range width: a range of 0 to 100 allows 0.01.
            EXPECT_NEAR (range.convertFrom0to1 (parameter->getValue()), param->getDoubleAttribute ("value"), 1.0e-4 * (range.end - range.start))
                << param->getStringAttribute ("id");
        }

        // The file's SEQUENCE element, turned into a tree, must be equivalent to the sequencer's
        // loaded tree. Any attribute that was dropped or changed on load fails here.
        const auto expectedSequence = juce::ValueTree::fromXml (*preset.xml->getChildByName (ids::SEQUENCE.toString()));
        EXPECT_TRUE (dependencies.sequencerState.getSequenceTree().isEquivalentTo (expectedSequence));
    }
}

// ---------------------------------------------------------------------------------------------
// Rendering: four bars of every pattern of every preset, through the built vintor-host, on the
// main pair and the four direct outputs, at the pattern's tempo on the host's transport.

namespace
{
    // The result of one render. The default sample rate and tempo remain only when no WAV could be
    // read.
    struct Render
    {
        double sampleRate = 48000.0;
        double bpm = 120.0;
        juce::AudioBuffer<float> audio;   // channels 0-1 main, then Kick, Drum, Snare and Cymbal pairs

        float peak (int pair) const
        {
            // Pair p covers channels 2p and 2p+1: pair 0 is the main output and pair 1 is Kick.
            // The result is the larger magnitude of the two channels.
            return juce::jmax (audio.getMagnitude (2 * pair, 0, audio.getNumSamples()),
                               audio.getMagnitude (2 * pair + 1, 0, audio.getNumSamples()));
        }
    };

    double patternTempo (const FactoryPreset& preset, int pattern)
    {
        return preset.xml->getChildByName (ids::SEQUENCE.toString())->getChildElement (pattern)->getDoubleAttribute (ids::bpm.toString());
    }

    Render renderPattern (const FactoryPreset& preset, int pattern)
    {
        Render render;
        render.bpm = patternTempo (preset, pattern);
        // Sixteen beats, which is four bars of four. At 120 BPM this gives 16 × 60 / 120 = 8
        // seconds.
        const auto seconds = 16.0 * 60.0 / render.bpm;
        // A fresh, unused file name for each render. It is deleted after reading, so renders
        // cannot pick up each other's output.
        const auto wav = juce::File::getSpecialLocation (juce::File::userHomeDirectory)
                             .getNonexistentChildFile ("factory-preset", ".wav");

        juce::ChildProcess process;
        const juce::StringArray command { VINTOR_HOST_PROGRAM, "render", "--out", wav.getFullPathName(),
                                          "--preset", preset.name, "--param", "activePattern=" + juce::String (pattern),
                                          "--host-sync", "on", "--tempo", juce::String (render.bpm),
                                          "--seconds", juce::String (seconds, 4), "--outputs", "5" };
        // If the host cannot start, the render comes back with an empty buffer, and the caller's
        // channel-count assertion reports the failure.
        if (! process.start (command, juce::ChildProcess::wantStdOut))
            return render;
        // Reads and discards the host's output until it exits, so the process never blocks on a
        // full stdout pipe. The wait then allows at most a minute.
        process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);

        juce::WavAudioFormat format;
        // The reader takes ownership of the stream. The whole file is read into the buffer, with
        // as many channels and samples as the WAV holds.
        if (std::unique_ptr<juce::AudioFormatReader> reader { format.createReaderFor (wav.createInputStream().release(), true) })
        {
            render.sampleRate = reader->sampleRate;
            render.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&render.audio, 0, (int) reader->lengthInSamples, 0, true, true);
        }
        wav.deleteFile();
        return render;
    }

    /** Pattern A's kick steps 0, 4, 8 and 12 play unconditionally at sixteenth steps from the
        start of the bar: a four-on-the-floor kick. */
    bool hasFourOnTheFloorKick (const FactoryPreset& preset)
    {
        auto* kick = preset.xml->getChildByName (ids::SEQUENCE.toString())->getChildElement (0)->getChildElement (0);
        // Any other step length, nudge, direction or last step would move the steps off the beats,
        // so such presets are excluded from the beat check.
        if (kick->getDoubleAttribute (ids::stepLengthPPQ.toString()) != 0.25 || kick->getIntAttribute (ids::stepNudge.toString()) != 0
            || kick->getIntAttribute (ids::playbackDirection.toString()) != 0 || kick->getIntAttribute (ids::lastStep.toString()) != 15)
            return false;

        // Visits steps 0, 4, 8 and 12. Each must be enabled and free of any condition.
        for (int s = 0; s < 16; s += 4)
        {
            auto* step = kick->getChildElement (4 + s);
            if (! step->getBoolAttribute (ids::isEnabled.toString()) || step->hasAttribute (ids::condition.toString()))
                return false;
        }
        return true;
    }

    /** The kick output strikes at a beat when its level just after the beat clearly exceeds the
        level just before it (a decaying kick rings on, so the test is a rise, not a silence). */
    bool kickStrikesAt (const Render& render, double beat)
    {
        const auto kickPeak = render.peak (1);
        // Converts the beat to a sample position. For beat 4 at 120 BPM and 48 kHz: 4 × 60 / 120 ×
        // 48000 = 96000. With the same rate, ms(30) is 1440 samples.
        const auto at = (int) std::lround (beat * 60.0 / render.bpm * render.sampleRate);
        const auto ms = [&] (double milliseconds) { return (int) (milliseconds * 0.001 * render.sampleRate); };

        // Windows are clamped to the buffer, and an empty window reads as silence. At beat 0 the
        // "before" window is therefore empty, and only the 30 % peak condition decides.
        const auto level = [&] (int start, int end)
        {
            start = juce::jlimit (0, render.audio.getNumSamples(), start);
            end = juce::jlimit (0, render.audio.getNumSamples(), end);
            return end > start ? render.audio.getMagnitude (2, start, end - start) : 0.0f;
        };

        // Windows longer than a cycle of the lowest kick pitch, so that they see the envelope.
        const auto after = level (at, at + ms (30));
        // This window ends 5 ms before the beat, so the start of the strike cannot raise the
        // "before" level.
        const auto before = level (at - ms (50), at - ms (5));
        // The level just after the beat must reach 30 % of the kick pair's peak and must exceed
        // the level just before the beat by at least 30 %.
        return after > 0.3f * kickPeak && after > 1.3f * before;
    }

    /** A coarse picture of a render: the main pair's level in 20 ms frames over its first two seconds. */
    std::vector<float> levelFingerprint (const Render& render)
    {
        std::vector<float> frames;
        // At 48 kHz each frame is 960 samples, so two seconds give 100 frames. A shorter render
        // gives fewer frames, and a partial last frame is dropped.
        const auto frame = (int) (0.02 * render.sampleRate);
        for (int start = 0; start + frame <= juce::jmin (render.audio.getNumSamples(), (int) (2.0 * render.sampleRate)); start += frame)
            frames.push_back (render.audio.getRMSLevel (0, start, frame) + render.audio.getRMSLevel (1, start, frame));
        return frames;
    }

    // The summed absolute difference, relative to the mean level of the two fingerprints over
    // their common length. For a = {1} and b = {0.9}: 2 × 0.1 / 1.9 ≈ 0.105. If both are silent
    // the result is 0, so they count as alike.
    float fingerprintDistance (const std::vector<float>& a, const std::vector<float>& b)
    {
        float difference = 0.0f, sum = 0.0f;
        for (size_t i = 0; i < juce::jmin (a.size(), b.size()); ++i)
        {
            difference += std::abs (a[i] - b[i]);
            sum += a[i] + b[i];
        }
        return sum > 0.0f ? 2.0f * difference / sum : 0.0f;
    }

    // The parameter is the pattern index 0 to 3, passed to the host as activePattern.
    class FactoryPresetRenders : public ::testing::TestWithParam<int> {};
}

TEST_P (FactoryPresetRenders, EveryVoiceSoundsNothingClipsAndFourOnTheFloorKicksHitEveryBeat)
{
    const auto pattern = GetParam();
    std::vector<std::pair<juce::String, std::vector<float>>> fingerprints;

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (where (preset, pattern));
        const auto render = renderPattern (preset, pattern);
        ASSERT_EQ (render.audio.getNumChannels(), 10);
        // The render must cover at least the requested sixteen beats, less 100 samples to allow
        // for rounding in the seconds value passed to the host.
        ASSERT_GE (render.audio.getNumSamples(), (int) (render.sampleRate * 16.0 * 60.0 / render.bpm) - 100);

        // The main pair's peak must stay below full scale and above -30 dB. Each of the four
        // direct pairs must reach -40 dB.
        EXPECT_LT (render.peak (0), 1.0f) << "the main pair clips at the default master volume";
        EXPECT_GT (render.peak (0), juce::Decibels::decibelsToGain (-30.0f)) << "the main pair is (nearly) silent";
        for (int voice = 1; voice <= 4; ++voice)
            EXPECT_GT (render.peak (voice), juce::Decibels::decibelsToGain (-40.0f)) << "voice " << voice << " does not sound";

        // Only pattern A is checked, and only when its kick lines up with the beat grid. All
        // sixteen rendered beats must then show a strike.
        if (pattern == 0 && hasFourOnTheFloorKick (preset))
        {
            for (int beat = 0; beat < 16; ++beat)
                EXPECT_TRUE (kickStrikesAt (render, beat)) << "no kick on beat " << beat;
        }

        fingerprints.emplace_back (preset.name, levelFingerprint (render));
    }

    // Every pair of presets rendered for the same pattern must differ by more than 0.02 in level
    // fingerprint. The failure names both presets.
    for (size_t i = 0; i < fingerprints.size(); ++i)
        for (size_t j = i + 1; j < fingerprints.size(); ++j)
            EXPECT_GT (fingerprintDistance (fingerprints[i].second, fingerprints[j].second), 0.02f)
                << fingerprints[i].first << " and " << fingerprints[j].first << " render alike";
}

// Runs the render suite once per pattern and names each instance by its letter, A to D.
INSTANTIATE_TEST_SUITE_P (Patterns, FactoryPresetRenders, ::testing::Values (0, 1, 2, 3),
                          [] (const auto& testInfo) { return juce::String::charToString ((juce::juce_wchar) ('A' + testInfo.param)).toStdString(); });
