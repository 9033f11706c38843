#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/VintorPluginProcessor.h"

#include <gtest/gtest.h>

namespace
{
    /** A plug-in instance with a pattern of its own: the Kick on step 1 and the Snare on step 5 of
        pattern A (a sixteenth is 6000 samples at 120 beats per minute and 48 kHz). It starts from
        the Init program, since the default preset brings a beat of its own. */
    struct PlayingPlugin
    {
        PlayingPlugin()
        {
            orbo::test::runMessageLoop (50);
            processor.setCurrentProgram (0);
            orbo::test::runMessageLoop (50);
            auto& tracks = dependencies().sequencerState.getSequence().patterns.getObjects()[0]->tracks.getObjects();
            tracks[0]->steps.getObjects()[0]->isEnabled = true;
            tracks[2]->steps.getObjects()[4]->isEnabled = true;
            orbo::test::runMessageLoop (50);

            processor.setPlayHead (&host);
            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);
            processor.prepareToPlay (48000.0, blockSize);
        }

        orbo::vintor::DependencyManager& dependencies() { return processor.getDependencies(); }

        /** Renders `samples` from the transport's start; returns the main pair's left channel and
            collects the note-ons with their absolute sample positions. */
        std::vector<float> render (int samples)
        {
            std::vector<float> left;
            for (int start = 0; start < samples; start += blockSize)
            {
                host.info.setPpqPosition (start / 24000.0);
                juce::AudioBuffer<float> buffer (2, blockSize);
                juce::MidiBuffer midi;
                processor.processBlock (buffer, midi);

                for (const auto event : midi)
                    if (event.getMessage().isNoteOn())
                        noteOns.push_back ({ start + event.samplePosition, event.getMessage().getNoteNumber() });

                left.insert (left.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
            }
            return left;
        }

        static float peak (const std::vector<float>& samples, int from, int to)
        {
            float result = 0.0f;
            for (int i = from; i < to; ++i)
                result = std::max (result, std::abs (samples[(size_t) i]));
            return result;
        }

        static constexpr int blockSize = 480;
        VintorPluginProcessor processor;
        orbo::test::SettablePlayHead host;
        std::vector<std::pair<int, int>> noteOns;
    };
}

TEST (PluginPlaysPattern, OnTheHostTransportTheNotesLeaveAsMidiAndSoundTheDrums)
{
    PlayingPlugin plugin;
    *plugin.dependencies().parameters.syncTransportWithHost = true;

    const auto left = plugin.render (30000);
    const auto latency = plugin.processor.getLatencySamples();

    EXPECT_EQ (plugin.noteOns, (std::vector<std::pair<int, int>> { { 0, 36 }, { 24000, 40 } }));
    EXPECT_LT (PlayingPlugin::peak (left, 0, latency), 1.0e-3f);         // only the oversampler's pre-ringing before the Kick
    EXPECT_GT (PlayingPlugin::peak (left, latency, latency + 2000), 0.1f);
}

TEST (PluginPlaysPattern, OnItsOwnTransportTheDrumsPlayWithoutTheHost)
{
    PlayingPlugin plugin;
    plugin.host.info.setIsPlaying (false);   // the host is stopped; the plug-in's own transport runs
    plugin.dependencies().manualPlayHead.transportPlay (true);

    const auto left = plugin.render (30000);

    ASSERT_EQ (plugin.noteOns.size(), 2u);
    EXPECT_EQ (plugin.noteOns[0], (std::pair<int, int> { 0, 36 }));
    EXPECT_EQ (plugin.noteOns[1].second, 40);
    EXPECT_GT (PlayingPlugin::peak (left, 0, 2000), 0.1f);
}
