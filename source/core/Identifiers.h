#pragma once

#include <juce_core/juce_core.h>

/** The names of the value-tree types (upper case) and properties (lower camel case) of the whole
    state. Built once when the plug-in is loaded, shared read-only by every instance and thread. */
namespace orbo::vintor::ids
{

// The state trees: the root of the state block and of preset files, and its children.
inline const juce::Identifier VINTOR { "VINTOR" };
inline const juce::Identifier schemaVersion { "schemaVersion" };
inline const juce::Identifier DEFAULT_SETTINGS { "DEFAULT_SETTINGS" };
inline const juce::Identifier SETTINGS { "SETTINGS" };
inline const juce::Identifier uiScale { "uiScale" };
inline const juce::Identifier tooltipsEnabled { "tooltipsEnabled" };
inline const juce::Identifier oversamplingFactor { "oversamplingFactor" };
inline const juce::Identifier SEQUENCER_GUI_STATE { "SEQUENCER_GUI_STATE" };
inline const juce::Identifier selectedTrackIndex { "selectedTrackIndex" };
inline const juce::Identifier selectedTrackLane { "selectedTrackLane" };
inline const juce::Identifier selectedTrackParameter { "selectedTrackParameter" };
inline const juce::Identifier PARAMETERS { "PARAMETERS" };

// The sequence document.
inline const juce::Identifier SEQUENCE { "SEQUENCE" };
inline const juce::Identifier PATTERN { "PATTERN" };
inline const juce::Identifier TRACK { "TRACK" };
inline const juce::Identifier name { "name" };
inline const juce::Identifier bpm { "bpm" };
inline const juce::Identifier isMuted { "isMuted" };
inline const juce::Identifier midiChannel { "midiChannel" };
inline const juce::Identifier midiNoteNumber { "midiNoteNumber" };
inline const juce::Identifier stepLengthPPQ { "stepLengthPPQ" };
inline const juce::Identifier lastStep { "lastStep" };
inline const juce::Identifier stepNudge { "stepNudge" };
inline const juce::Identifier playbackDirection { "playbackDirection" };
inline const juce::Identifier swing { "swing" };
inline const juce::Identifier STEP { "STEP" };
inline const juce::Identifier isEnabled { "isEnabled" };
inline const juce::Identifier gateLength { "gateLength" };
inline const juce::Identifier velocity { "velocity" };
inline const juce::Identifier condition { "condition" };
inline const juce::Identifier rollDurationPPQ { "rollDurationPPQ" };
inline const juce::Identifier rollStrokeLength { "rollStrokeLength" };
inline const juce::Identifier rollVelocityRamp { "rollVelocityRamp" };
inline const juce::Identifier CC { "CC" };
inline const juce::Identifier controllerId { "controllerId" };
inline const juce::Identifier controllerNumber { "controllerNumber" };
inline const juce::Identifier CCVALUE { "CCVALUE" };
inline const juce::Identifier controllerValue { "controllerValue" };

// The preset manager.
inline const juce::Identifier PRESET_MANAGER { "PRESET_MANAGER" };
inline const juce::Identifier currentlySelectedPreset { "currentlySelectedPreset" };

} // namespace orbo::vintor::ids
