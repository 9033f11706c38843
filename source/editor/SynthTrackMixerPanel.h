#pragma once

#include "ui/DialParameterAttachment.h"
#include "ui/DialWithLabel.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::vintor
{

/** A voice's mixer strip: Pan and Vol, drawn in the track's colour. */
class SynthTrackMixerPanel : public ui::theme_system::ThemeHoldingComponent
{
public:
    SynthTrackMixerPanel (juce::AudioProcessorValueTreeState& parameters, size_t track);
    ~SynthTrackMixerPanel() override;

    void resized() override;

    ui::DialWithLabel panDial;
    ui::DialWithLabel volumeDial;

private:
    std::unique_ptr<ui::DialParameterAttachment> panAttachment;
    std::unique_ptr<ui::DialParameterAttachment> volumeAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthTrackMixerPanel)
};

} // namespace orbo::vintor
