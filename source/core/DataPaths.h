#pragma once

#include <juce_core/juce_core.h>

namespace orbo::vintor
{

/** The folders and files that the plug-in reads and writes. Each is fixed once, from the home
    folder and environment in effect when the plug-in is loaded; building them touches nothing on
    disk, and users of a path check for the file or folder themselves.

    On macOS they lie under the Library folders. Elsewhere they follow the XDG base directories:
    settings under $XDG_CONFIG_HOME (else ~/.config); presets and the user guide under
    $XDG_DATA_HOME (else ~/.local/share), where scripts/run installs the guide, with the
    installation's share/doc/vintor as the guide's second place. */
namespace paths
{
    /** The XDG base folder named by an environment value, or the fallback below the home
        folder when the value is missing, empty or relative (the XDG rules ignore those). */
    juce::File xdgBaseFolder (const char* environmentValue, const juce::String& fallbackBelowHome);

    juce::File makeDocumentationFolder();
    juce::File makeInstalledDocumentationFolder();
    juce::File makeUserPresetFolder();
    juce::File makeDefaultSettingsFile();
}

/** The user guide's folder that the editor's settings menu opens, when it exists. */
inline const juce::File documentationFolder = paths::makeDocumentationFolder();

/** Where an installation into a prefix puts the guide; the menu opens it when the first folder
    does not exist. The same folder as the first on macOS. */
inline const juce::File installedDocumentationFolder = paths::makeInstalledDocumentationFolder();

/** The folder of the on-disk preset pack "User" and the start folder for saving presets. */
inline const juce::File userPresetFolder = paths::makeUserPresetFolder();

/** The defaults for new instances: "DefaultSettings.xml". */
inline const juce::File defaultSettingsFile = paths::makeDefaultSettingsFile();

} // namespace orbo::vintor
