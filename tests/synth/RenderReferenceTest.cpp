// The sound of every program at every oversampling factor, held against a reference recorded by
// vintor-host: each output channel of a new render must stay within -100 dB of the reference's
// peak in that channel. Only short windows of each reference render are kept (the whole renders
// would take hundreds of megabytes): the windows follow host notes that strike each voice in turn,
// and two more fall among the pattern's own hits later on.
//
// The reference is recorded with the same renders and written over the file in the source tree:
//   build/tests/vintor-tests --gtest_also_run_disabled_tests --gtest_filter=RenderReference.DISABLED_Record

#include <gtest/gtest.h>

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <optional>

namespace orbo::vintor::test
{
namespace
{
    constexpr int numPrograms = 60; // Init and the 59 factory presets of a home without user presets
    constexpr int numExponents = 3; // oversampling 1x, 2x and 4x
    constexpr int numChannels = 10; // the main pair and the four direct pairs
    constexpr double sampleRate = 48000.0;
    constexpr double renderSeconds = 2.0;
    constexpr int windowLength = 32;
    constexpr std::array<double, 4> noteSeconds { 0.10, 0.35, 0.60, 0.85 }; // Kick, Drum, Snare, Cymbal
    constexpr std::array<int, 4> notes { 36, 38, 40, 41 };

    /** Where the kept windows start, in samples: just after each host note and 40 ms later, then
        twice among the pattern's hits. */
    std::vector<int> windowStarts()
    {
        std::vector<int> starts;
        for (const auto seconds : noteSeconds)
            for (const auto delay : { 0.004, 0.045 })
                starts.push_back ((int) std::lround ((seconds + delay) * sampleRate));
        for (const auto seconds : { 1.3, 1.8 })
            starts.push_back ((int) std::lround (seconds * sampleRate));
        return starts;
    }

    /** What is kept of one channel of one render: its peak over the whole render and its windows. */
    struct KeptChannel
    {
        float peak = 0.0f;
        std::vector<float> windows;
    };

    using KeptRender = std::array<KeptChannel, numChannels>;

    /** The vintor-host command line of a render. The probability styles are set to the
        deterministic one: a step of less than full probability then plays or not by its position
        alone, the same in every run. Offline, the sequencer compiles a pattern change at once. */
    juce::StringArray renderCommand (int program, int exponent, const juce::File& wav)
    {
        juce::StringArray command { VINTOR_HOST_PROGRAM, "render", "--out", wav.getFullPathName(),
                                    "--program", juce::String (program), "--oversampling", juce::String (exponent),
                                    "--outputs", "5", "--seconds", juce::String (renderSeconds),
                                    "--rate", juce::String ((int) sampleRate), "--offline" };
        for (const auto* voice : { "kick", "drum", "snare", "cymbal" })
            command.addArray ({ "--param", juce::String (voice) + "ProbabilityStyle=1" });
        for (size_t i = 0; i < notes.size(); ++i)
            command.addArray ({ "--note", juce::String (noteSeconds[i]) + ":" + juce::String (notes[i]) + ":127:0.1" });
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
        const auto starts = windowStarts();
        for (int e = 0; e < numExponents; ++e)
        {
            auto& process = processes[(size_t) e];
            if (! started[(size_t) e] || ! process.waitForProcessToFinish (120000) || process.getExitCode() != 0)
                continue;

            juce::WavAudioFormat format;
            std::unique_ptr<juce::AudioFormatReader> reader (format.createReaderFor (wavs[(size_t) e].createInputStream().release(), true));
            if (reader == nullptr || reader->numChannels != (unsigned int) numChannels)
                continue;

            juce::AudioBuffer<float> audio (numChannels, (int) reader->lengthInSamples);
            reader->read (&audio, 0, audio.getNumSamples(), 0, true, true);
            reader.reset();
            wavs[(size_t) e].deleteFile();

            KeptRender kept;
            for (int channel = 0; channel < numChannels; ++channel)
            {
                auto& keptChannel = kept[(size_t) channel];
                keptChannel.peak = audio.getMagnitude (channel, 0, audio.getNumSamples());
                for (const auto start : starts)
                    for (int i = 0; i < windowLength; ++i)
                        keptChannel.windows.push_back (start + i < audio.getNumSamples() ? audio.getSample (channel, start + i) : 0.0f);
            }
            renders[(size_t) e] = std::move (kept);
        }
        return renders;
    }

    // The reference file: "VRR1", then the counts (programs, exponents, channels, windows, window
    // length) as 32-bit integers and the window starts; then for each program, each exponent and
    // each channel the peak and the windows' samples, all 32-bit floats, little-endian throughout.
    const juce::File referenceFile { VINTOR_RENDER_REFERENCE };
    constexpr const char* magic = "VRR1";

    int channelRecordSize() { return 1 + (int) windowStarts().size() * windowLength; }

    int headerSize() { return 4 + 5 * 4 + 4 * (int) windowStarts().size(); }

    /** The reference renders of one program, or nothing when the file does not hold them in this layout. */
    std::optional<std::array<KeptRender, numExponents>> readReference (int program)
    {
        juce::FileInputStream in (referenceFile);
        const auto renderSize = (juce::int64) numExponents * numChannels * channelRecordSize() * 4;
        if (! in.openedOk() || in.getTotalLength() != headerSize() + numPrograms * renderSize)
            return std::nullopt;

        char header[4] {};
        in.read (header, 4);
        const auto starts = windowStarts();
        if (std::memcmp (header, magic, 4) != 0 || in.readInt() != numPrograms || in.readInt() != numExponents
            || in.readInt() != numChannels || in.readInt() != (int) starts.size() || in.readInt() != windowLength)
            return std::nullopt;
        for (const auto start : starts)
            if (in.readInt() != start)
                return std::nullopt;

        in.setPosition (headerSize() + program * renderSize);
        std::array<KeptRender, numExponents> reference;
        for (auto& render : reference)
            for (auto& channel : render)
            {
                channel.peak = in.readFloat();
                channel.windows.resize ((size_t) channelRecordSize() - 1);
                for (auto& x : channel.windows)
                    x = in.readFloat();
            }
        return reference;
    }

    class RenderReference : public testing::TestWithParam<int>
    {
    };
}

TEST_P (RenderReference, EveryOutputStaysWithinMinus100DecibelsOfTheReference)
{
    const auto program = GetParam();
    const auto reference = readReference (program);
    ASSERT_TRUE (reference.has_value()) << "no reference for program " << program << " in " << referenceFile.getFullPathName();

    const auto renders = renderProgram (program);
    for (int e = 0; e < numExponents; ++e)
    {
        ASSERT_TRUE (renders[(size_t) e].has_value()) << "vintor-host did not render program " << program << " at exponent " << e;
        for (int channel = 0; channel < numChannels; ++channel)
        {
            const auto& expected = (*reference)[(size_t) e][(size_t) channel];
            const auto& actual = (*renders[(size_t) e])[(size_t) channel];

            // The windows sample by sample, and the peak of the whole render.
            auto difference = std::abs (actual.peak - expected.peak);
            for (size_t i = 0; i < expected.windows.size(); ++i)
                difference = std::max (difference, std::abs (actual.windows[i] - expected.windows[i]));

            const auto allowed = expected.peak * 1.0e-5f; // -100 dB
            EXPECT_LE (difference, allowed) << "program " << program << ", exponent " << e << ", channel " << channel << ": "
                                            << juce::Decibels::gainToDecibels (difference / expected.peak, -400.0f)
                                            << " dB of the reference's peak";
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Programs, RenderReference, testing::Range (0, numPrograms));

TEST (RenderReference, DISABLED_Record)
{
    juce::MemoryOutputStream out;
    out.write (magic, 4);
    const auto starts = windowStarts();
    for (const auto count : { numPrograms, numExponents, numChannels, (int) starts.size(), windowLength })
        out.writeInt (count);
    for (const auto start : starts)
        out.writeInt (start);

    for (int program = 0; program < numPrograms; ++program)
    {
        const auto renders = renderProgram (program);
        for (int e = 0; e < numExponents; ++e)
        {
            ASSERT_TRUE (renders[(size_t) e].has_value()) << "program " << program << ", exponent " << e;
            for (const auto& channel : *renders[(size_t) e])
            {
                out.writeFloat (channel.peak);
                for (const auto x : channel.windows)
                    out.writeFloat (x);
            }

            // Every voice must sound in the kept windows of its direct pair (except the Snare of
            // Init, whose layers are all silent).
            for (int pair = 1; pair < numChannels / 2; ++pair)
            {
                if (program == 0 && pair == 3)
                    continue;

                const auto& windows = (*renders[(size_t) e])[(size_t) (2 * pair)].windows;
                EXPECT_TRUE (std::any_of (windows.begin(), windows.end(), [] (float x) { return x != 0.0f; }))
                    << "program " << program << ", exponent " << e << ": output pair " << pair << " is silent";
            }
        }
    }

    ASSERT_TRUE (referenceFile.replaceWithData (out.getData(), out.getDataSize()));
}

} // namespace orbo::vintor::test
