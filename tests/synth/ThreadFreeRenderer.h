#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <utility>
#include <vector>

namespace orbo::vintor::test
{

/** What a render plays: a program of the host's list (0 is Init, then the factory presets in name
    order, as in a home without user presets), the oversampling setting, parameters set after the
    program is selected, and host MIDI at absolute sample positions. */
struct ThreadFreeRenderSetup
{
    int program = 0;
    int oversamplingExponent = 0;
    int numSamples = 0;
    double sampleRate = 48000.0;
    int blockSize = 512;
    double tempo = 120.0;
    std::vector<std::pair<juce::String, float>> parameters; // plain values
    std::vector<std::pair<int, juce::MidiMessage>> hostMidi;
};

/** Renders a program as vintor-host renders it with every output enabled, offline, the host's
    transport playing from position 0 and the pattern following it, but without a plug-in instance:
    no preset scanner, no parameter state, no message loop, no timer and no thread. The preset's
    parameters and sequence come from the embedded preset XML and are applied as a state
    replacement applies them; four track players play the compiled active pattern into each block's
    MIDI, and the synthesis processor (the plug-in's own, with the synthesiser, its voices and the
    oversampler) renders it. So the samples are the plug-in's, on a machine or emulator where no
    thread can be started. Returns every output channel (two per output). */
juce::AudioBuffer<float> renderWithoutThreads (const ThreadFreeRenderSetup& setup);

} // namespace orbo::vintor::test
