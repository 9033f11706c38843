#include "editor/VintorPluginEditor.h"

#include <BackgroundImageData.h>

/** The editor's content; it reaches every model object through the dependency manager. */
class VintorPluginEditor::Impl : public juce::Component
{
public:
    explicit Impl (orbo::vintor::DependencyManager& dependencyManager)
        : dependencies (dependencyManager),
          background (juce::ImageCache::getFromMemory (BackgroundImageData::background_png, BackgroundImageData::background_pngSize))
    {
        setOpaque (true);
        setSize (contentWidth, contentHeight);
    }

    void paint (juce::Graphics& g) override
    {
        g.fillAll (juce::Colours::black);
        g.drawImage (background, getLocalBounds().toFloat());
    }

private:
    orbo::vintor::DependencyManager& dependencies;
    juce::Image background;
};

VintorPluginEditor::VintorPluginEditor (juce::AudioProcessor& pluginProcessor, orbo::vintor::DependencyManager& dependencies)
    : juce::AudioProcessorEditor (pluginProcessor),
      impl (std::make_unique<Impl> (dependencies))
{
    addAndMakeVisible (*impl);
    setSize (contentWidth, contentHeight);
}

VintorPluginEditor::~VintorPluginEditor() = default;

void VintorPluginEditor::resized()
{
    impl->setBounds (getLocalBounds());
}
