#include "synth/CymbalVoice.h"

#include "core/ParameterInfo.h"
#include "dsp/AlsoBuiltFor.h"
#include "dsp/DecibelsToGain.h"
#include "dsp/Silence.h"
#include "synth/CymbalSound.h"
#include "synth/VoiceParameterAttachment.h"

// Left open to the end: GCC gives the diagnostic once a function is compiled, past its last line.
#include "dsp/QuadLaneMathsBegin.h"

namespace orbo::vintor
{
namespace
{
    enum ParameterSource { decaySource, bendSource, strikeSource };
    enum ParameterDestination { decayRelease, bendRelease, bendAmount, strikeAmount };

    enum RoutingAudioSource { decayOutput, bendOutput, strikeOutput };
    enum RoutingControlSource { pitchWheelSource, pitchSource, mixSource, cutoffSource, resonanceSource, panSource };
    enum RoutingAudioDestination { filterGain, strikeGain, cutoff, filterResonance, blendPosition, tone1Pitch, tone2Pitch, strikePitch, outputPan };

    using HeldTone = CymbalVoice::SquareOscillator::HeldBlock;
    using Steps = orbo::dsp::SquareWaveOscillatorCore::HeldSteps;

    /** Noise written into a block before, read in order. */
    struct NoiseFromBlock
    {
        forcedinline float operator()() noexcept { return *next++; }

        const float* next;
    };

    /** The band-pass' input while both tones and the blend's gains hold, sample by sample in
        order: cos ((p + 1) pi / 4) x noise + sin ((p + 1) pi / 4) x (tone1 + tone2), plus the
        strike; noise () gives the next noise sample. The samples are made four at a time, one
        group ahead of the one being taken; phase steps given alongside (a silent strike's) are
        taken with them, one per sample. With `squares` both tones are squares (width 0.5), made
        with the square's shorter arithmetic. */
    template <typename Noise, bool squares>
    struct HeldLayers
    {
        HeldLayers (const HeldTone& heldTone1, const HeldTone& heldTone2, const Noise& noiseSource, const float* strikeSamples,
                    orbo::dsp::EqualPowerGains heldGains, const std::optional<Steps>& stepsAlongside, size_t numSamples) noexcept
            : tone1 (heldTone1), tone2 (heldTone2), noise (noiseSource), strike (strikeSamples), gains (heldGains),
              alongside (stepsAlongside.value_or (Steps {})), stepping (stepsAlongside.has_value()),
              steppingForward (stepping && alongside.goesForward()), n (numSamples)
        {
        }

        /** Makes the first group: called once, before the first sample is taken. */
        forcedinline void begin() noexcept { makeGroup (0); }

        forcedinline float operator() (size_t i) noexcept
        {
            if ((i & 3) == 0)
                makeGroup ((i >> 2) + 1);
            return groups[i & 7];
        }

        /** Samples 4 group .. 4 group + 3 (fewer at the block's end, none past it). */
        forcedinline void makeGroup (size_t group) noexcept
        {
            const auto first = 4 * group;
            if (first >= n)
                return;

            const auto count = std::min (n - first, (size_t) 4);
            if (steppingForward)
                for (size_t k = 0; k < count; ++k)
                    alongside.stepForward();
            else if (stepping)
                for (size_t k = 0; k < count; ++k)
                    alongside.step();

            auto* values = groups + 4 * (group & 1);
            if (count == 4)
            {
               #if defined (__GNUC__) && defined (__SSE2__)
                // The four samples' floats side by side: the same operation on each.
                using Floats = orbo::dsp::DoubleQuad::Floats;
                const auto tones = tone1.template quadFloats<squares>() + tone2.template quadFloats<squares>();
                Floats noises, strikes;
                for (int k = 0; k < 4; ++k)
                    noises[k] = noise();
                std::memcpy (&strikes, strike + first, sizeof (strikes));
                const auto blended = orbo::CrossFader::blend (noises, tones, gains) + strikes;
                std::memcpy (values, &blended, sizeof (blended));
               #else
                float values1[4], values2[4], noises[4];
                tone1.quad (values1);
                tone2.quad (values2);
                for (size_t k = 0; k < 4; ++k)
                    noises[k] = noise();
                for (size_t k = 0; k < 4; ++k)
                    values[k] = orbo::CrossFader::blend (noises[k], values1[k] + values2[k], gains) + strike[first + k];
               #endif
                return;
            }

            for (size_t k = 0; k < count; ++k)
            {
                const auto value1 = tone1.single();
                const auto value2 = tone2.single();
                values[k] = orbo::CrossFader::blend (noise(), value1 + value2, gains) + strike[first + k];
            }
        }

        HeldTone tone1, tone2;
        Noise noise;
        const float* strike;
        orbo::dsp::EqualPowerGains gains;
        Steps alongside;
        bool stepping, steppingForward;
        size_t n;
        float groups[8] {};
    };

    /** The held layers, made in one loop into the block, then through the band-pass. The
        pulses' lane maths wants the AVX or AVX-512 copy. */
    template <typename Layers>
    ORBO_ALSO_BUILT_FOR ("arch=x86-64-v4", "avx")
    void filterHeldLayers (orbo::VAFilter& filter, juce::dsp::AudioBlock<float> block, Layers& layers) noexcept
    {
        // A copy of its own, which the block's writes cannot reach: its state stays in registers.
        auto input = layers;
        input.begin();
        auto* x = block.getChannelPointer (0);
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            x[i] = input (i);
        layers = input;
        filter.process (block, false);
    }
}

CymbalVoice::Settings::Settings (const VoiceParameterAttachment& a)
    : decay (a.find (parameterInfo::cymbalDecay)), pitch (a.find (parameterInfo::cymbalPitch)), mix (a.find (parameterInfo::cymbalMix)),
      strike (a.find (parameterInfo::cymbalStrike)), filterCutoff (a.find (parameterInfo::cymbalFilterCutoff)),
      resonance (a.find (parameterInfo::cymbalResonance)), bend (a.find (parameterInfo::cymbalBend)), pan (a.find (parameterInfo::cymbalPan)),
      volume (a.find (parameterInfo::cymbalVolume))
{
}

CymbalVoice::CymbalVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 108, 109, 118, 119 }, 8, numWorkChannels, isSound<CymbalSound> }),
      settings (VoiceParameterAttachment (context.parameterState))
{
    // renderVoice() writes each work channel it reads first, the strike's zeros included.
    writesWorkChannelsBeforeReading = true;

    setOneShot (decayEnvelope, 0.0004f, 0);
    setOneShot (bendEnvelope, 0.0004f, 1);
    setOneShot (strikeEnvelope, 0.0004f, 1);
    strikeEnvelope.parameters.release.value = 0.04f;
    addEnvelope (decayEnvelope, EnvelopeRole::gate);
    addEnvelope (bendEnvelope, EnvelopeRole::modulation);
    addEnvelope (strikeEnvelope, EnvelopeRole::gate);

    const auto toneLevel = orbo::dsp::decibelsToGain (-18.0f);
    tone1.parameters.level.value = toneLevel;
    tone2.parameters.level.value = toneLevel;
    strikeOscillator.parameters.level.value = orbo::dsp::decibelsToGain (-9.0f);

    noise.parameters.type.value = 0;
    noise.parameters.level.value = orbo::dsp::decibelsToGain (-9.0f);

    strikeAmplifier.parameters.gain.value = 0.0f;
    filterAmplifier.parameters.gain.value = 0.0f;

    filter.parameters.kind.value = orbo::VAFilter::stateVariable;
    filter.parameters.output.value = orbo::dsp::FilterOutput::bandPass2;

    using Attachment = VoiceParameterAttachment;
    const auto& s = settings;

    setFrequencyLimits (tone1, s.pitch);
    const auto scaledStart = s.pitch.plain.minimum * pitchRatio, scaledEnd = s.pitch.plain.maximum * pitchRatio;
    tone2.minimumFrequency = std::min (scaledStart, scaledEnd);
    tone2.maximumFrequency = std::max (scaledStart, scaledEnd);
    filter.cutoffLimits = { s.filterCutoff.plain.minimum, s.filterCutoff.plain.maximum };

    Attachment::bind (decayEnvelope.parameters.release, s.decay);
    Attachment::bind (bendEnvelope.parameters.release, s.decay, [] (float const& seconds) { return seconds * 0.5f; });
    Attachment::bind (bendEnvelope.parameters.amount, s.bend);
    Attachment::bind (strikeEnvelope.parameters.amount, s.strike);
    Attachment::bind (tone1.parameters.frequency, s.pitch);
    Attachment::bind (tone2.parameters.frequency, s.pitch, [this] (float const& hz) { return hz * pitchRatio; });
    Attachment::bind (strikeOscillator.parameters.frequency, s.pitch);
    Attachment::bind (crossFader.parameters.position, s.mix);
    Attachment::bind (filter.parameters.cutoff, s.filterCutoff);
    Attachment::bind (filter.parameters.resonance, s.resonance);
    bindOutputStage (s.volume, s.pan);

    parameterMatrix.controlSources = { &s.decay.modulation(), &s.bend.modulation(), &s.strike.modulation() };

    Attachment::setModulationRange (decayEnvelope.releaseModulation, s.decay.plain);
    Attachment::setModulationRange (bendEnvelope.releaseModulation, s.decay.plain);
    Attachment::setModulationRange (bendEnvelope.amountModulation, s.bend.plain);
    Attachment::setUnitModulationRange (strikeEnvelope.amountModulation);
    parameterMatrix.audioDestinations = { &decayEnvelope.releaseModulation, &bendEnvelope.releaseModulation,
                                          &bendEnvelope.amountModulation, &strikeEnvelope.amountModulation };

    enable (parameterMatrix.controlToAudio[decayRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[bendRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[bendAmount][bendSource]);
    enable (parameterMatrix.controlToAudio[strikeAmount][strikeSource]);

    routingMatrix.audioSources = { &decayEnvelope.output, &bendEnvelope.signedOutput, &strikeEnvelope.output };
    routingMatrix.controlSources = { &pitchWheel, &s.pitch.modulation(), &s.mix.modulation(), &s.filterCutoff.modulation(),
                                     &s.resonance.modulation(), &s.pan.modulation() };

    Attachment::setUnitModulationRange (filterAmplifier.gainModulation);
    Attachment::setUnitModulationRange (strikeAmplifier.gainModulation);
    Attachment::setModulationRange (filter.cutoffModulation, s.filterCutoff.plain);
    Attachment::setModulationRange (filter.resonanceModulation, s.resonance.plain);
    Attachment::setModulationRange (crossFader.positionModulation, s.mix.plain);
    for (auto* tone : { &tone1, &tone2, &strikeOscillator })
        Attachment::setModulationRange (tone->pitchModulation, s.pitch.cents);
    routingMatrix.audioDestinations = { &filterAmplifier.gainModulation, &strikeAmplifier.gainModulation, &filter.cutoffModulation,
                                        &filter.resonanceModulation, &crossFader.positionModulation, &tone1.pitchModulation,
                                        &tone2.pitchModulation, &strikeOscillator.pitchModulation, &outputAmplifier.panModulation };

    enable (routingMatrix.audioToAudio[filterGain][decayOutput]);
    enable (routingMatrix.audioToAudio[tone2Pitch][decayOutput], 0.01f);
    enable (routingMatrix.audioToAudio[strikeGain][strikeOutput]);
    enable (routingMatrix.audioToAudio[strikePitch][strikeOutput], -0.5f);
    enable (routingMatrix.audioToAudio[cutoff][bendOutput]);
    enable (routingMatrix.controlToAudio[cutoff][cutoffSource]);
    enable (routingMatrix.controlToAudio[filterResonance][resonanceSource]);
    enable (routingMatrix.controlToAudio[blendPosition][mixSource]);
    enable (routingMatrix.controlToAudio[tone1Pitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[tone2Pitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[tone1Pitch][pitchSource]);
    enable (routingMatrix.controlToAudio[tone2Pitch][pitchSource]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
}

CymbalVoice::~CymbalVoice() = default;

void CymbalVoice::prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono)
{
    strikeZeros.forget(); // the work buffer was cleared, perhaps moved
    prepareMatrix (parameterMatrix, blockSize);
    prepareMatrix (routingMatrix, blockSize);
    tone1.prepare (mono);
    tone2.prepare (mono);
    strikeOscillator.prepare (mono);
    noise.parameters.prepareSmoothing (mono.sampleRate);
    crossFader.parameters.prepareSmoothing (mono.sampleRate);
    filter.prepare (mono);
    strikeAmplifier.prepare (mono);
    filterAmplifier.prepare (mono);
}

void CymbalVoice::renderVoice (int startSample, int numSamples) noexcept
{
    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    processEnvelopes (numSamples);
    routingMatrix.processAudioDestinations ((size_t) numSamples);

    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    auto strikeBlock = workChannel (strike, startSample, numSamples);
    // While the strike envelope rests the strike is multiplied by 0: its oscillator only moves its
    // phase (which runs on across notes) and ramps on, the phase steps of a held frequency taken
    // in the loop that makes the band-pass' input.
    std::optional<orbo::dsp::SquareWaveOscillatorCore::HeldSteps> strikeSteps;
    if (strikeEnvelope.restedThroughLastBlock() && ! strikeOscillator.preShapeOutput.connected)
    {
        strikeSteps = strikeOscillator.skipOrHold ((size_t) numSamples);

        // The cleared strike times its gain (0 or more) stays +0: a block that still holds the
        // zeros of the last such block is left alone, and the amplifier only moves on.
        auto* zeros = strikeBlock.getChannelPointer (0);
        if (! strikeZeros.holds (zeros, strikeBlock.getNumSamples(), 0.0f))
        {
            strikeBlock.clear();
            strikeZeros.remember (zeros, strikeBlock.getNumSamples(), 0.0f);
        }
        strikeAmplifier.advance ((size_t) numSamples, 1);
    }
    else
    {
        strikeZeros.forget();
        strikeOscillator.process (Replacing (strikeBlock));
        strikeAmplifier.process (Replacing (strikeBlock));
    }

    auto leftBlock = workChannel (left, startSample, numSamples);
    filterLayers ({ tone1, tone2, noise, crossFader, filter }, strikeBlock.getChannelPointer (0), strikeSteps,
                  workChannel (noiseChannel, startSample, numSamples), workChannel (toneChannel1, startSample, numSamples),
                  workChannel (toneChannel2, startSample, numSamples), leftBlock);
    if (strikeSteps.has_value())
        strikeOscillator.finishSkipping (*strikeSteps, (size_t) numSamples);
    filterAmplifier.process (Replacing (leftBlock));
    // The saturator keeps zero at zero: a silent layer (its envelope at rest) is left as it is.
    mixIsKnownSilent = orbo::dsp::isSilent (leftBlock);
    if (! mixIsKnownSilent)
        saturate (leftBlock);
}

void CymbalVoice::filterLayers (BandPassLayers layers, const float* strike, std::optional<Steps>& alongside,
                                juce::dsp::AudioBlock<float> noiseBlock,
                                juce::dsp::AudioBlock<float> tone1Block, juce::dsp::AudioBlock<float> tone2Block,
                                juce::dsp::AudioBlock<float> output) noexcept
{
    using Replacing = juce::dsp::ProcessContextReplacing<float>;
    const auto n = output.getNumSamples();
    jassert (noiseBlock.getNumSamples() == n && tone1Block.getNumSamples() == n && tone2Block.getNumSamples() == n);

    const auto held1 = layers.tone1.processOrHold (Replacing (tone1Block));
    const auto held2 = layers.tone2.processOrHold (Replacing (tone2Block));
    auto gains = layers.crossFader.beginBlock ((int) n);
    layers.filter.updateParameters();

    // Tones and gains that hold (as while no note sounds) are made in one loop with the blend,
    // and the noise with them where its generator can be drawn from there.
    const auto filterHeldWith = [&] (auto& noise, auto squares)
    {
        HeldLayers<std::decay_t<decltype (noise)>, decltype (squares)::value> input { *held1, *held2, noise, strike,
                                                                                     gains.heldGains(), alongside, n };
        filterHeldLayers (layers.filter, output, input);
        noise = input.noise;
        if (alongside.has_value())
            alongside = input.alongside;
        layers.tone1.finishHeldBlock (input.tone1);
        layers.tone2.finishHeldBlock (input.tone2);
    };
    const auto filterHeld = [&] (auto& noise)
    {
        if (held1->run.isSquare() && held2->run.isSquare())
            filterHeldWith (noise, std::true_type {});
        else
            filterHeldWith (noise, std::false_type {});
    };
    const auto tonesAndGainsHold = held1.has_value() && held2.has_value() && gains.holds();

    using orbo::dsp::noise::White;
    if (tonesAndGainsHold && layers.noise.streams<White>())
    {
        layers.noise.withStream<White> (filterHeld);
        return;
    }

    layers.noise.process (Replacing (noiseBlock));
    const auto* noise = noiseBlock.getChannelPointer (0);
    if (tonesAndGainsHold)
    {
        NoiseFromBlock fromBlock { noise };
        filterHeld (fromBlock);
        return;
    }

    if (held1.has_value())
        layers.tone1.processHeldBlock (Replacing (tone1Block));
    if (held2.has_value())
        layers.tone2.processHeldBlock (Replacing (tone2Block));

    // Blend = cos ((p + 1) pi / 4) x noise + sin ((p + 1) pi / 4) x (tone1 + tone2); then the strike.
    auto* x = output.getChannelPointer (0);
    juce::FloatVectorOperations::add (x, tone1Block.getChannelPointer (0), tone2Block.getChannelPointer (0), (int) n);
    layers.crossFader.process ({ noise, x, x }, 0, (int) n, gains);
    juce::FloatVectorOperations::add (x, strike, (int) n);
    layers.filter.process (output, false);

    if (alongside.has_value())
        for (size_t i = 0; i < n; ++i)
            alongside->step();
}

void CymbalVoice::reportVisualisation (int numSamples) noexcept
{
    const auto& cutoffInput = filter.cutoffModulation;
    const auto modulation = cutoffInput.connected ? (double) cutoffInput[(size_t) numSamples - 1] : 0.0;
    publishDeviation ((double) filter.getCurrentCutoff(), modulation * (double) filter.getCutoffModulationDepth());
}

} // namespace orbo::vintor
