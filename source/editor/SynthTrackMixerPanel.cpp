/*
 * Builds a voice's Pan and Vol dials from that track's entries in the per-voice parameter tables,
 * attaches each dial to its parameter, and lays the two out side by side.
 */
#include "editor/SynthTrackMixerPanel.h"
#include "editor/EditorConstants.h"
#include "editor/TrackTheme.h"

namespace orbo::vintor
{

SynthTrackMixerPanel::SynthTrackMixerPanel (juce::AudioProcessorValueTreeState& parameters, size_t track)
    : panDial (ui::DialKind::Small, ui::DialPolarity::Bipolar, ui::DialWithLabel::LabelMode::ShowNameValueOnHover,
               voicePanParameters[track]->shortName, voicePanParameters[track]->tooltip),
      volumeDial (ui::DialKind::Small, ui::DialPolarity::Unipolar, ui::DialWithLabel::LabelMode::ShowNameValueOnHover,
                  voiceVolumeParameters[track]->shortName, voiceVolumeParameters[track]->tooltip)
{
    panAttachment = ui::DialParameterAttachment::create (parameters, voicePanParameters[track]->id.toString(), std::nullopt, panDial.dial);
    volumeAttachment = ui::DialParameterAttachment::create (parameters, voiceVolumeParameters[track]->id.toString(), std::nullopt, volumeDial.dial);

    // The track theme is set on the panel, so both dials below it draw in the track's colour.
    setTheme (makeTrackTheme (track));

    for (auto* dial : { &panDial, &volumeDial })
    {
        dial->nameLabel.setTypefaceKind (ui::TypefaceKind::Detail);
        dial->valueLabel.setTypefaceKind (ui::TypefaceKind::Detail);
        addAndMakeVisible (*dial);
    }
}

SynthTrackMixerPanel::~SynthTrackMixerPanel()
{
    // The attachments are released before the dials they drive.
    volumeAttachment.reset();
    panAttachment.reset();
}

void SynthTrackMixerPanel::resized()
{
    auto area = getLocalBounds();
    // In the 104-pixel mixer column this gives pan 40, a 24-pixel gap and volume 40; jmin keeps
    // each cut within a narrower panel.
    panDial.setBounds (area.removeFromLeft (juce::jmin (area.getWidth(), 40)));
    area.removeFromLeft (juce::jmin (area.getWidth(), 24));
    volumeDial.setBounds (area);
}

} // namespace orbo::vintor
