/*
 * Works out the plug-in's folders and files as juce::File paths without touching the disk. On
 * macOS they are fixed places under the Library folders. Elsewhere an XDG environment value is
 * used if it is an absolute path, otherwise a fallback below the home folder. The user's files go
 * under a maker folder and then a product folder.
 */
#include "core/DataPaths.h"
#include "core/ProductInfo.h"

#include <cstdlib>

#ifndef VINTOR_INSTALL_PREFIX
 // This install prefix is used when the build does not define one.
 #define VINTOR_INSTALL_PREFIX "/usr/local"
#endif

namespace orbo::vintor::paths
{
namespace
{
    /** The maker's folder, then the product's folder, below a base folder. */
    juce::File productFolderIn (const juce::File& base)
    {
        return base.getChildFile (juce::String (getManufacturerName()))
                   .getChildFile (juce::String (getProductName()));
    }
}

juce::File xdgBaseFolder (const char* environmentValue, const juce::String& fallbackBelowHome)
{
    // A null pointer means the variable is unset, which leads to the fallback.
    if (environmentValue != nullptr)
    {
        // An empty or relative value, such as XDG_DATA_HOME="data", does not start with '/', so
        // the result is ~/.local/share.
        const auto value = juce::String (juce::CharPointer_UTF8 (environmentValue));

        // Only a path from the root counts: juce::File would also expand a leading "~", which
        // an environment value never means.
        if (value.startsWithChar ('/'))
            return juce::File (value);
    }

    // juce::File expands "~" to the home folder.
    return juce::File ("~").getChildFile (fallbackBelowHome);
}

#if JUCE_MAC

juce::File makeDocumentationFolder()
{
    return productFolderIn (juce::File ("/Library/Application Support/")).getChildFile ("Documentation");
}

juce::File makeInstalledDocumentationFolder()
{
    return makeDocumentationFolder();
}

juce::File makeUserPresetFolder()
{
    return productFolderIn (juce::File ("~/Library/Audio/Presets"));
}

juce::File makeDefaultSettingsFile()
{
    return productFolderIn (juce::File ("~/Library/Application Support/")).getChildFile ("DefaultSettings.xml");
}

#else

juce::File makeDocumentationFolder()
{
    // The user guide goes under doc/vintor, not under the maker and product folders.
    return xdgBaseFolder (std::getenv ("XDG_DATA_HOME"), ".local/share").getChildFile ("doc/vintor");
}

juce::File makeInstalledDocumentationFolder()
{
    // This is the second place the guide may be found, fixed when the plug-in is built rather than
    // read from the environment.
    return juce::File (VINTOR_INSTALL_PREFIX).getChildFile ("share/doc/vintor");
}

juce::File makeUserPresetFolder()
{
    return productFolderIn (xdgBaseFolder (std::getenv ("XDG_DATA_HOME"), ".local/share")).getChildFile ("Presets");
}

juce::File makeDefaultSettingsFile()
{
    return productFolderIn (xdgBaseFolder (std::getenv ("XDG_CONFIG_HOME"), ".config")).getChildFile ("DefaultSettings.xml");
}

#endif

} // namespace orbo::vintor::paths
