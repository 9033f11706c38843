#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <atomic>
#include <cstdint>

namespace orbo::step_sequencer
{

/** The plug-in's own transport, used instead of the host's when host sync is off.

    The editor starts and stops it; the sequencer processor sets its sample rate and tempo and
    advances it after every block. Every field is atomic: the message thread and the audio thread
    use it at once. Fields are not updated together, so a reader may see a stop half applied. */
class ManualAudioPlayHead : public juce::AudioPlayHead
{
public:
    ManualAudioPlayHead() = default;

    /** Always a position: 4/4, the stored time and PPQ position, a tempo of at least 1 beat per
        minute, and the playing flag while playing. */
    juce::Optional<PositionInfo> getPosition() const override;

    bool canControlTransport() override { return true; }

    /** Starts or stops; a stop also returns the position to 0 (samples to -1). Starting resumes
        from where the last stop left it. */
    void transportPlay (bool shouldStartPlaying) override;

    bool isTransportPlaying() const noexcept { return isPlaying.load(); }

    void setSampleRate (double newSampleRate) noexcept { sampleRate.store (newSampleRate); }
    void setBpm (double newBpm) noexcept { bpm.store (newBpm); }
    double getBpm() const noexcept { return bpm.load(); }

    /** Moves the position on by one block of `numSamples` at the stored tempo and sample rate.
        The position counts the samples since the last change of tempo, rate or position (a
        stop), so that rounding does not add up block after block. Audio thread, real-time safe. */
    void advance (int numSamples) noexcept;

private:
    double reportedBpm() const noexcept { return juce::jmax (bpm.load(), 1.0); }

    /** Where the position was last counted from (the audio thread's own). */
    struct Anchor
    {
        std::int64_t samples = -1;
        double ppq = 0.0;
        double bpm = 0.0;
        double sampleRate = 0.0;
    };

    Anchor anchor;
    Anchor advancedTo;   // what the last advance stored: another writer shows as a difference

    std::atomic<bool> isPlaying { false };
    std::atomic<double> bpm { 0.0 };
    std::atomic<double> sampleRate { 0.0 };
    std::atomic<std::int64_t> timeInSamples { -1 };
    std::atomic<double> timeInSeconds { 0.0 };
    std::atomic<double> ppqPosition { 0.0 };
};

} // namespace orbo::step_sequencer
