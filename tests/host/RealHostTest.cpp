// Loads the built plug-in the way a host does, through JUCE's own VST3 and LV2 hosting, and checks
// what a host sees. A separate program from the unit tests: it needs the built bundles, and LV2
// hosting looks for bundles only in ~/.lv2, so it runs with a temporary home folder.

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "TemporaryHome.h"

namespace juce
{
    // JUCE's own step of its message loop (juce_events); this JUCE has no public loop function
    // that a host program could run for a while.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace
{
    constexpr int numParameters = 75;
    constexpr double sampleRate = 48000.0;
    constexpr int maximumBlockSize = 512;

    struct FormatUnderTest
    {
        const char* name;
        std::function<std::unique_ptr<juce::AudioPluginFormat>()> createFormat;
        juce::String fileOrIdentifier;
    };

    void PrintTo (const FormatUnderTest& format, std::ostream* stream) { *stream << format.name; }

    /** Parameters that a plug-in wrapper adds on its own, which are not the plug-in's: VST3's
        bypass and program change, and the parameters through which VST3 carries MIDI controllers. */
    bool isWrapperParameter (juce::AudioProcessorParameter* parameter)
    {
        const auto name = parameter->getName (100);
        return name == "Bypass" || name == "Program" || name.startsWith ("MIDI CC ");
    }

    juce::Array<juce::AudioProcessorParameter*> getPluginParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> parameters;
        for (auto* parameter : instance.getParameters())
            if (! isWrapperParameter (parameter))
                parameters.add (parameter);

        return parameters;
    }

    juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }

    class RealHost : public testing::TestWithParam<FormatUnderTest>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> createInstance()
        {
            auto format = GetParam().createFormat();
            juce::OwnedArray<juce::PluginDescription> descriptions;
            format->findAllTypesForFile (descriptions, GetParam().fileOrIdentifier);
            if (descriptions.isEmpty())
                return nullptr;

            juce::String error;
            auto instance = format->createInstanceFromDescription (*descriptions[0], sampleRate, maximumBlockSize, error);
            formats.push_back (std::move (format)); // a hosted instance must not outlive its format
            return instance;
        }

        /** Runs the message loop briefly, as a host's message thread would between calls. */
        static void letMessagesRun()
        {
            const auto end = juce::Time::getMillisecondCounter() + 50;
            while (juce::Time::getMillisecondCounter() < end)
                if (! juce::dispatchNextMessageOnSystemQueue (true))
                    juce::Thread::sleep (1);
        }

        /** LV2 carries parameter changes between host and plug-in only while it runs, so state
            tests run a block after changing a value and after restoring. */
        static void runOneBlock (juce::AudioPluginInstance& instance)
        {
            instance.prepareToPlay (sampleRate, maximumBlockSize);
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            instance.processBlock (buffer, midi);
            letMessagesRun();
        }

        std::vector<std::unique_ptr<juce::AudioPluginFormat>> formats;
    };

    TEST_P (RealHost, SeesTheNameAndMidiInAndOut)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        EXPECT_EQ (instance->getName(), "Vintor");
        EXPECT_TRUE (instance->acceptsMidi());
        EXPECT_TRUE (instance->producesMidi());
        EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    }

    TEST_P (RealHost, SeesFiveStereoOutputsWithOnlyMasterEnabled)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        const juce::StringArray expectedNames { "Master", "Kick", "Drum", "Snare", "Cymbal" };
        ASSERT_EQ (instance->getBusCount (false), expectedNames.size());

        for (int i = 0; i < expectedNames.size(); ++i)
        {
            auto* bus = instance->getBus (false, i);
            EXPECT_EQ (bus->getName(), expectedNames[i]);
            EXPECT_EQ (bus->getLastEnabledLayout(), juce::AudioChannelSet::stereo()) << bus->getName();
            EXPECT_EQ (bus->isEnabled(), i == 0) << bus->getName();
        }
    }

    TEST_P (RealHost, SeesTheSeventyFiveParameters)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        // LV2 hosts list parameters in their own order, so they are found by name.
        EXPECT_EQ (getPluginParameters (*instance).size(), numParameters);
        for (const auto* name : { "Master Volume", "Master Host Sync", "Sequencer Pattern", "Sequencer Kick Mod 3 Destination",
                                  "Kick Click: Soft / Hard", "Cymbal Volume" })
            EXPECT_NE (findParameter (*instance, name), nullptr) << name;
    }

    TEST_P (RealHost, ProcessesBlocksOfSeveralSizes)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        instance->prepareToPlay (sampleRate, maximumBlockSize);
        const auto numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        ASSERT_EQ (numChannels, 2);

        juce::AudioBuffer<float> buffer (numChannels, maximumBlockSize);
        for (const auto blockSize : { 1, 7, 64, 511, 512, 128, 1 })
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127), 0);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, blockSize);
            block.clear();

            instance->processBlock (block, midi);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (channel, i))) << "block of " << blockSize;

            letMessagesRun();
        }

        instance->releaseResources();
    }

    TEST_P (RealHost, RestoresItsStateInANewInstance)
    {
        auto original = createInstance();
        ASSERT_NE (original, nullptr);
        auto* masterVolume = findParameter (*original, "Master Volume");
        ASSERT_NE (masterVolume, nullptr);
        masterVolume->setValueNotifyingHost (0.25f);
        runOneBlock (*original);

        juce::MemoryBlock state;
        original->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);

        auto restored = createInstance();
        ASSERT_NE (restored, nullptr);
        auto* restoredVolume = findParameter (*restored, "Master Volume");
        ASSERT_NE (restoredVolume, nullptr);
        ASSERT_NE (restoredVolume->getValue(), 0.25f);

        restored->setStateInformation (state.getData(), (int) state.getSize());
        runOneBlock (*restored);
        EXPECT_NEAR (restoredVolume->getValue(), 0.25f, 1.0e-6f);
    }

    INSTANTIATE_TEST_SUITE_P (Formats, RealHost,
                              testing::Values (FormatUnderTest { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, VINTOR_VST3_BUNDLE },
                                               FormatUnderTest { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, VINTOR_LV2_URI }),
                              [] (const auto& info) { return std::string (info.param.name); });
}

int main (int argc, char** argv)
{
    // LV2 hosting finds bundles only in ~/.lv2: the temporary home gets a link to the built bundle.
    return orbo::test::runTestsInTemporaryHome (argc, argv, [] (const juce::File& home)
    {
        const auto lv2Folder = home.getChildFile (".lv2");
        return lv2Folder.createDirectory()
            && juce::File (VINTOR_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("Vintor.lv2"), true);
    });
}
