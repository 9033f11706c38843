// Runs the built vintor-host program as people and scripts do, and checks what it writes.

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "MidiFileShapes.h"
#include "VintorHostRun.h"
#include "core/DataPaths.h"
#include "core/SpecialFiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <utility>

namespace
{
    using RunResult = orbo::test::VintorHostRun;

    // The plain run with no shell setup, kept short for the many calls below.
    RunResult runHost (const juce::StringArray& arguments, bool includeErrors = false)
    {
        return orbo::test::runVintorHost (arguments, includeErrors);
    }

    /** In the test's own temporary home folder, so that tests running at the same time never
        pick the same file. */
    juce::File makeTemporaryFile (const juce::String& suffix)
    {
        // Returns a home-folder path that does not exist yet. Nothing is created, and each test
        // deletes what it used.
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("vintor-host-test", suffix);
    }

    // Must match both the order and the count of info's "parameters" list. Entry i is the
    // parameter at host index i.
    const char* const parameterIdsInHostOrder[] {
        "masterVolume", "syncTransportWithHost", "activePattern",
        "kickProbabilityStyle", "kickMod1Destination", "kickMod2Destination", "kickMod3Destination", "kickMod4Destination",
        "kickMod1Intensity", "kickMod2Intensity", "kickMod3Intensity", "kickMod4Intensity",
        "drumProbabilityStyle", "drumMod1Destination", "drumMod2Destination", "drumMod3Destination", "drumMod4Destination",
        "drumMod1Intensity", "drumMod2Intensity", "drumMod3Intensity", "drumMod4Intensity",
        "snareProbabilityStyle", "snareMod1Destination", "snareMod2Destination", "snareMod3Destination", "snareMod4Destination",
        "snareMod1Intensity", "snareMod2Intensity", "snareMod3Intensity", "snareMod4Intensity",
        "cymbalProbabilityStyle", "cymbalMod1Destination", "cymbalMod2Destination", "cymbalMod3Destination", "cymbalMod4Destination",
        "cymbalMod1Intensity", "cymbalMod2Intensity", "cymbalMod3Intensity", "cymbalMod4Intensity",
        "kickDecay", "kickPitch", "kickBend", "kickTime", "kickShape", "kickClick", "kickClickType", "kickPan", "kickVolume",
        "drumDecay", "drumPitch", "drumBend", "drumFMInt", "drumFMFreq", "drumShape", "drumClick", "drumPan", "drumVolume",
        "snareNoise", "snareNoiseDecay", "snareReverb", "snareReverbDecay", "snareFrequency", "snareResonance", "snareBody",
        "snarePan", "snareVolume",
        "cymbalDecay", "cymbalPitch", "cymbalMix", "cymbalStrike", "cymbalFilterCutoff", "cymbalResonance", "cymbalBend",
        "cymbalPan", "cymbalVolume",
    };

    juce::String groupOfHostIndex (int index)
    {
        // Indices 0 and 1 are the master pair. Indices 2 to 38 are the 37 sequencer entries:
        // activePattern, then 9 per voice for its style, 4 destinations and 4 intensities.
        if (index < 2)
            return "Master";

        if (index < 39)
            return "Sequencer";

        const char* const voices[] { "Kick", "Drum", "Snare", "Cymbal" };
        // Each voice then holds nine parameters: index 48 gives (48 - 39) / 9 = 1, Drum, which is
        // drumDecay. An index past 74 would read beyond the array, but callers stay under the
        // asserted count of 75.
        return voices[(index - 39) / 9];
    }
}

TEST (VintorHost, InfoListsTheParametersInHostOrderWithTheirGroups)
{
    // The standard error is left out, so the output is the JSON alone and parses cleanly.
    const auto result = runHost ({ "info" });
    ASSERT_EQ (result.exitCode, 0);

    const auto info = juce::JSON::parse (result.output);
    EXPECT_EQ (info["name"].toString(), "Vintor");
    EXPECT_EQ (info["programs"][0]["name"].toString(), "Init");
    // Five stereo buses: the main one is enabled and the next is not.
    EXPECT_EQ (info["buses"].size(), 5);
    EXPECT_TRUE ((bool) info["buses"][0]["enabled"]);
    EXPECT_FALSE ((bool) info["buses"][1]["enabled"]);

    const auto& parameters = info["parameters"];
    // An ASSERT rather than an EXPECT, because the loop below indexes parameterIdsInHostOrder by
    // i.
    ASSERT_EQ (parameters.size(), (int) std::size (parameterIdsInHostOrder));

    for (int i = 0; i < parameters.size(); ++i)
    {
        EXPECT_EQ ((int) parameters[i]["index"], i);
        EXPECT_EQ (parameters[i]["id"].toString(), parameterIdsInHostOrder[i]);
        EXPECT_EQ (parameters[i]["group"].toString(), groupOfHostIndex (i)) << parameterIdsInHostOrder[i];
    }

    EXPECT_EQ (parameters[0]["name"].toString(), "Master Volume");
    EXPECT_EQ (parameters[0]["label"].toString(), "dB");
    EXPECT_EQ ((double) parameters[0]["minimum"], -100.0);
    // Index 40 is kickPitch.
    EXPECT_EQ ((double) parameters[40]["default"], 22.0);
}

TEST (VintorHost, InfoPrintsTheLatencyAHostIsToldForTheOversamplingGiven)
{
    // The latency exists only once the instance is prepared, for the setting it was given.
    struct Case { const char* setting; int latency; };
    // Each oversampling setting is paired with the latency it must report: 0, 2 and 4 samples.
    for (const auto [setting, latency] : { Case { "0", 0 }, Case { "1", 2 }, Case { "2", 4 } })
    {
        const auto result = runHost ({ "info", "--oversampling", setting });
        ASSERT_EQ (result.exitCode, 0) << setting;
        EXPECT_EQ ((int) juce::JSON::parse (result.output)["latency"], latency) << "--oversampling " << setting;
    }
}

TEST (VintorHost, RendersAWavOfTheRightLengthForEveryOutputCountWithTheKickOnItsOwnOutputs)
{
    const auto wav = makeTemporaryFile (".wav");

    for (int outputs = 1; outputs <= 5; ++outputs)
    {
        // 0.5 s at 44,100 Hz is 22,050 frames. The note is "0.1:36:127:0.05", a Kick note 0.1 s
        // in.
        const auto result = runHost ({ "render", "--out", wav.getFullPathName(), "--outputs", juce::String (outputs),
                                       "--seconds", "0.5", "--rate", "44100", "--random-blocks", "7", "--note", "0.1:36:127:0.05" });
        ASSERT_EQ (result.exitCode, 0) << outputs;

        juce::WavAudioFormat format;
        // release() hands the stream over to the reader, which owns it from here on.
        std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wav.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ ((int) reader->numChannels, 2 * outputs);
        EXPECT_EQ (reader->lengthInSamples, 22050);
        EXPECT_EQ (reader->sampleRate, 44100.0);
        EXPECT_EQ (reader->bitsPerSample, 32u);
        EXPECT_TRUE (reader->usesFloatingPointData);

        juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
        reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);

        // The Kick note sounds on the main pair and on the Kick's direct pair, and nowhere else.
        for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        {
            const auto sounds = audio.getMagnitude (channel, 0, audio.getNumSamples()) > 0.0f;
            // Channels 0 and 1 are the main pair and 2 and 3 the Kick's own pair. With one output
            // there are only the two main channels, and both must sound. Every other channel must
            // be exactly silent.
            EXPECT_EQ (sounds, channel < 4) << outputs << " outputs, channel " << channel;
        }
    }

    wav.deleteFile();
}

TEST (VintorHost, WritesAndPrintsStateBlocks)
{
    const auto block = makeTemporaryFile (".state");

    // The first run writes the block and the second reads it back as XML. Both must succeed before
    // the value is looked at.
    ASSERT_EQ (runHost ({ "state", "--out", block.getFullPathName(), "--param", "masterVolume=-12" }).exitCode, 0);
    const auto printed = runHost ({ "state", "--print", block.getFullPathName() });
    ASSERT_EQ (printed.exitCode, 0);

    const auto xml = juce::parseXML (printed.output);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VINTOR");
    EXPECT_EQ (xml->getChildByName ("PARAMETERS")->getChildByAttribute ("id", "masterVolume")->getDoubleAttribute ("value"), -12.0);

    block.deleteFile();
}

namespace
{
    /** The text of a number in info's JSON, as the program printed it. */
    juce::String asPrinted (const juce::var& number)
    {
        // JUCE's JSON writer turns the parsed number back into text, and that text is what --param
        // receives.
        return juce::JSON::toString (number);
    }

    /** A billionth (of the value, from 1 on) past `end` in `direction` (+1 or -1), well within a
        float step of it: as the shortest text that reads as it. */
    juce::String justPast (double end, double direction)
    {
        std::array<char, 32> text {};
        // The offset scales with the value from 1 upwards. At 1 it is 1e-9, well under the float
        // step of about 1.2e-7. At -100, going downwards, it gives -100.0000001.
        const auto value = end + direction * 1.0e-9 * std::max (1.0, std::abs (end));
        // Without a precision, std::to_chars writes the shortest text that reads back as the same
        // double.
        const auto last = std::to_chars (text.data(), text.data() + text.size(), value).ptr;
        return { text.data(), (size_t) (last - text.data()) };
    }
}

// --param takes each parameter's range as info prints it, both ends included, and nothing past
// it. The ends are floats, and the decimal printed for one can read a hair beyond it (0.05 below
// 0.05f, 0.35 above 0.35f): such an end was refused as outside the range it was printed as.
TEST (VintorHost, ParamTakesEachRangeAsInfoPrintsItAndNothingPastIt)
{
    const auto info = juce::JSON::parse (runHost ({ "info" }).output);
    const auto& parameters = info["parameters"];
    ASSERT_EQ (parameters.size(), (int) std::size (parameterIdsInHostOrder));
    const auto block = makeTemporaryFile (".state");

    // Two runs, one that puts every parameter at its printed minimum and one at its printed
    // maximum.
    for (const auto* end : { "minimum", "maximum" })
    {
        SCOPED_TRACE (end);
        juce::StringArray arguments { "state", "--out", block.getFullPathName() };
        for (int i = 0; i < parameters.size(); ++i)
            arguments.addArray ({ "--param", parameters[i]["id"].toString() + "=" + asPrinted (parameters[i][end]) });

        // All 75 --param options go in one command, so one refused end fails the whole run with
        // its message.
        const auto result = runHost (arguments, true);
        ASSERT_EQ (result.exitCode, 0) << result.output;

        const auto xml = juce::parseXML (runHost ({ "state", "--print", block.getFullPathName() }).output);
        ASSERT_NE (xml, nullptr);
        const auto* stored = xml->getChildByName ("PARAMETERS");
        ASSERT_NE (stored, nullptr);

        for (int i = 0; i < parameters.size(); ++i)
        {
            const auto id = parameters[i]["id"].toString();
            const auto* parameter = stored->getChildByAttribute ("id", id);
            ASSERT_NE (parameter, nullptr) << id;
            const auto expected = (double) parameters[i][end];
            // The stored value must match the printed end to within a millionth, counted relative
            // to the value from 1 upwards.
            EXPECT_NEAR (parameter->getDoubleAttribute ("value"), expected, 1.0e-6 * std::max (1.0, std::abs (expected))) << id;
        }
    }

    block.deleteFile();

    // A hair past an end, well within a float step of it, is refused, naming the parameter.
    const auto entryOf = [&parameters] (const juce::String& id)
    {
        for (int i = 0; i < parameters.size(); ++i)
            if (parameters[i]["id"].toString() == id)
                return parameters[i];

        return juce::var();
    };

    for (const auto* id : { "masterVolume", "kickDecay", "kickTime", "snareNoiseDecay", "cymbalResonance", "kickClickType", "syncTransportWithHost" })
    {
        const auto entry = entryOf (id);
        ASSERT_TRUE (entry.isObject()) << id;

        for (const auto& [end, direction] : { std::pair { "minimum", -1.0 }, std::pair { "maximum", 1.0 } })
        {
            const auto setting = juce::String (id) + "=" + justPast ((double) entry[end], direction);
            // info is used because it needs no output file. A value that is refused must end the
            // run with code 2 before anything is printed.
            const auto result = runHost ({ "info", "--param", setting }, true);
            EXPECT_EQ (result.exitCode, 2) << setting;
            EXPECT_TRUE (result.output.contains ("bad value for --param " + juce::String (id))) << setting << ": " << result.output;
        }
    }
}

TEST (VintorHost, RejectsBadCommandLinesWithExitCodeTwoAndAMessage)
{
    // Only the path is taken; every case must fail before this file is created.
    const auto wav = makeTemporaryFile (".wav").getFullPathName();

    struct Case
    {
        juce::StringArray arguments;
        const char* message;
    };

    // For --seconds the bound is 86,400 s, one day. 2e14 and 86400.001 fall just past it, and
    // 1e300 falls far past it. Out-of-range times in --note, --tempo, --position and --loop must
    // be refused the same way.
    const Case cases[] {
        { {}, "no command" },
        { { "play" }, "unknown command 'play'" },
        { { "render", "--out", wav, "--bogus" }, "unknown option --bogus" },
        { { "render" }, "render needs --out" },
        { { "render", "--out", wav, "--rate", "fast" }, "--rate" },
        { { "render", "--out", wav, "--seconds", "-1" }, "--seconds" },
        { { "render", "--out", wav, "--outputs", "6" }, "--outputs" },
        { { "render", "--out", wav, "--transport", "pause" }, "--transport" },
        { { "render", "--out", wav, "--loop", "4:2" }, "--loop" },
        { { "render", "--out", wav, "--position", "-1x" }, "--position" },
        { { "render", "--out", wav, "--note", "0.5:200:100:0.1" }, "--note" },
        // Beyond what a render counts (a day): the sample count overflowed and the WAV was empty.
        { { "render", "--out", wav, "--seconds", "1e300" }, "bad value for --seconds: '1e300' (expected a number from 0 to 86400" },
        { { "render", "--out", wav, "--seconds", "2e14" }, "--seconds" },
        { { "render", "--out", wav, "--seconds", "86400.001" }, "--seconds" },
        { { "render", "--out", wav, "--note", "1e300:36:127:0.1" }, "bad value for --note: '1e300:36:127:0.1'" },
        { { "render", "--out", wav, "--note", "0:36:127:1e300" }, "--note" },
        { { "render", "--out", wav, "--tempo", "1e300" }, "--tempo" },
        { { "render", "--out", wav, "--tempo", "0.001" }, "--tempo" },
        { { "render", "--out", wav, "--position", "-1e300" }, "--position" },
        { { "render", "--out", wav, "--loop", "0:1e300" }, "--loop" },
        { { "render", "--out", wav, "--block" }, "needs a value" },
        { { "render", "--out", wav, "--state", "/nonexistent/state.bin" }, "/nonexistent/state.bin" },
        { { "render", "--out", wav, "--midi-in", "/nonexistent/in.mid" }, "/nonexistent/in.mid" },
        { { "info", "--param", "noSuchParameter=1" }, "noSuchParameter" },
        { { "info", "--param", "masterVolume=5" }, "masterVolume" },
        { { "info", "--program", "9999" }, "--program" },
        { { "info", "--preset", "No Such Preset" }, "No Such Preset" },
        { { "info", "--seconds", "3" }, "does not apply" },
        { { "state" }, "exactly one of" },
    };

    for (const auto& c : cases)
    {
        const auto result = runHost (c.arguments, true);
        EXPECT_EQ (result.exitCode, 2) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << c.arguments.joinIntoString (" ") << ": " << result.output;
        // None of the refusals may leave a WAV behind.
        EXPECT_FALSE (juce::File (wav).exists()) << c.arguments.joinIntoString (" ");
    }
}

// A listed preset whose file is no preset, and a state block the plug-in refuses: the render
// went on with the start-up sound and said nothing.
TEST (VintorHost, ExitsWithCodeTwoWhenAChosenProgramOrStateDoesNotLoad)
{
    // A file in the user preset folder whose contents are no preset.
    const auto preset = orbo::vintor::userPresetFolder.getChildFile ("Broken.xml");
    ASSERT_TRUE (preset.getParentDirectory().createDirectory().wasOk() && preset.replaceWithText ("no preset"));
    const auto refusedState = makeTemporaryFile (".state");
    ASSERT_TRUE (refusedState.replaceWithText ("no state block"));
    const auto wav = makeTemporaryFile (".wav");
    const auto state = makeTemporaryFile (".state");

    const auto info = juce::JSON::parse (runHost ({ "info" }).output);
    juce::String index;
    for (int i = 0; i < info["programs"].size(); ++i)
        if (info["programs"][i]["name"].toString() == "Broken")
            index = juce::String (i);
    // The test requires the unreadable file to still appear in info's program list, so that its
    // index can be used.
    ASSERT_TRUE (index.isNotEmpty());

    const auto notLoaded = "the program 'Broken' (" + index + ") did not load";
    const struct { juce::StringArray arguments; juce::String message; } cases[] {
        { { "render", "--out", wav.getFullPathName(), "--preset", "Broken" }, "bad value for --preset: " + notLoaded },
        { { "render", "--out", wav.getFullPathName(), "--program", index }, "bad value for --program: " + notLoaded },
        { { "state", "--out", state.getFullPathName(), "--preset", "Broken" }, "bad value for --preset: " + notLoaded },
        { { "render", "--out", wav.getFullPathName(), "--state", refusedState.getFullPathName() },
          "cannot restore " + refusedState.getFullPathName() + " (given to --state): the plug-in refused the state block" },
    };

    for (const auto& c : cases)
    {
        const auto result = runHost (c.arguments, true);
        EXPECT_EQ (result.exitCode, 2) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
        // Neither output may be created when the program or state does not load.
        EXPECT_FALSE (wav.exists() || state.exists()) << c.arguments.joinIntoString (" ");
    }

    EXPECT_TRUE (preset.deleteFile() && refusedState.deleteFile());
}

// A write that fails (the file size limit here, as a full disk would) ends the program with code
// 2 and a message naming the file, whichever file it is. JUCE's buffered stream took a write cut
// short at the end for success, and the standard output was never checked.
TEST (VintorHost, ExitsWithCodeTwoWhenAnyOutputCannotBeWritten)
{
    const auto wav = makeTemporaryFile (".wav").getFullPathName();
    const auto output = makeTemporaryFile (".out").getFullPathName();
    const auto midiIn = makeTemporaryFile (".mid");
    const auto printable = makeTemporaryFile (".state");

    // 300 note-ons at tick 0 give --events-out and --midi-out something to write within a very
    // short render.
    const auto noteOns = orbo::test::midi_file_shapes::noteOnsAtOneInstant (300, 0);
    ASSERT_TRUE (midiIn.replaceWithData (noteOns.getData(), noteOns.getSize()));
    ASSERT_EQ (runHost ({ "state", "--out", printable.getFullPathName() }).exitCode, 0);

    // 1024 bytes hold the WAV of 80 frames of two channels and nothing else written here.
    const juce::String limited ("trap '' XFSZ; prlimit --fsize=1024 --");
    // Writes to /dev/full fail with "no space left". The shell setup redirects the program's
    // standard output there.
    const juce::String noStandardOutput ("exec >/dev/full;");
    const juce::StringArray shortRender { "render", "--out", wav, "--rate", "8000", "--seconds", "0.01",
                                          "--midi-in", midiIn.getFullPathName() };
    // Copies the short render and appends the one output a case checks.
    const auto withShortRender = [&shortRender] (const juce::StringArray& more)
    {
        auto arguments = shortRender;
        arguments.addArray (more);
        return arguments;
    };

    // trap '' XFSZ makes a write past the size limit fail instead of killing the process. prlimit
    // --fsize=1024 sets that limit, and the trailing "--" hands the rest of the command to the
    // program. The 0.1 s render at 8000 Hz writes 800 frames, past 1024 bytes.
    const struct { juce::StringArray arguments; juce::String shellSetup; juce::String message; } cases[] {
        { { "render", "--out", wav, "--rate", "8000", "--seconds", "0.1" }, limited, "cannot write " + wav },   // at the end
        { { "render", "--out", wav, "--seconds", "1" }, limited, "cannot write " + wav },                       // on the way
        { withShortRender ({ "--events-out", output }), limited, "cannot write " + output },
        { withShortRender ({ "--midi-out", output }), limited, "cannot write " + output },
        { withShortRender ({ "--save-state", output }), limited, "cannot write " + output },
        { { "state", "--out", output }, limited, "cannot write " + output },
        { { "snapshot", "--out", output }, limited, "cannot write " + output },
        { { "info" }, noStandardOutput, "cannot write the standard output" },
        { { "state", "--print", printable.getFullPathName() }, noStandardOutput, "cannot write the standard output" },
    };

    for (const auto& c : cases)
    {
        // The shell setup runs before the program, through runVintorHost's /bin/sh.
        const auto result = orbo::test::runVintorHost (c.arguments, true, c.shellSetup);
        EXPECT_EQ (result.exitCode, 2) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << c.arguments.joinIntoString (" ") << ": " << result.output;
    }

    // Each of them fits without the limit.
    EXPECT_EQ (runHost (withShortRender ({ "--events-out", output, "--midi-out", output + ".mid", "--save-state", output + ".state" })).exitCode, 0);

    // output + ".mid" and output + ".state" come from the unlimited run just above.
    for (const auto& file : { juce::File (wav), juce::File (output), juce::File (output + ".mid"), juce::File (output + ".state"), midiIn, printable })
        file.deleteFile();
}

// A named pipe opened for reading waits for a writer: one given as a file, or lying where the
// default settings or a user preset are looked for, held every command up for ever.
TEST (VintorHost, ReadsNoNamedPipeAndWaitsForNone)
{
    using orbo::test::SpecialFile;
    const auto wav = makeTemporaryFile (".wav").getFullPathName();
    const auto pipe = makeTemporaryFile (".state");
    // A named pipe named like a state block, which only a writer could unblock if it were opened
    // for reading.
    ASSERT_TRUE (orbo::test::makeSpecialFile (pipe, SpecialFile::namedPipe));
    const auto folder = makeTemporaryFile (".state");
    // A folder under a file name, which must also be refused as not a regular file.
    ASSERT_TRUE (orbo::test::makeSpecialFile (folder, SpecialFile::folder));
    const auto pipeName = pipe.getFullPathName();

    const struct { juce::StringArray arguments; juce::String message; } refused[] {
        { { "render", "--out", wav, "--state", pipeName }, pipeName + " (given to --state): a named pipe, not a regular file" },
        { { "render", "--out", wav, "--midi-in", pipeName }, pipeName + " (given to --midi-in): a named pipe, not a regular file" },
        { { "state", "--print", pipeName }, pipeName + " (given to --print): a named pipe, not a regular file" },
        { { "info", "--state", folder.getFullPathName() }, "a folder, not a regular file" },
    };

    for (const auto& c : refused)
    {
        // Each case must return promptly with code 2. A pipe opened for reading would block here.
        const auto result = runHost (c.arguments, true);
        EXPECT_EQ (result.exitCode, 2) << c.arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (c.message)) << result.output;
    }

    const auto settings = orbo::vintor::defaultSettingsFile;
    const auto preset = orbo::vintor::userPresetFolder.getChildFile ("Pipe.xml");
    ASSERT_TRUE (settings.getParentDirectory().createDirectory().wasOk() && preset.getParentDirectory().createDirectory().wasOk());
    // Pipes are placed where the default settings and the user preset "Pipe.xml" are looked for.
    // Nothing on the command line names them.
    ASSERT_TRUE (orbo::test::makeSpecialFile (settings, SpecialFile::namedPipe) && orbo::test::makeSpecialFile (preset, SpecialFile::namedPipe));

    const auto info = runHost ({ "info" }, true);
    // Those two are only warned about on the standard error, and info still succeeds.
    EXPECT_EQ (info.exitCode, 0);
    EXPECT_TRUE (info.output.contains ("Vintor: ignored " + settings.getFullPathName() + ": a named pipe, not a regular file")) << info.output;
    EXPECT_TRUE (info.output.contains ("Vintor: no preset in " + preset.getFullPathName() + ": a named pipe, not a regular file")) << info.output;

    // Naming the pipe as the preset turns it into an error with code 2.
    const auto chosen = runHost ({ "info", "--preset", "Pipe" }, true);
    EXPECT_EQ (chosen.exitCode, 2);
    EXPECT_TRUE (chosen.output.contains ("Pipe")) << chosen.output;

    // Both the pipes and the folder are removed, so later tests find no pipe where the settings
    // are looked for.
    EXPECT_TRUE (settings.deleteFile() && preset.deleteFile() && pipe.deleteFile() && folder.deleteFile());
}

TEST (VintorHost, PrintsHelp)
{
    const auto result = runHost ({ "--help" });
    EXPECT_EQ (result.exitCode, 0);
    EXPECT_TRUE (result.output.contains ("vintor-host render --out FILE.wav"));
}

TEST (VintorHost, CarriesHostMidiThroughToTheEventAndMidiFilesAndSavesTheSetUpState)
{
    const auto midiIn = makeTemporaryFile (".mid");
    const auto events = makeTemporaryFile (".tsv");
    const auto midiOut = makeTemporaryFile (".mid");
    const auto state = makeTemporaryFile (".state");
    const auto wav = makeTemporaryFile (".wav");

    {
        // One note-on half a second in: 960 ticks per quarter note at 120 BPM.
        juce::MidiMessageSequence track;
        // 500,000 µs a quarter note is 120 BPM.
        track.addEvent (juce::MidiMessage::tempoMetaEvent (500000), 0.0);
        // Tick 960 is one quarter note, 0.5 s, which is sample 24000.
        track.addEvent (juce::MidiMessage::noteOn (1, 60, (juce::uint8) 100), 960.0);
        juce::MidiFile file;
        file.setTicksPerQuarterNote (960);
        file.addTrack (track);
        juce::FileOutputStream stream (midiIn);
        ASSERT_TRUE (file.writeTo (stream));
    }

    // --transport stop together with --host-sync on leaves only the host's MIDI: the file's note
    // and the --note.
    const auto result = runHost ({ "render", "--out", wav.getFullPathName(), "--seconds", "1", "--transport", "stop",
                                   "--midi-in", midiIn.getFullPathName(), "--note", "0.25:38:127:0.125",
                                   "--events-out", events.getFullPathName(), "--midi-out", midiOut.getFullPathName(),
                                   "--save-state", state.getFullPathName(), "--oversampling", "2", "--host-sync", "on" },
                                 true);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto lines = juce::StringArray::fromLines (events.loadFileAsString().trim());
    // The --note at 0.25 s is sample 12000, status 99 (channel 10), note 26 (38) and velocity 7F
    // (127).
    EXPECT_TRUE (lines.contains ("12000\t99\t26\t7F")) << lines.joinIntoString ("|");
    // Its 0.125 s length puts the note-off at 0.375 s, sample 18000, with status 89 and velocity
    // 00.
    EXPECT_TRUE (lines.contains ("18000\t89\t26\t00")) << lines.joinIntoString ("|");
    EXPECT_TRUE (lines.contains ("24000\t90\t3C\t64")) << lines.joinIntoString ("|");

    juce::MidiFile written;
    juce::FileInputStream stream (midiOut);
    ASSERT_TRUE (written.readFrom (stream));
    written.convertTimestampTicksToSeconds();
    juce::Array<double> noteOnTimes;
    // Every track is searched, because the test does not fix which track the notes land in.
    for (int t = 0; t < written.getNumTracks(); ++t)
        for (const auto* event : *written.getTrack (t))
            if (event->message.isNoteOn())
                noteOnTimes.add (event->message.getTimeStamp());

    // These are exact comparisons: both times must convert to exactly 0.25 and 0.5.
    EXPECT_TRUE (noteOnTimes.contains (0.25)) << noteOnTimes.size();
    EXPECT_TRUE (noteOnTimes.contains (0.5)) << noteOnTimes.size();

    const auto printed = runHost ({ "state", "--print", state.getFullPathName() });
    const auto xml = juce::parseXML (printed.output);
    ASSERT_NE (xml, nullptr);
    // The saved state carries --oversampling 2 and --host-sync on as they were set up for the
    // render.
    EXPECT_EQ (xml->getChildByName ("SETTINGS")->getIntAttribute ("oversamplingFactor"), 2);
    EXPECT_EQ (xml->getChildByName ("PARAMETERS")->getChildByAttribute ("id", "syncTransportWithHost")->getDoubleAttribute ("value"), 1.0);

    for (const auto& file : { midiIn, events, midiOut, state, wav })
        file.deleteFile();
}

TEST (VintorHost, SelectsAProgramByIndexOrNameBeforeSettingParameters)
{
    for (const auto& selection : { juce::StringArray { "--program", "0" }, juce::StringArray { "--preset", "Init" } })
    {
        // --param comes before the selection on the command line, so the run shows what happens
        // when the options are given in that order.
        auto arguments = juce::StringArray { "info", "--param", "kickPitch=100" };
        arguments.addArray (selection);
        const auto result = runHost (arguments);
        ASSERT_EQ (result.exitCode, 0) << selection.joinIntoString (" ");

        const auto info = juce::JSON::parse (result.output);
        // Both forms must select program 0.
        EXPECT_EQ ((int) info["currentProgram"], 0);
    }

    const auto state = makeTemporaryFile (".state");
    ASSERT_EQ (runHost ({ "state", "--out", state.getFullPathName(), "--preset", "Init", "--param", "kickPitch=100" }).exitCode, 0);
    const auto xml = juce::parseXML (runHost ({ "state", "--print", state.getFullPathName() }).output);
    ASSERT_NE (xml, nullptr);
    // A stored kickPitch of 100 shows that --param is applied after loading Init, not overwritten
    // by it.
    EXPECT_NEAR (xml->getChildByName ("PARAMETERS")->getChildByAttribute ("id", "kickPitch")->getDoubleAttribute ("value"), 100.0, 1.0e-3);
    state.deleteFile();
}

namespace
{
    juce::String conditionJson (int kind)
    {
        // A step condition whose kind is given, with probability 1.0 and "each" at 0 of 0.
        return "{\"condition\": {\"condition.kind\": " + juce::String (kind)
             + ", \"condition.probability\": 1.0, \"condition.each\": {\"each.when\": 0, \"each.of\": 0}}}";
    }

    /** A state block whose pattern A plays the Kick on step 0 ("1st"), step 4 ("! 1st") and step 8
        (always), made from a new instance's block. */
    bool writeStateWithConditionSteps (const juce::File& block)
    {
        // Starts from a new instance's state block, so every part except the sequence stays as the
        // program writes it.
        if (runHost ({ "state", "--out", block.getFullPathName() }).exitCode != 0)
            return false;

        juce::MemoryBlock data;
        block.loadFileAsData (data);
        // Gives null when the file is not an XML state block, in which case the function returns
        // false.
        auto state = juce::AudioProcessor::getXmlFromBinary (data.getData(), (int) data.getSize());
        if (state == nullptr)
            return false;

        auto* sequence = state->getChildByName ("SEQUENCE");
        if (sequence == nullptr)
            return false;

        // Removes every existing pattern, leaving a single pattern that holds one track on channel
        // 10, note 36.
        sequence->deleteAllChildElements();
        auto* track = sequence->createNewChildElement ("PATTERN")->createNewChildElement ("TRACK");
        track->setAttribute ("name", "Kick");
        track->setAttribute ("midiChannel", 10);
        track->setAttribute ("midiNoteNumber", 36);

        const std::pair<int, int> enabledSteps[] { { 0, 2 }, { 4, 3 }, { 8, 1 } };   // step, condition kind
        // Sixteen steps are written, but only steps 0, 4 and 8 are enabled and given a condition.
        // The rest carry no attributes.
        for (int s = 0; s < 16; ++s)
        {
            auto* step = track->createNewChildElement ("STEP");
            for (const auto& [enabled, kind] : enabledSteps)
                if (s == enabled)
                {
                    step->setAttribute ("isEnabled", 1);
                    step->setAttribute ("condition", conditionJson (kind));
                }
        }

        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*state, changed);
        // Writes the block back in the same binary form, so --state reads it like any saved state.
        return block.replaceWithData (changed.getData(), changed.getSize());
    }
}

// A one-bar loop at 141 beats per minute ends its turns on a whole sample just after the bar line:
// each turn plays the four kicks of the default program ("H 1 Easy 4-4") once, the downbeat at
// the turn's start only.
TEST (VintorHost, ALoopPlaysEveryStepOnceATurn)
{
    const auto events = makeTemporaryFile (".tsv");
    const auto wav = makeTemporaryFile (".wav");

    const auto result = runHost ({ "render", "--out", wav.getFullPathName(), "--host-sync", "on",
                                   "--tempo", "141", "--loop", "0:4", "--seconds", "7", "--block", "512",
                                   "--events-out", events.getFullPathName() },
                                 true);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    std::vector<juce::int64> kicks;
    for (const auto& line : juce::StringArray::fromLines (events.loadFileAsString().trim()))
        if (line.contains ("\t99\t24\t"))
            kicks.push_back (line.upToFirstOccurrenceOf ("\t", false, false).getLargeIntValue());

    // Turns of 81,703 samples; 7 s hold four of them and the next downbeat.
    std::vector<juce::int64> expected;
    // One bar is 4 × 60 / 141 s, or 81,702.13 samples, and a turn ends on the next whole sample,
    // 81,703. The beats land at llround(20,425.53 × beat): 0, 20,426, 40,851 and 61,277. The fifth
    // turn starts at 326,812, inside the 336,000 samples of 7 s, but its second beat, 347,238, is
    // not.
    for (juce::int64 turn = 0; turn < 5; ++turn)
        for (const auto beat : { 0.0, 1.0, 2.0, 3.0 })
            if (const auto sample = turn * 81703 + (juce::int64) std::llround (beat * 48000.0 * 60.0 / 141.0); sample < 7 * 48000)
                expected.push_back (sample);
    EXPECT_EQ (kicks, expected);

    for (const auto& file : { events, wav })
        file.deleteFile();
}

// A count-in of one bar: nothing plays before position 0 (sample 96000), and the first pass
// heard is the first pass.
TEST (VintorHost, ACountInIsSilentAndTheFirstBarIsTheFirstPass)
{
    const auto state = makeTemporaryFile (".state");
    const auto events = makeTemporaryFile (".tsv");
    const auto wav = makeTemporaryFile (".wav");
    // An ASSERT, because without the edited block the expected kicks would not apply.
    ASSERT_TRUE (writeStateWithConditionSteps (state));

    const auto result = runHost ({ "render", "--out", wav.getFullPathName(), "--state", state.getFullPathName(),
                                   "--host-sync", "on", "--position", "-4", "--seconds", "5", "--block", "500",
                                   "--events-out", events.getFullPathName() },
                                 true);
    ASSERT_EQ (result.exitCode, 0) << result.output;

    // Only Kick note-ons (status 99, note 24) are kept, as sample numbers.
    juce::StringArray kickNoteOns;
    for (const auto& line : juce::StringArray::fromLines (events.loadFileAsString().trim()))
        if (line.contains ("\t99\t24\t"))
            kickNoteOns.add (line.upToFirstOccurrenceOf ("\t", false, false));

    // Position 0 ("1st"), 2 (always) and 5 ("! 1st", the second pass).
    EXPECT_EQ (kickNoteOns.joinIntoString (" "), "96000 144000 216000");

    for (const auto& file : { state, events, wav })
        file.deleteFile();
}
