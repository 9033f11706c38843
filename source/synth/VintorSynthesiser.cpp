/*
 * Wires four drum voices, their four sounds and the sixteen lane sources into one modulation
 * matrix; prepare() publishes the first lane sums and renderBlock() plays one block of events.
 * playAndRender() splits the block at events under the lock, rendering the voices between splits
 * and handling each event in order. Before each sub-block, renderVoices() re-sums the lanes only
 * when their snapshot has changed, then renders every voice into the shared output and settles
 * deferred noise. addedToMainPair gathers, across all sub-blocks of a block, whether any voice
 * added sound to the main pair.
 */
#include "synth/VintorSynthesiser.h"

#include "core/AudioParameterFloat.h"
#include "core/ParameterSource.h"
#include "core/Parameters.h"
#include "synth/CymbalSound.h"
#include "synth/CymbalVoice.h"
#include "synth/DrumSound.h"
#include "synth/DrumVoice.h"
#include "synth/KickSound.h"
#include "synth/KickVoice.h"
#include "synth/SnareSound.h"
#include "synth/SnareVoice.h"
#include "synth/SynthVisualisations.h"

namespace orbo::vintor
{

VintorSynthesiser::VintorSynthesiser (orbo::ParameterSource& parameterStateToUse,
                                      Parameters& parametersToUse,
                                      SynthVisualisations& visualisations)
    : parameterState (parameterStateToUse),
      parameters (parametersToUse)
{
    // Each voice's parameter group is kept here so that publishModulation() can copy targets to
    // values without looking them up again.
    for (int voice = 0; voice < numVoices; ++voice)
        voiceParameters[(size_t) voice] = parameters.getVoiceParameters (voice);

    addSound (new KickSound());
    addSound (new DrumSound());
    addSound (new SnareSound());
    addSound (new CymbalSound());

    // Each context gets its own slice of the lanes: voice 2 starts at laneSources[8], since
    // lanesPerVoice is 4; deferredNoise is shared by all voices.
    const auto contextFor = [&] (int voice, RealtimeSafeValueBroadcaster<float>& trigger, RealtimeSafeValueBroadcaster<float>* deviation)
    {
        return SynthesiserVoiceBase::Context { parameterState,
                                               laneSources.data() + voice * lanesPerVoice,
                                               trigger,
                                               deviation,
                                               &deferredNoise };
    };

    // The voice order here, Kick, Drum, Snare, Cymbal, is also the order in which renderVoices()
    // renders them.
    drumVoices = { new KickVoice (contextFor (0, visualisations.kickTrigger, &visualisations.kickPitchDeviation)),
                   new DrumVoice (contextFor (1, visualisations.drumTrigger, &visualisations.drumPitchDeviation)),
                   new SnareVoice (contextFor (2, visualisations.snareTrigger, nullptr)),
                   new CymbalVoice (contextFor (3, visualisations.cymbalTrigger, &visualisations.cymbalCutoffDeviation)) };
    for (auto* voice : drumVoices)
        addVoice (voice);

    // The matrix reads each lane through a pointer into laneSources itself, index for index.
    for (size_t lane = 0; lane < laneSources.size(); ++lane)
        modulationMatrix.controlSources[lane] = &laneSources[lane];

    wireLaneDestinations (modulationMatrix, parameters);
}

VintorSynthesiser::~VintorSynthesiser() = default;

void VintorSynthesiser::prepare (int blockSize)
{
    modulationMatrix.prepare (getSampleRate());

    // The lane sums as the first block would find them, published before the voices start
    // their modulation ramps there.
    hasAppliedLanes = false;
    // With hasAppliedLanes cleared, applyLanes() sums and publishes even when the lanes equal the
    // last snapshot, so the voices prepared below read current sums.
    applyLanes (0);

    for (auto* voice : drumVoices)
        voice->prepare (blockSize);
}

bool VintorSynthesiser::renderBlock (juce::AudioBuffer<float>& output, RenderMidi midi, int numSamples, bool outputHoldsZeros) noexcept
{
    // Reset once per block and only ORed in renderVoices(), so the result covers every sub-block
    // of this block.
    addedToMainPair = false;
    for (auto* voice : drumVoices)
        voice->setOutputHoldsZeros (outputHoldsZeros);

    playAndRender (output, midi, numSamples);

    // Other render calls know nothing of the output.
    for (auto* voice : drumVoices)
        voice->setOutputHoldsZeros (false);
    return addedToMainPair;
}

void VintorSynthesiser::playAndRender (juce::AudioBuffer<float>& output, RenderMidi& midi, int numSamples) noexcept
{
    const auto rendersAudio = output.getNumChannels() > 0;
    int startSample = 0;
    bool firstEvent = true;

    const juce::ScopedLock sl (lock);

    for (; numSamples > 0 && ! midi.isEmpty(); midi.popFront())
    {
        const auto event = midi.front();
        const auto samplesToEvent = event.position - startSample;

        // Such an event is not popped here; the final loop handles it after the last render.
        if (samplesToEvent >= numSamples)
            break;

        // For example, an event at position 0 gives samplesToEvent 0, which is below 1, so it is
        // handled before any audio; after the first split, an event 20 samples on is below 32 and
        // takes effect at the current split instead of cutting a 20-sample sub-block.
        if (samplesToEvent < (firstEvent ? 1 : minimumSubBlockSize))
        {
            handle (event);
            continue;
        }

        firstEvent = false;

        if (rendersAudio)
            renderVoices (output, startSample, samplesToEvent);

        handle (event);
        startSample += samplesToEvent;
        numSamples -= samplesToEvent;
    }

    // With no output channels, events are still handled so note state keeps up, but neither lanes
    // nor voices are processed.
    if (numSamples > 0 && rendersAudio)
        renderVoices (output, startSample, numSamples);

    // Events at or after the end (none from a block whose positions are limited to it).
    for (; ! midi.isEmpty(); midi.popFront())
        handle (midi.front());
}

// An event of zero bytes is dropped as well.
void VintorSynthesiser::handle (const RenderMidi::Event& event) noexcept
{
    // Longer messages (system exclusive) mean nothing to a voice, and a juce::MidiMessage of one
    // would be allocated.
    if (event.numBytes > 0 && event.numBytes <= ShortMidiEvent::maximumBytes)
        handleMidiEvent (juce::MidiMessage (event.data, event.numBytes));
}

juce::SynthesiserVoice* VintorSynthesiser::findFreeVoice (juce::SynthesiserSound* soundToPlay, int, int, bool stealIfNoneAvailable) const noexcept
{
    // Returns the first voice that can play the sound and is free, or the first that can play it
    // when stealing is allowed, so no list is built.
    for (auto* voice : voices)
        if (voice->canPlaySound (soundToPlay) && (stealIfNoneAvailable || ! voice->isVoiceActive()))
            return voice;

    return nullptr;
}

void VintorSynthesiser::publishModulation() noexcept
{
    for (auto& group : voiceParameters)
        for (auto* parameter : group)
            parameter->modulationValue.value = parameter->modulationTarget.value;
}

void VintorSynthesiser::applyLanes (int numSamples) noexcept
{
    // The lane sums depend on the lane settings and values alone (the matrix has no audio-rate
    // source): while those stay as they were, the sums, their announcements and the published
    // values would come out as they are.
    const auto lanes = LaneSnapshot::read (parameters, laneSources.data());
    // hasAppliedLanes keeps the first comparison from trusting a snapshot that was never summed.
    if (! hasAppliedLanes || lanes != appliedLanes)
    {
        enableLaneCells (modulationMatrix, lanes);
        // The sub-block's length goes to the matrix's destinations; prepare() passes 0.
        modulationMatrix.processControlDestinations ((size_t) numSamples);
        publishModulation();
        appliedLanes = lanes;
        hasAppliedLanes = true;
    }
}

void VintorSynthesiser::renderVoices (juce::AudioBuffer<float>& outputAudio, int startSample, int numSamples) noexcept
{
    // Lanes are applied once per sub-block, so a lane change between events reaches the voices at
    // the next split.
    applyLanes (numSamples);

    // Even when every voice is silent the output counts as written.
    outputAudio.setNotClear();

    for (auto* voice : drumVoices)
    {
        voice->renderNextBlock (outputAudio, startSample, numSamples);
        addedToMainPair = addedToMainPair || voice->addedToMainPair();
    }
    // Settled only after every voice has rendered, since one voice may leave noise steps for
    // another's loop within the sub-block.
    deferredNoise.settle();
}

} // namespace orbo::vintor
