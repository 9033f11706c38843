/*
 * Renders one cymbal note. Two tones, the second at pitchRatio times the pitch, are summed and
 * crossfaded against noise. A strike oscillator, gated by its own envelope, is then added, and the
 * result runs through a state-variable band-pass, an amplifier opened by the decay envelope, and
 * saturation. The constructor wires everything in two steps. The parameter matrix routes the
 * decay, bend and strike settings' modulation into the envelopes' release and amount. The routing
 * matrix routes envelope outputs and control sources into gains, cutoff, resonance, crossfade,
 * pitches and pan. prepareModules() must run before rendering, and renderVoice() processes the
 * matrices and envelopes before the audio they shape.
 */
#include "synth/CymbalVoice.h"

#include "core/ParameterInfo.h"
#include "dsp/gain/DecibelsToGain.h"
#include "dsp/Silence.h"
#include "synth/CymbalSound.h"
#include "synth/VoiceParameterAttachment.h"

namespace orbo::vintor
{
namespace
{
    // These enumerators index the matrices, so their order must match the lists assigned in the
    // constructor: decaySource is 0 because &s.decay.modulation() comes first.
    enum ParameterSource { decaySource, bendSource, strikeSource };
    enum ParameterDestination { decayRelease, bendRelease, bendAmount, strikeAmount };

    enum RoutingAudioSource { decayOutput, bendOutput, strikeOutput };
    enum RoutingControlSource { pitchWheelSource, pitchSource, mixSource, cutoffSource, resonanceSource, panSource };
    enum RoutingAudioDestination { filterGain, strikeGain, cutoff, filterResonance, blendPosition, tone1Pitch, tone2Pitch, strikePitch, outputPan };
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
    // The strike's release is fixed at 0.04, because no setting is bound to it, unlike the decay
    // and bend releases.
    strikeEnvelope.parameters.release.value = 0.04f;
    addEnvelope (decayEnvelope, EnvelopeRole::gate);
    addEnvelope (bendEnvelope, EnvelopeRole::modulation);
    addEnvelope (strikeEnvelope, EnvelopeRole::gate);

    // About 0.126 each, so the two tones summed peak near 0.25, or -12 dB.
    const auto toneLevel = orbo::dsp::decibelsToGain (-18.0f);
    tone1.parameters.level.value = toneLevel;
    tone2.parameters.level.value = toneLevel;
    strikeOscillator.parameters.level.value = orbo::dsp::decibelsToGain (-9.0f);

    noise.parameters.type.value = 0;
    noise.parameters.level.value = orbo::dsp::decibelsToGain (-9.0f);

    // Both amplifiers start closed and sound only through the envelope gain routes enabled below.
    strikeAmplifier.parameters.gain.value = 0.0f;
    filterAmplifier.parameters.gain.value = 0.0f;

    filter.parameters.kind.value = orbo::VAFilter::stateVariable;
    filter.parameters.output.value = orbo::dsp::FilterOutput::bandPass2;

    using Attachment = VoiceParameterAttachment;
    const auto& s = settings;

    setFrequencyLimits (tone1, s.pitch);
    // min and max keep tone2's limits ordered whatever the sign of pitchRatio, mirroring its
    // frequency binding below.
    const auto scaledStart = s.pitch.plain.minimum * pitchRatio, scaledEnd = s.pitch.plain.maximum * pitchRatio;
    tone2.minimumFrequency = std::min (scaledStart, scaledEnd);
    tone2.maximumFrequency = std::max (scaledStart, scaledEnd);
    filter.cutoffLimits = { s.filterCutoff.plain.minimum, s.filterCutoff.plain.maximum };

    Attachment::bind (decayEnvelope.parameters.release, s.decay);
    // The bend envelope releases in half the decay time: a 2 s decay bends back in 1 s.
    Attachment::bind (bendEnvelope.parameters.release, s.decay, [] (float const& seconds) { return seconds * 0.5f; });
    Attachment::bind (bendEnvelope.parameters.amount, s.bend);
    Attachment::bind (strikeEnvelope.parameters.amount, s.strike);
    Attachment::bind (tone1.parameters.frequency, s.pitch);
    Attachment::bind (tone2.parameters.frequency, s.pitch, [this] (float const& hz) { return hz * pitchRatio; });
    // The strike follows the pitch unscaled; of the routes enabled below, only its own envelope
    // moves its pitch, with neither the wheel nor pitch modulation.
    Attachment::bind (strikeOscillator.parameters.frequency, s.pitch);
    Attachment::bind (crossFader.parameters.position, s.mix);
    Attachment::bind (filter.parameters.cutoff, s.filterCutoff);
    Attachment::bind (filter.parameters.resonance, s.resonance);
    bindOutputStage (s.volume, s.pan);

    // This order must match ParameterSource.
    parameterMatrix.controlSources = { &s.decay.modulation(), &s.bend.modulation(), &s.strike.modulation() };

    Attachment::setModulationRange (decayEnvelope.releaseModulation, s.decay.plain);
    Attachment::setModulationRange (bendEnvelope.releaseModulation, s.decay.plain);
    Attachment::setModulationRange (bendEnvelope.amountModulation, s.bend.plain);
    Attachment::setUnitModulationRange (strikeEnvelope.amountModulation);
    // This order must match ParameterDestination.
    parameterMatrix.audioDestinations = { &decayEnvelope.releaseModulation, &bendEnvelope.releaseModulation,
                                          &bendEnvelope.amountModulation, &strikeEnvelope.amountModulation };

    enable (parameterMatrix.controlToAudio[decayRelease][decaySource]);
    // The decay setting's modulation reaches both releases, just as its value is bound to both.
    enable (parameterMatrix.controlToAudio[bendRelease][decaySource]);
    enable (parameterMatrix.controlToAudio[bendAmount][bendSource]);
    enable (parameterMatrix.controlToAudio[strikeAmount][strikeSource]);

    // This order must match RoutingAudioSource; the bend enters through its signed output.
    routingMatrix.audioSources = { &decayEnvelope.output, &bendEnvelope.signedOutput, &strikeEnvelope.output };
    // This order must match RoutingControlSource.
    routingMatrix.controlSources = { &pitchWheel, &s.pitch.modulation(), &s.mix.modulation(), &s.filterCutoff.modulation(),
                                     &s.resonance.modulation(), &s.pan.modulation() };

    Attachment::setUnitModulationRange (filterAmplifier.gainModulation);
    Attachment::setUnitModulationRange (strikeAmplifier.gainModulation);
    Attachment::setModulationRange (filter.cutoffModulation, s.filterCutoff.plain);
    Attachment::setModulationRange (filter.resonanceModulation, s.resonance.plain);
    Attachment::setModulationRange (crossFader.positionModulation, s.mix.plain);
    for (auto* tone : { &tone1, &tone2, &strikeOscillator })
        Attachment::setModulationRange (tone->pitchModulation, s.pitch.cents);
    // This order must match RoutingAudioDestination.
    routingMatrix.audioDestinations = { &filterAmplifier.gainModulation, &strikeAmplifier.gainModulation, &filter.cutoffModulation,
                                        &filter.resonanceModulation, &crossFader.positionModulation, &tone1.pitchModulation,
                                        &tone2.pitchModulation, &strikeOscillator.pitchModulation, &outputAmplifier.panModulation };

    // The decay envelope is the only route into filterAmplifier's gain, whose base is 0.
    enable (routingMatrix.audioToAudio[filterGain][decayOutput]);
    // The decay envelope also moves tone2's pitch, at a depth of only 0.01.
    enable (routingMatrix.audioToAudio[tone2Pitch][decayOutput], 0.01f);
    enable (routingMatrix.audioToAudio[strikeGain][strikeOutput]);
    // The strike envelope opens the strike's gain at full depth and moves its pitch at -0.5, the
    // opposite sign to every other route here.
    enable (routingMatrix.audioToAudio[strikePitch][strikeOutput], -0.5f);
    enable (routingMatrix.audioToAudio[cutoff][bendOutput]);
    enable (routingMatrix.controlToAudio[cutoff][cutoffSource]);
    enable (routingMatrix.controlToAudio[filterResonance][resonanceSource]);
    enable (routingMatrix.controlToAudio[blendPosition][mixSource]);
    // The pitch wheel moves both tones at half depth.
    enable (routingMatrix.controlToAudio[tone1Pitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[tone2Pitch][pitchWheelSource], 0.5f);
    enable (routingMatrix.controlToAudio[tone1Pitch][pitchSource]);
    enable (routingMatrix.controlToAudio[tone2Pitch][pitchSource]);
    enable (routingMatrix.controlToAudio[outputPan][panSource]);
}

CymbalVoice::~CymbalVoice() = default;

// The noise and crossfader need only their parameter smoothing prepared.
void CymbalVoice::prepareModules (int blockSize, const juce::dsp::ProcessSpec& mono)
{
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

void CymbalVoice::startModulesAtSettings() noexcept
{
    tone1.startAtSettings();
    tone2.startAtSettings();
    strikeOscillator.startAtSettings();
    noise.parameters.startAtSettings();
    crossFader.parameters.startAtSettings();
    filter.parameters.startAtSettings();
    strikeAmplifier.parameters.startAtSettings();
    filterAmplifier.parameters.startAtSettings();
}

void CymbalVoice::renderVoice (int startSample, int numSamples) noexcept
{
    // The parameter matrix runs first so the envelopes use this block's modulated release and
    // amount. The routing matrix runs after the envelopes because it reads their outputs.
    parameterMatrix.processAudioDestinations ((size_t) numSamples);
    processEnvelopes (numSamples);
    routingMatrix.processAudioDestinations ((size_t) numSamples);

    using Replacing = juce::dsp::ProcessContextReplacing<float>;

    // While the strike envelope rests the strike is multiplied by 0: its oscillator only moves its
    // phase (which runs on across notes) and ramps on, and the strike is left out of the
    // band-pass' input.
    auto strikeBlock = workChannel (strike, startSample, numSamples);
    // The strike is skipped only when nothing reads its oscillator's pre-shape output.
    const auto strikeRests = strikeEnvelope.restedThroughLastBlock() && ! strikeOscillator.preShapeOutput.connected;
    if (strikeRests)
    {
        strikeOscillator.skipWaveform ((size_t) numSamples);
        // Both modules still advance, so that phase and smoothing stay in step for the next note.
        strikeAmplifier.advance ((size_t) numSamples, 1);
    }
    else
    {
        strikeOscillator.process (Replacing (strikeBlock));
        strikeAmplifier.process (Replacing (strikeBlock));
    }

    auto tone1Block = workChannel (toneChannel1, startSample, numSamples);
    auto tone2Block = workChannel (toneChannel2, startSample, numSamples);
    tone1.process (Replacing (tone1Block));
    tone2.process (Replacing (tone2Block));

    // Blend = cos ((p + 1) pi / 4) x noise + sin ((p + 1) pi / 4) x (tone1 + tone2); then the
    // strike and the band-pass.
    auto noiseBlock = workChannel (noiseChannel, startSample, numSamples);
    noise.process (Replacing (noiseBlock));
    auto leftBlock = workChannel (left, startSample, numSamples);
    auto* x = leftBlock.getChannelPointer (0);
    // The tone sum is built in the left channel, and the crossfader then overwrites it in place
    // with the blend.
    juce::FloatVectorOperations::add (x, tone1Block.getChannelPointer (0), tone2Block.getChannelPointer (0), numSamples);
    crossFader.process ({ noiseBlock.getChannelPointer (0), x, x }, 0, numSamples);
    if (! strikeRests)
        juce::FloatVectorOperations::add (x, strikeBlock.getChannelPointer (0), numSamples);
    filter.updateParameters();
    filter.process (leftBlock, false);

    filterAmplifier.process (Replacing (leftBlock));
    // The saturator keeps zero at zero: a silent layer (its envelope at rest) is left as it is.
    mixIsKnownSilent = orbo::dsp::isSilent (leftBlock);
    // A silent block skips the saturator, which is allowed only because the saturator maps zero to
    // zero.
    if (! mixIsKnownSilent)
        saturate (leftBlock);
}

void CymbalVoice::reportVisualisation (int numSamples) noexcept
{
    const auto& cutoffInput = filter.cutoffModulation;
    // This reads the last sample of the cutoff modulation, so numSamples must be at least 1.
    const auto modulation = cutoffInput.connected ? (double) cutoffInput[(size_t) numSamples - 1] : 0.0;
    publishDeviation ((double) filter.getCurrentCutoff(), modulation * (double) filter.getCutoffModulationDepth());
}

} // namespace orbo::vintor
