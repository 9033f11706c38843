#pragma once

#include "dsp/noise/Pink.h"

#include <juce_core/juce_core.h>

#include <cstddef>

namespace orbo
{

/** The steps of a pink noise generator that nobody hears in a sub-block, left here by the voice
    that owns it and taken by settle(), which the owner of this object calls before anyone uses
    the generator again (at the end of the sub-block).

    Holds the steps of one generator at a time. Audio thread only; allocates nothing. */
class DeferredNoiseSteps
{
public:
    using Generator = dsp::noise::Pink;

    DeferredNoiseSteps() = default;
    ~DeferredNoiseSteps() { jassert (pending == nullptr); }

    /** Leaves the next n steps of generator here: it must not be used until they are taken. A
        second generator (while one is pending) has its steps taken at once. */
    void defer (Generator& generator, size_t numSteps) noexcept
    {
        if (pending != nullptr)
        {
            generator.discard (numSteps);
            return;
        }

        pending = &generator;
        steps = numSteps;
    }

    /** Takes the steps left here. */
    void settle() noexcept
    {
        if (pending == nullptr)
            return;

        pending->discard (steps);
        pending = nullptr;
    }

    bool hasPendingSteps() const noexcept { return pending != nullptr; }

private:
    Generator* pending = nullptr;
    size_t steps = 0;
};

} // namespace orbo
