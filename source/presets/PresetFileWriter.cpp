#include "presets/PresetFileWriter.h"

namespace orbo::presets
{

juce::File PresetFileWriter::withPresetExtension (const juce::File& chosenFile)
{
    return chosenFile.hasFileExtension ("xml") ? chosenFile : chosenFile.withFileExtension (".xml");
}

bool PresetFileWriter::write (const juce::XmlElement& preset, const juce::File& file)
{
    if (file.create().failed())
        return false;

    return preset.writeTo (file);
}

} // namespace orbo::presets
