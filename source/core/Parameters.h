#pragma once

#include "core/AudioParameterBool.h"
#include "core/AudioParameterChoice.h"
#include "core/AudioParameterFloat.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

namespace orbo::vintor
{

/** The plug-in's 75 parameters in six groups: Master, Sequencer, Kick, Drum, Snare and Cymbal.

    Built once per instance from the descriptor records. The dependency manager moves the groups
    into the parameter state (moveGroupsToLayout), which hands them to the processor; from then on
    the processor owns every parameter, and the pointers here stay valid for its lifetime. The
    group holders own a group only until it is moved out; the parameters are never deleted here. */
class Parameters
{
public:
    /** The nine Sequencer parameters of one track. */
    struct TrackControls
    {
        parameters::AudioParameterChoice* probabilityStyle = nullptr;
        std::array<parameters::AudioParameterChoice*, 4> modDestinations {};      // Mod 1 to Mod 4
        std::array<parameters::AudioParameterFloat*, 4> modIntensities {};        // Mod 1 to Mod 4
    };

    /** A voice's nine parameters in the order of its group. */
    using VoiceParameters = std::array<parameters::AudioParameterFloat*, 9>;

    Parameters();
    ~Parameters();

    /** Moves the six groups, in their order, into a layout for the parameter state. */
    juce::AudioProcessorValueTreeState::ParameterLayout moveGroupsToLayout();

    /** The parameters of voice 0 to 3 (Kick, Drum, Snare, Cymbal), in group order. */
    VoiceParameters getVoiceParameters (int voiceIndex) const;

    std::unique_ptr<juce::AudioProcessorParameterGroup> masterGroup;
    parameters::AudioParameterFloat* masterVolume = nullptr;
    parameters::AudioParameterBool* syncTransportWithHost = nullptr;

    std::unique_ptr<juce::AudioProcessorParameterGroup> sequencerGroup;
    parameters::AudioParameterChoice* activePattern = nullptr;
    TrackControls kickTrackControls, drumTrackControls, snareTrackControls, cymbalTrackControls;
    std::array<TrackControls, 4> trackControls;   // Kick, Drum, Snare, Cymbal: a track index reaches its set

    std::unique_ptr<juce::AudioProcessorParameterGroup> kickGroup;
    parameters::AudioParameterFloat* kickDecay = nullptr;
    parameters::AudioParameterFloat* kickPitch = nullptr;
    parameters::AudioParameterFloat* kickBend = nullptr;
    parameters::AudioParameterFloat* kickTime = nullptr;
    parameters::AudioParameterFloat* kickShape = nullptr;
    parameters::AudioParameterFloat* kickClick = nullptr;
    parameters::AudioParameterFloat* kickClickType = nullptr;
    parameters::AudioParameterFloat* kickPan = nullptr;
    parameters::AudioParameterFloat* kickVolume = nullptr;

    std::unique_ptr<juce::AudioProcessorParameterGroup> drumGroup;
    parameters::AudioParameterFloat* drumDecay = nullptr;
    parameters::AudioParameterFloat* drumPitch = nullptr;
    parameters::AudioParameterFloat* drumBend = nullptr;
    parameters::AudioParameterFloat* drumFMInt = nullptr;
    parameters::AudioParameterFloat* drumFMFreq = nullptr;
    parameters::AudioParameterFloat* drumShape = nullptr;
    parameters::AudioParameterFloat* drumClick = nullptr;
    parameters::AudioParameterFloat* drumPan = nullptr;
    parameters::AudioParameterFloat* drumVolume = nullptr;

    std::unique_ptr<juce::AudioProcessorParameterGroup> snareGroup;
    parameters::AudioParameterFloat* snareNoise = nullptr;
    parameters::AudioParameterFloat* snareNoiseDecay = nullptr;
    parameters::AudioParameterFloat* snareReverb = nullptr;
    parameters::AudioParameterFloat* snareReverbDecay = nullptr;
    parameters::AudioParameterFloat* snareFrequency = nullptr;
    parameters::AudioParameterFloat* snareResonance = nullptr;
    parameters::AudioParameterFloat* snareBody = nullptr;
    parameters::AudioParameterFloat* snarePan = nullptr;
    parameters::AudioParameterFloat* snareVolume = nullptr;

    std::unique_ptr<juce::AudioProcessorParameterGroup> cymbalGroup;
    parameters::AudioParameterFloat* cymbalDecay = nullptr;
    parameters::AudioParameterFloat* cymbalPitch = nullptr;
    parameters::AudioParameterFloat* cymbalMix = nullptr;
    parameters::AudioParameterFloat* cymbalStrike = nullptr;
    parameters::AudioParameterFloat* cymbalFilterCutoff = nullptr;
    parameters::AudioParameterFloat* cymbalResonance = nullptr;
    parameters::AudioParameterFloat* cymbalBend = nullptr;
    parameters::AudioParameterFloat* cymbalPan = nullptr;
    parameters::AudioParameterFloat* cymbalVolume = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE (Parameters)
};

} // namespace orbo::vintor
