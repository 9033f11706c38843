#include "BackgroundLayout.h"

#include "core/VintorPluginProcessor.h"
#include "editor/SynthDrumPadComponent.h"
#include "editor/SynthPanelSwitch.h"
#include "editor/VintorPluginEditor.h"
#include "editor/VintorPluginEditorImpl.h"
#include "ui/Dial.h"

namespace orbo::vintor::background
{
    const juce::Colour lcdColour (0xff003a3e);
    const juce::Colour knobTopColour (0xff2f3236);

    float knobDiameter (int dialKind)
    {
        switch (dialKind)
        {
            case 1:  return 30.0f;
            case 2:  return 76.0f;
            default: return 42.0f;
        }
    }

    namespace
    {
        juce::Rectangle<float> boundsIn (juce::Component& root, juce::Component& component)
        {
            return root.getLocalArea (&component, component.getLocalBounds()).toFloat();
        }

        void collectControls (juce::Component& root, juce::Component& component, BackgroundLayout& layout)
        {
            for (auto* child : component.getChildren())
            {
                if (auto* dial = dynamic_cast<ui::Dial*> (child))
                    layout.knobs.push_back ({ boundsIn (root, *dial).getCentre(), knobDiameter ((int) dial->getKind()) });
                else if (dynamic_cast<SynthDrumPadComponent*> (child) != nullptr)
                    layout.pads.push_back (boundsIn (root, *child));
                else if (dynamic_cast<detail::PanelSwitch*> (child) != nullptr)
                    layout.switches.push_back (boundsIn (root, *child));

                collectControls (root, *child, layout);
            }
        }
    }

    BackgroundLayout collectLayout (juce::Component& editorContent)
    {
        auto& content = dynamic_cast<VintorPluginEditor::Impl&> (editorContent);

        BackgroundLayout layout;
        layout.topBar = content.getTopBar().getBounds().toFloat();
        layout.screen = content.getScreen().getBounds().toFloat();
        layout.synthPanel = content.getSynthPanel().getBounds().toFloat();
        collectControls (content, content.getSynthPanel(), layout);
        return layout;
    }

    BackgroundLayout collectLayoutOfNewEditor()
    {
        VintorPluginProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        auto& content = dynamic_cast<VintorPluginEditor&> (*editor).getContent();
        return collectLayout (content);
    }
}
