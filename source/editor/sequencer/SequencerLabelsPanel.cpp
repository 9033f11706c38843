/*
 * Builds the row of captions above the sequencer grid: the step numbers 1 to 16, and captions for
 * four track parameters. Both label sets are spread over their width by layOutStepColumns.
 * SequencerLabelsPanel places them on the same horizontal plan as the grid below. It skips 50
 * pixels, which is the 38-pixel selector column plus its 12-pixel gap. Then come 680 pixels of
 * steps, a 12-pixel gap and 161 pixels of parameters.
 */
#include "editor/sequencer/SequencerLabelsPanel.h"

#include "editor/LayOutStepColumns.h"
#include "ui/TypefaceKind.h"

namespace orbo::vintor
{
    SequencerStepNumbers::SequencerStepNumbers()
    {
        for (int i = 1; i <= 16; ++i)
            addAndMakeVisible (*labels.emplace_back (std::make_unique<ui::Label> (ui::TypefaceKind (9), juce::String (i), juce::String(),
                                                                                  juce::Justification::centred)), -1);
    }

    SequencerStepNumbers::~SequencerStepNumbers() = default;

    void SequencerStepNumbers::resized()
    {
        layOutStepColumns (labels.begin(), labels.end(), getWidth(), getHeight());
    }

    SequencerTrackParameterLabels::SequencerTrackParameterLabels()
    {
        for (const auto* text : { "Dir", "Speed", "Swing", "Nudge" })
            addAndMakeVisible (*labels.emplace_back (std::make_unique<ui::Label> (ui::TypefaceKind (4), text, juce::String(),
                                                                                  juce::Justification::centred)), -1);
    }

    SequencerTrackParameterLabels::~SequencerTrackParameterLabels() = default;

    void SequencerTrackParameterLabels::resized()
    {
        layOutStepColumns (labels.begin(), labels.end(), getWidth(), getHeight());
    }

    SequencerLabelsPanel::SequencerLabelsPanel()
    {
        // The step numbers are added but not made visible; they are still given bounds in resized.
        addChildComponent (stepNumbers);
        addAndMakeVisible (trackParameterLabels);
    }

    SequencerLabelsPanel::~SequencerLabelsPanel() = default;

    void SequencerLabelsPanel::resized()
    {
        // For width 1000: x0 50, stepsWidth 680, rest 270, gap 12, parameter labels at x 742, 161
        // wide. For width 600: stepsWidth 550, rest 0, gap 0, parameter labels 0 wide.
        const auto w = getWidth();
        const auto h = getHeight();
        const auto x0 = juce::jmin (w, 50);
        const auto y0 = juce::jmin (h, 4);
        const auto stepsWidth = juce::jmin (w - x0, 680);
        stepNumbers.setBounds (x0, y0, stepsWidth, h - y0);

        const auto rest = w - x0 - stepsWidth;
        const auto gap = juce::jmin (rest, 12);
        trackParameterLabels.setBounds (x0 + stepsWidth + gap, y0, juce::jmin (rest - gap, 161), h - y0);
    }
}
