#include "step_sequencer/ValueLimits.h"

#include "core/NumberText.h"

#include <cmath>
#include <limits>

namespace orbo::step_sequencer::value_limits
{

double readStoredNumber (const juce::var& stored, Reading reading) noexcept
{
    if (stored.isString())
    {
        const auto& text = stored.toString();

        if (reading == Reading::real)
            return number_text::readLeading (text);

        // JUCE reads a leading "+" as no number; the reader here takes it, and saturates where
        // JUCE's own reader wraps around (or overflows on the lowest int).
        if (*text.getCharPointer().findEndOfWhitespace() == '+')
            return 0.0;

        return (double) number_text::readLeadingInteger (text);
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

    if (number_text::readLeadingInteger (stored->toString()) == std::numeric_limits<int>::min())
        tree.setProperty (property, true, nullptr);
}

} // namespace orbo::step_sequencer::value_limits
