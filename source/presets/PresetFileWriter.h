#pragma once

#include <juce_core/juce_core.h>

namespace orbo::presets
{

/** Writes preset files: the XML declaration, an empty line, then the preset in JUCE's default
    text format (two-space indentation, line width 60, "\r\n" line ends). */
struct PresetFileWriter
{
    /** The file a chosen path is saved as: the path itself when it ends in ".xml", else the path
        with ".xml" added ("Verse 1.5" is saved as "Verse 1.5.xml"). */
    static juce::File withPresetExtension (const juce::File& chosenFile);

    /** Writes the preset to `file`, creating missing folders, through file_replacement: a write
        that fails (a full disk) leaves no new file and an existing one as it was. False when
        anything fails. */
    static bool write (const juce::XmlElement& preset, const juce::File& file);
};

} // namespace orbo::presets
