#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::vintor
{
    class DependencyManager;
}

/** The plug-in's window: a content of 1049 x 720 logical pixels drawn over the embedded panel
    background. The panels come with the editor shell. */
class VintorPluginEditor : public juce::AudioProcessorEditor
{
public:
    VintorPluginEditor (juce::AudioProcessor& processor, orbo::vintor::DependencyManager& dependencies);
    ~VintorPluginEditor() override;

    void resized() override;

    static constexpr int contentWidth = 1049;
    static constexpr int contentHeight = 720;

private:
    class Impl;
    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintorPluginEditor)
};
