#include "state/Settings.h"
#include "core/Identifiers.h"
#include "state/DefaultSettings.h"

namespace orbo::vintor
{
    Settings::Settings (DefaultSettings& defaults)
        : settings (ids::SETTINGS),
          defaultSettings (defaults)
    {
        settings.setProperty (ids::uiScale, (double) defaults.uiScale.get(), nullptr);
        settings.setProperty (ids::oversamplingFactor, (int) defaults.oversamplingFactor.get(), nullptr);
        refreshCachedValues();
        settings.addListener (this);
    }

    Settings::~Settings()
    {
        settings.removeListener (this);
    }

    void Settings::refreshCachedValues()
    {
        uiScale.referTo (settings, ids::uiScale, nullptr);
        oversamplingFactor.referTo (settings, ids::oversamplingFactor, nullptr);
    }

    void Settings::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
    {
        if (property == ids::uiScale)
            uiScaleChanged.emit (uiScale.get());
        else if (property == ids::oversamplingFactor)
            oversamplingFactorChanged.emit (oversamplingFactor.get());
    }
}
