/*
 * Tests that SynthVisualisations hands out its seven float broadcasters by index in member order,
 * that a value stored through one index is published only on that broadcaster once the timer
 * callbacks run, and that the constructor flag decides for every broadcaster whether its timer
 * runs.
 */
#include <gtest/gtest.h>
#include "synth/SynthVisualisations.h"

TEST (SynthVisualisations, IndexesTheSevenBroadcastersInMemberOrder)
{
    orbo::vintor::SynthVisualisations visualisations;
    // Addresses are compared, so the index operator must return these exact members, not copies.
    const orbo::RealtimeSafeValueBroadcaster<float>* const expected[] {
        &visualisations.kickTrigger, &visualisations.kickPitchDeviation, &visualisations.drumTrigger,
        &visualisations.drumPitchDeviation, &visualisations.snareTrigger, &visualisations.cymbalTrigger,
        &visualisations.cymbalCutoffDeviation
    };

    for (size_t i = 0; i < orbo::vintor::SynthVisualisations::size; ++i)
        EXPECT_EQ (&visualisations[i], expected[i]) << i;
}

TEST (SynthVisualisations, PublishesAVoicesValueOnItsOwnBroadcasterOnly)
{
    orbo::vintor::SynthVisualisations visualisations;
    std::vector<float> drum, others;
    const auto drumConnection = visualisations.drumTrigger.signal.connect ([&] (float v) { drum.push_back (v); });
    const auto kickConnection = visualisations.kickTrigger.signal.connect ([&] (float v) { others.push_back (v); });
    const auto snareConnection = visualisations.snareTrigger.signal.connect ([&] (float v) { others.push_back (v); });

    // Index 2 is drumTrigger by the order above; the stored value reaches listeners only through
    // timerCallback, so each broadcaster's callback is run.
    visualisations[2].store (1.0f);
    for (size_t i = 0; i < orbo::vintor::SynthVisualisations::size; ++i)
        visualisations[i].timerCallback();

    EXPECT_EQ (drum, std::vector<float> { 1.0f });
    EXPECT_TRUE (others.empty());
}

TEST (SynthVisualisations, PublishedOnesRunTheirTimersAndUnpublishedOnesStartNone)
{
    // The unpublished kind serves renders that must start no thread: not one broadcaster may
    // start JUCE's timer.
    for (const auto published : { true, false })
    {
        // Each broadcaster's isTimerRunning must match the flag, true or false.
        orbo::vintor::SynthVisualisations visualisations (published);
        for (size_t i = 0; i < orbo::vintor::SynthVisualisations::size; ++i)
            EXPECT_EQ (visualisations[i].isTimerRunning(), published) << i;
    }
}
