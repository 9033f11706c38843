#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>
#include <vector>

/** The reference renders: what every program sounds like at every oversampling factor, recorded
    once and held by the tests that render the programs again (through vintor-host, or through the
    synthesis driven without a plug-in instance).

    A render is what a user hears from a program in a host: 4 s at 48 kHz, offline, in blocks of
    512, every output enabled, the host's transport playing at 120 BPM from the start with the
    pattern synchronised to it, and the probability styles deterministic (a step of less than full
    probability then plays or not by its position alone). Four host notes strike the voices in turn
    over the pattern.

    The whole renders would take hundreds of megabytes: the reference keeps each channel's peak
    over the render and its samples at fixed places across it (keptPositions), chosen where a
    numerical drift shows. Such a drift (a changed rounding in a filter, an oscillator or a noise
    generator) appears as bursts of a few dozen samples at single hits, mostly where a hit is loud,
    and from the very first hit on when it comes from a starting state: so the first 128 samples
    are kept whole, 8 samples after each host note, and one sample in every 500, at a place that
    moves irregularly within its stretch so that the places fall at every distance from the
    pattern's steps. A new render must stay within -100 dB of the reference's peak in every
    channel, at every kept sample and in its peak. */
namespace orbo::vintor::test::render_reference
{
    constexpr int numPrograms = 60; // Init and the 59 factory presets of a home without user presets
    constexpr int numExponents = 3; // oversampling 1x, 2x and 4x
    constexpr int numChannels = 10; // the main pair and the four direct pairs
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;
    constexpr double renderSeconds = 4.0;
    constexpr int renderLength = 192000;
    constexpr double tempo = 120.0;

    /** A host note: noteOn on channel 10 at full velocity, noteOff `noteSeconds` later. */
    struct HostNote
    {
        double seconds;
        int noteNumber;
    };

    constexpr double noteSeconds = 0.1;
    constexpr std::array<HostNote, 4> hostNotes { { { 0.10, 36 }, { 0.35, 38 }, { 0.60, 40 }, { 0.85, 41 } } }; // Kick, Drum, Snare, Cymbal

    /** The parameters that a render sets after selecting the program. */
    constexpr std::array<const char*, 4> deterministicProbabilityStyles { "kickProbabilityStyle", "drumProbabilityStyle",
                                                                          "snareProbabilityStyle", "cymbalProbabilityStyle" };

    /** The positions of the kept samples, ascending. */
    const std::vector<int>& keptPositions();

    /** What is kept of one channel of one render: its peak over the whole render and its samples
        at the kept positions. */
    struct KeptChannel
    {
        float peak = 0.0f;
        std::vector<float> samples;
    };

    using KeptRender = std::array<KeptChannel, numChannels>;

    /** The kept part of a whole render (`numChannels` channels, `renderLength` samples); nothing
        for a render of another shape. */
    std::optional<KeptRender> keep (const juce::AudioBuffer<float>& render);

    /** The reference renders of one program (1x, 2x, 4x), or nothing when the file does not hold
        them in this layout. */
    std::optional<std::array<KeptRender, numExponents>> read (int program);

    /** Writes the reference file from the renders of every program. */
    bool write (const std::vector<std::array<KeptRender, numExponents>>& programs);

    /** The reference file's path. */
    juce::String filePath();

    /** Adds a test failure for every channel of `actual` that is not within -100 dB of the
        reference's peak, at some kept sample or in its peak. */
    void expectWithinBound (const KeptRender& expected, const KeptRender& actual, int program, int exponent);
}
