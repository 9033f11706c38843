/*
 * Declares the constant descriptor records from which the groups and parameters are built, plus
 * the tables mapping each voice's modulation choices to parameters. Each record is an inline
 * variable made during static initialisation by makeGroupInfo or makeParameterInfo, so its names
 * are translated once, at that moment. A parameter record keeps its group record's address, which
 * makeParameterName reads to prefix the name. The all array lists the records in declaration
 * order. modulationDestinations gives, per voice, the eight parameters a Mod destination choice
 * can select, with their rows in a matrix of 32 rows.
 */
#pragma once

#include "core/Texts.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

namespace orbo::vintor
{

/** The constant description of one parameter group or parameter: its ids, its translated name
    and short name (the name when it has no short one) and its tooltip. The parameters and groups
    take their ids and names from these records, the editor its captions and tooltips. */
struct ParameterInfo
{
    // Holds the same text as parameterID's id; both makers build the two from one string.
    juce::Identifier id;
    // Always version 1, for groups as well as parameters.
    juce::ParameterID parameterID;
    // Translated, and for a parameter only its own part, such as "Decay"; makeParameterName adds
    // the group name.
    juce::String name;
    // Never empty when name is not, because both makers fall back to the name.
    juce::String shortName;
    // Empty for every group record and for the records that pass no tooltip, such as all the
    // Sequencer ones.
    juce::String tooltip;
    const ParameterInfo* group = nullptr;   // null in a group record
    // True exactly for records made by makeParameterInfo.
    bool isParameter = false;
};

/** A group record: its name is also its short name; no tooltip. */
ParameterInfo makeGroupInfo (const char* id, const char* name);

/** A parameter record of a group; an empty short name means "the name". */
ParameterInfo makeParameterInfo (const char* id, const ParameterInfo& group, const char* name,
                                 const char* shortName = "", const juce::String& tooltip = {});

/** Tooltips composed from a voice's name ("Kick", "Drum", "Snare" or "Cymbal", untranslated). */
juce::String makeShapeTooltip (const juce::String& voiceName);
// With no translation in effect, makePanTooltip ("Snare") gives "Adjust the position of the Snare
// voice in the stereo field".
juce::String makePanTooltip (const juce::String& voiceName);
// The Volume tooltip follows the same pattern: "Adjust the volume of the Kick voice" for "Kick".
juce::String makeVolumeTooltip (const juce::String& voiceName);

/** The 81 descriptor records: the six groups, then the 75 parameters in descriptor order (which
    differs from the host order in the Sequencer group and in the Cymbal group). */
namespace parameterInfo
{
    // The group records are declared above the parameter records that name them, and each
    // parameter record stores its group's address in `group`.
    inline const ParameterInfo masterGroup = makeGroupInfo ("masterGroup", "Master");
    inline const ParameterInfo sequencerGroup = makeGroupInfo ("sequencerGroup", "Sequencer");
    inline const ParameterInfo kickGroup = makeGroupInfo ("kickGroup", "Kick");
    inline const ParameterInfo drumGroup = makeGroupInfo ("drumGroup", "Drum");
    inline const ParameterInfo snareGroup = makeGroupInfo ("snareGroup", "Snare");
    // Cymbal is the last voice group; it is voice 3 in modulationDestinations, whose rows 24 to 31
    // belong to it.
    inline const ParameterInfo cymbalGroup = makeGroupInfo ("cymbalGroup", "Cymbal");

    // The short name "Master" stands in for "Volume", and makeParameterName gives the full name
    // "Master Volume".
    inline const ParameterInfo masterVolume = makeParameterInfo ("masterVolume", masterGroup, "Volume", "Master", texts::masterVolumeTooltip);
    // The short name is "Sync"; the full parameter name becomes "Master Host Sync".
    inline const ParameterInfo syncTransportWithHost = makeParameterInfo ("syncTransportWithHost", masterGroup, "Host Sync", "Sync", texts::syncTransportWithHostTooltip);

    // Passes neither a short name nor a tooltip, so the short name is "Pattern" and the tooltip is
    // empty.
    inline const ParameterInfo activePattern = makeParameterInfo ("activePattern", sequencerGroup, "Pattern");
    // The four probability styles sit together, ahead of all the mod records.
    // createTrackModulationParameters instead expects a track's style at records[0] followed
    // directly by that track's eight mod records, so its array is not a contiguous slice of this
    // order.
    inline const ParameterInfo kickProbabilityStyle = makeParameterInfo ("kickProbabilityStyle", sequencerGroup, "Kick Probability Style");
    inline const ParameterInfo drumProbabilityStyle = makeParameterInfo ("drumProbabilityStyle", sequencerGroup, "Drum Probability Style");
    inline const ParameterInfo snareProbabilityStyle = makeParameterInfo ("snareProbabilityStyle", sequencerGroup, "Snare Probability Style");
    inline const ParameterInfo cymbalProbabilityStyle = makeParameterInfo ("cymbalProbabilityStyle", sequencerGroup, "Cymbal Probability Style");
    // Each voice's eight mod records alternate destination and intensity lane by lane, matching
    // the indices 1 + 2 × lane and 2 + 2 × lane that createTrackModulationParameters reads. Their
    // names already carry the voice, so the full name becomes "Sequencer Kick Mod 1 Destination",
    // and the short name equals the name.
    inline const ParameterInfo kickMod1Destination = makeParameterInfo ("kickMod1Destination", sequencerGroup, "Kick Mod 1 Destination");
    inline const ParameterInfo kickMod1Intensity = makeParameterInfo ("kickMod1Intensity", sequencerGroup, "Kick Mod 1 Intensity");
    inline const ParameterInfo kickMod2Destination = makeParameterInfo ("kickMod2Destination", sequencerGroup, "Kick Mod 2 Destination");
    inline const ParameterInfo kickMod2Intensity = makeParameterInfo ("kickMod2Intensity", sequencerGroup, "Kick Mod 2 Intensity");
    inline const ParameterInfo kickMod3Destination = makeParameterInfo ("kickMod3Destination", sequencerGroup, "Kick Mod 3 Destination");
    inline const ParameterInfo kickMod3Intensity = makeParameterInfo ("kickMod3Intensity", sequencerGroup, "Kick Mod 3 Intensity");
    inline const ParameterInfo kickMod4Destination = makeParameterInfo ("kickMod4Destination", sequencerGroup, "Kick Mod 4 Destination");
    inline const ParameterInfo kickMod4Intensity = makeParameterInfo ("kickMod4Intensity", sequencerGroup, "Kick Mod 4 Intensity");
    // The Drum lanes follow the same destination-then-intensity pattern.
    inline const ParameterInfo drumMod1Destination = makeParameterInfo ("drumMod1Destination", sequencerGroup, "Drum Mod 1 Destination");
    inline const ParameterInfo drumMod1Intensity = makeParameterInfo ("drumMod1Intensity", sequencerGroup, "Drum Mod 1 Intensity");
    inline const ParameterInfo drumMod2Destination = makeParameterInfo ("drumMod2Destination", sequencerGroup, "Drum Mod 2 Destination");
    inline const ParameterInfo drumMod2Intensity = makeParameterInfo ("drumMod2Intensity", sequencerGroup, "Drum Mod 2 Intensity");
    inline const ParameterInfo drumMod3Destination = makeParameterInfo ("drumMod3Destination", sequencerGroup, "Drum Mod 3 Destination");
    inline const ParameterInfo drumMod3Intensity = makeParameterInfo ("drumMod3Intensity", sequencerGroup, "Drum Mod 3 Intensity");
    inline const ParameterInfo drumMod4Destination = makeParameterInfo ("drumMod4Destination", sequencerGroup, "Drum Mod 4 Destination");
    inline const ParameterInfo drumMod4Intensity = makeParameterInfo ("drumMod4Intensity", sequencerGroup, "Drum Mod 4 Intensity");
    // The Snare lanes follow the same pattern.
    inline const ParameterInfo snareMod1Destination = makeParameterInfo ("snareMod1Destination", sequencerGroup, "Snare Mod 1 Destination");
    inline const ParameterInfo snareMod1Intensity = makeParameterInfo ("snareMod1Intensity", sequencerGroup, "Snare Mod 1 Intensity");
    inline const ParameterInfo snareMod2Destination = makeParameterInfo ("snareMod2Destination", sequencerGroup, "Snare Mod 2 Destination");
    inline const ParameterInfo snareMod2Intensity = makeParameterInfo ("snareMod2Intensity", sequencerGroup, "Snare Mod 2 Intensity");
    inline const ParameterInfo snareMod3Destination = makeParameterInfo ("snareMod3Destination", sequencerGroup, "Snare Mod 3 Destination");
    inline const ParameterInfo snareMod3Intensity = makeParameterInfo ("snareMod3Intensity", sequencerGroup, "Snare Mod 3 Intensity");
    inline const ParameterInfo snareMod4Destination = makeParameterInfo ("snareMod4Destination", sequencerGroup, "Snare Mod 4 Destination");
    inline const ParameterInfo snareMod4Intensity = makeParameterInfo ("snareMod4Intensity", sequencerGroup, "Snare Mod 4 Intensity");
    // The Cymbal lanes close the mod records: 32 in all, eight per voice.
    inline const ParameterInfo cymbalMod1Destination = makeParameterInfo ("cymbalMod1Destination", sequencerGroup, "Cymbal Mod 1 Destination");
    inline const ParameterInfo cymbalMod1Intensity = makeParameterInfo ("cymbalMod1Intensity", sequencerGroup, "Cymbal Mod 1 Intensity");
    inline const ParameterInfo cymbalMod2Destination = makeParameterInfo ("cymbalMod2Destination", sequencerGroup, "Cymbal Mod 2 Destination");
    inline const ParameterInfo cymbalMod2Intensity = makeParameterInfo ("cymbalMod2Intensity", sequencerGroup, "Cymbal Mod 2 Intensity");
    inline const ParameterInfo cymbalMod3Destination = makeParameterInfo ("cymbalMod3Destination", sequencerGroup, "Cymbal Mod 3 Destination");
    inline const ParameterInfo cymbalMod3Intensity = makeParameterInfo ("cymbalMod3Intensity", sequencerGroup, "Cymbal Mod 3 Intensity");
    inline const ParameterInfo cymbalMod4Destination = makeParameterInfo ("cymbalMod4Destination", sequencerGroup, "Cymbal Mod 4 Destination");
    inline const ParameterInfo cymbalMod4Intensity = makeParameterInfo ("cymbalMod4Intensity", sequencerGroup, "Cymbal Mod 4 Intensity");

    // Voice records passing "" as short name take the name as their short name, as Decay, Pitch,
    // Bend, Time, Shape, Click and Pan do here.
    inline const ParameterInfo kickDecay = makeParameterInfo ("kickDecay", kickGroup, "Decay", "", texts::kickDecayTooltip);
    inline const ParameterInfo kickPitch = makeParameterInfo ("kickPitch", kickGroup, "Pitch", "", texts::kickPitchTooltip);
    inline const ParameterInfo kickBend = makeParameterInfo ("kickBend", kickGroup, "Bend", "", texts::kickBendTooltip);
    inline const ParameterInfo kickTime = makeParameterInfo ("kickTime", kickGroup, "Time", "", texts::kickTimeTooltip);
    // The Shape, Pan and Volume tooltips are composed from the voice name, here "Kick", rather
    // than taken from texts.
    inline const ParameterInfo kickShape = makeParameterInfo ("kickShape", kickGroup, "Shape", "", makeShapeTooltip ("Kick"));
    inline const ParameterInfo kickClick = makeParameterInfo ("kickClick", kickGroup, "Click", "", texts::clickTooltip);
    // The short name drops the "Click: " prefix, leaving "Soft / Hard". It is still a modulation
    // destination, row 6 of the Kick table.
    inline const ParameterInfo kickClickType = makeParameterInfo ("kickClickType", kickGroup, "Click: Soft / Hard", "Soft / Hard", texts::kickClickTypeTooltip);
    inline const ParameterInfo kickPan = makeParameterInfo ("kickPan", kickGroup, "Pan", "", makePanTooltip ("Kick"));
    // Volume is the ninth Kick record and the only one left out of the Kick destination table.
    inline const ParameterInfo kickVolume = makeParameterInfo ("kickVolume", kickGroup, "Volume", "Vol", makeVolumeTooltip ("Kick"));

    inline const ParameterInfo drumDecay = makeParameterInfo ("drumDecay", drumGroup, "Decay", "", texts::drumDecayTooltip);
    inline const ParameterInfo drumPitch = makeParameterInfo ("drumPitch", drumGroup, "Pitch", "", texts::drumPitchTooltip);
    inline const ParameterInfo drumBend = makeParameterInfo ("drumBend", drumGroup, "Bend", "", texts::drumBendTooltip);
    // The short names are "FM" here and "Freq" on the next line.
    inline const ParameterInfo drumFMInt = makeParameterInfo ("drumFMInt", drumGroup, "FM Intensity", "FM", texts::drumFMIntTooltip);
    inline const ParameterInfo drumFMFreq = makeParameterInfo ("drumFMFreq", drumGroup, "FM Frequency", "Freq", texts::drumFMFreqTooltip);
    inline const ParameterInfo drumShape = makeParameterInfo ("drumShape", drumGroup, "Shape", "", makeShapeTooltip ("Drum"));
    inline const ParameterInfo drumClick = makeParameterInfo ("drumClick", drumGroup, "Click", "", texts::clickTooltip);
    inline const ParameterInfo drumPan = makeParameterInfo ("drumPan", drumGroup, "Pan", "", makePanTooltip ("Drum"));
    inline const ParameterInfo drumVolume = makeParameterInfo ("drumVolume", drumGroup, "Volume", "Vol", makeVolumeTooltip ("Drum"));

    inline const ParameterInfo snareNoise = makeParameterInfo ("snareNoise", snareGroup, "Noise", "", texts::snareNoiseTooltip);
    // Noise Decay and Reverb Decay share the short name "Decay", so only their full names tell
    // them apart.
    inline const ParameterInfo snareNoiseDecay = makeParameterInfo ("snareNoiseDecay", snareGroup, "Noise Decay", "Decay", texts::snareNoiseDecayTooltip);
    inline const ParameterInfo snareReverb = makeParameterInfo ("snareReverb", snareGroup, "Reverb", "", texts::snareReverbTooltip);
    inline const ParameterInfo snareReverbDecay = makeParameterInfo ("snareReverbDecay", snareGroup, "Reverb Decay", "Decay", texts::snareReverbDecayTooltip);
    inline const ParameterInfo snareFrequency = makeParameterInfo ("snareFrequency", snareGroup, "Frequency", "Freq", texts::snareFrequencyTooltip);
    inline const ParameterInfo snareResonance = makeParameterInfo ("snareResonance", snareGroup, "Resonance", "Reso", texts::snareResonanceTooltip);
    // Body is Snare's choice 6, row 22 of the matrix.
    inline const ParameterInfo snareBody = makeParameterInfo ("snareBody", snareGroup, "Body", "", texts::snareBodyTooltip);
    inline const ParameterInfo snarePan = makeParameterInfo ("snarePan", snareGroup, "Pan", "", makePanTooltip ("Snare"));
    inline const ParameterInfo snareVolume = makeParameterInfo ("snareVolume", snareGroup, "Volume", "Vol", makeVolumeTooltip ("Snare"));

    inline const ParameterInfo cymbalDecay = makeParameterInfo ("cymbalDecay", cymbalGroup, "Decay", "", texts::cymbalDecayTooltip);
    inline const ParameterInfo cymbalPitch = makeParameterInfo ("cymbalPitch", cymbalGroup, "Pitch", "", texts::cymbalPitchTooltip);
    // The short name drops the "Mix: " prefix, leaving "Noise / Tone".
    inline const ParameterInfo cymbalMix = makeParameterInfo ("cymbalMix", cymbalGroup, "Mix: Noise / Tone", "Noise / Tone", texts::cymbalMixTooltip);
    inline const ParameterInfo cymbalStrike = makeParameterInfo ("cymbalStrike", cymbalGroup, "Strike", "", texts::cymbalStrikeTooltip);
    inline const ParameterInfo cymbalFilterCutoff = makeParameterInfo ("cymbalFilterCutoff", cymbalGroup, "Filter", "", texts::cymbalFilterCutoffTooltip);
    // Bend is declared before Resonance; the Cymbal destination table follows this order, giving
    // rows 29 and 30.
    inline const ParameterInfo cymbalBend = makeParameterInfo ("cymbalBend", cymbalGroup, "Bend", "", texts::cymbalBendTooltip);
    inline const ParameterInfo cymbalResonance = makeParameterInfo ("cymbalResonance", cymbalGroup, "Resonance", "Reso", texts::cymbalResonanceTooltip);
    inline const ParameterInfo cymbalPan = makeParameterInfo ("cymbalPan", cymbalGroup, "Pan", "", makePanTooltip ("Cymbal"));
    // The last record. With the six groups and 75 parameters this makes the 81 entries of the all
    // array.
    inline const ParameterInfo cymbalVolume = makeParameterInfo ("cymbalVolume", cymbalGroup, "Volume", "Vol", makeVolumeTooltip ("Cymbal"));

    /** All 81 records in declaration order: six groups, then the parameters in descriptor order. */
    inline const std::array<const ParameterInfo*, 81> all {
        &masterGroup, &sequencerGroup, &kickGroup, &drumGroup, &snareGroup, &cymbalGroup,
        &masterVolume, &syncTransportWithHost,
        &activePattern, &kickProbabilityStyle, &drumProbabilityStyle, &snareProbabilityStyle, &cymbalProbabilityStyle,
        &kickMod1Destination, &kickMod1Intensity, &kickMod2Destination, &kickMod2Intensity,
        &kickMod3Destination, &kickMod3Intensity, &kickMod4Destination, &kickMod4Intensity,
        &drumMod1Destination, &drumMod1Intensity, &drumMod2Destination, &drumMod2Intensity,
        &drumMod3Destination, &drumMod3Intensity, &drumMod4Destination, &drumMod4Intensity,
        &snareMod1Destination, &snareMod1Intensity, &snareMod2Destination, &snareMod2Intensity,
        &snareMod3Destination, &snareMod3Intensity, &snareMod4Destination, &snareMod4Intensity,
        &cymbalMod1Destination, &cymbalMod1Intensity, &cymbalMod2Destination, &cymbalMod2Intensity,
        &cymbalMod3Destination, &cymbalMod3Intensity, &cymbalMod4Destination, &cymbalMod4Intensity,
        &kickDecay, &kickPitch, &kickBend, &kickTime, &kickShape, &kickClick, &kickClickType, &kickPan, &kickVolume,
        &drumDecay, &drumPitch, &drumBend, &drumFMInt, &drumFMFreq, &drumShape, &drumClick, &drumPan, &drumVolume,
        &snareNoise, &snareNoiseDecay, &snareReverb, &snareReverbDecay, &snareFrequency, &snareResonance, &snareBody, &snarePan, &snareVolume,
        &cymbalDecay, &cymbalPitch, &cymbalMix, &cymbalStrike, &cymbalFilterCutoff, &cymbalBend, &cymbalResonance, &cymbalPan, &cymbalVolume
    };
}

/** One row of a voice's modulation destination table: the parameter that choice index i of the
    voice's Mod 1 to Mod 4 destinations selects, and its row in the synthesiser-level matrix
    (8 x voice + i). */
struct ModulationDestination
{
    // Points at one of the voice records above. createModDestinationChoices takes the item text
    // from its name.
    const ParameterInfo* parameter = nullptr;
    // Computed as 8 × voice + choice index. Snare is voice 2 and Body is its choice 6, giving row
    // 22; rows run from 0 to 31.
    int row = 0;
};

using ModulationDestinationTable = std::array<ModulationDestination, 8>;

/** The destination tables of Kick, Drum, Snare and Cymbal. The rows follow descriptor order, so
    the Cymbal's "Bend" comes before its "Resonance"; volume is never a destination. */
inline const std::array<ModulationDestinationTable, 4> modulationDestinations {{
    {{ { &parameterInfo::kickDecay, 0 }, { &parameterInfo::kickPitch, 1 }, { &parameterInfo::kickBend, 2 }, { &parameterInfo::kickTime, 3 },
       { &parameterInfo::kickShape, 4 }, { &parameterInfo::kickClick, 5 }, { &parameterInfo::kickClickType, 6 }, { &parameterInfo::kickPan, 7 } }},
    {{ { &parameterInfo::drumDecay, 8 }, { &parameterInfo::drumPitch, 9 }, { &parameterInfo::drumBend, 10 }, { &parameterInfo::drumFMInt, 11 },
       { &parameterInfo::drumFMFreq, 12 }, { &parameterInfo::drumShape, 13 }, { &parameterInfo::drumClick, 14 }, { &parameterInfo::drumPan, 15 } }},
    {{ { &parameterInfo::snareNoise, 16 }, { &parameterInfo::snareNoiseDecay, 17 }, { &parameterInfo::snareReverb, 18 }, { &parameterInfo::snareReverbDecay, 19 },
       { &parameterInfo::snareFrequency, 20 }, { &parameterInfo::snareResonance, 21 }, { &parameterInfo::snareBody, 22 }, { &parameterInfo::snarePan, 23 } }},
    {{ { &parameterInfo::cymbalDecay, 24 }, { &parameterInfo::cymbalPitch, 25 }, { &parameterInfo::cymbalMix, 26 }, { &parameterInfo::cymbalStrike, 27 },
       { &parameterInfo::cymbalFilterCutoff, 28 }, { &parameterInfo::cymbalBend, 29 }, { &parameterInfo::cymbalResonance, 30 }, { &parameterInfo::cymbalPan, 31 } }},
}};

} // namespace orbo::vintor
