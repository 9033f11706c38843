#pragma once

#include "ui/DialParameterAttachment.h"
#include "ui/DialWithLabel.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <memory>
#include <vector>

namespace orbo::vintor
{

struct SynthVisualisations;

/** One dial bound to one parameter; the attachment goes before its dial. */
struct SynthDialControl
{
    std::unique_ptr<ui::DialWithLabel> dial;
    std::unique_ptr<ui::DialParameterAttachment> attachment;

    ~SynthDialControl() { attachment.reset(); }
    SynthDialControl() = default;
    SynthDialControl (SynthDialControl&&) = default;
    SynthDialControl& operator= (SynthDialControl&&) = default;
};

/** A voice's seven sound dials in a row, drawn in the track's colour. */
class SynthVoicePanel : public ui::theme_system::ThemeHoldingComponent
{
public:
    SynthVoicePanel (juce::AudioProcessorValueTreeState& parameters, SynthVisualisations& visualisations, size_t track);

    void resized() override;

    const std::vector<SynthDialControl>& getControls() const noexcept { return controls; }

private:
    std::vector<SynthDialControl> controls;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthVoicePanel)
};

} // namespace orbo::vintor
