#pragma once

#include "core/AdHocMidiMessageQueue.h"
#include "core/Signal.h"
#include "ui/ColourKind.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"

#include <array>
#include <cstdint>

namespace orbo::vintor
{

struct SynthVisualisations;

/** A voice's trigger pad. A press plays the voice as a host note would (note-on on channel 10 at
    full velocity), the release sends the note-off; a popup-menu click offers "Clear CC values",
    which centres the voice's four modulation controllers. The pad lights up in the track's
    colour while the voice sounds, brighter for louder notes; at rest it is transparent and the
    pad face of the background picture shows. */
class SynthDrumPadComponent : public ui::theme_system::ThemeHoldingComponent
{
public:
    SynthDrumPadComponent (SynthVisualisations& visualisations, AdHocMidiMessageQueue& queue, unsigned long track);
    ~SynthDrumPadComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;

    float getFlashLevel() const noexcept { return flashLevel; }

    /** The pad's context menu: "Clear CC values". */
    juce::PopupMenu createMenu();

private:
    void push (juce::uint8 status);
    void showMenu (const juce::MouseEvent&);

    AdHocMidiMessageQueue& queue;
    const unsigned long track;
    const std::array<std::int32_t, 5> mapping;
    const ui::ColourKind colourKind;
    ui::themes::vintor::PopupMenuLookAndFeel menuLook;
    float flashLevel = 0.0f;
    Connection levelConnection;

    JUCE_DECLARE_WEAK_REFERENCEABLE (SynthDrumPadComponent)
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthDrumPadComponent)
};

} // namespace orbo::vintor
