/*
 * Reads where the laid-out editor's controls sit and turns that into the data the background
 * picture is drawn from. collectLayoutOfNewEditor builds a plug-in instance and its editor.
 * collectLayout then takes the top bar, screen and synth panel bounds from the editor content and
 * walks the synth panel's components for dials, drum pads and panel switches, mapping each into
 * the content's coordinates. collectLettering places the voice names on the pads and the product
 * name above the screen, and letteringPath turns one lettering into glyph outlines at a given
 * scale.
 */
#include "BackgroundLayout.h"

#include "core/ProductInfo.h"
#include "core/VintorPluginProcessor.h"
#include "editor/SynthDrumPadComponent.h"
#include "editor/SynthPanelSwitch.h"
#include "editor/VintorPluginEditor.h"
#include "editor/VintorPluginEditorImpl.h"
#include "ui/Dial.h"
#include "ui/themes/vintor/MonospacedTypeface.h"
#include "ui/themes/vintor/Palette.h"

#include <algorithm>

namespace orbo::vintor::background
{
    const juce::Colour lcdColour (0xff003a3e);
    const juce::Colour knobTopColour (0xff2f3236);

    // Dial kinds 1 and 2 map to 30 and 76 pixels; kind 0 and any other value get 42.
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
            // Maps the component's own bounds into root's coordinates, however deeply it is
            // nested.
            return root.getLocalArea (&component, component.getLocalBounds()).toFloat();
        }

        // Depth first: each child is tested against the three kinds in that order and then
        // searched itself, so controls nested inside a matched control are collected too.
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
        // A reference cast, so content of any other type throws std::bad_cast.
        auto& content = dynamic_cast<VintorPluginEditor::Impl&> (editorContent);

        BackgroundLayout layout;
        // These three bounds are relative to each part's own parent, whereas the controls are
        // mapped into the content's coordinates.
        layout.topBar = content.getTopBar().getBounds().toFloat();
        layout.screen = content.getScreen().getBounds().toFloat();
        layout.synthPanel = content.getSynthPanel().getBounds().toFloat();
        // Only the synth panel's subtree is searched, so controls in the top bar or the screen are
        // not collected.
        collectControls (content, content.getSynthPanel(), layout);

        // Pads in track order, top to bottom.
        std::sort (layout.pads.begin(), layout.pads.end(), [] (const auto& a, const auto& b) { return a.getY() < b.getY(); });
        return layout;
    }

    std::vector<Lettering> collectLettering (const BackgroundLayout& layout)
    {
        namespace palette = ui::themes::vintor::palette;

        // Large enough to be read at 50 % zoom, where the pads' names are 10 pixels high.
        constexpr float padNameHeight = 20.0f;
        // Product name letter height, in editor pixels like the pad names.
        constexpr float productNameHeight = 28.0f;

        std::vector<Lettering> lettering;
        // Names by pad position after the sort: the topmost pad gets KICK.
        const juce::String voiceNames[] { "KICK", "DRUM", "SNARE", "CYMBAL" };

        // At most four pads get names; extra pads get none, and with fewer pads the later names go
        // unused.
        for (std::size_t track = 0; track < layout.pads.size() && track < 4; ++track)
            lettering.push_back ({ voiceNames[track], layout.pads[track], palette::cream, padNameHeight });

        // Left-aligned with the screen, in the band that the screen's recess leaves below the top bar.
        const auto band = juce::Rectangle<float>::leftTopRightBottom (layout.screen.getX(), layout.topBar.getBottom(),
                                                                      layout.screen.getRight(), layout.screen.getY() - 4.0f);
        // The upper-cased product name, in slate on the panel, with 0.25 extra kerning to spread
        // its letters.
        lettering.push_back ({ juce::String (getProductName()).toUpperCase(), band, palette::slate, productNameHeight,
                               juce::Justification::centredLeft, 0.25f });
        return lettering;
    }

    juce::Path letteringPath (const Lettering& lettering, float scale)
    {
        // Only the face and case of the base typeface are kept; height and kerning come from the
        // lettering and are scaled.
        const auto font = ui::themes::vintor::makeMonospacedTypeface (9.0f, ui::TextCase::Upper).font
                              .withHeight (lettering.height * scale)
                              .withExtraKerningFactor (lettering.extraKerning);
        // For example, at scale 2 a 20-high pad name is set 40 pixels high in an area twice the
        // pad's size.
        const auto area = lettering.area * scale;

        juce::GlyphArrangement glyphs;
        // One line with a minimum horizontal scale of 1, so the letters are never narrowed to fit.
        glyphs.addFittedText (font, lettering.text, area.getX(), area.getY(), area.getWidth(), area.getHeight(),
                              lettering.justification, 1, 1.0f);

        juce::Path letters;
        glyphs.createPath (letters);
        return letters;
    }

    BackgroundLayout collectLayoutOfNewEditor()
    {
        // The processor is declared before the editor, so the editor is destroyed first.
        VintorPluginProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
        // A reference cast: an editor of any other type throws std::bad_cast.
        auto& content = dynamic_cast<VintorPluginEditor&> (*editor).getContent();
        return collectLayout (content);
    }
}
