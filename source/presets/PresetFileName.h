#pragma once

#include <juce_core/juce_core.h>

namespace orbo::presets
{

/** How a user preset's name and the name of its file map onto each other. A preset is listed under
    the name of its file without ".xml", so the file name must give the typed name back whole.

    The name becomes the file name with ".xml" added, and with the characters that a file name
    cannot hold, or that Windows or macOS refuse, written as "%" and their two-digit hex code
    ("a/b" is saved as "a%2Fb.xml"): control characters, / \ : * ? " < > |, a leading dot (which
    would hide the file), leading and trailing spaces, and a "%" that would read as such a code.
    Reading a file name turns exactly those codes back; any other text, a file written by hand
    included, reads as it is. Two different names therefore never give one file name. */
struct PresetFileName
{
    static constexpr const char* extension = ".xml";

    /** The file name, ".xml" included, that a preset of this name is saved as. */
    static juce::String fromPresetName (const juce::String& presetName);

    /** The preset name that a file of this name is listed under: without its ".xml" (or its other
        extension) and with the codes above turned back. */
    static juce::String toPresetName (const juce::String& fileName);

    /** The name of a preset file. */
    static juce::String toPresetName (const juce::File& file) { return toPresetName (file.getFileName()); }
};

} // namespace orbo::presets
