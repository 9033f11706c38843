#pragma once

// Stand-in with the identifiers the state code needs, until the shared set lands.

#include <juce_core/juce_core.h>

namespace orbo::vintor::IDs
{
static const juce::Identifier VINTOR ("VINTOR");
static const juce::Identifier schemaVersion ("schemaVersion");
static const juce::Identifier DEFAULT_SETTINGS ("DEFAULT_SETTINGS");
static const juce::Identifier SETTINGS ("SETTINGS");
static const juce::Identifier uiScale ("uiScale");
static const juce::Identifier tooltipsEnabled ("tooltipsEnabled");
static const juce::Identifier oversamplingFactor ("oversamplingFactor");
static const juce::Identifier SEQUENCER_GUI_STATE ("SEQUENCER_GUI_STATE");
static const juce::Identifier PARAMETERS ("PARAMETERS");
static const juce::Identifier SEQUENCE ("SEQUENCE");
static const juce::Identifier PRESET_MANAGER ("PRESET_MANAGER");
static const juce::Identifier currentlySelectedPreset ("currentlySelectedPreset");
}
