/*
 * Exercises the modulation-aware float parameter on a logarithmic pitch range of 22 to 380 Hz. It
 * checks the parameter's initial modulation records, the offset a modulation amount adds under
 * each scaling, how host text maps to normalised values, and what destroying it does to its
 * connections. Every parameter comes from one helper, so the tests differ only in the default
 * value and in what they exercise.
 */
#include <gtest/gtest.h>
#include "core/AudioParameterFloat.h"
#include "core/ValueRanges.h"
#include "core/ValueTexts.h"

#include <cmath>
#include <memory>

using orbo::parameters::AudioParameterFloat;

namespace
{
    // Builds a 22 to 380 Hz parameter on a logarithmic normalised range, with Hz text conversion
    // in both directions and logarithmic modulation scaling.
    std::unique_ptr<AudioParameterFloat> makeFrequencyParameter (float defaultValue)
    {
        return std::make_unique<AudioParameterFloat> (juce::ParameterID ("pitch", 1), "Pitch",
                                                      orbo::normalised_range::logarithmic (22.0f, 380.0f), defaultValue,
                                                      juce::AudioParameterFloatAttributes()
                                                          .withStringFromValueFunction (orbo::stringFromValue::hz<float>)
                                                          .withValueFromStringFunction (orbo::valueFromString::hz<float>),
                                                      orbo::parameters::logarithmicModulation);
    }
}

TEST (AudioParameterFloat, StartsAtItsDefaultWithoutModulation)
{
    const auto parameter = makeFrequencyParameter (100.0f);

    EXPECT_EQ (parameter->get(), 100.0f);
    EXPECT_EQ (parameter->modulationScaling, orbo::parameters::logarithmicModulation);

    // Both records are read through their common ModulationValue base, so the value and the target
    // are held to the same defaults.
    for (const orbo::ModulationValue* record : { static_cast<const orbo::ModulationValue*> (&parameter->modulationValue),
                                                 static_cast<const orbo::ModulationValue*> (&parameter->modulationTarget) })
    {
        EXPECT_EQ (record->value, 0.0f);
        EXPECT_EQ (record->current, 0.0f);
        EXPECT_EQ (record->rampSeconds, 0.003);
        EXPECT_FALSE (record->perSample);
    }

    EXPECT_EQ (parameter->modulationTarget.lastPublished, 0.0f);
    EXPECT_EQ (parameter->modulationTarget.changed.getNumSlots(), 0u);
    // On a log scale an amount of +1 multiplies the value by end over start: 100 × 380 / 22 ≈
    // 1727.27, an offset of about 1627.27, while an amount of 0 adds nothing.
    EXPECT_NEAR (parameter->getModulationOffset (1.0f), 100.0f * 380.0f / 22.0f - 100.0f, 1.0e-3f);
    EXPECT_EQ (parameter->getModulationOffset (0.0f), 0.0f);
}

TEST (AudioParameterFloat, ModulationOffsetFollowsTheScaling)
{
    using namespace orbo::parameters;

    struct Case { const char* what; int scaling; float start, end, value, amount, expected, tolerance; };
    // Each case gives the scaling, range, current value, amount, expected offset and tolerance.
    // Linear cases scale the amount by the range width, so 0.25 × 100 = 25 and 0.5 × 2 = 1. Log
    // cases multiply the value by (end / start) to the power of the amount, so 1000 × 1000^0.1 ≈
    // 1995.26 gives an offset of 995.26. A log range starting at 0 gives 0.
    const Case cases[] = {
        { "log, +1 multiplies by end / start", logarithmicModulation, 22.0f, 380.0f, 100.0f, 1.0f, 100.0f * 380.0f / 22.0f - 100.0f, 1.0e-3f },
        { "log, -1 divides by end / start", logarithmicModulation, 22.0f, 380.0f, 100.0f, -1.0f, 100.0f * 22.0f / 380.0f - 100.0f, 1.0e-4f },
        { "log, no amount", logarithmicModulation, 22.0f, 380.0f, 100.0f, 0.0f, 0.0f, 0.0f },
        { "log, 20 Hz to 20 kHz", logarithmicModulation, 20.0f, 20000.0f, 1000.0f, 0.1f, 995.262315f, 1.0e-3f },
        { "log, range from 0", logarithmicModulation, 0.0f, 1.0f, 0.5f, 1.0f, 0.0f, 0.0f },
        { "linear", linearModulation, 0.0f, 1.0f, 0.3f, -0.5f, -0.5f, 0.0f },
        { "linear, wide", linearModulation, 0.0f, 100.0f, 50.0f, 0.25f, 25.0f, 0.0f },
        { "linear, bipolar range", linearModulation, -1.0f, 1.0f, 0.0f, 0.5f, 1.0f, 0.0f },
        { "squared", squaredModulation, 0.0f, 100.0f, 50.0f, -0.5f, -0.25f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (modulationOffset (c.scaling, c.start, c.end, c.value, c.amount), c.expected, c.tolerance) << c.what;
}

TEST (AudioParameterFloat, TypedTextThatReadsAsNaNKeepsTheValue)
{
    const auto owner = makeFrequencyParameter (100.0f);
    // Taking the base-class reference routes the calls through the virtual getValueForText that
    // hosts use.
    const juce::AudioProcessorParameter& parameter = *owner;   // the host's view
    const auto before = parameter.getValue();

    EXPECT_GT (before, 0.0f);
    // Text that parses as NaN returns the current normalised value, so typing it changes nothing,
    // while text below or above the range clamps to 0 or 1.
    EXPECT_EQ (parameter.getValueForText ("nan"), before);
    EXPECT_EQ (parameter.getValueForText ("-5 Hz"), 0.0f);     // below the range: its start
    EXPECT_EQ (parameter.getValueForText ("abc"), 0.0f);       // no number reads as 0, clamped
    EXPECT_EQ (parameter.getValueForText ("inf"), 1.0f);
    EXPECT_FLOAT_EQ (parameter.getValueForText ("380 Hz"), 1.0f);
}

TEST (AudioParameterFloat, DestroyingItEndsItsConnectionsAndSilencesItsSignal)
{
    orbo::Signal<> outside;
    orbo::Connection toModulation;

    {
        const auto parameter = makeFrequencyParameter (100.0f);
        // This goes into the parameter's own connection member, which its destructor ends, so the
        // outside signal drops back from one slot to none.
        parameter->connection = outside.connect ([] {});
        toModulation = parameter->modulationTarget.changed.connect ([] (float) {});
        EXPECT_EQ (outside.getNumSlots(), 1u);
    }

    EXPECT_EQ (outside.getNumSlots(), 0u);
    // A connection to the parameter's own signal reports itself disconnected once that signal is
    // destroyed with the parameter.
    EXPECT_FALSE (toModulation.isConnected());
    toModulation.disconnect();   // inert: its signal is gone
}
