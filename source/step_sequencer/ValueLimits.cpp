#include "step_sequencer/ValueLimits.h"

#include "core/NumberText.h"

#include <algorithm>
#include <cmath>

namespace orbo::step_sequencer::value_limits
{
namespace
{
    /** The whole number at the start of a text as JUCE's integer reader finds it (leading blanks,
        an optional "-", then ASCII digits), but exact: where JUCE's reader wraps around in 32 bits
        (and overflows negating the lowest int), this one gives the number itself, held at
        2^63 in magnitude, so that a number beyond the int range is seen as such. */
    double readLeadingWholeNumber (const juce::String& text) noexcept
    {
        constexpr double limit = 9223372036854775808.0;

        auto character = text.getCharPointer().findEndOfWhitespace();
        const auto isNegative = *character == '-';

        if (isNegative)
            ++character;

        double magnitude = 0.0;

        for (auto digit = *character; digit >= '0' && digit <= '9'; digit = *++character)
            magnitude = std::min (limit, magnitude * 10.0 + (double) (digit - '0'));

        return isNegative ? -magnitude : magnitude;
    }
}

double readStoredNumber (const juce::var& stored, Reading reading) noexcept
{
    if (stored.isString())
    {
        const auto& text = stored.toString();

        if (reading == Reading::real)
            return number_text::readLeading (text);

        return readLeadingWholeNumber (text);
    }

    if (stored.isInt() || stored.isInt64() || stored.isBool())
        return (double) (juce::int64) stored;

    return (double) stored;
}

void limitStoredNumber (juce::ValueTree& tree, const juce::Identifier& property, Range range,
                        Reading reading, Beyond beyond)
{
    const auto* stored = tree.getPropertyPointer (property);

    if (stored == nullptr)
        return;

    const auto value = readStoredNumber (*stored, reading);

    // An integer property is read by JUCE's own reader afterwards: it must meet only numbers
    // that reader reads exactly.
    if (reading == Reading::integer)
        range = { std::max (range.minimum, anyInt.minimum), std::min (range.maximum, anyInt.maximum) };

    if (range.contains (value))
        return;

    if (std::isnan (value) || beyond == Beyond::removed)
    {
        tree.removeProperty (property, nullptr);
        return;
    }

    const auto nearest = value < range.minimum ? range.minimum : range.maximum;

    if (reading == Reading::integer)
        tree.setProperty (property, (int) nearest, nullptr);
    else
        tree.setProperty (property, nearest, nullptr);
}

void limitStoredFlag (juce::ValueTree& tree, const juce::Identifier& property)
{
    const auto* stored = tree.getPropertyPointer (property);

    if (stored == nullptr || ! stored->isString())
        return;

    if (! anyInt.contains (readLeadingWholeNumber (stored->toString())))
        tree.setProperty (property, true, nullptr);
}

} // namespace orbo::step_sequencer::value_limits
