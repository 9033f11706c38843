/*
 * Holds the settings tree, seeded from the default settings, corrected to its limits and read
 * through cached values that refer to it; its property changes become the uiScale and oversampling
 * signals. refreshCachedValues has to follow every swap of the tree.
 */
#include "state/Settings.h"
#include "core/Identifiers.h"
#include "state/SettingsLimits.h"

namespace orbo::vintor
{

Settings::Settings (DefaultSettings& defaultSettingsToUse)
    : defaultSettings (defaultSettingsToUse)
{
    settings = juce::ValueTree (ids::SETTINGS);
    settings.setProperty (ids::uiScale, static_cast<double> (defaultSettings.uiScale.get()), nullptr);
    settings.setProperty (ids::oversamplingFactor, static_cast<int> (defaultSettings.oversamplingFactor.get()), nullptr);
    // Corrects the seeded values and attaches this listener.
    refreshCachedValues();
}

Settings::~Settings()
{
    settings.removeListener (this);
}

void Settings::refreshCachedValues()
{
    // Not listening while correcting, so the correction emits nothing.
    settings.removeListener (this);
    correctTree (settings);

    uiScale.referTo (settings, ids::uiScale, nullptr);
    oversamplingFactor.referTo (settings, ids::oversamplingFactor, nullptr);

    settings.addListener (this);
}

void Settings::correctTree (juce::ValueTree& tree) const
{
    // Any thread: a host thread completes a state that it sets with it.
    const auto fallbackScale = defaultSettings.getFallbackUiScale();
    settings_limits::sanitiseSettingsTree (tree, ids::uiScale, ids::oversamplingFactor, fallbackScale);
}

void Settings::replaceTree (const juce::ValueTree& tree)
{
    const auto previousFactor = static_cast<int> (oversamplingFactor.get());

    // refreshCachedValues then corrects the new tree with this listener detached and points the
    // cached values at it.
    settings = tree;
    refreshCachedValues();

    // The factor from before the swap is compared, so a replacement with the same factor emits
    // nothing, and the scale is not emitted here.
    if (const auto factor = static_cast<int> (oversamplingFactor.get()); factor != previousFactor)
        oversamplingFactorChanged.emit (factor);
}

void Settings::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    if (property == ids::uiScale)
        uiScaleChanged.emit (uiScale.get());
    else if (property == ids::oversamplingFactor)
        oversamplingFactorChanged.emit (static_cast<int> (oversamplingFactor.get()));
}

} // namespace orbo::vintor
