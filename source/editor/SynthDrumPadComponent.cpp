/*
 * Turns presses on a voice's pad into MIDI messages on the shared queue, and turns the voice's
 * trigger level into a flash. The constructor picks the track's note mapping, colour and level
 * broadcaster by track index, so the index must be below the size of those tables. Each level
 * update stores a flash level and repaints, and paint draws the track colour at that opacity. A
 * popup-menu click opens the context menu instead of sounding the pad.
 */
#include "editor/SynthDrumPadComponent.h"
#include "core/Texts.h"
#include "editor/EditorConstants.h"
#include "editor/TrackControllerMessages.h"
#include "editor/TrackMidiMappings.h"
#include "editor/TrackTheme.h"
#include "synth/SynthVisualisations.h"
#include "ui/FiniteInRange.h"
#include "ui/IsPopupMenuClick.h"

namespace orbo::vintor
{

namespace
{
    constexpr juce::uint8 padNoteOn = 0x99;
    constexpr juce::uint8 padNoteOff = 0x89;
    constexpr juce::uint8 padVelocity = 127;

    /** The broadcasters of the tracks' trigger levels, in SynthVisualisations member order. */
    constexpr std::array<size_t, 4> triggerBroadcasters { 0, 2, 4, 5 };
}

SynthDrumPadComponent::SynthDrumPadComponent (SynthVisualisations& visualisations, AdHocMidiMessageQueue& queueToUse,
                                              unsigned long trackIndex)
    : queue (queueToUse),
      track (trackIndex),
      mapping (trackMidiMappings[trackIndex]),
      colourKind (trackColourKinds[trackIndex]),
      menuLook (ui::themes::vintor::PopupMenuKind::ContextMenu, *this)
{
    levelConnection = visualisations[triggerBroadcasters[trackIndex]].signal.connect ([this] (float level)
    {
        // Squaring dims quiet triggers and 0.75 caps the brightness: level 1 gives 0.75 and level
        // 0.5 gives 0.1875, while NaN gives 0, so the pad stays dark.
        flashLevel = ui::finiteInRange (0.75f * level * level, 0.0f, 1.0f, 0.0f);
        repaint();
    });

    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    setTooltip (texts::formatDrumPadTooltip (voiceGroups[trackIndex]->shortName, mapping[0]));
}

SynthDrumPadComponent::~SynthDrumPadComponent()
{
    // Disconnecting first keeps a late level update from repainting a pad that is being destroyed.
    levelConnection.disconnect();
}

void SynthDrumPadComponent::push (juce::uint8 status)
{
    // Only the first mapped note is sent, masked to 7 bits so it is a valid MIDI note number: 200
    // would go out as 72.
    queue.push (juce::MidiMessage (status, (juce::uint8) (mapping[0] & 0x7f), padVelocity));
}

void SynthDrumPadComponent::mouseDown (const juce::MouseEvent& event)
{
    if (ui::isPopupMenuClick (event))
        showMenu (event);
    else
        push (padNoteOn);
}

void SynthDrumPadComponent::mouseUp (const juce::MouseEvent&)
{
    push (padNoteOff);
}

juce::PopupMenu SynthDrumPadComponent::createMenu()
{
    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook);

    // The queue outlives every editor; the pad may not outlive the open menu.
    menu.addItem (juce::translate ("Clear CC values"), [&padQueue = queue, padTrack = track]
    {
        queueTrackControllerMessages (padQueue, padTrack);
    });

    return menu;
}

void SynthDrumPadComponent::showMenu (const juce::MouseEvent& event)
{
    const auto mouse = event.getScreenPosition();
    // A zero-size target area at the click point makes the menu open where the mouse was.
    createMenu().showMenuAsync (juce::PopupMenu::Options()
                            .withTargetComponent (this)
                            .withTargetScreenArea ({ mouse.x, mouse.y, 0, 0 }));
}

void SynthDrumPadComponent::paint (juce::Graphics& g)
{
    const auto colour = getSpec<ui::ColourKind, juce::Colour> (colourKind).withMultipliedAlpha (flashLevel);
    g.setColour (colour);

    // The pad is drawn square from its width alone; any extra height stays empty.
    const auto side = (float) getWidth();
    g.fillRoundedRectangle (0.0f, 0.0f, side, side, 1.0f);
}

} // namespace orbo::vintor
