#pragma once

#include "core/Signal.h"

#include <juce_core/juce_core.h>

#include <atomic>

namespace orbo
{

/** One integer setting: the bound raw value truncated toward zero (or the stored `value`),
    clamped to 0..n; `changed` is emitted with each new `current`. */
class IntegerParameter
{
public:
    explicit IntegerParameter (int initial = 0) noexcept : value (initial), current (initial) {}

    void update (int maximum) noexcept
    {
        if (source != nullptr)
            value = (int) source->load (std::memory_order_relaxed);

        const auto clamped = juce::jlimit (0, maximum, value);
        if (clamped != current)
        {
            current = clamped;
            changed.emit (current);
        }
    }

    int value = 0;
    const std::atomic<float>* source = nullptr;
    int current = 0;
    Signal<int const&> changed;
};

} // namespace orbo
