#include "state/DefaultSettings.h"
#include "core/Identifiers.h"
#include "core/RegularFile.h"
#include "state/FileReplacement.h"
#include "state/ReloadCheck.h"
#include "state/SettingsLimits.h"
#include "state/UntrustedXml.h"
#include "state/ValueTreeXml.h"
#include "step_sequencer/ValueLimits.h"

namespace orbo::vintor
{

DefaultSettings::DefaultSettings (juce::File settingsFileToUse, CallbackGate& gate)
    : settingsFile (std::move (settingsFileToUse)),
      saveSoon (gate, [this] { saveToFile(); })
{
    loadFromFile();
    defaultSettings.addListener (this);
}

DefaultSettings::~DefaultSettings()
{
    defaultSettings.removeListener (this);

    // A change made just before the instance goes away is saved now rather than lost. Nothing
    // else touches this instance's tree any more, so this is safe on the destroying thread too.
    if (saveSoon.isPending())
    {
        saveSoon.cancel();
        saveToFile();
    }
}

juce::ValueTree DefaultSettings::makeDefaultTree()
{
    juce::ValueTree tree (ids::DEFAULT_SETTINGS);
    tree.setProperty (ids::uiScale, 1.0, nullptr);
    tree.setProperty (ids::tooltipsEnabled, true, nullptr);
    tree.setProperty (ids::oversamplingFactor, 1, nullptr);
    return tree;
}

void DefaultSettings::loadFromFile()
{
    const auto path = settingsFile.getFullPathName();

    // Only the absence of anything under the name means defaults without a word.
    if (path.isEmpty() || ! (settingsFile.exists() || settingsFile.isSymbolicLink()))
    {
        fileIsLeftAlone = false;
        defaultSettings = makeDefaultTree();
        refreshCachedValues();
        return;
    }

    const auto contents = regular_file::read (settingsFile, untrusted_xml::maximumBytes);

    // What cannot be read (no permission, a named pipe, a folder, a link to nothing) holds
    // settings that were never seen, which a save would replace: it is left as it is, and the
    // settings as they stand last as long as this instance.
    if (contents.outcome == regular_file::Outcome::failed || contents.outcome == regular_file::Outcome::notRegular)
    {
        fileIsLeftAlone = true;
        juce::Logger::writeToLog ("Vintor: ignored " + path + ": " + contents.problem + unreadableFileNote);

        if (! defaultSettings.isValid())
            defaultSettings = makeDefaultTree();

        refreshCachedValues();
        return;
    }

    fileIsLeftAlone = false;

    // A file refused as no settings file could be (too large, too deep) reads as one that does
    // not parse, and stays on disk as it is until a setting changes.
    std::unique_ptr<juce::XmlElement> xml;

    if (contents.outcome == regular_file::Outcome::tooLarge)
        juce::Logger::writeToLog ("Vintor: ignored " + path + ": " + contents.problem);
    else if (contents.wasRead())
        xml = untrusted_xml::parseFileContents (contents.data, path);

    if (xml != nullptr)
    {
        auto loaded = juce::ValueTree::fromXml (*xml);

        if (loaded.isValid() && loaded != defaultSettings && loaded.hasType (ids::DEFAULT_SETTINGS))
        {
            // The file may have been edited by hand: an unusable zoom or oversampling factor never
            // reaches an instance. Corrected before the tree is listened to, so nothing is saved.
            settings_limits::sanitiseSettingsTree (loaded, ids::uiScale, ids::oversamplingFactor, 1.0f);
            step_sequencer::value_limits::limitStoredFlag (loaded, ids::tooltipsEnabled);

            if (const auto problem = findProblemOnSave (loaded))
                reload_check::logIgnored (path, *problem);
            else
                defaultSettings = loaded;
        }
    }

    if (! defaultSettings.isValid())
        defaultSettings = makeDefaultTree();

    refreshCachedValues();
}

std::optional<juce::String> DefaultSettings::findProblemOnSave (const juce::ValueTree& tree)
{
    const auto xml = createXml (tree);

    // Every save writes the tree as it is then: the three settings may have been set by then, to
    // any number, whether the file held them or not.
    for (const auto* setting : { &ids::uiScale, &ids::tooltipsEnabled, &ids::oversamplingFactor })
        reload_check::reserveNumber (*xml, *setting);

    return reload_check::findProblem (xml->toString()); // the text saveToFile writes
}

void DefaultSettings::refreshCachedValues()
{
    uiScale.referTo (defaultSettings, ids::uiScale, nullptr);
    tooltipsEnabled.referTo (defaultSettings, ids::tooltipsEnabled, nullptr);
    oversamplingFactor.referTo (defaultSettings, ids::oversamplingFactor, nullptr);
    fallbackUiScale = settings_limits::saneUiScale (defaultSettings[ids::uiScale], 1.0f);
}

void DefaultSettings::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    saveSoon.trigger();

    if (property == ids::uiScale)
        fallbackUiScale = settings_limits::saneUiScale (defaultSettings[ids::uiScale], 1.0f);

    if (property == ids::tooltipsEnabled)
        tooltipsEnabledChanged.emit (tooltipsEnabled.get());
}

void DefaultSettings::saveToFile()
{
    if (fileIsLeftAlone || ! defaultSettings.isValid())
        return;

    // A failed save (a full disk) leaves the file as it was, or none.
    if (const auto xml = createXml (defaultSettings))
        file_replacement::replaceWithText (settingsFile, xml->toString());
}

} // namespace orbo::vintor
