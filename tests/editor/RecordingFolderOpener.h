#pragma once

#include "editor/FolderOpener.h"

namespace orbo::test
{

/** Opens nothing: it notes the folders it was asked to open. */
struct RecordingFolderOpener : orbo::vintor::FolderOpener
{
    bool openFolder (const juce::File& folder) override { opened.add (folder.getFullPathName()); return true; }
    juce::StringArray opened;
};

} // namespace orbo::test
