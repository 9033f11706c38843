/*
 * Builds ParameterInfo records, translating their names with juce::translate at the moment each
 * record is made. Also composes the Shape, Pan and Volume tooltips from translated fixed fragments
 * placed around a voice name that is inserted as given.
 */
#include "core/ParameterInfo.h"

namespace orbo::vintor
{

ParameterInfo makeGroupInfo (const char* id, const char* name)
{
    const auto translatedName = juce::translate (name);
    // Both ids come from the same text, the ParameterID with version 1. The translated name
    // doubles as the short name, and the group pointer is null.
    return { juce::Identifier (id), juce::ParameterID (id, 1), translatedName, translatedName, {}, nullptr, false };
}

ParameterInfo makeParameterInfo (const char* id, const ParameterInfo& group, const char* name,
                                 const char* shortName, const juce::String& tooltip)
{
    const auto translatedName = juce::translate (name);
    // A null or empty short name falls back to the translated name. The tooltip is stored as given
    // and is not translated here.
    const auto hasShortName = shortName != nullptr && *shortName != 0;

    return { juce::Identifier (id),
             juce::ParameterID (id, 1),
             translatedName,
             hasShortName ? juce::translate (shortName) : translatedName,
             tooltip,
             &group,
             true };
}

juce::String makeShapeTooltip (const juce::String& voiceName)
{
    return juce::translate ("Adjust the amount of harmonic distortion in the ") + voiceName
         + juce::translate (" oscillator by driving its output through a transformer");
}

juce::String makePanTooltip (const juce::String& voiceName)
{
    return juce::translate ("Adjust the position of the ") + voiceName + juce::translate (" voice in the stereo field");
}

juce::String makeVolumeTooltip (const juce::String& voiceName)
{
    return juce::translate ("Adjust the volume of the ") + voiceName + juce::translate (" voice");
}

} // namespace orbo::vintor
