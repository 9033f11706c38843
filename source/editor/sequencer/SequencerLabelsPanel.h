#pragma once

#include "ui/Label.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orbo::vintor
{
    /** The step numbers "1" to "16", laid out under the step columns. */
    class SequencerStepNumbers : public juce::Component
    {
    public:
        SequencerStepNumbers();
        ~SequencerStepNumbers() override;
        void resized() override;

        std::vector<std::unique_ptr<ui::Label>> labels;
    };

    /** The captions of the track parameter columns: "Dir", "Speed", "Swing", "Nudge". */
    class SequencerTrackParameterLabels : public juce::Component
    {
    public:
        SequencerTrackParameterLabels();
        ~SequencerTrackParameterLabels() override;
        void resized() override;

        std::vector<std::unique_ptr<ui::Label>> labels;
    };

    /** The row above the grid: step numbers over the steps and captions over the track
        parameters. The step numbers are laid out but stay hidden: the grid reads well without them. */
    class SequencerLabelsPanel : public juce::Component
    {
    public:
        SequencerLabelsPanel();
        ~SequencerLabelsPanel() override;
        void resized() override;

        SequencerStepNumbers stepNumbers;
        SequencerTrackParameterLabels trackParameterLabels;
    };
}
