/*
 * Checks the tooltip texts in orbo::vintor::texts: the formatting of the drum pad tooltip, the
 * paragraph layout of the probability-style text, exact wording, and that installing a translation
 * afterwards leaves the texts as they were.
 */
#include <gtest/gtest.h>
#include "core/Texts.h"

TEST (Texts, DrumPadTooltipNamesTheVoiceAndItsNote)
{
    EXPECT_EQ (orbo::vintor::texts::formatDrumPadTooltip ("Kick", 36),
               "Trigger the Kick voice. This is equivalent to sending MIDI note 36 at full velocity. "
               "Right-click to reset MIDI CC modulation values");
}

TEST (Texts, ProbabilityStyleTextIsThreeParagraphs)
{
    const auto& text = orbo::vintor::texts::probabilityStyleTooltip;
    // Splitting at each newline turns each blank line into an empty token, so three paragraphs
    // separated by blank lines give 5 tokens.
    const auto paragraphs = juce::StringArray::fromTokens (text, "\n", "");

    ASSERT_EQ (paragraphs.size(), 5);
    EXPECT_EQ (paragraphs[0], "Choose the probability style applied to any step conditions.");
    EXPECT_TRUE (paragraphs[1].isEmpty());
    EXPECT_TRUE (paragraphs[2].startsWith ("\"RANDOM\" (default)"));
    EXPECT_TRUE (paragraphs[3].isEmpty());
    EXPECT_TRUE (paragraphs[4].startsWith ("\"DETERMINISTIC\" is similar"));
    EXPECT_TRUE (paragraphs[4].endsWith ("when playback is started."));
}

TEST (Texts, KeepTheirLiteralWording)
{
    // The check includes the doubled "the", so the text must keep it exactly as written.
    EXPECT_TRUE (orbo::vintor::texts::rollSpeedTooltip.contains ("speed of the the repeated notes"));
    EXPECT_TRUE (orbo::vintor::texts::conditionKindTooltip.endsWith ("\"every second loop of three\" or \"first loop only\""));
    EXPECT_EQ (orbo::vintor::texts::snareResonanceTooltip, orbo::vintor::texts::cymbalResonanceTooltip);
}

TEST (Texts, ATranslationInstalledLaterChangesNothing)
{
    juce::LocalisedStrings::setCurrentMappings (new juce::LocalisedStrings ("language: Test\n\"Undo\" = \"Zurueck\"\n", false));
    EXPECT_EQ (juce::translate ("Undo"), "Zurueck");
    // translate now maps "Undo", but the stored text stays "Undo", so the texts are not translated
    // when read.
    EXPECT_EQ (orbo::vintor::texts::undoTooltip, "Undo");
    // Clears the mappings so that later tests see no translation.
    juce::LocalisedStrings::setCurrentMappings (nullptr);
}
