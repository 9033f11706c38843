#include "presets/PresetFileWriter.h"
#include "presets/PresetFileName.h"
#include "state/FileReplacement.h"

namespace orbo::presets
{

juce::File PresetFileWriter::withPresetExtension (const juce::File& chosenFile)
{
    // Exactly ".xml": the scan matches "*.xml" as the file system compares names, and a name that
    // merely holds a dot ("Groove v2.1") keeps all of it.
    const auto name = chosenFile.getFileName();
    return name.endsWith (PresetFileName::extension) ? chosenFile : chosenFile.getSiblingFile (name + PresetFileName::extension);
}

bool PresetFileWriter::write (const juce::XmlElement& preset, const juce::File& file)
{
    return vintor::file_replacement::replaceWithText (file, preset.toString());
}

} // namespace orbo::presets
