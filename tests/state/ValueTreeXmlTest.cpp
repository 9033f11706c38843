/*
 * Checks that orbo::vintor::createXml turns a tree with nested children and properties of many
 * value types into the same XML text as ValueTree::createXml, and that an invalid tree gives no
 * element at all.
 */
#include <gtest/gtest.h>

#include "state/ValueTreeXml.h"

// Under the "C" locale (the tests run in it) the writer gives exactly JUCE's own text, so stored
// states, presets and settings keep their bytes.
TEST (ValueTreeXml, WritesWhatTheFrameworkWritesInTheCLocale)
{
    juce::ValueTree root ("VINTOR");
    root.setProperty ("schemaVersion", "1.2.0", nullptr);

    juce::ValueTree parameters ("PARAMETERS");
    // The doubles run from 1e-7 to 2e9 and include a negative whole number, so the text written
    // for each is compared with the framework's.
    for (const auto value : { 0.45, -6.0, 1.0e-7, 2.0e9, 133.5 })
    {
        juce::ValueTree param ("PARAM");
        // The id is built from the child count before the append, giving p0 to p4.
        param.setProperty ("id", "p" + juce::String (parameters.getNumChildren()), nullptr);
        param.setProperty ("value", value, nullptr);
        parameters.appendChild (param, nullptr);
    }
    root.appendChild (parameters, nullptr);

    juce::ValueTree settings ("SETTINGS");
    settings.setProperty ("uiScale", 1.4f, nullptr);
    settings.setProperty ("oversamplingFactor", 2, nullptr);
    settings.setProperty ("big", (juce::int64) 1 << 40, nullptr);
    settings.setProperty ("on", true, nullptr);
    // Quotes, angle brackets and an ampersand must be escaped exactly as the framework escapes
    // them.
    settings.setProperty ("text", "a \"quoted\" <text> & more", nullptr);
    settings.setProperty ("data", juce::MemoryBlock ("\x01\x02\x03", 3), nullptr);
    settings.appendChild (juce::ValueTree ("EMPTY"), nullptr);
    root.appendChild (settings, nullptr);

    EXPECT_EQ (orbo::vintor::createXml (root)->toString(), root.createXml()->toString());
    // A default-constructed tree is invalid and must give nullptr, not an empty element.
    EXPECT_EQ (orbo::vintor::createXml (juce::ValueTree()), nullptr);
}
