#pragma once

#include "core/ApproximatelyEqual.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cmath>
#include <limits>

namespace orbo::normalised_range
{

/** A volume range in decibels whose normalised value is the linear gain relative to `end`:
    p = 10^(v / 20) / g(end), v = 20 log10 (p g(end)), with g(e) = 10^(e / 20) above -100 dB and
    0 below. With end = 0 dB the normalised value is the gain itself (-6.0206 dB gives 0.5). A
    value at or below `start` is normalised 0, and a normalised 0 maps to minus infinity, which
    the range's default snapping clamps to `start`. Single precision throughout. */
inline juce::NormalisableRange<float> decibels (float start, float end)
{
    const auto gain = [] (float dB) noexcept
    {
        return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
    };

    return { start, end,
             [gain] (float, float rangeEnd, float proportion)
             {
                 return proportion > 0.0f ? 20.0f * std::log10 (proportion * gain (rangeEnd))
                                          : -std::numeric_limits<float>::infinity();
             },
             [gain] (float rangeStart, float rangeEnd, float value)
             {
                 return value > rangeStart ? std::pow (10.0f, value * 0.05f) / gain (rangeEnd) : 0.0f;
             } };
}

/** A frequency range whose normalised value is the position on a logarithmic axis:
    v = start (end / start)^p, written as start + (end - start) (2^(k p) - 1) / (2^k - 1) with
    k = log2 (end / start), and p = log2 (1 + (2^k - 1) (v - start) / (end - start)) / k.
    Plain values snap to four decimals (ties to even) inside the range. Callers pass
    0 < start < end; single precision throughout. */
inline juce::NormalisableRange<float> logarithmic (float start, float end)
{
    const auto k = (approximatelyEqual (start, 0.0f) || approximatelyEqual (end - start, 0.0f))
                       ? 0.0f
                       : std::log2 (end / start);

    return { start, end,
             [k] (float rangeStart, float rangeEnd, float proportion)
             {
                 return rangeStart + (rangeEnd - rangeStart) * (std::exp2 (k * proportion) - 1.0f) / (std::exp2 (k) - 1.0f);
             },
             [k] (float rangeStart, float rangeEnd, float value)
             {
                 // At or below the start the logarithm leaves its domain (a typed negative
                 // frequency would give NaN); the normalised position there is 0.
                 if (value <= rangeStart)
                     return 0.0f;

                 return std::log2 (1.0f + (std::exp2 (k) - 1.0f) * (value - rangeStart) / (rangeEnd - rangeStart)) / k;
             },
             [] (float rangeStart, float rangeEnd, float value)
             {
                 const auto snapped = std::nearbyint (value * 10000.0f) / 10000.0f;
                 return snapped < rangeStart ? rangeStart : std::min (snapped, rangeEnd);
             } };
}

/** `range` with NaN standing for the plain value held in `current`, in each of its conversions:
    NaN maps to that value (plain) or to its normalised position, and every other value maps as
    `range` maps it. A parameter that keeps its value when a host sets NaN gives its listeners
    that raw NaN all the same (JUCE passes the host's value on as it came); through this range
    they, the texts and the editor's attachments find the value that the parameter kept.
    Start, end, interval and skew are `range`'s, for whoever reads them. The result refers to
    `current`, which must outlive it and every copy of it. */
inline juce::NormalisableRange<float> readingNaNAs (const std::atomic<float>& current, const juce::NormalisableRange<float>& range)
{
    const auto plain = [&current] (float value) noexcept { return std::isnan (value) ? current.load() : value; };

    juce::NormalisableRange<float> result { range.start, range.end,
                                            [range, &current] (float, float, float proportion)
                                            {
                                                return std::isnan (proportion) ? current.load() : range.convertFrom0to1 (proportion);
                                            },
                                            [range, plain] (float, float, float value) { return range.convertTo0to1 (plain (value)); },
                                            [range, plain] (float, float, float value) { return range.snapToLegalValue (plain (value)); } };
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}

} // namespace orbo::normalised_range
