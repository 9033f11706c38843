/*
 * Pins the editor's fixed tables: the condition chooser's labels in order, and, for each of the
 * four voices, its dial, pan, volume, probability-style and group entries.
 */
#include <gtest/gtest.h>
#include "editor/EditorConstants.h"

namespace orbo::vintor
{
TEST (EditorConstants, ConditionChoicesInChooserOrder)
{
    EXPECT_EQ (conditionChoices.joinIntoString (","), "PROB,1st,! 1st,1:2,2:2,1:3,2:3,3:3,1:4,2:4,3:4,4:4");
}

TEST (EditorConstants, VoiceDialsShowShortLabelsInDialOrder)
{
    juce::StringArray cymbal;
    // Index 3 is the cymbal, the fourth in the kick, drum, snare, cymbal order used below.
    for (auto* info : voiceDialParameters[3])
        cymbal.add (info->id.toString() + "=" + info->shortName);
    EXPECT_EQ (cymbal.joinIntoString (" "), "cymbalDecay=Decay cymbalPitch=Pitch cymbalMix=Noise / Tone cymbalStrike=Strike "
                                            "cymbalFilterCutoff=Filter cymbalBend=Bend cymbalResonance=Reso");
    // The kick's seventh dial.
    EXPECT_EQ (voiceDialParameters[0][6]->shortName, "Soft / Hard");

    // Every list names its own voice's parameters, in track order.
    const char* voices[] = { "kick", "drum", "snare", "cymbal" };
    for (size_t t = 0; t < 4; ++t)
    {
        for (auto* info : voiceDialParameters[t])
            EXPECT_TRUE (info->id.toString().startsWith (voices[t])) << info->id.toString();
        EXPECT_EQ (voicePanParameters[t]->id.toString(), juce::String (voices[t]) + "Pan");
        EXPECT_EQ (voiceVolumeParameters[t]->shortName, "Vol");
        // Each id is the voice name with a fixed suffix, e.g. kickPan and kickProbabilityStyle.
        EXPECT_EQ (probabilityStyleParameters[t]->id.toString(), juce::String (voices[t]) + "ProbabilityStyle");
        EXPECT_EQ (voiceGroups[t]->shortName.toLowerCase(), voices[t]);
    }
}

} // namespace orbo::vintor
