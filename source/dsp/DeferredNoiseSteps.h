#pragma once

#include "dsp/noise/Pink.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <type_traits>

namespace orbo
{

/** The steps of a pink noise generator that nobody hears in a sub-block: left here by the voice
    that owns it instead of being taken in a loop of their own, so that another voice's loop can
    take them alongside its own samples. Each step waits on the one before (the generator's three
    one-poles, about six cycles per step); a loop that waits on longer chains of its own leaves the
    core idle long enough to take them for free. What no loop took is taken by settle(), which the
    owner of this object calls before anyone uses the generator again (at the end of the sub-block).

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
            takeAlone (generator, numSteps);
            return;
        }

        pending = &generator;
        steps = numSteps;
    }

    /** Calls use (input) with an input that gives what input () gives and takes one pending step
        per call, when the pending steps are as many as the n samples that use draws (exactly once
        each); otherwise calls use (input) itself and leaves the steps pending. */
    template <typename Input, typename Use>
    void takeAlong (Input& input, size_t numSamples, Use&& use) noexcept
    {
        if (pending == nullptr || steps != numSamples)
        {
            use (input);
            return;
        }

        Alongside<std::decay_t<Input>> alongside { input, *pending };
        use (alongside);
        input = alongside.input;
        *pending = alongside.generator;
        pending = nullptr;
    }

    /** Takes the steps that no loop took. */
    void settle() noexcept
    {
        if (pending == nullptr)
            return;

        takeAlone (*pending, steps);
        pending = nullptr;
    }

    bool hasPendingSteps() const noexcept { return pending != nullptr; }

private:
    /** An input that takes a step of the generator with each sample it gives: the generator's
        state in a copy of its own, which the loop keeps in registers. */
    template <typename Input>
    struct Alongside
    {
        forcedinline auto operator()() noexcept
        {
            generator.nextSample();
            return input();
        }

        Input input;
        Generator generator;
    };

    static void takeAlone (Generator& generator, size_t numSteps) noexcept
    {
        for (size_t i = 0; i < numSteps; ++i)
            generator.nextSample();
    }

    Generator* pending = nullptr;
    size_t steps = 0;
};

} // namespace orbo
