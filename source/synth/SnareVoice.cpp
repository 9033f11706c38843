/*
 * Builds and renders the snare voice. The constructor fixes each module's constant values, binds
 * the Snare's parameters and wires two matrices: the first feeds parameter modulation into the
 * envelopes' release and amount, the second routes the envelope outputs into the layer gains, and
 * frequency, resonance, pan and pitch wheel into the body pitch, band-pass and pan. Each block,
 * renderVoice runs the first matrix, the envelopes and then the second matrix. It then renders the
 * noise and reverb layers, filters and saturates the reverb, and gates the body. It writes their
 * sum into the mix channel, or only advances the modules when every layer rests.
 */
#include "synth/SnareVoice.h"

#include "core/ParameterInfo.h"
#include "dsp/gain/DecibelsToGain.h"
#include "dsp/Silence.h"
#include "synth/SnareSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // These are indices into the matrices' rows and columns. Each enum's order must match the
    // pointer list it indexes in the constructor, or a cell links the wrong source to the wrong
    // destination.
    enum ParameterSource { noiseLevelSource, noiseDecaySource, reverbLevelSource, reverbDecaySource, bodyLevelSource };
    enum ParameterDestination { noiseRelease, noiseAmount, reverbRelease, reverbAmount, bodyAmount };

    enum RoutingAudioSource { noiseOutput, reverbOutput, bodyOutput };
    enum RoutingControlSource { pitchWheelSource, frequencySource, resonanceSource, panSource };
    enum RoutingAudioDestination { noiseGain, reverbGain, bodyGain, bodyPitch, bandPassCutoff, bandPassResonance, outputPan };
}

SnareVoice::Settings::Settings (const VoiceParameterAttachment& a)
    : noise (a.find (parameterInfo::snareNoise)), noiseDecay (a.find (parameterInfo::snareNoiseDecay)), reverb (a.find (parameterInfo::snareReverb)),
      reverbDecay (a.find (parameterInfo::snareReverbDecay)), frequency (a.find (parameterInfo::snareFrequency)),
      resonance (a.find (parameterInfo::snareResonance)), body (a.find (parameterInfo::snareBody)), pan (a.find (parameterInfo::snarePan)),
      volume (a.find (parameterInfo::snareVolume))
{
}

SnareVoice::SnareVoice (const Context& context)
    : SynthesiserVoiceBase (context, { { 106, 107, 116, 117 }, 6, numWorkChannels, isSound<SnareSound> }),
      settings (VoiceParameterAttachment (context.parameterState))
{
    writesWorkChannelsBeforeReading = true;
    setOneShot (reverbEnvelope, 0.0004f, 1);
    setOneShot (noiseEnvelope, 0.0004f, 1);
    setOneShot (bodyEnvelope, 0.0008f, 1);
    // Hold and release are in seconds: the body holds for 44 ms, then falls in 20 ms.
    bodyEnvelope.parameters.hold.value = 0.044f;
    bodyEnvelope.parameters.release.value = 0.02f;
    addEnvelope (reverbEnvelope, EnvelopeRole::gate);
    addEnvelope (noiseEnvelope, EnvelopeRole::gate);
    addEnvelope (bodyEnvelope, EnvelopeRole::gate);

    reverbNoise.parameters.type.value = 2;
    reverbNoise.parameters.level.value = orbo::dsp::decibelsToGain (-6.0f);

    reverbHighPass.parameters.kind.value = orbo::VAFilter::firstOrder;
    reverbHighPass.parameters.output.value = orbo::dsp::FilterOutput::highPass1;
    reverbHighPass.parameters.cutoff.value = 120.0f;

    // A base gain of 0 leaves the layer's gain to its envelope, which the routing matrix routes in
    // below. The body and noise amplifiers are set the same way.
    reverbAmplifier.parameters.gain.value = 0.0f;

    reverbBandPass.parameters.kind.value = orbo::VAFilter::stateVariable;
    reverbBandPass.parameters.output.value = orbo::dsp::FilterOutput::bandPass2;

    bodyOscillator.parameters.level.value = orbo::dsp::decibelsToGain (-18.0f);
    bodyOscillator.shape.value = 0.5f;
    bodyAmplifier.parameters.gain.value = 0.0f;

    noiseSource.parameters.type.value = 0;
    noiseSource.parameters.level.value = orbo::dsp::decibelsToGain (-4.0f);

    noiseLowPass.parameters.kind.value = orbo::VAFilter::firstOrder;
    noiseLowPass.parameters.output.value = orbo::dsp::FilterOutput::lowPass1;
    noiseLowPass.parameters.cutoff.value = 9000.0f;

    noiseAmplifier.parameters.gain.value = 0.0f;

    using Attachment = VoiceParameterAttachment;
    const auto& s = settings;

    // The band-pass gets snareFrequency's plain minimum and maximum as its cutoff limits, the same
    // range its cutoff modulation gets below.
    reverbBandPass.cutoffLimits = { s.frequency.plain.minimum, s.frequency.plain.maximum };

    Attachment::bind (noiseEnvelope.parameters.amount, s.noise);
    Attachment::bind (noiseEnvelope.parameters.release, s.noiseDecay);
    Attachment::bind (reverbEnvelope.parameters.amount, s.reverb);
    Attachment::bind (reverbEnvelope.parameters.release, s.reverbDecay);
    Attachment::bind (bodyEnvelope.parameters.amount, s.body);
    // The body sits an octave below the band-pass: a 200 Hz setting gives a 100 Hz body and a 200
    // Hz band-pass.
    Attachment::bind (bodyOscillator.parameters.frequency, s.frequency, [] (float const& hz) { return hz * 0.5f; });
    Attachment::bind (reverbBandPass.parameters.cutoff, s.frequency);
    Attachment::bind (reverbBandPass.parameters.resonance, s.resonance);
    bindOutputStage (s.volume, s.pan);

    // Listed in ParameterSource order; the destinations below are in ParameterDestination order.
    parameterMatrix.controlSources = { &s.noise.modulation(), &s.noiseDecay.modulation(), &s.reverb.modulation(),
                                       &s.reverbDecay.modulation(), &s.body.modulation() };

    Attachment::setModulationRange (noiseEnvelope.releaseModulation, s.noiseDecay.plain);
    Attachment::setUnitModulationRange (noiseEnvelope.amountModulation);
    Attachment::setModulationRange (reverbEnvelope.releaseModulation, s.reverbDecay.plain);
    Attachment::setUnitModulationRange (reverbEnvelope.amountModulation);
    Attachment::setUnitModulationRange (bodyEnvelope.amountModulation);
    parameterMatrix.audioDestinations = { &noiseEnvelope.releaseModulation, &noiseEnvelope.amountModulation, &reverbEnvelope.releaseModulation,
                                          &reverbEnvelope.amountModulation, &bodyEnvelope.amountModulation };

    // Each parameter's modulation drives only its own envelope setting: five cells, one per
    // source.
    enable (parameterMatrix.controlToAudio[noiseAmount][noiseLevelSource]);
    enable (parameterMatrix.controlToAudio[noiseRelease][noiseDecaySource]);
    enable (parameterMatrix.controlToAudio[reverbAmount][reverbLevelSource]);
    enable (parameterMatrix.controlToAudio[reverbRelease][reverbDecaySource]);
    enable (parameterMatrix.controlToAudio[bodyAmount][bodyLevelSource]);

    // Listed in RoutingAudioSource and RoutingControlSource order; the destinations below follow
    // RoutingAudioDestination.
    routingMatrix.audioSources = { &noiseEnvelope.output, &reverbEnvelope.output, &bodyEnvelope.output };
    routingMatrix.controlSources = { &pitchWheel, &s.frequency.modulation(), &s.resonance.modulation(), &s.pan.modulation() };

    Attachment::setUnitModulationRange (noiseAmplifier.gainModulation);
    Attachment::setUnitModulationRange (reverbAmplifier.gainModulation);
    Attachment::setUnitModulationRange (bodyAmplifier.gainModulation);
    // The half mapping of the body's frequency does not change the range's ratio.
    Attachment::setModulationRange (bodyOscillator.pitchModulation, s.frequency.cents);
    Attachment::setModulationRange (reverbBandPass.cutoffModulation, s.frequency.plain);
    Attachment::setModulationRange (reverbBandPass.resonanceModulation, s.resonance.plain);
    routingMatrix.audioDestinations = { &noiseAmplifier.gainModulation, &reverbAmplifier.gainModulation, &bodyAmplifier.gainModulation,
                                        &bodyOscillator.pitchModulation, &reverbBandPass.cutoffModulation,
                                        &reverbBandPass.resonanceModulation, &outputAmplifier.panModulation };

    // Each envelope's output becomes its layer amplifier's gain, which is what opens the layers
    // from their base gain of 0.
    enable (routingMatrix.audioToAudio[noiseGain][noiseOutput]);
    enable (routingMatrix.audioToAudio[reverbGain][reverbOutput]);
    enable (routingMatrix.audioToAudio[bodyGain][bodyOutput]);
    // At half amount, the pitch wheel moves the band-pass at half depth and leaves the body's
    // pitch alone, while the frequency modulation moves both.
    enable (routingMatrix.controlToAudio[bandPassCutoff][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[bandPassCutoff][frequencySource]);
    enable (routingMatrix.controlToAudio[bodyPitch][frequencySource]);
    enable (routingMatrix.controlToAudio[bandPassResonance][resonanceSource]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
}

SnareVoice::~SnareVoice() = default;

// Only a body whose envelope is idle restarts at phase zero. Struck while still sounding, it keeps
// its running phase, so the waveform does not jump.
void SnareVoice::startSound (float) noexcept
{
    if (bodyEnvelope.isIdle())
        bodyOscillator.core.resetPhase();
}

// The two noise sources only set up their parameter smoothing at the spec's rate; the filters,
// oscillator and amplifiers are prepared with the mono spec.
void SnareVoice::prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono)
{
    prepareMatrix (parameterMatrix, blockSize);
    prepareMatrix (routingMatrix, blockSize);
    reverbNoise.parameters.prepareSmoothing (mono.sampleRate);
    noiseSource.parameters.prepareSmoothing (mono.sampleRate);
    reverbHighPass.prepare (mono);
    reverbBandPass.prepare (mono);
    noiseLowPass.prepare (mono);
    bodyOscillator.prepare (mono);
    reverbAmplifier.prepare (mono);
    bodyAmplifier.prepare (mono);
    noiseAmplifier.prepare (mono);
}

void SnareVoice::startModulesAtSettings() noexcept
{
    reverbNoise.parameters.startAtSettings();
    noiseSource.parameters.startAtSettings();
    reverbHighPass.parameters.startAtSettings();
    reverbBandPass.parameters.startAtSettings();
    noiseLowPass.parameters.startAtSettings();
    bodyOscillator.startAtSettings();
    reverbAmplifier.parameters.startAtSettings();
    bodyAmplifier.parameters.startAtSettings();
    noiseAmplifier.parameters.startAtSettings();
}

// The reverb noise is generated into its block whether heard or not, so its stream advances every
// block. Both filters take their settings before the branch, so either path filters with current
// values.
void SnareVoice::renderNoiseLayers (juce::dsp::AudioBlock<float> noiseBlock, juce::dsp::AudioBlock<float> reverbBlock, bool heard) noexcept
{
    using Replacing = juce::dsp::ProcessContextReplacing<float>;
    using orbo::dsp::noise::White;

    // White noise through the low-pass, pink noise through the high-pass, the two one-poles
    // filtered side by side.
    reverbNoise.process (Replacing (reverbBlock));
    noiseLowPass.updateParameters();
    reverbHighPass.updateParameters();
    // The cheaper unheard path needs the noise source to be streaming white noise; otherwise the
    // layers are rendered in full even when unheard.
    if (heard || ! noiseSource.streams<White>())
    {
        noiseSource.process (Replacing (noiseBlock));
        orbo::VAFilter::processTogether (noiseLowPass, noiseBlock, reverbHighPass, reverbBlock);
    }
    else
    {
        // Unheard, the filters only follow their noises: the white noise is drawn in the loop
        // that runs them, and no response is made.
        noiseSource.withStream<White> ([this, noiseBlock, reverbBlock] (auto& whiteNoise)
                                       { orbo::VAFilter::advanceTogether (noiseLowPass, whiteNoise, noiseBlock, reverbHighPass, reverbBlock); });
    }

    // Whatever the unheard path left in the reverb block is cleared, so the band-pass and the
    // silence test below see zeros.
    if (! heard)
        reverbBlock.clear();
}

// Order matters: the parameter matrix writes the envelopes' release and amount modulation before
// the envelopes run, and the routing matrix reads the envelopes' fresh outputs after them.
void SnareVoice::renderVoice (int startSample, int numSamples) noexcept
{
    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    processEnvelopes (numSamples);
    routingMatrix.processAudioDestinations ((size_t) numSamples);

    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    // The noise layers' amplifiers take their gain from the envelopes alone: while both envelopes
    // rest, both layers are multiplied by zero.
    auto noiseBlock = workChannel (noiseLayer, startSample, numSamples);
    auto reverbBlock = workChannel (reverbLayer, startSample, numSamples);
    // Unheard only when both noise-side envelopes rested through the last block. If either moved,
    // for example on a fresh hit of the noise envelope, both layers are rendered.
    const auto heard = ! (noiseEnvelope.restedThroughLastBlock() && reverbEnvelope.restedThroughLastBlock());
    renderNoiseLayers (noiseBlock, reverbBlock, heard);
    if (heard)
    {
        noiseAmplifier.process (Replacing (noiseBlock));
        reverbAmplifier.process (Replacing (reverbBlock));
    }
    else
    {
        // Unheard, the amplifiers skip their multiply but still move their gain ramps on by the
        // block's length.
        noiseAmplifier.advance ((size_t) numSamples, 1);
        reverbAmplifier.advance ((size_t) numSamples, 1);
    }

    // While unheard, the reverb layer is cleared: a band-pass at rest keeps it so.
    reverbBandPass.updateParameters();
    reverbBandPass.process (reverbBlock, false);
    // The saturator keeps zero at zero: a silent layer (its envelope at rest) is left as it is.
    const auto reverbIsSilent = orbo::dsp::isSilent (reverbBlock);
    if (! reverbIsSilent)
        saturate (reverbBlock);

    // All four conditions must hold: noise and reverb unheard, the reverb block silent after the
    // band-pass, the body envelope at rest, and the body's pre-shape output unconnected. Then
    // mixIsSilent is set and the mix channel is left untouched.
    if (! heard && reverbIsSilent && bodyEnvelope.restedThroughLastBlock() && ! bodyOscillator.preShapeOutput.connected)
    {
        // Nothing is heard: a band-pass that has rung out and a body gated shut (cleared, times a
        // gain of 0) add up to zero. The body's settings, ramps and noise only move on.
        bodyOscillator.advanceSilently ((size_t) numSamples);
        bodyAmplifier.advance ((size_t) numSamples, 1);
        mixIsSilent = true;
        return;
    }

    auto bodyBlock = workChannel (bodyLayer, startSample, numSamples);
    renderGated (bodyOscillator, bodyEnvelope, bodyBlock);
    bodyAmplifier.process (Replacing (bodyBlock));

    // While unheard, the noise layer is multiplied by zero: the mix leaves it out.
    auto* mix = mixChannel (startSample);
    // The three-argument add overwrites the mix channel with the sum of noise and reverb, and the
    // second call adds the body, so earlier contents of the mix channel are replaced.
    if (heard)
    {
        juce::FloatVectorOperations::add (mix, noiseBlock.getChannelPointer (0), reverbBlock.getChannelPointer (0), numSamples);
        juce::FloatVectorOperations::add (mix, bodyBlock.getChannelPointer (0), numSamples);
    }
    else
    {
        // Unheard, the noise block's contents are undefined, so only reverb and body are summed,
        // again replacing the mix channel's contents.
        juce::FloatVectorOperations::add (mix, reverbBlock.getChannelPointer (0), bodyBlock.getChannelPointer (0), numSamples);
    }
}

} // namespace orbo::vintor
