/*
 * Checks where the settings, preset and documentation locations resolve: under the XDG config and
 * data base folders, or under the install prefix. It also covers the fallback rules for unusable
 * XDG values and shows that the stored locations stay fixed at what was computed when the code
 * loaded. A scoped environment helper changes variables, so one test can show a recomputed path
 * differing while the stored one holds.
 */
#include <gtest/gtest.h>
#include "core/DataPaths.h"

#include <cstdlib>

namespace
{
    juce::File environmentFolder (const char* name)
    {
        return juce::File (juce::String (std::getenv (name)));
    }

    /** Sets an environment variable for the lifetime of the object. */
    struct ScopedEnvironmentValue
    {
        ScopedEnvironmentValue (const char* nameToUse, const char* value) : name (nameToUse), previous (std::getenv (nameToUse))
        {
            setenv (name, value, 1);
        }

        ~ScopedEnvironmentValue() { setenv (name, previous.toRawUTF8(), 1); }

        const char* name;
        juce::String previous;
    };
}

TEST (DataPaths, FollowTheXdgBaseFoldersOfTheMakerAndProduct)
{
    EXPECT_EQ (orbo::vintor::defaultSettingsFile, environmentFolder ("XDG_CONFIG_HOME").getChildFile ("Orbo/Vintor/DefaultSettings.xml"));
    EXPECT_EQ (orbo::vintor::userPresetFolder, environmentFolder ("XDG_DATA_HOME").getChildFile ("Orbo/Vintor/Presets"));
    EXPECT_EQ (orbo::vintor::documentationFolder, environmentFolder ("XDG_DATA_HOME").getChildFile ("doc/vintor"));
    EXPECT_EQ (orbo::vintor::installedDocumentationFolder, juce::File (VINTOR_INSTALL_PREFIX).getChildFile ("share/doc/vintor"));

    // Naming a location creates nothing.
    EXPECT_FALSE (orbo::vintor::defaultSettingsFile.getParentDirectory().exists());
    EXPECT_FALSE (orbo::vintor::userPresetFolder.exists());
}

TEST (DataPaths, IgnoreEmptyAndRelativeXdgValues)
{
    const auto home = juce::File ("~");

    struct Case { const char* value; juce::File expected; };
    // Only an absolute path is taken as given. Unset, empty, relative and tilde-prefixed values
    // all fall back to the named folder under the home directory.
    const Case cases[] = {
        { nullptr, home.getChildFile (".config") },
        { "", home.getChildFile (".config") },
        { "relative/config", home.getChildFile (".config") },
        { "~/config", home.getChildFile (".config") },
        { "/srv/config", juce::File ("/srv/config") },
    };

    for (const auto& c : cases)
        EXPECT_EQ (orbo::vintor::paths::xdgBaseFolder (c.value, ".config"), c.expected) << (c.value ? c.value : "(unset)");
}

TEST (DataPaths, StayWhereTheyWereWhenThePlugInWasLoaded)
{
    // The copy is taken before the environment changes. The recomputed file must then differ from
    // it, while the stored one still equals it.
    const auto settingsFile = orbo::vintor::defaultSettingsFile;
    const ScopedEnvironmentValue home ("HOME", "/tmp/another-home");
    const ScopedEnvironmentValue config ("XDG_CONFIG_HOME", "/tmp/another-config");

    EXPECT_NE (orbo::vintor::paths::makeDefaultSettingsFile(), settingsFile);
    EXPECT_EQ (orbo::vintor::defaultSettingsFile, settingsFile);
}
