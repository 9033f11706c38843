/*
 * Builds one dial for each parameter listed for the voice in voiceDialParameters and keeps each
 * dial together with its parameter attachment. A dial's polarity and the modulation broadcaster it
 * shows are chosen by the identity of the parameter's ParameterInfo. The dials are laid out in a
 * single row.
 */
#include "editor/SynthVoicePanel.h"
#include "editor/EditorConstants.h"
#include "editor/TrackTheme.h"
#include "synth/SynthVisualisations.h"

namespace orbo::vintor
{

namespace
{
    /** Dials whose parameter runs from -1 to 1 get a marker at zero. */
    ui::DialPolarity polarityOf (const ParameterInfo& info)
    {
        // Matching is by address, so only these exact ParameterInfo objects count; a copy with the
        // same id would come out unipolar.
        for (auto* bipolar : { &parameterInfo::kickClickType, &parameterInfo::drumBend, &parameterInfo::cymbalMix, &parameterInfo::cymbalBend })
            if (&info == bipolar)
                return ui::DialPolarity::Bipolar;

        return ui::DialPolarity::Unipolar;
    }

    /** The deviation broadcaster that a dial shows, if any: the Kick's and the Drum's pitch and the
        Cymbal's filter cutoff. A deviation is the voice's whole modulation of that setting, the
        lanes' share included. */
    ui::DialParameterAttachment::ExternalBroadcaster deviationOf (const ParameterInfo& info, SynthVisualisations& visualisations)
    {
        if (&info == &parameterInfo::kickPitch)
            return std::ref (visualisations.kickPitchDeviation);
        if (&info == &parameterInfo::drumPitch)
            return std::ref (visualisations.drumPitchDeviation);
        if (&info == &parameterInfo::cymbalFilterCutoff)
            return std::ref (visualisations.cymbalCutoffDeviation);
        // Every other dial is attached with no broadcaster.
        return std::nullopt;
    }
}

SynthVoicePanel::SynthVoicePanel (juce::AudioProcessorValueTreeState& parameters, SynthVisualisations& visualisations, size_t track)
{
    setTheme (makeTrackTheme (track));

    for (const auto* info : voiceDialParameters[track])
    {
        // The dial is held by pointer, so moving the control into the vector leaves the child
        // component in place.
        SynthDialControl control;
        control.dial = std::make_unique<ui::DialWithLabel> (ui::DialKind::Medium, polarityOf (*info),
                                                            ui::DialWithLabel::LabelMode::ShowNameValueOnHover,
                                                            info->shortName, info->tooltip);
        control.attachment = ui::DialParameterAttachment::create (parameters, info->id.toString(),
                                                                  deviationOf (*info, visualisations), control.dial->dial,
                                                                  ui::DialParameterAttachment::ExternalValue::includesAmount);
        addAndMakeVisible (*control.dial);
        controls.push_back (std::move (control));
    }
}

void SynthVoicePanel::resized()
{
    juce::FlexBox row;
    row.flexDirection = juce::FlexBox::Direction::row;
    row.flexWrap = juce::FlexBox::Wrap::noWrap;
    row.alignContent = juce::FlexBox::AlignContent::stretch;
    row.alignItems = juce::FlexBox::AlignItems::center;
    row.justifyContent = juce::FlexBox::JustifyContent::spaceBetween;

    for (auto& control : controls)
        row.items.add (juce::FlexItem (*control.dial).withMinWidth (70.0f).withMinHeight (80.0f));

    // The first 26 pixels stay free, and the dials spread over the rest with equal space between
    // them, each at least 70 by 80; in the 630-pixel column that leaves 604. jmin keeps the trim
    // within a narrower panel.
    row.performLayout (getLocalBounds().withTrimmedLeft (juce::jmin (26, getWidth())));
}

} // namespace orbo::vintor
