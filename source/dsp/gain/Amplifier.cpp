/*
 * Applies a smoothed gain, optionally modulated, to audio, and for a stereo pair also equal-power
 * pan gains. It works either in place on a block or from one mono signal into a left and right
 * destination. process() and processMonoToStereo() refresh both settings, then cut the block into
 * pieces of pieceLength samples. For each piece, gainOfPiece() and fillPanGains() work out the
 * gains, and scaleChannel() then picks a loop by the gain kind, pan kind and sink type, so the
 * per-sample loop never branches on them. scratch[0] holds a ramping gain and scratch[1] and
 * scratch[2] hold the left and right pan gains, while constantPan carries a held pan's gains from
 * piece to piece.
 */
#include "dsp/gain/Amplifier.h"

#include "dsp/simd/AlsoBuiltFor.h"
#include "dsp/gain/EqualPowerGains.h"

#include <algorithm>

namespace orbo
{
void Amplifier::Parameters::resetSmoothing (double newSampleRate, double seconds) noexcept
{
    // One ramp length, from the same rate and time, is given to both the gain and the pan.
    const auto length = rampLengthFor (newSampleRate, seconds);
    gain.resetRamp (length);
    pan.resetRamp (length);
}

void Amplifier::Parameters::startAtSettings() noexcept
{
    gain.startAtNextSetting();
    pan.startAtNextSetting();
}

void Amplifier::prepare (const juce::dsp::ProcessSpec& spec) noexcept
{
    const auto channels = (size_t) spec.numChannels;
    const auto samples = (size_t) spec.maximumBlockSize;

    // A maximumBlockSize of 0 marks the amplifier as unprepared: process(), processMonoToStereo()
    // and advance() then skip their ramp steps.
    numChannels = channels;
    maximumBlockSize = samples;
    parameters.prepareSmoothing (spec.sampleRate);
}

namespace
{
    /** g limited to 0 .. maximum (a NaN stays NaN). */
    forcedinline float limited (float g, float maximum) noexcept
    {
        // For example, with a maximum of 1, a g of 1.3 gives 1 and a g of -0.2 gives 0.
        return std::max (std::min (g, maximum), 0.0f);
    }

    /** The gain over a piece: one value (a unit one apart, since x * 1 is x), the setting plus
        the modulation sample by sample, or per sample in a scratch (while the ramp runs). */
    struct PieceGain
    {
        enum Kind { unit, constant, modulated, varying } kind;
        float value;
        const float* samples;
    };

    /** g = clamp (gain + modulation, 0, maximum) over samples offset .. offset + n - 1; the level
        factor of this system is always 1. A ramp's gains are written into `scratch`. */
    forcedinline PieceGain gainOfPiece (SmoothedParameter& gain, const ModulationInput& gainModulation, float maximum, float* scratch,
                                        size_t n, size_t offset) noexcept
    {
        // The pointer is moved on by offset, so index 0 is the first sample of this piece.
        const auto* modulation = gainModulation.connected ? gainModulation.samples() + offset : nullptr;

        // With no ramp running, the setting is a single value for the whole piece.
        if (! gain.isRamping())
        {
            const auto g = gain.getCurrentValue();
            // A moving modulation keeps the setting and the modulation samples apart;
            // ModulatedGain adds them and limits the sum per sample, so no scratch pass is needed.
            if (modulation != nullptr && ! gainModulation.isConstant (offset, n))
                return { PieceGain::modulated, g, modulation };

            // A modulation that holds is read once at index 0. For example, g 0.5 plus 0.3 gives a
            // constant 0.8, while g 0.9 plus 0.3 is limited to 1.0 and becomes unit, which skips
            // the multiplication.
            const auto constant = limited (modulation != nullptr ? g + modulation[0] : g, maximum);
            return { constant == 1.0f ? PieceGain::unit : PieceGain::constant, constant, nullptr };
        }

        // The ramp moves one step per sample, n steps for the piece. The scratch is pieceLength
        // long, so n must not exceed it.
        for (size_t i = 0; i < n; ++i)
            scratch[i] = gain.nextValue();

        // The limit is applied after the modulation is added, so the sum, not the ramp value
        // alone, stays in 0 .. maximum.
        if (modulation != nullptr)
            for (size_t i = 0; i < n; ++i)
                scratch[i] = limited (scratch[i] + modulation[i], maximum);
        else
            for (size_t i = 0; i < n; ++i)
                scratch[i] = limited (scratch[i], maximum);

        // The value field is not read for the varying kind.
        return { PieceGain::varying, 0.0f, scratch };
    }

    /** A channel's pan gain over a piece: none, one value or one per sample. */
    struct ChannelPan
    {
        enum Kind { none, constant, varying } kind;
        float value;
        const float* samples;
    };

    // The factors of sample i: x times the gain, then times the pan gain; a unit factor leaves
    // out its multiplication (x * 1 is x).
    struct UnitFactor
    {
        forcedinline float operator() (float x, size_t) const noexcept { return x; }
    };
    struct ConstantFactor
    {
        float f;
        forcedinline float operator() (float x, size_t) const noexcept { return x * f; }
    };
    struct VaryingFactor
    {
        const float* f;
        forcedinline float operator() (float x, size_t i) const noexcept { return x * f[i]; }
    };
    // Gives the same gain as gainOfPiece would write into scratch for a moving modulation, but
    // works it out inside the sample loop.
    struct ModulatedGain
    {
        float g;
        const float* modulation;
        float maximum;
        forcedinline float operator() (float x, size_t i) const noexcept { return x * limited (g + modulation[i], maximum); }
    };

    // Where sample i of a channel's result goes.
    struct Replace
    {
        float* samples;
        forcedinline void operator() (size_t i, float y) const noexcept { samples[i] = y; }
    };
    struct AddInto
    {
        float* sums;
        forcedinline void operator() (size_t i, float y) const noexcept { sums[i] += y; }
    };
    struct AddAndCopy
    {
        float* sums;
        float* copies;
        forcedinline void operator() (size_t i, float y) const noexcept
        {
            // Here sums collects the result on top of what is already there, while copies holds
            // only this stage's output.
            sums[i] += y;
            copies[i] = y;
        }
    };

    /** The one loop of the amplifier: every sample of a channel through its gain and pan into
        its destination. */
    template <typename Gain, typename Pan, typename Sink>
    forcedinline void scaleChannel (const float* x, size_t n, const Gain& gain, const Pan& pan, const Sink& sink) noexcept
    {
        // Gain and pan are function objects chosen by type, so each combination compiles into its
        // own loop with no branch on the kind.
        for (size_t i = 0; i < n; ++i)
            sink (i, pan (gain (x[i], i), i));
    }

    template <typename Gain, typename Sink>
    forcedinline void scaleChannel (const float* x, size_t n, const Gain& gain, const ChannelPan& pan, const Sink& sink) noexcept
    {
        // Turns the pan kind, known only at run time, into a factor type for the inner loop.
        switch (pan.kind)
        {
            case ChannelPan::none: scaleChannel (x, n, gain, UnitFactor {}, sink); break;
            case ChannelPan::constant: scaleChannel (x, n, gain, ConstantFactor { pan.value }, sink); break;
            case ChannelPan::varying: scaleChannel (x, n, gain, VaryingFactor { pan.samples }, sink); break;
        }
    }

    template <typename Sink>
    forcedinline void scaleChannel (const float* x, size_t n, const PieceGain& gain, float maximum, const ChannelPan& pan,
                                    const Sink& sink) noexcept
    {
        // The gain kind is dispatched first and the pan kind inside it, which gives one loop for
        // each of the 4 × 3 pairs.
        switch (gain.kind)
        {
            case PieceGain::unit: scaleChannel (x, n, UnitFactor {}, pan, sink); break;
            case PieceGain::constant: scaleChannel (x, n, ConstantFactor { gain.value }, pan, sink); break;
            case PieceGain::modulated: scaleChannel (x, n, ModulatedGain { gain.value, gain.samples, maximum }, pan, sink); break;
            case PieceGain::varying: scaleChannel (x, n, VaryingFactor { gain.samples }, pan, sink); break;
        }
    }
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
bool Amplifier::fillPanGains (size_t n, size_t offset, float& constantLeft, float& constantRight) noexcept
{
    auto& pan = parameters.pan;
    // The pan modulation comes straight from channel 0 of its block, moved on by offset.
    const auto* modulation = panModulation.connected ? panModulation.block.getChannelPointer (0) + offset : nullptr;
    // Unlike the gain modulation, which is added unscaled, the pan modulation is multiplied by
    // this width.
    const auto width = panModulation.width();

    // The constant path covers no ramp, and a modulation that is either absent or holding still.
    if (! pan.isRamping() && (modulation == nullptr || panModulation.isConstant (offset, n)))
    {
        auto p = pan.getCurrentValue();
        if (modulation != nullptr)
            p += width * modulation[0];

        // A pan that holds from piece to piece reads its gains once.
        if (! (p == constantPan.position))
            constantPan = { p, dsp::EqualPowerGains::at (p) }; // clamps to -1..1
        constantLeft = constantPan.gains.first;
        constantRight = constantPan.gains.second;
        return false;
    }

    // The left gains go to scratch[1] and the right to scratch[2]; n must not exceed pieceLength.
    auto* left = scratch[1].data();
    auto* right = scratch[2].data();

    for (size_t i = 0; i < n; ++i)
    {
        // The pan ramp moves only here, which means only for stereo pieces.
        auto p = pan.nextValue();
        if (modulation != nullptr)
            p += width * modulation[i];

        const auto gains = dsp::EqualPowerGains::at (p);
        left[i] = gains.first;
        right[i] = gains.second;
    }

    return true;
}

void Amplifier::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    jassert (block.getNumChannels() <= numChannels);
    const auto n = block.getNumSamples();

    // Both settings are refreshed before the bypass check, so a bypassed block still picks up new
    // settings.
    parameters.gain.updateNonNegative();
    parameters.pan.updateBipolar();

    if (context.isBypassed)
    {
        // When bypassed, the audio is left as it is, but both ramps move on by the block length.
        parameters.gain.advance (n);
        parameters.pan.advance (n);
        return;
    }

    // When unprepared, the block is left as it is and neither ramp moves.
    if (maximumBlockSize == 0)
        return;

    // Cuts the block into pieces; for example, 600 samples become 256, 256 and 88 at offsets 0,
    // 256 and 512, and each offset picks out that piece's modulation samples.
    for (size_t offset = 0; offset < n; offset += pieceLength)
        processPiece (block.getSubBlock (offset, std::min (pieceLength, n - offset)), offset);
}

void Amplifier::processMonoToStereo (const float* mono, const StereoDestination& destination, size_t n) noexcept
{
    jassert (numChannels == 2);
    parameters.gain.updateNonNegative();
    parameters.pan.updateBipolar();

    if (numChannels != 2 || maximumBlockSize == 0)
    {
        // Not prepared for a pair, the amplifier would leave it as it is.
        for (size_t channel = 0; channel < 2; ++channel)
        {
            // With no gain or pan applied, each side receives the mono samples unchanged.
            juce::FloatVectorOperations::add (destination.sums[channel], mono, (int) n);
            if (destination.copies[channel] != nullptr)
                juce::FloatVectorOperations::copy (destination.copies[channel], mono, (int) n);
        }
        return;
    }

    for (size_t offset = 0; offset < n; offset += pieceLength)
        processMonoPiece (mono, destination, offset, std::min (pieceLength, n - offset));
}

void Amplifier::advance (size_t n, size_t channels) noexcept
{
    parameters.gain.updateNonNegative();
    parameters.pan.updateBipolar();

    // process() steps the gain ramp once per sample, the pan ramp only for a stereo block.
    if (std::min (channels, numChannels) == 0 || maximumBlockSize == 0)
        return;

    // The gain ramp moves by n, as gainOfPiece() moves it for every piece that has channels.
    parameters.gain.advance (n);
    // The pan moves only for exactly two channels, matching the stereo test in processPiece().
    if (std::min (channels, numChannels) == 2)
        parameters.pan.advance (n);
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void Amplifier::processPiece (juce::dsp::AudioBlock<float> block, size_t offset) noexcept
{
    const auto n = block.getNumSamples();
    // Channels beyond the prepared count are left as they are.
    const auto channels = std::min (block.getNumChannels(), numChannels);
    if (channels == 0 || n == 0)
        return;

    // Every channel gets the same gain; a stereo pair also its pan gain, applied after it.
    const auto gain = gainOfPiece (parameters.gain, gainModulation, maximumGain, scratch[0].data(), n, offset);
    const bool stereo = channels == 2;
    // The ramp has already moved inside gainOfPiece(), so returning early keeps its timing.
    if (! stereo && gain.kind == PieceGain::unit)
        return; // x * 1 is x

    // The 1.0 defaults stand for blocks that are not stereo, where these values are not used.
    float panGains[2] = { 1.0f, 1.0f };
    // The && stops fillPanGains() from running, and so from moving the pan ramp, when the block is
    // not stereo.
    const auto panVaries = stereo && fillPanGains (n, offset, panGains[0], panGains[1]);

    for (size_t channel = 0; channel < channels; ++channel)
    {
        auto* x = block.getChannelPointer (channel);
        // Channel 0 takes the left pan gains and channel 1 the right, from scratch[1] and
        // scratch[2] or from panGains.
        const auto pan = ! stereo    ? ChannelPan { ChannelPan::none, 1.0f, nullptr }
                         : panVaries ? ChannelPan { ChannelPan::varying, 1.0f, scratch[1 + channel].data() }
                                     : ChannelPan { ChannelPan::constant, panGains[channel], nullptr };
        // Each sample is read before it is overwritten at the same index, so scaling in place
        // works.
        scaleChannel (x, n, gain, maximumGain, pan, Replace { x });
    }
}

ORBO_ALSO_BUILT_FOR (ORBO_AVX2)
void Amplifier::processMonoPiece (const float* mono, const StereoDestination& destination, size_t offset, size_t n) noexcept
{
    // The destination is always a pair, so the pan gains are always filled.
    const auto gain = gainOfPiece (parameters.gain, gainModulation, maximumGain, scratch[0].data(), n, offset);
    float panGains[2] = { 1.0f, 1.0f };
    const auto panVaries = fillPanGains (n, offset, panGains[0], panGains[1]);

    for (size_t channel = 0; channel < 2; ++channel)
    {
        const auto pan = panVaries ? ChannelPan { ChannelPan::varying, 1.0f, scratch[1 + channel].data() }
                                   : ChannelPan { ChannelPan::constant, panGains[channel], nullptr };
        // Destination pointers are moved on by offset, while the scratch gains are indexed from 0
        // of the piece.
        auto* sums = destination.sums[channel] + offset;
        if (auto* copies = destination.copies[channel]; copies != nullptr)
            scaleChannel (mono + offset, n, gain, maximumGain, pan, AddAndCopy { sums, copies + offset });
        else
            scaleChannel (mono + offset, n, gain, maximumGain, pan, AddInto { sums });
    }
}

} // namespace orbo
