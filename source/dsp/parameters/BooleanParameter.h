#pragma once

#include "core/Signal.h"

#include <atomic>

namespace orbo
{

/** One on/off setting: on when the bound raw value is above 0 (or the stored `value`). */
class BooleanParameter
{
public:
    explicit BooleanParameter (bool initial = false) noexcept : value (initial), current (initial) {}

    void update() noexcept
    {
        if (source != nullptr)
            value = source->load (std::memory_order_relaxed) > 0.0f;

        if (value != current)
        {
            current = value;
            changed.emit (current);
        }
    }

    bool value = false;
    const std::atomic<float>* source = nullptr;
    bool current = false;
    Signal<bool const&> changed;
};

} // namespace orbo
