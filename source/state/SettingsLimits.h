#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cmath>

namespace orbo::vintor::settings_limits
{

/** The zoom range of the editor's settings menu. */
constexpr float minimumUiScale = 0.5f;
constexpr float maximumUiScale = 2.0f;

/** Oversampling as a power of two: none, 2x or 4x. */
constexpr int minimumOversamplingFactor = 0;
constexpr int maximumOversamplingFactor = 2;

/** A stored zoom the editor can use: a missing, zero, negative or non-numeric value gives
    `fallback`, anything else is clamped to the menu's range. */
inline float saneUiScale (const juce::var& stored, float fallback)
{
    const auto value = static_cast<double> (stored);

    if (stored.isVoid() || ! std::isfinite (value) || value <= 0.0)
        return fallback;

    return juce::jlimit (minimumUiScale, maximumUiScale, static_cast<float> (value));
}

/** A stored oversampling factor the synthesis can use: clamped to 0..2. */
inline int saneOversamplingFactor (const juce::var& stored)
{
    const auto value = static_cast<double> (stored);

    if (! std::isfinite (value))
        return minimumOversamplingFactor;

    return static_cast<int> (juce::jlimit (static_cast<double> (minimumOversamplingFactor),
                                           static_cast<double> (maximumOversamplingFactor),
                                           value));
}

/** Rewrites the zoom and oversampling properties of a settings tree where they are unusable, and
    leaves usable values exactly as stored. A missing oversampling factor stays missing (it reads
    as 0, no oversampling). */
inline void sanitiseSettingsTree (juce::ValueTree& tree, const juce::Identifier& uiScaleId,
                                  const juce::Identifier& oversamplingFactorId, float fallbackUiScale)
{
    if (! tree.isValid())
        return;

    const auto storedScale = tree.getProperty (uiScaleId);
    const auto scale = saneUiScale (storedScale, fallbackUiScale);
    if (storedScale.isVoid() || static_cast<float> (static_cast<double> (storedScale)) != scale)
        tree.setProperty (uiScaleId, scale, nullptr);

    if (tree.hasProperty (oversamplingFactorId))
    {
        const auto storedFactor = tree.getProperty (oversamplingFactorId);
        const auto factor = saneOversamplingFactor (storedFactor);
        if (static_cast<double> (storedFactor) != static_cast<double> (factor))
            tree.setProperty (oversamplingFactorId, factor, nullptr);
    }
}

} // namespace orbo::vintor::settings_limits
