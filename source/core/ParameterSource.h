#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>

namespace orbo
{

/** Where the synthesis finds a parameter and the plain value that the audio thread reads, by
    parameter id. The plug-in's parameter state is the one source a plug-in instance has; a render
    that builds the synthesis without an instance (and so without the parameter state and its
    timer) brings its own. */
class ParameterSource
{
public:
    virtual ~ParameterSource() = default;

    /** The parameter with this id, or null. */
    virtual juce::RangedAudioParameter* getParameter (juce::StringRef parameterID) const noexcept = 0;

    /** The plain value of the parameter with this id, or null. */
    virtual std::atomic<float>* getRawParameterValue (juce::StringRef parameterID) const noexcept = 0;
};

} // namespace orbo
