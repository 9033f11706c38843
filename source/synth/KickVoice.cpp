/*
 * Builds and renders the Kick voice. Settings looks up each parameter. The constructor sets three
 * one-shot envelopes, fixed gains and noise settings, binds parameters to modules, and wires the
 * parameter matrix (parameter modulation into envelope release and amount) and the routing matrix
 * (envelopes, pitch wheel and parameter modulation into body gain and pitch, click gain and blend,
 * pan and shape). Each block, renderVoice renders the body, cross-fades noise and impulse into the
 * click, scales the click by the click envelope and sums both into the mix channel. When isSilent
 * holds, it only advances the modules.
 */
#include "synth/KickVoice.h"

#include "core/ParameterInfo.h"
#include "synth/KickSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // The parameter matrix's sources, and its destinations.
    enum ParameterSource { decaySource, bendSource, timeSource, clickSource };
    // Only audioDestinations is filled from a braced list, so ParameterDestination's order must
    // match it; ParameterSource needs no such care because its sources are assigned by index.
    enum ParameterDestination { amplitudeRelease, pitchRelease, pitchAmount, clickAmount };

    // The routing matrix's sources, and its destinations.
    enum RoutingAudioSource { amplitudeOutput, pitchOutput, clickOutput };
    // Enumerator positions must match the routing matrix's braced lists in the constructor.
    enum RoutingControlSource { pitchWheelSource, pitchSource, shapeSource, clickTypeSource, panSource };
    enum RoutingAudioDestination { bodyGain, bodyPitch, clickGain, clickBlend, outputPan };
    enum RoutingControlDestination { bodyShape };
}

KickVoice::Settings::Settings (const VoiceParameterAttachment& a)
    : decay (a.find (parameterInfo::kickDecay)), pitch (a.find (parameterInfo::kickPitch)), bend (a.find (parameterInfo::kickBend)),
      time (a.find (parameterInfo::kickTime)), shape (a.find (parameterInfo::kickShape)), click (a.find (parameterInfo::kickClick)),
      clickType (a.find (parameterInfo::kickClickType)), pan (a.find (parameterInfo::kickPan)), volume (a.find (parameterInfo::kickVolume))
{
}

KickVoice::KickVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 102, 103, 112, 113 }, 2, numWorkChannels, isSound<KickSound> }),
      settings (VoiceParameterAttachment (context.parameterState))
{
    writesWorkChannelsBeforeReading = true;
    // The amplitude envelope holds for 0.044 s (44 ms) before releasing over kickDecay, and its
    // amount is fixed at 0.9, unlike the pitch and click envelopes, whose amounts are bound to
    // parameters.
    setOneShot (amplitudeEnvelope, 0.0014f, 1);
    amplitudeEnvelope.parameters.hold.value = 0.044f;
    amplitudeEnvelope.parameters.amount.value = 0.9f;
    setOneShot (pitchEnvelope, 0.0014f, 1);
    // The click envelope releases over a fixed 0.036 s (36 ms); only its amount follows kickClick.
    setOneShot (clickEnvelope, 0.0f, 1);
    clickEnvelope.parameters.release.value = 0.036f;

    // The pitch envelope's depth is the bend alone, whatever the velocity.
    addEnvelope (amplitudeEnvelope, EnvelopeRole::gate);
    addEnvelope (pitchEnvelope, EnvelopeRole::fixedDepthModulation);
    addEnvelope (clickEnvelope, EnvelopeRole::gate);
    reportPitchOf (oscillator.parameters.frequency, oscillator.pitchModulation);

    // Both amplifiers start at gain 0, so their level comes wholly from envelope outputs routed
    // into unit-ranged gain modulation. Envelopes at rest therefore give silence, which isSilent
    // relies on.
    oscillatorAmplifier.parameters.gain.value = 0.0f;
    clickAmplifier.parameters.gain.value = 0.0f;

    noise.parameters.type.value = 2;
    noise.parameters.level.value = 0.5f;
    setClick (impulse);

    using Attachment = VoiceParameterAttachment;
    const auto& s = settings;

    setFrequencyLimits (oscillator, s.pitch);
    Attachment::bind (oscillator.parameters.frequency, s.pitch);
    Attachment::bind (amplitudeEnvelope.parameters.release, s.decay);
    Attachment::bind (pitchEnvelope.parameters.amount, s.bend);
    // Unlike the amplitude envelope, the pitch envelope releases over kickTime, so the fall to
    // kickPitch is timed apart from the decay.
    Attachment::bind (pitchEnvelope.parameters.release, s.time);
    Attachment::bind (oscillator.shape, s.shape);
    Attachment::bind (clickEnvelope.parameters.amount, s.click);
    // kickClickType sets the cross-fader position, and its modulation is added through the routing
    // matrix with a unit range.
    Attachment::bind (crossFader.parameters.position, s.clickType);
    bindOutputStage (s.volume, s.pan);

    parameterMatrix.controlSources[decaySource] = &s.decay.modulation();
    parameterMatrix.controlSources[bendSource] = &s.bend.modulation();
    parameterMatrix.controlSources[timeSource] = &s.time.modulation();
    parameterMatrix.controlSources[clickSource] = &s.click.modulation();

    Attachment::setModulationRange (amplitudeEnvelope.releaseModulation, s.decay.plain);
    Attachment::setModulationRange (pitchEnvelope.releaseModulation, s.time.plain);
    Attachment::setModulationRange (pitchEnvelope.amountModulation, s.bend.plain);
    Attachment::setUnitModulationRange (clickEnvelope.amountModulation);
    parameterMatrix.audioDestinations = { &amplitudeEnvelope.releaseModulation, &pitchEnvelope.releaseModulation,
                                          &pitchEnvelope.amountModulation, &clickEnvelope.amountModulation };

    enable (parameterMatrix.controlToAudio[amplitudeRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[pitchRelease][timeSource]);
    enable (parameterMatrix.controlToAudio[pitchAmount][bendSource]);
    enable (parameterMatrix.controlToAudio[clickAmount][clickSource]);

    // Here the pitch envelope enters unsigned, where the Drum uses the signed output.
    routingMatrix.audioSources = { &amplitudeEnvelope.output, &pitchEnvelope.output, &clickEnvelope.output };
    routingMatrix.controlSources = { &pitchWheel, &s.pitch.modulation(), &s.shape.modulation(), &s.clickType.modulation(), &s.pan.modulation() };

    Attachment::setUnitModulationRange (oscillatorAmplifier.gainModulation);
    Attachment::setModulationRange (oscillator.pitchModulation, s.pitch.cents);
    Attachment::setUnitModulationRange (clickAmplifier.gainModulation);
    Attachment::setUnitModulationRange (crossFader.positionModulation);
    routingMatrix.audioDestinations = { &oscillatorAmplifier.gainModulation, &oscillator.pitchModulation, &clickAmplifier.gainModulation,
                                        &crossFader.positionModulation, &outputAmplifier.panModulation };
    routingMatrix.controlDestinations[bodyShape] = &shapeModulation;

    enable (routingMatrix.audioToAudio[bodyGain][amplitudeOutput]);
    enable (routingMatrix.audioToAudio[bodyPitch][pitchOutput]);
    // The 0.5 amount on a cents range of kickPitch lets a full wheel deflection bend the pitch by
    // half that range either way; for a 2400-cent range, that is 1200 cents.
    enable (routingMatrix.controlToAudio[bodyPitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[bodyPitch][pitchSource]);
    enable (routingMatrix.audioToAudio[clickGain][clickOutput]);
    enable (routingMatrix.controlToAudio[clickBlend][clickTypeSource]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
    enable (routingMatrix.controlToControl[bodyShape][shapeSource]);
}

KickVoice::~KickVoice() = default;

void KickVoice::startSound (float velocity) noexcept
{
    // A note on a resting body starts from the core's fixed phase; a retrigger lets it run on.
    if (amplitudeEnvelope.isIdle())
        oscillator.core.resetPhase();

    impulse.trigger (velocity);
}

void KickVoice::prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono)
{
    prepareMatrix (parameterMatrix, blockSize);
    prepareMatrix (routingMatrix, blockSize);
    oscillator.prepare (mono);
    oscillatorAmplifier.prepare (mono);
    // The noise and the cross-fader only need their parameter smoothing prepared at the sample
    // rate.
    noise.parameters.prepareSmoothing (mono.sampleRate);
    impulse.prepare (mono);
    clickAmplifier.prepare (mono);
    crossFader.parameters.prepareSmoothing (mono.sampleRate);
}

void KickVoice::startModulesAtSettings() noexcept
{
    oscillator.startAtSettings();
    oscillatorAmplifier.parameters.startAtSettings();
    noise.parameters.startAtSettings();
    clickAmplifier.parameters.startAtSettings();
    crossFader.parameters.startAtSettings();
}

void KickVoice::renderVoice (int startSample, int numSamples) noexcept
{
    // The parameter matrix runs before the envelopes so they take this block's modulated release
    // and amount. The envelopes run before the routing matrix, whose audio sources are their
    // outputs.
    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    processEnvelopes (numSamples);
    routingMatrix.processAudioDestinations ((size_t) numSamples);
    routingMatrix.processControlDestinations ((size_t) numSamples);

    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    auto bodyBlock = workChannel (body, startSample, numSamples);
    oscillator.shapeModulation = shapeModulation.value;

    if (isSilent())
    {
        // Both amplifiers take their gain from envelopes at rest: the body (cleared) and the click
        // are multiplied by zero, and their sum is 0 throughout. The noise, the settings and the
        // ramps only move on; the idle impulse has nothing to move. The noise's steps may be left
        // for another voice's loop to take.
        const auto n = (size_t) numSamples;
        oscillator.advanceSilently (n);
        oscillatorAmplifier.advance (n, 1);
        if (deferredNoise != nullptr)
            noise.advance (n, *deferredNoise);
        else
            noise.advance (n);
        crossFader.advance (numSamples);
        clickAmplifier.advance (n, 1);
        mixIsSilent = true;
        return;
    }

    renderGated (oscillator, amplitudeEnvelope, bodyBlock);
    oscillatorAmplifier.process (Replacing (bodyBlock));

    auto noiseBlock = workChannel (noiseChannel, startSample, numSamples);
    noise.process (Replacing (noiseBlock));

    // The impulse writes only while its pulse lasts.
    auto impulseBlock = workChannel (impulseChannel, startSample, numSamples);
    impulseBlock.clear();
    impulse.process (Replacing (impulseBlock));

    // Click = cos ((p + 1) pi / 4) x noise + sin ((p + 1) pi / 4) x impulse.
    auto clickBlock = workChannel (click, startSample, numSamples);
    // Worked values: p = -1 gives cos 0 = 1 and sin 0 = 0, so noise only; p = +1 gives impulse
    // only; p = 0 gives about 0.707 of each, an equal-power blend written into the click channel.
    crossFader.process ({ noiseBlock.getChannelPointer (0), impulseBlock.getChannelPointer (0), clickBlock.getChannelPointer (0) },
                        0, numSamples);
    clickAmplifier.process (Replacing (clickBlock));

    // The mix channel is overwritten with body plus click from startSample on.
    juce::FloatVectorOperations::add (mixChannel (startSample), bodyBlock.getChannelPointer (0), clickBlock.getChannelPointer (0), numSamples);
}

bool KickVoice::isSilent() const noexcept
{
    // Any one of four conditions keeps the voice rendering; for example, a note arriving while
    // both envelopes rest still renders for as long as its impulse is active.
    return amplitudeEnvelope.restedThroughLastBlock() && ! oscillator.preShapeOutput.connected
        && clickEnvelope.restedThroughLastBlock() && ! impulse.isActive();
}

} // namespace orbo::vintor
