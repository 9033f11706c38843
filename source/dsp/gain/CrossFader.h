#pragma once

#include "dsp/gain/EqualPowerGains.h"
#include "dsp/modulation/ModulationInput.h"
#include "dsp/parameters/ParameterSmoothing.h"
#include "dsp/parameters/SmoothedParameter.h"

namespace orbo
{

/** An equal-power blend of two signals: destination = first cos ((p + 1) pi / 4)
    + second sin ((p + 1) pi / 4) for a position p in -1..1 (-1 first only, +1 second only). */
class CrossFader
{
public:
    struct Parameters : ParameterSmoothing
    {
        void resetSmoothing (double newSampleRate, double seconds) noexcept override;
        void startAtSettings() noexcept override;

        SmoothedParameter position { 0.0f };
    };

    /** The two sources and the destination; the destination may be one of the sources. */
    struct Channels
    {
        const float* first = nullptr;
        const float* second = nullptr;
        float* destination = nullptr;
    };

    /** Blends samples start .. start + count - 1; sample start + k reads modulation sample k. */
    void process (Channels channels, int start, int count) noexcept;

    /** The gains of a block's samples in order: one pair for the whole block where neither ramp
        nor modulation moves, else the next pair per sample. */
    class BlockGains
    {
    public:
        /** Whether one pair serves the whole block, and that pair. */
        bool holds() const noexcept { return held; }
        dsp::EqualPowerGains heldGains() const noexcept { return gains; }

        /** Sample k's gains; k counts 0, 1, 2, ... through the block. */
        dsp::EqualPowerGains at (size_t k) noexcept { return held ? gains : fader.nextGains (k); }

    private:
        friend class CrossFader;
        BlockGains (CrossFader& f, bool isHeld, dsp::EqualPowerGains heldPair) noexcept : fader (f), held (isHeld), gains (heldPair) {}

        CrossFader& fader;
        bool held;
        dsp::EqualPowerGains gains;
    };

    /** Moves the position and its ramp on by count samples as process() would, blending nothing:
        for a block whose blend is multiplied by zero. */
    void advance (int count) noexcept;

    /** Reads the position for a block of count samples, as process() does first, and gives its
        gains: process() in two steps, for a caller that looks at the gains before blending. */
    BlockGains beginBlock (int count) noexcept;

    /** process() with the gains that beginBlock() gave for this block. */
    void process (Channels channels, int start, int count, BlockGains& gains) noexcept;

    /** One blended sample, or a vector of them. */
    template <typename Samples>
    static forcedinline Samples blend (const Samples& first, const Samples& second, const dsp::EqualPowerGains& gains) noexcept
    {
        return second * gains.second + first * gains.first;
    }

    Parameters parameters;
    ModulationInput positionModulation;

private:
    /** Sample k's gains of a block whose position ramps or whose modulation moves: the ramp steps. */
    dsp::EqualPowerGains nextGains (size_t k) noexcept;
};

} // namespace orbo
