/*
 * Builds the four voice rows and the master column, then places them on a grid with named lines.
 * Each row's pad, dial panel and mixer strip share one track index, which their constructors use
 * to pick the track's parameters, visualisations and colours. The master panel spans all four
 * rows.
 */
#include "editor/SynthPanel.h"

namespace orbo::vintor
{

SynthPanel::SynthPanel (juce::AudioProcessorValueTreeState& parametersToUse,
                        SynthVisualisations& visualisationsToUse,
                        AdHocMidiMessageQueue& padQueue,
                        SequencerState& sequencerState,
                        step_sequencer::ManualAudioPlayHead& playHead,
                        juce::UndoManager& undoManager)
    : parameters (parametersToUse),
      visualisations (visualisationsToUse),
      masterPanel (parametersToUse, sequencerState, playHead, undoManager)
{
    // Pads and mixer strips are built in one pass and voice panels in a second; either way each
    // vector ends up indexed by track, which the getters and resized rely on.
    for (unsigned long track = 0; track < 4; ++track)
    {
        pads.push_back (std::make_unique<SynthDrumPadComponent> (visualisations, padQueue, track));
        addAndMakeVisible (*pads.back());

        mixerPanels.push_back (std::make_unique<SynthTrackMixerPanel> (parameters, track));
        addAndMakeVisible (*mixerPanels.back());
    }

    for (size_t track = 0; track < 4; ++track)
    {
        voicePanels.push_back (std::make_unique<SynthVoicePanel> (parameters, visualisations, track));
        addAndMakeVisible (*voicePanels.back());
    }

    addAndMakeVisible (masterPanel);
}

SynthPanel::~SynthPanel() = default;

void SynthPanel::resized()
{
    using Track = juce::Grid::TrackInfo;
    using Px = juce::Grid::Px;

    juce::Grid grid;
    grid.columnGap = Px (20);
    grid.rowGap = Px (20);
    // The column widths plus three 20-pixel gaps give 80 + 630 + 104 + 99 + 60 = 973, the desired
    // width.
    grid.templateColumns = { Track ("pads", Px (80), "pads-end"), Track ("controls", Px (630), "controls-end"),
                             Track ("mixer", Px (104), "mixer-end"), Track ("master", Px (99), "master-end") };

    for (int track = 0; track < 4; ++track)
    {
        const auto line = "track-" + juce::String (track);
        // Each row gets the named lines "track-N" and "track-N-end", so items are placed by name
        // rather than by counted line numbers.
        grid.templateRows.add (Track (line, Px (80), line + "-end"));
    }

    for (int track = 0; track < 4; ++track)
    {
        const auto line = "track-" + juce::String (track);
        const juce::GridItem::Property rowStart (line), rowEnd (line + "-end");

        grid.items.add (juce::GridItem (*pads[(size_t) track]).withArea (rowStart, juce::GridItem::Property ("pads"), rowEnd, juce::GridItem::Property ("pads-end")));
        grid.items.add (juce::GridItem (*voicePanels[(size_t) track]).withArea (rowStart, juce::GridItem::Property ("controls"), rowEnd, juce::GridItem::Property ("controls-end")));
        grid.items.add (juce::GridItem (*mixerPanels[(size_t) track]).withArea (rowStart, juce::GridItem::Property ("mixer"), rowEnd, juce::GridItem::Property ("mixer-end")));
    }

    // Spanning from track-0 to track-3-end gives the master column the full 380 pixels of the four
    // rows and their gaps.
    grid.items.add (juce::GridItem (masterPanel).withArea (juce::GridItem::Property ("track-0"), juce::GridItem::Property ("master"),
                                                           juce::GridItem::Property ("track-3-end"), juce::GridItem::Property ("master-end")));

    // A 20-pixel band is left above and below: 20 + 4 × 80 + 3 × 20 + 20 = 420, the desired
    // height. jmax keeps the height from going negative in a panel under 40 pixels high.
    grid.performLayout ({ 0, 20, getWidth(), juce::jmax (0, getHeight() - 40) });
}

} // namespace orbo::vintor
