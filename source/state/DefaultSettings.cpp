#include "state/DefaultSettings.h"
#include "core/Identifiers.h"

namespace orbo::vintor
{
    DefaultSettings::DefaultSettings (const juce::File& settingsFile)
        : file (settingsFile)
    {
        loadFromFile();
        defaultSettings.addListener (this);
    }

    DefaultSettings::~DefaultSettings()
    {
        defaultSettings.removeListener (this);
    }

    void DefaultSettings::loadFromFile()
    {
        if (! file.existsAsFile())
        {
            defaultSettings = makeDefaultTree();
            refreshCachedValues();
            return;
        }

        if (const auto xml = juce::parseXML (file); xml != nullptr && xml->hasTagName (ids::DEFAULT_SETTINGS.toString()))
        {
            defaultSettings = juce::ValueTree::fromXml (*xml);
            refreshCachedValues();
        }
    }

    void DefaultSettings::refreshCachedValues()
    {
        uiScale.referTo (defaultSettings, ids::uiScale, nullptr);
        tooltipsEnabled.referTo (defaultSettings, ids::tooltipsEnabled, nullptr);
        oversamplingFactor.referTo (defaultSettings, ids::oversamplingFactor, nullptr);
    }

    juce::ValueTree DefaultSettings::makeDefaultTree()
    {
        juce::ValueTree tree (ids::DEFAULT_SETTINGS);
        tree.setProperty (ids::uiScale, 1.0, nullptr);
        tree.setProperty (ids::tooltipsEnabled, true, nullptr);
        tree.setProperty (ids::oversamplingFactor, 1, nullptr);
        return tree;
    }

    void DefaultSettings::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
    {
        if (property == ids::tooltipsEnabled)
            tooltipsEnabledChanged.emit (tooltipsEnabled.get());
    }
}
