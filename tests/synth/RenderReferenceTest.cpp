// The sound of every program at every oversampling factor, rendered by vintor-host as a host plays
// it (the pattern running with the host's transport, host notes on top), held against the
// reference renders (synth/RenderReference.h).
//
// The reference is recorded with the same renders and written over the file in the source tree:
//   build/tests/vintor-tests --gtest_also_run_disabled_tests --gtest_filter=RenderReference.DISABLED_Record

#include "synth/RenderReference.h"

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <optional>

namespace orbo::vintor::test::render_reference
{
namespace
{
    /** The vintor-host command line of a render. Offline, the sequencer compiles a pattern change
        at once. */
    juce::StringArray renderCommand (int program, int exponent, const juce::File& wav)
    {
        juce::StringArray command { VINTOR_HOST_PROGRAM, "render", "--out", wav.getFullPathName(),
                                    "--program", juce::String (program), "--oversampling", juce::String (exponent),
                                    "--outputs", "5", "--seconds", juce::String (renderSeconds),
                                    "--rate", juce::String ((int) sampleRate), "--block", juce::String (blockSize),
                                    "--tempo", juce::String (tempo), "--transport", "play", "--host-sync", "on", "--offline" };
        for (const auto* id : deterministicProbabilityStyles)
            command.addArray ({ "--param", juce::String (id) + "=1" });
        for (const auto& note : hostNotes)
            command.addArray ({ "--note", juce::String (note.seconds) + ":" + juce::String (note.noteNumber) + ":127:" + juce::String (noteSeconds) });
        return command;
    }

    /** Renders a program at the three factors side by side, each in its own vintor-host. */
    std::array<std::optional<KeptRender>, numExponents> renderProgram (int program)
    {
        const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
        std::array<juce::File, numExponents> wavs;
        std::array<juce::ChildProcess, numExponents> processes;
        std::array<bool, numExponents> started {};
        for (int e = 0; e < numExponents; ++e)
        {
            wavs[(size_t) e] = home.getNonexistentChildFile ("reference-" + juce::String (program) + "-" + juce::String (e), ".wav");
            started[(size_t) e] = processes[(size_t) e].start (renderCommand (program, e, wavs[(size_t) e]), 0);
        }

        std::array<std::optional<KeptRender>, numExponents> renders;
        for (int e = 0; e < numExponents; ++e)
        {
            auto& process = processes[(size_t) e];
            if (! started[(size_t) e] || ! process.waitForProcessToFinish (120000) || process.getExitCode() != 0)
                continue;

            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wavs[(size_t) e].createInputStream().release(), true));
            if (reader == nullptr)
                continue;

            juce::AudioBuffer<float> audio ((int) reader->numChannels, (int) reader->lengthInSamples);
            reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
            reader.reset();
            wavs[(size_t) e].deleteFile();

            renders[(size_t) e] = keep (audio);
        }
        return renders;
    }

    class RenderReference : public testing::TestWithParam<int>
    {
    };
}

TEST_P (RenderReference, EveryOutputStaysWithinMinus100DecibelsOfTheReference)
{
    const auto program = GetParam();
    const auto reference = read (program);
    ASSERT_TRUE (reference.has_value()) << "no reference for program " << program << " in " << filePath();

    const auto renders = renderProgram (program);
    for (int e = 0; e < numExponents; ++e)
    {
        ASSERT_TRUE (renders[(size_t) e].has_value()) << "vintor-host did not render program " << program << " at exponent " << e;
        expectWithinBound ((*reference)[(size_t) e], *renders[(size_t) e], program, e);
    }
}

INSTANTIATE_TEST_SUITE_P (Programs, RenderReference, testing::Range (0, numPrograms));

TEST (RenderReference, DISABLED_Record)
{
    std::vector<std::array<KeptRender, numExponents>> programs;

    for (int program = 0; program < numPrograms; ++program)
    {
        const auto renders = renderProgram (program);
        auto& kept = programs.emplace_back();
        for (int e = 0; e < numExponents; ++e)
        {
            ASSERT_TRUE (renders[(size_t) e].has_value()) << "program " << program << ", exponent " << e;
            kept[(size_t) e] = *renders[(size_t) e];

            // Every voice must sound in the kept samples of its direct pair (except the Snare of
            // Init, whose layers are all silent).
            for (int pair = 1; pair < numChannels / 2; ++pair)
            {
                if (program == 0 && pair == 3)
                    continue;

                const auto& samples = kept[(size_t) e][(size_t) (2 * pair)].samples;
                EXPECT_TRUE (std::any_of (samples.begin(), samples.end(), [] (float x) { return x != 0.0f; }))
                    << "program " << program << ", exponent " << e << ": output pair " << pair << " is silent";
            }
        }
    }

    ASSERT_TRUE (write (programs));
}

} // namespace orbo::vintor::test::render_reference
