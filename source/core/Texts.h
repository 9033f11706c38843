/*
 * Holds the English tooltip texts of the synthesiser's parameters and of the editor's controls as
 * inline strings, so every file that includes this header shares one string per tooltip. Each
 * value is fixed when the variable is initialised, from whatever juce::translate returns at that
 * moment. Because juce::translate looks a text up by its exact English wording, these strings also
 * serve as the keys that a translation file must match word for word. The drum pad text is a
 * template rather than a finished tooltip, and formatDrumPadTooltip fills it in for one voice.
 */
#pragma once

#include <juce_core/juce_core.h>

/** The tooltips of the parameters and of the editor's own controls. Each passes once through
    juce::translate when the plug-in is loaded; a translation installed later changes nothing. */
namespace orbo::vintor::texts
{

// Parameter tooltips; they reach the editor through the parameter descriptor records.
inline const juce::String masterVolumeTooltip = juce::translate ("Adjust the master output volume. This only affects outputs 1-2 (L-R), the remaining \"direct\" channel outputs bypass this VCA");
// These strings are set when namespace-scope variables are initialised. An initialiser of a
// namespace-scope variable in another file that reads one of them may run first and find it empty,
// so read them only once the program is running.
inline const juce::String syncTransportWithHostTooltip = juce::translate ("Sync the tempo and transport with the DAW");
inline const juce::String kickDecayTooltip = juce::translate ("Adjust the length of the Kick amp envelope");
inline const juce::String kickPitchTooltip = juce::translate ("Adjust the pitch of the Kick oscillator in Hz");
inline const juce::String kickBendTooltip = juce::translate ("Adjust the amount of the pitch envelope applied to the Kick oscillator");
inline const juce::String kickTimeTooltip = juce::translate ("Adjust the length of the pitch envelope applied to the Kick oscillator");
inline const juce::String clickTooltip = juce::translate ("Adjust the level of a short impulse signal. Higher values produce a more assertive sound");
inline const juce::String kickClickTypeTooltip = juce::translate ("Blend the Kick click sound between a hard impulse and a software noise generator");
inline const juce::String drumDecayTooltip = juce::translate ("Adjust the length of the Drum amp envelope");
inline const juce::String drumPitchTooltip = juce::translate ("Adjust the pitch of the Drum oscillator in Hz");
inline const juce::String drumBendTooltip = juce::translate ("Adjust the amount of the pitch envelope applied to the Drum oscillator. Negative amounts create an inverted modulation");
inline const juce::String drumFMIntTooltip = juce::translate ("Adjust the intensity of frequency modulation applied to the Drum oscillator");
inline const juce::String drumFMFreqTooltip = juce::translate ("Adjust the frequency of the frequency modulation oscillator");
inline const juce::String snareNoiseTooltip = juce::translate ("Adjust the output level of the noise oscillator");
inline const juce::String snareNoiseDecayTooltip = juce::translate ("Adjust the length of the noise amp envelope");
inline const juce::String snareReverbTooltip = juce::translate ("Adjust the output level of the \"reverb\" oscillator");
inline const juce::String snareReverbDecayTooltip = juce::translate ("Adjust the length of the \"reverb\" amp envelope");
inline const juce::String snareFrequencyTooltip = juce::translate ("Adjust the centre frequency of the filter. The \"body\" component also tracks this frequency, one octave below");
// This text and the cymbal resonance text are identical, so juce::translate finds one shared entry
// for both, and a translation gives them the same words.
inline const juce::String snareResonanceTooltip = juce::translate ("Adjust the filter resonance");
inline const juce::String snareBodyTooltip = juce::translate ("Adjust the output level of a short impulse which is pitched one octave below the filter frequency");
inline const juce::String cymbalDecayTooltip = juce::translate ("Adjust the length of the Cymbal amp envelope");
inline const juce::String cymbalPitchTooltip = juce::translate ("Adjust the pitch of the \"tone\" oscillator");
inline const juce::String cymbalMixTooltip = juce::translate ("Adjust the blend between the noise and \"tone\" oscillators");
inline const juce::String cymbalStrikeTooltip = juce::translate ("Adjust the amount of a short pitch-bent impulse");
inline const juce::String cymbalFilterCutoffTooltip = juce::translate ("Adjust the centre frequency of the filter");
inline const juce::String cymbalResonanceTooltip = juce::translate ("Adjust the filter resonance");
inline const juce::String cymbalBendTooltip = juce::translate ("Adjust the amount of a short envelope applied to the filter frequency. Negative amounts create an inverted modulation");

// Tooltips of the editor's own controls.
inline const juce::String previousPresetTooltip = juce::translate ("Load the previous preset");
inline const juce::String nextPresetTooltip = juce::translate ("Load the next preset");
inline const juce::String presetSelectorTooltip = juce::translate ("Select a preset");
inline const juce::String randomPresetTooltip = juce::translate ("Load a random preset");
inline const juce::String savePresetTooltip = juce::translate ("Save current patch as a preset");
inline const juce::String undoTooltip = juce::translate ("Undo");
inline const juce::String redoTooltip = juce::translate ("Redo");
// The texts of the play and tempo tooltips tie them to the sync parameter described by
// syncTransportWithHostTooltip. Keep the three texts consistent if what sync controls changes.
inline const juce::String playTooltip = juce::translate ("Start and stop the transport when not in SYNC mode");
inline const juce::String tempoTooltip = juce::translate ("Adjust the tempo when not in SYNC mode");

/** A format: "%s" takes the voice's name, "%d" its MIDI note (see formatDrumPadTooltip). */
inline const juce::String drumPadTooltip = juce::translate ("Trigger the %s voice. This is equivalent to sending MIDI note %d at full velocity. Right-click to reset MIDI CC modulation values");

inline const juce::String allTracksLaneTooltip = juce::translate ("Edit steps for all tracks at once");
inline const juce::String velocityLaneTooltip = juce::translate ("Edit step velocity values for the currently selected track");
// Every lane tooltip except the all-tracks one says it acts on the currently selected track.
// conditionKindTooltip and probabilityStyleTooltip below describe the same step conditions that
// this lane edits.
inline const juce::String conditionLaneTooltip = juce::translate ("Edit step conditions / probability for the currently selected track. This makes it possible to create much longer sequences with probabilistic or explicit variations on each loop");
inline const juce::String rollLaneTooltip = juce::translate ("Edit step rolls (note repeats) for the currently selected track");
inline const juce::String modulationLaneTooltip = juce::translate ("Edit step modulation values for the currently selected track");
inline const juce::String patternSelectorTooltip = juce::translate ("Select a pattern. Right-click to copy, paste or clear steps of a pattern");
inline const juce::String conditionKindTooltip = juce::translate ("Choose between a probability value (adjusted by the slider below) and a specific condition type such as \"every second loop of three\" or \"first loop only\"");
inline const juce::String rollLengthTooltip = juce::translate ("Set the length of the roll, up to four whole beats");
inline const juce::String rollSpeedTooltip = juce::translate ("Choose the speed of the the repeated notes in the roll");
inline const juce::String rollVelocityRampTooltip = juce::translate ("Adjust the amount of velocity ramp applied to the repeated notes in the roll. The ramp can be either positive or negative, and is relative to the velocity of the step itself");
inline const juce::String modulationDestinationTooltip = juce::translate ("Choose the destination parameter for this modulation lane. Note that the available parameters relate to the currently selected track only");
inline const juce::String modulationIntensityTooltip = juce::translate ("Scale the modulation amounts set above. Lower values can be useful when trying to create subtle modulations");
// The adjacent literals join into one string before juce::translate sees it, so the lookup key is
// the whole text, including both "\n\n" paragraph breaks. A translation must match all of it, not
// any single paragraph.
inline const juce::String probabilityStyleTooltip = juce::translate (
    "Choose the probability style applied to any step conditions."
    "\n\n"
    "\"RANDOM\" (default) means that steps will be triggered according to their assigned probability."
    "\n\n"
    "\"DETERMINISTIC\" is similar, except that the random \"seed\" is taken from the transport position when playback is started, "
    "creating sequences which feel random, but will sound the same each time playback restarts. With \"SYNC\" enabled, the random "
    "sequence will depend on the host transport position when playback is started.");

/** The drum pad's tooltip for one voice: its name in place of "%s", its note in place of "%d". */
inline juce::String formatDrumPadTooltip (const juce::String& voiceName, int midiNoteNumber)
{
    // "%s" is replaced first and "%d" second, each only at its first occurrence. For example,
    // ("Kick", 36) gives "Trigger the Kick voice. This is equivalent to sending MIDI note 36 at
    // full velocity…". If a translation leaves out a placeholder, replaceFirstOccurrenceOf returns
    // the text unchanged for that step, so the tooltip simply lacks the name or the note.
    return drumPadTooltip.replaceFirstOccurrenceOf ("%s", voiceName)
                         .replaceFirstOccurrenceOf ("%d", juce::String (midiNoteNumber));
}

} // namespace orbo::vintor::texts
