#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orbo::vintor
{
    class DependencyManager;
}

/** The plug-in's window. Its one content component is always 1049 x 720 logical pixels and is drawn
    through a scale equal to the zoom setting; the editor only takes the scaled size of its content,
    so a zoom change never lays anything out again. Opening it installs a new product hardware
    theme as the process-wide default theme. */
class VintorPluginEditor : public juce::AudioProcessorEditor,
                           private juce::ComponentListener
{
public:
    VintorPluginEditor (juce::AudioProcessor& processor, orbo::vintor::DependencyManager& dependencies);
    ~VintorPluginEditor() override;

    static constexpr int contentWidth = 1049;
    static constexpr int contentHeight = 720;

    class Impl;

    /** The content, for tests and tools. */
    Impl& getContent() noexcept { return *impl; }

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void fitToContent();

    std::unique_ptr<Impl> impl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VintorPluginEditor)
};
