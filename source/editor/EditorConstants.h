#pragma once

#include "core/ParameterInfo.h"

#include <array>

/** The fixed lists the editor works from. They point at the parameter records and copy nothing;
    the editor's tooltip texts live in core/Texts.h. Track order is Kick, Drum, Snare, Cymbal. */
namespace orbo::vintor
{

/** Each voice panel's seven dials, in the order they are shown (the Cymbal's Bend comes before
    its Resonance, unlike the parameter order). */
inline const std::array<std::array<const ParameterInfo*, 7>, 4> voiceDialParameters {{
    {{ &parameterInfo::kickDecay, &parameterInfo::kickPitch, &parameterInfo::kickBend, &parameterInfo::kickTime,
       &parameterInfo::kickShape, &parameterInfo::kickClick, &parameterInfo::kickClickType }},
    {{ &parameterInfo::drumDecay, &parameterInfo::drumPitch, &parameterInfo::drumBend, &parameterInfo::drumFMInt,
       &parameterInfo::drumFMFreq, &parameterInfo::drumShape, &parameterInfo::drumClick }},
    {{ &parameterInfo::snareNoise, &parameterInfo::snareNoiseDecay, &parameterInfo::snareReverb, &parameterInfo::snareReverbDecay,
       &parameterInfo::snareFrequency, &parameterInfo::snareResonance, &parameterInfo::snareBody }},
    {{ &parameterInfo::cymbalDecay, &parameterInfo::cymbalPitch, &parameterInfo::cymbalMix, &parameterInfo::cymbalStrike,
       &parameterInfo::cymbalFilterCutoff, &parameterInfo::cymbalBend, &parameterInfo::cymbalResonance }},
}};

inline const std::array<const ParameterInfo*, 4> voicePanParameters {
    &parameterInfo::kickPan, &parameterInfo::drumPan, &parameterInfo::snarePan, &parameterInfo::cymbalPan
};

inline const std::array<const ParameterInfo*, 4> voiceVolumeParameters {
    &parameterInfo::kickVolume, &parameterInfo::drumVolume, &parameterInfo::snareVolume, &parameterInfo::cymbalVolume
};

/** The voices' group records; their short names are the voice names. */
inline const std::array<const ParameterInfo*, 4> voiceGroups {
    &parameterInfo::kickGroup, &parameterInfo::drumGroup, &parameterInfo::snareGroup, &parameterInfo::cymbalGroup
};

inline const std::array<const ParameterInfo*, 4> probabilityStyleParameters {
    &parameterInfo::kickProbabilityStyle, &parameterInfo::drumProbabilityStyle,
    &parameterInfo::snareProbabilityStyle, &parameterInfo::cymbalProbabilityStyle
};

/** The step-condition chooser's items: "PROB" (probability), first loop, all but the first loop,
    then "when:of" for loops of two, three and four. */
inline const juce::StringArray conditionChoices {
    "PROB", "1st", "! 1st", "1:2", "2:2", "1:3", "2:3", "3:3", "1:4", "2:4", "3:4", "4:4"
};

} // namespace orbo::vintor
