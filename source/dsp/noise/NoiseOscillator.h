#pragma once

#include "dsp/noise/DeferredNoiseSteps.h"
#include "dsp/parameters/IntegerParameter.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/parameters/SmoothedParameter.h"
#include "dsp/noise/GaussianWhite.h"
#include "dsp/noise/Pink.h"
#include "dsp/noise/White.h"

#include <juce_dsp/juce_dsp.h>

#include <type_traits>

namespace orbo
{

/** A noise source with a smoothed level: type 0 white, 1 Gaussian white, 2 pink, 3 silence.
    Its generators are seeded once, so every instance starts the same sequences. */
class NoiseOscillator
{
public:
    enum Type { whiteNoise = 0, gaussianWhiteNoise, pinkNoise, silence };

    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;
        void startAtSettings() noexcept override;

        IntegerParameter type { whiteNoise };
        SmoothedParameter level { 1.0f };
    };

    /** Writes noise into every channel of the block (the same noise in each). */
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    /** Moves on by n samples as process() would, writing nothing: for a block whose noise is
        multiplied by zero downstream, so that the next one continues the same sequence. */
    void advance (size_t numSamples) noexcept;

    /** advance(), except that pink noise leaves its generator's steps to `deferred`, to be taken
        later (the generator must not be used until they are taken). */
    void advance (size_t numSamples, DeferredNoiseSteps& deferred) noexcept;

    /** Reads the settings of the coming block as process() does (reading them again changes
        nothing) and tells whether withStream<Generator>() can give the block: that generator
        selected. */
    template <typename Generator>
    bool streams() noexcept
    {
        updateSettings();
        return parameters.type.current == typeOf<Generator>();
    }

    /** For a caller that consumes a block one sample at a time inside a loop of its own, so that
        the generator's recursion runs beside the caller's own chains: calls use (next), where
        next () gives the next sample that process() would write into a one-channel block (the
        generator's step, then the level). The caller calls next () exactly once per sample of
        the block, on `next` itself or on a copy that it assigns back before returning. Only
        after streams<Generator>() said yes for this block. */
    template <typename Generator, typename Use>
    void withStream (Use&& use) noexcept
    {
        jassert (parameters.type.current == typeOf<Generator>());
        auto& level = parameters.level;
        Stream<Generator> stream { generatorOf<Generator>(), &level, level.smoother.getTargetValue(), ! level.isRamping() };
        use (stream);
        generatorOf<Generator>() = stream.generator;
    }

    Parameters parameters;
    dsp::noise::White white;
    dsp::noise::GaussianWhite gaussianWhite;
    dsp::noise::Pink pink;

private:
    void updateSettings() noexcept;

    /** The next sample as process() writes it: the generator's step, then the gain, the level's
        next value while it ramps (a unit gain leaves it alone, as x 1 does). Forced inline into
        the caller's loop. A value: a loop that works on a copy of it keeps the generator's state in
        registers. */
    template <typename Generator>
    struct Stream
    {
        forcedinline float operator()() noexcept { return (float) generator.nextSample() * (steady ? gain : level->nextValue()); }

        Generator generator;
        SmoothedParameter* level;
        float gain;
        bool steady;
    };

    template <typename Generator>
    static constexpr Type typeOf() noexcept
    {
        static_assert (std::is_same_v<Generator, dsp::noise::White>, "only white noise, made one sample per step, streams");
        return whiteNoise;
    }

    template <typename Generator>
    Generator& generatorOf() noexcept
    {
        static_assert (std::is_same_v<Generator, dsp::noise::White>);
        return white;
    }

    /** n samples from input () into `samples`, the input's state copied into the loop. */
    template <typename Input>
    static void write (float* samples, size_t numSamples, Input& input) noexcept
    {
        auto next = input;
        for (size_t i = 0; i < numSamples; ++i)
            samples[i] = next();
        input = next;
    }

    /** A white block, written by its stream. */
    template <typename Generator>
    void writeStream (float* samples, size_t numSamples) noexcept
    {
        withStream<Generator> ([samples, numSamples] (auto& stream) { write (samples, numSamples, stream); });
    }

    /** The selected generator over n samples, into `samples` or, when that is null, only moved
        on by as many: the one loop of both process() and advance(). */
    void generate (float* samples, size_t numSamples) noexcept;
};

} // namespace orbo
