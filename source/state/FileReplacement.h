#pragma once

#include <juce_core/juce_core.h>

namespace orbo::vintor::file_replacement
{

/** Writes a file the user keeps (a preset, the default settings) so that a failure cannot cost
    them: the text goes to a new hidden file in the same folder (its name does not end in ".xml",
    so no preset scan lists it), which is made durable and then takes the file's place, with its
    permissions, in one rename. A write that fails, a full disk's included, removes that file again and leaves no new
    file, and an existing one exactly as it was.

    JUCE's own XmlElement::writeTo takes a write that stops short (a disk with a few bytes free)
    for a whole one and puts the cut-off file in place of the old, and creates the file before it
    writes when asked to make the folder: neither happens here. Creates missing folders. False
    when anything fails. */
bool replaceWithText (const juce::File& file, const juce::String& text);

} // namespace orbo::vintor::file_replacement
