/*
 * Holds the plug-in's own transport in atomics: the message thread starts and stops it, and the
 * audio thread moves it after each block by counting quarter notes from an anchor.
 */
#include "step_sequencer/ManualAudioPlayHead.h"

namespace orbo::step_sequencer
{

juce::Optional<juce::AudioPlayHead::PositionInfo> ManualAudioPlayHead::getPosition() const
{
    PositionInfo info;
    info.setTimeSignature (TimeSignature { 4, 4 });
    info.setTimeInSamples (timeInSamples.load());
    info.setTimeInSeconds (timeInSeconds.load());
    info.setPpqPosition (ppqPosition.load());
    info.setBpm (reportedBpm());
    info.setIsPlaying (isPlaying.load());
    return info;
}

void ManualAudioPlayHead::transportPlay (bool shouldStartPlaying)
{
    if (! shouldStartPlaying)
    {
        ppqPosition.store (0.0);
        timeInSamples.store (-1);
        timeInSeconds.store (0.0);
    }

    isPlaying.store (shouldStartPlaying);
}

void ManualAudioPlayHead::advance (int numSamples) noexcept
{
    const auto rate = sampleRate.load();

    // An unset rate of 0 leaves the position unmoved, and so does NaN, which fails every
    // comparison.
    if (! (rate > 0.0))
        return;

    // The tempo that getPosition reports, so that the position moves as the reader expects.
    const auto tempo = reportedBpm();
    const auto fromSamples = timeInSamples.load();
    const auto fromPPQ = ppqPosition.load();

    // A stop's reset, or a new tempo or rate, differs from what this method last stored, so
    // counting restarts from the current position.
    if (fromSamples != advancedTo.samples || fromPPQ != advancedTo.ppq || tempo != anchor.bpm || rate != anchor.sampleRate)
        anchor = { fromSamples, fromPPQ, tempo, rate };

    const auto samples = fromSamples + numSamples;
    // At 120 bpm and 48000 Hz, from an anchor at sample 0 and PPQ 0, sample 48000 gives 0 + 2 ×
    // 1.0 = 2.0, computed over the whole span rather than summed block by block.
    const auto ppq = anchor.ppq + tempo / 60.0 * ((double) (samples - anchor.samples) / rate);

    timeInSamples.store (samples);
    timeInSeconds.store ((double) samples / rate);
    ppqPosition.store (ppq);
    advancedTo = { samples, ppq, tempo, rate };
}

} // namespace orbo::step_sequencer
