#pragma once

// The built plug-in as a host loads it, through JUCE's own VST3 and LV2 hosting: what the tests of
// vintor-host-test share. LV2 hosting looks for bundles only in ~/.lv2, so the program runs with a
// temporary home folder that holds a link to the built bundle (RealHostTest.cpp's main).

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "MessageLoop.h"

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

namespace orbo::test::host
{
    constexpr double sampleRate = 48000.0;
    constexpr int maximumBlockSize = 512;

    /** The drums of the sequencer's MIDI output (channel 10): the default program plays a kick on
        every quarter note, program 8 a kick on every quarter note and a snare on every other one. */
    constexpr int kickNote = 36;
    constexpr int snareNote = 40;

    struct FormatUnderTest
    {
        const char* name;
        std::function<std::unique_ptr<juce::AudioPluginFormat>()> createFormat;
        juce::String fileOrIdentifier;
    };

    inline void PrintTo (const FormatUnderTest& format, std::ostream* stream) { *stream << format.name; }

    inline FormatUnderTest vst3()
    {
        return { "VST3", [] { return std::make_unique<juce::VST3PluginFormat>(); }, VINTOR_VST3_BUNDLE };
    }

    inline FormatUnderTest lv2()
    {
        return { "LV2", [] { return std::make_unique<juce::LV2PluginFormat>(); }, VINTOR_LV2_URI };
    }

    /** Loads plug-in instances and keeps their formats alive: a hosted instance must not outlive
        its format, so the loader goes last. */
    class PluginLoader
    {
    public:
        /** A new instance of the built plug-in in this format, or null when it does not load. */
        std::unique_ptr<juce::AudioPluginInstance> load (const FormatUnderTest& format,
                                                         int blockSize = maximumBlockSize,
                                                         double rate = sampleRate)
        {
            auto pluginFormat = format.createFormat();
            juce::OwnedArray<juce::PluginDescription> descriptions;
            pluginFormat->findAllTypesForFile (descriptions, format.fileOrIdentifier);
            if (descriptions.isEmpty())
                return nullptr;

            juce::String error;
            auto instance = pluginFormat->createInstanceFromDescription (*descriptions[0], rate, blockSize, error);
            formats.push_back (std::move (pluginFormat));
            return instance;
        }

    private:
        std::vector<std::unique_ptr<juce::AudioPluginFormat>> formats;
    };

    /** Runs the message loop briefly, as a host's message thread would between calls. */
    inline void letMessagesRun()
    {
        runMessageLoop (50);
    }

    /** The plug-in's parameter of that name as the host lists it, or null. */
    inline juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& instance, const juce::String& name)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == name)
                return parameter;

        return nullptr;
    }

    /** A new instance of the built plug-in in this format, prepared, following the host's
        transport ('Master Host Sync' on), or null when it does not load. */
    inline std::unique_ptr<juce::AudioPluginInstance> loadSynced (PluginLoader& loader, const FormatUnderTest& format, int largestBlock,
                                                                 double rate = sampleRate)
    {
        auto instance = loader.load (format, largestBlock, rate);
        if (instance == nullptr)
            return nullptr;

        instance->prepareToPlay (rate, largestBlock);
        if (auto* sync = findParameter (*instance, "Master Host Sync"))
            sync->setValueNotifyingHost (1.0f);
        letMessagesRun();
        return instance;
    }

    /** The offsets of the note-ons of a drum on the sequencer's channel (10) in a block's MIDI
        output, in its order. */
    inline std::vector<int> drumNoteOns (const juce::MidiBuffer& midi, int note)
    {
        std::vector<int> offsets;
        for (const auto metadata : midi)
            if (const auto message = metadata.getMessage(); message.isNoteOn() && message.getChannel() == 10 && message.getNoteNumber() == note)
                offsets.push_back (metadata.samplePosition);
        return offsets;
    }
}
