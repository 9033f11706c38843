#include <gtest/gtest.h>

#include <juce_audio_devices/juce_audio_devices.h>

// The Standalone offers the device types of the shared code's device manager: on Linux, ALSA and
// JACK (musicians run JACK or PipeWire's JACK). No server is needed to list the type.
TEST (AudioDeviceTypes, TheStandaloneOffersJackBesideAlsa)
{
    juce::AudioDeviceManager manager;
    juce::OwnedArray<juce::AudioIODeviceType> types;
    manager.createAudioDeviceTypes (types);

    juce::StringArray names;
    for (const auto* type : types)
        names.add (type->getTypeName());

    EXPECT_TRUE (names.contains ("JACK")) << names.joinIntoString (", ");
    EXPECT_TRUE (names.contains ("ALSA")) << names.joinIntoString (", ");
}
