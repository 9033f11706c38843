// Nanoseconds per sample of the synthesis building blocks at 48 kHz, in blocks of 256 samples.
// items_per_second is samples per second: ns per sample = 1e9 / items_per_second.

#include "dsp/gain/Amplifier.h"
#include "dsp/envelopes/EnvelopeGenerator.h"
#include "dsp/resampling/HalfBandDownsampler.h"
#include "dsp/modulation/ModulationMatrix.h"
#include "dsp/modulation/LowFrequencyOscillator.h"
#include "dsp/noise/NoiseOscillator.h"
#include "dsp/oscillators/Oscillator.h"
#include "dsp/oscillators/SquareWaveOscillatorCore.h"
#include "dsp/filters/VAFilter.h"
#include "dsp/simd/VectorMaths.h"
#include "dsp/gain/Waveshapers.h"
#include "dsp/oscillators/KickOscillatorCore.h"
#include "synth/SynthOversampler.h"
#include "dsp/oscillators/VASineWaveOscillatorCore.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 256;

template <typename Core>
void oscillatorCore (benchmark::State& state)
{
    Core core;
    core.setSampleRate (sampleRate);
    double sum = 0.0;
    for (auto _ : state)
    {
        core.updateParameters();
        for (int i = 0; i < blockSize; ++i)
        {
            core.setFrequency (1234.5);
            sum += core.nextSample();
        }
    }
    benchmark::DoNotOptimize (sum);
    state.SetItemsProcessed (state.iterations() * blockSize);
}

struct SawCore : orbo::dsp::SawWaveOscillatorCore {};
BENCHMARK_TEMPLATE (oscillatorCore, SawCore);
BENCHMARK_TEMPLATE (oscillatorCore, orbo::dsp::SquareWaveOscillatorCore);
BENCHMARK_TEMPLATE (oscillatorCore, orbo::vintor::VASineWaveOscillatorCore);
BENCHMARK_TEMPLATE (oscillatorCore, orbo::vintor::KickOscillatorCore);

/** The values of a block of steps, the part of a shaped core that runs after its steps: the
    phases of a tone at 96 kHz (a Kick's or a Drum's body, low; a higher one reads the table
    further apart). */
void vaSineValues (benchmark::State& state)
{
    orbo::vintor::VASineWaveOscillatorCore core;
    double steps[blockSize];
    for (int i = 0; i < blockSize; ++i)
        steps[i] = std::fmod (0.3 + i * (double) state.range (0) / 96000.0, 1.0);
    float values[blockSize];
    for (auto _ : state)
    {
        core.valuesOf (steps, values, blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (vaSineValues)->ArgName ("hz")->Arg (110)->Arg (1500);

/** A core's block kernel at 96 kHz: its frequency held, or falling every sample as a pitch
    envelope pulls it (for the Kick core, the quarter cycle at half speed each tenth block, after a
    note). The shaped cores and the square, whose kernels have a copy per instruction set. */
template <typename Core>
void shapedCoreRender (benchmark::State& state)
{
    Core core;
    core.setSampleRate (96000.0);
    core.setFrequency (55.0);
    double frequencies[blockSize];
    for (int i = 0; i < blockSize; ++i)
        frequencies[i] = 55.0 + 400.0 * std::exp (-i / 80.0);
    float values[blockSize];
    int64_t blocks = 0;
    for (auto _ : state)
    {
        if (++blocks % 10 == 0)
            core.resetPhase();
        core.render (state.range (0) != 0 ? frequencies : nullptr, values, blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK_TEMPLATE (shapedCoreRender, orbo::vintor::KickOscillatorCore)->ArgName ("moving")->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (shapedCoreRender, orbo::vintor::VASineWaveOscillatorCore)->ArgName ("moving")->Arg (0)->Arg (1);
BENCHMARK_TEMPLATE (shapedCoreRender, orbo::dsp::SquareWaveOscillatorCore)->ArgName ("moving")->Arg (0)->Arg (1);

/** The vector maths over a block (function 0 exp2, 1 log, 2 tan, 3 sin; in doubles or floats),
    with inputs in the range the synthesis gives each. */
template <typename T>
void vectorMaths (benchmark::State& state)
{
    using Function = void (*) (const T*, T*, size_t) noexcept;
    const Function functions[] = { orbo::dsp::vector_maths::exp2, orbo::dsp::vector_maths::log,
                                   orbo::dsp::vector_maths::tan, orbo::dsp::vector_maths::sin };
    const auto function = functions[state.range (0)];
    T x[blockSize], y[blockSize];
    for (int i = 0; i < blockSize; ++i)
        x[i] = (T) (0.001 + 1.4 * i / blockSize);
    for (auto _ : state)
    {
        function (x, y, blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK_TEMPLATE (vectorMaths, float)->DenseRange (0, 3);
BENCHMARK_TEMPLATE (vectorMaths, double)->DenseRange (0, 3);

/** The shape stage's saturation over a block driven well past its table's ends at times. */
void asymmetricSaturation (benchmark::State& state)
{
    float input[blockSize], x[blockSize];
    for (int i = 0; i < blockSize; ++i)
        input[i] = 40.0f * std::sin ((float) i * 0.05f);
    for (auto _ : state)
    {
        std::copy (input, input + blockSize, x);
        orbo::dsp::waveshapers::applyAsymmetricSaturation (x, blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (asymmetricSaturation);

/** The control oscillator writing its modulation, at a held frequency or under a frequency
    modulation that moves every sample. */
void lowFrequencyOscillator (benchmark::State& state)
{
    orbo::LowFrequencyOscillator<orbo::vintor::VASineWaveOscillatorCore> lfo;
    lfo.prepare ({ sampleRate, blockSize, 1 });
    lfo.parameters.frequency.value = 5.0f;
    juce::AudioBuffer<float> out (1, blockSize), hz (1, blockSize);
    for (int i = 0; i < blockSize; ++i)
        hz.setSample (0, i, std::sin ((float) i * 0.01f));
    lfo.output = { true, juce::dsp::AudioBlock<float> (out) };
    if (state.range (0) != 0)
        lfo.frequencyModulation = { true, juce::dsp::AudioBlock<float> (hz), 0.0f, 10.0f };
    for (auto _ : state)
    {
        lfo.process (false, blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (lowFrequencyOscillator)->Arg (0)->Arg (1);

/** The whole audio oscillator module: core, level, noise layer and shape stage. */
template <typename Core>
void oscillatorModule (benchmark::State& state)
{
    orbo::Oscillator<Core> oscillator;
    oscillator.prepare ({ sampleRate, blockSize, 1 });
    oscillator.parameters.frequency.value = 110.0f;
    oscillator.shape.value = 0.5f;
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);
    for (auto _ : state)
    {
        oscillator.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK_TEMPLATE (oscillatorModule, orbo::vintor::KickOscillatorCore);
BENCHMARK_TEMPLATE (oscillatorModule, orbo::vintor::VASineWaveOscillatorCore);
BENCHMARK_TEMPLATE (oscillatorModule, orbo::dsp::SquareWaveOscillatorCore);

/** The module under a pitch modulation that moves every sample, as a decaying pitch envelope
    drives it: the frequency, and with it the increment, changes per sample. */
template <typename Core>
void pitchModulatedOscillatorModule (benchmark::State& state)
{
    orbo::Oscillator<Core> oscillator;
    oscillator.prepare ({ sampleRate, blockSize, 1 });
    oscillator.parameters.frequency.value = 1500.0f;
    oscillator.shape.value = 0.5f;
    juce::AudioBuffer<float> buffer (1, blockSize), modulation (1, blockSize);
    for (int i = 0; i < blockSize; ++i)
        modulation.setSample (0, i, std::exp (-(float) i / 100.0f));
    oscillator.pitchModulation = { true, juce::dsp::AudioBlock<float> (modulation), 0.0f, 2400.0f };
    juce::dsp::AudioBlock<float> block (buffer);
    for (auto _ : state)
    {
        oscillator.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK_TEMPLATE (pitchModulatedOscillatorModule, orbo::vintor::KickOscillatorCore);
BENCHMARK_TEMPLATE (pitchModulatedOscillatorModule, orbo::dsp::SquareWaveOscillatorCore);

/** The square module over the Cymbal's pitch range (550 Hz to 2 kHz, its second tone 1.25 times
    higher), held or drifting every sample as the decay envelope pulls the second tone. */
void squareModule (benchmark::State& state)
{
    orbo::Oscillator<orbo::dsp::SquareWaveOscillatorCore> oscillator;
    oscillator.prepare ({ sampleRate, blockSize, 1 });
    oscillator.parameters.frequency.value = (float) state.range (0);
    oscillator.maximumFrequency = 2500.0f;
    juce::AudioBuffer<float> buffer (1, blockSize), modulation (1, blockSize);
    for (int i = 0; i < blockSize; ++i)
        modulation.setSample (0, i, 0.01f * std::exp (-(float) i / 1000.0f));
    oscillator.pitchModulation = { state.range (1) != 0, juce::dsp::AudioBlock<float> (modulation), -1200.0f, 1200.0f };
    juce::dsp::AudioBlock<float> block (buffer);
    for (auto _ : state)
    {
        oscillator.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (squareModule)->ArgNames ({ "hz", "drifting" })->ArgsProduct ({ { 550, 2000 }, { 0, 1 } });

/** The square core alone at twice the rate (the kit's default oversampling): its pulses taken or
    only its phase stepped (a resting strike), at a held frequency or one drifting every sample. */
void squareCore (benchmark::State& state)
{
    const auto hz = (double) state.range (0);
    const bool moving = state.range (1) != 0, taken = state.range (2) != 0;
    orbo::dsp::SquareWaveOscillatorCore core;
    core.setSampleRate (2.0 * sampleRate);
    core.updateParameters();
    core.setFrequency (hz);
    std::vector<double> frequencies ((size_t) blockSize);
    for (size_t i = 0; i < frequencies.size(); ++i)
        frequencies[i] = hz * (1.0 + 0.001 * std::exp (-(double) i / 100.0));
    std::vector<float> out ((size_t) blockSize);
    for (auto _ : state)
    {
        core.render (moving ? frequencies.data() : nullptr, taken ? out.data() : nullptr, (size_t) blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (squareCore)->ArgNames ({ "hz", "moving", "taken" })->ArgsProduct ({ { 800, 2000 }, { 0, 1 }, { 0, 1 } });

/** The filter module with one kind, steady settings (coefficients once per block) or with a
    per-sample cutoff modulation (coefficients every sample). */
void filterModule (benchmark::State& state)
{
    const auto kind = (int) state.range (0);
    const bool modulated = state.range (1) != 0;
    const int responses[] = { orbo::dsp::FilterOutput::lowPass1, orbo::dsp::FilterOutput::bandPass2,
                              orbo::dsp::FilterOutput::lowPass2, orbo::dsp::FilterOutput::lowPass4 };

    orbo::VAFilter filter;
    filter.parameters.kind.value = kind;
    filter.parameters.output.value = responses[kind];
    filter.parameters.cutoff.value = 1000.0f;
    filter.parameters.resonance.value = 0.5f;
    filter.parameters.saturation.value = true;
    filter.prepare ({ sampleRate, blockSize, 1 });
    filter.updateParameters();
    filter.parameters.resetSmoothing (sampleRate, filter.parameters.smoothingSeconds);

    juce::AudioBuffer<float> modulation (1, blockSize);
    for (int i = 0; i < blockSize; ++i)
        modulation.setSample (0, i, 0.5f + 0.5f * std::sin ((float) i * 0.05f));
    filter.cutoffModulation = { modulated, juce::dsp::AudioBlock<float> (modulation), 100.0f, 4000.0f };

    juce::AudioBuffer<float> buffer (1, blockSize);
    orbo::dsp::noise::White white;
    for (auto _ : state)
    {
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (0, i, (float) white.nextSample());
        filter.updateParameters();
        filter.process (juce::dsp::AudioBlock<float> (buffer), false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.SetLabel (std::string (std::array { "first-order", "state-variable", "korg-35", "moog" }[(size_t) kind])
                    + (modulated ? ", cutoff modulated" : ", steady"));
}
BENCHMARK (filterModule)->ArgsProduct ({ { 0, 1, 2, 3 }, { 0, 1 } });

/** The Snare's two noise filters, steady: a low-pass at 9 kHz and a high-pass at 120 Hz. */
void prepareSnareNoiseFilters (orbo::VAFilter& lowPass, orbo::VAFilter& highPass)
{
    for (auto [filter, output, cutoff] : { std::tuple { &lowPass, (int) orbo::dsp::FilterOutput::lowPass1, 9000.0f },
                                           std::tuple { &highPass, (int) orbo::dsp::FilterOutput::highPass1, 120.0f } })
    {
        filter->parameters.kind.value = orbo::VAFilter::firstOrder;
        filter->parameters.output.value = output;
        filter->parameters.cutoff.value = cutoff;
        filter->prepare ({ sampleRate, blockSize, 1 });
        filter->updateParameters();
        filter->parameters.resetSmoothing (sampleRate, filter->parameters.smoothingSeconds);
    }
}

/** Two steady first-order modules (a low-pass at 9 kHz and a high-pass at 120 Hz, as the Snare's
    noise layers use them), one after the other (0) or side by side (1). */
void filterModulePair (benchmark::State& state)
{
    const bool together = state.range (0) != 0;
    orbo::VAFilter lowPass, highPass;
    prepareSnareNoiseFilters (lowPass, highPass);

    juce::AudioBuffer<float> buffer (2, blockSize);
    orbo::dsp::noise::White white;
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, (float) white.nextSample());

    juce::dsp::AudioBlock<float> block (buffer);
    for (auto _ : state)
    {
        lowPass.updateParameters();
        highPass.updateParameters();
        if (together)
        {
            orbo::VAFilter::processTogether (lowPass, block.getSingleChannelBlock (0), highPass, block.getSingleChannelBlock (1));
        }
        else
        {
            lowPass.process (block.getSingleChannelBlock (0), false);
            highPass.process (block.getSingleChannelBlock (1), false);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
    state.SetLabel (together ? "side by side" : "one after the other");
}
BENCHMARK (filterModulePair)->Arg (0)->Arg (1);

/** The Cymbal's band-pass over a hit: the cutoff follows a decaying bend from above the upper
    limit (clamped there for most of the hit, as in the whole kit) down into the range, so the
    coefficients move every sample. Noise and modulation are made outside the timing. */
void sweptBandPass (benchmark::State& state)
{
    constexpr int blocksPerHit = 24;
    orbo::VAFilter filter;
    filter.parameters.kind.value = orbo::VAFilter::stateVariable;
    filter.parameters.output.value = orbo::dsp::FilterOutput::bandPass2;
    filter.parameters.cutoff.value = 3000.0f;
    filter.parameters.resonance.value = 0.3f;
    filter.cutoffLimits = { 550.0f, 9000.0f };
    filter.prepare ({ sampleRate, blockSize, 1 });
    filter.updateParameters();
    filter.parameters.resetSmoothing (sampleRate, filter.parameters.smoothingSeconds);

    juce::AudioBuffer<float> bend (1, blockSize * blocksPerHit), noise (1, blockSize * blocksPerHit), buffer (1, blockSize);
    orbo::dsp::noise::White white;
    for (int i = 0; i < bend.getNumSamples(); ++i)
    {
        bend.setSample (0, i, std::exp (-(float) i / 5000.0f));
        noise.setSample (0, i, (float) white.nextSample());
    }

    int hitBlock = 0;
    for (auto _ : state)
    {
        const auto offset = blockSize * hitBlock;
        hitBlock = (hitBlock + 1) % blocksPerHit;
        buffer.copyFrom (0, 0, noise, 0, offset, blockSize);
        filter.cutoffModulation = { true, juce::dsp::AudioBlock<float> (bend).getSubBlock ((size_t) offset, blockSize), 550.0f, 9000.0f };
        filter.updateParameters();
        filter.process (juce::dsp::AudioBlock<float> (buffer), false);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (sweptBandPass);

/** The oversampler's way down: 2^stages x blockSize samples of noise into blockSize host samples
    per channel, the synthesis' own stage designs. Items are host samples of all channels. */
void halfBandDownsampler (benchmark::State& state)
{
    const auto stages = (int) state.range (0);
    const auto channels = (size_t) state.range (1);

    auto oversampling = orbo::vintor::SynthOversampler::makeOversampling (stages, channels);
    oversampling->initProcessing (blockSize);
    orbo::dsp::HalfBandDownsampler downsampler;
    downsampler.prepare (orbo::vintor::SynthOversampler::downsamplingStages (stages), channels, blockSize,
                         orbo::vintor::SynthOversampler::fractionalDelayOf (*oversampling));

    juce::AudioBuffer<float> input ((int) channels, blockSize << stages), output ((int) channels, blockSize);
    orbo::dsp::noise::White white;
    for (int c = 0; c < input.getNumChannels(); ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
            input.setSample (c, i, (float) white.nextSample());

    juce::dsp::AudioBlock<float> in (input), out (output);
    for (auto _ : state)
    {
        downsampler.process (in, out);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize * (int64_t) channels);
}
BENCHMARK (halfBandDownsampler)->ArgsProduct ({ { 1, 2 }, { 2, 10 } });

void envelope (benchmark::State& state)
{
    orbo::EnvelopeGenerator generator;
    generator.parameters.attack.value = 0.002f;
    generator.parameters.release.value = 0.5f;
    generator.parameters.mode.value = 0;
    juce::AudioBuffer<float> buffer (2, blockSize);
    generator.output = { true, juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (0) };
    generator.signedOutput = { true, juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (1) };
    generator.prepare ({ sampleRate, blockSize, 1 });

    int blocks = 0;
    for (auto _ : state)
    {
        if (blocks++ % 100 == 0)
            generator.noteOn (1.0); // attack and release, not only idle
        generator.process (false, juce::dsp::AudioBlock<float> (buffer));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (envelope);

/** A voice's three envelopes stepped together, each hit at its own time, so that most blocks hold
    attacks and releases side by side. */
void envelopesTogether (benchmark::State& state)
{
    std::array<orbo::EnvelopeGenerator, 3> generators;
    juce::AudioBuffer<float> buffer ((int) generators.size(), blockSize);
    for (size_t e = 0; e < generators.size(); ++e)
    {
        auto& generator = generators[e];
        generator.parameters.attack.value = 0.001f * (float) (e + 1);
        generator.parameters.release.value = 0.2f * (float) (e + 1);
        generator.parameters.mode.value = 0;
        generator.output = { true, juce::dsp::AudioBlock<float> (buffer).getSingleChannelBlock (e) };
        generator.prepare ({ sampleRate, blockSize, 1 });
    }

    int blocks = 0;
    for (auto _ : state)
    {
        for (size_t e = 0; e < generators.size(); ++e)
            if ((blocks + 7 * (int) e) % 60 == 0)
                generators[e].noteOn (1.0);
        ++blocks;
        orbo::EnvelopeGenerator::processTogether ({ &generators[0], &generators[1], &generators[2] }, juce::dsp::AudioBlock<float> (buffer));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize * (int64_t) generators.size());
}
BENCHMARK (envelopesTogether);

/** A gain and pan stage: mono or stereo, its gain constant or modulated per sample (by an
    envelope, as in every voice). */
void amplifier (benchmark::State& state)
{
    const auto modulated = state.range (0) != 0;
    const auto channels = state.range (1) != 0 ? 2 : 1;

    orbo::Amplifier amplifier;
    amplifier.parameters.gain.value = modulated ? 0.0f : 0.5f;
    amplifier.parameters.pan.value = 0.3f;
    amplifier.prepare ({ sampleRate, (juce::uint32) blockSize, (juce::uint32) channels });

    juce::AudioBuffer<float> modulation (1, blockSize);
    for (int i = 0; i < blockSize; ++i)
        modulation.setSample (0, i, std::exp (-0.01f * (float) i));
    amplifier.gainModulation.connected = modulated;
    amplifier.gainModulation.block = juce::dsp::AudioBlock<float> (modulation);

    juce::AudioBuffer<float> buffer (channels, blockSize);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (c, i, 0.25f);

    juce::dsp::AudioBlock<float> block (buffer);
    for (auto _ : state)
    {
        amplifier.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (amplifier)->ArgNames ({ "modulated", "stereo" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

/** A voice's gate: an envelope through its routing cell of weight 1 into an amplifier's gain
    modulation, the amplifier reading it from the envelope's block (soleSource 1) or from the
    matrix's copy (0). */
void envelopeGatedAmplifier (benchmark::State& state)
{
    orbo::EnvelopeGenerator envelope;
    envelope.parameters.attack.value = 0.002f;
    envelope.parameters.release.value = 0.5f;
    envelope.parameters.mode.value = 0;
    juce::AudioBuffer<float> envelopeBuffer (1, blockSize), gainBuffer (1, blockSize), sound (1, blockSize);
    envelope.output = { true, juce::dsp::AudioBlock<float> (envelopeBuffer) };
    envelope.prepare ({ sampleRate, blockSize, 1 });

    orbo::Amplifier amplifier;
    amplifier.prepare ({ sampleRate, (juce::uint32) blockSize, 1 });
    amplifier.gainModulation = { true, juce::dsp::AudioBlock<float> (gainBuffer), 0.0f, 1.0f };
    amplifier.gainModulation.takesSoleSource = state.range (0) != 0;

    orbo::ModulationMatrix<1, 0, 1, 0> routing;
    routing.audioSources = { &envelope.output };
    routing.audioDestinations = { &amplifier.gainModulation };
    routing.audioToAudio[0][0] = { {}, nullptr, 1.0f, true };
    routing.prepare (sampleRate);

    int blocks = 0;
    juce::dsp::AudioBlock<float> block (sound);
    for (auto _ : state)
    {
        if (blocks++ % 100 == 0)
            envelope.noteOn (1.0); // attack and release, not only idle
        block.fill (0.25f);
        envelope.process (false, juce::dsp::AudioBlock<float> (envelopeBuffer));
        routing.processAudioDestinations (blockSize);
        amplifier.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (envelopeGatedAmplifier)->ArgName ("soleSource")->Arg (0)->Arg (1);

/** A voice's output stage from its mono mix into the main pair and its direct pair: the pair
    made and processed in place, then added and copied (fromMono 0), or in one pass from the mono
    mix (fromMono 1); the pan constant or modulated per sample. */
void voiceOutputStage (benchmark::State& state)
{
    const auto fromMono = state.range (0) != 0;
    const auto panModulated = state.range (1) != 0;

    orbo::Amplifier amplifier;
    amplifier.parameters.gain.value = 0.7f;
    amplifier.parameters.pan.value = 0.3f;
    amplifier.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });

    juce::AudioBuffer<float> modulation (1, blockSize), mono (1, blockSize), pair (2, blockSize), outputs (4, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        modulation.setSample (0, i, 0.001f * (float) i);
        mono.setSample (0, i, std::sin (0.05f * (float) i));
    }
    amplifier.panModulation = { panModulated, juce::dsp::AudioBlock<float> (modulation), -1.0f, 1.0f };
    outputs.clear();

    const orbo::Amplifier::StereoDestination destination { { outputs.getWritePointer (0), outputs.getWritePointer (1) },
                                                           { outputs.getWritePointer (2), outputs.getWritePointer (3) } };
    for (auto _ : state)
    {
        if (fromMono)
        {
            amplifier.processMonoToStereo (mono.getReadPointer (0), destination, (size_t) blockSize);
        }
        else
        {
            for (int channel = 0; channel < 2; ++channel)
                pair.copyFrom (channel, 0, mono, 0, 0, blockSize);
            juce::dsp::AudioBlock<float> block (pair);
            amplifier.process (juce::dsp::ProcessContextReplacing<float> (block));
            for (int channel = 0; channel < 2; ++channel)
            {
                juce::FloatVectorOperations::add (destination.sums[channel], pair.getReadPointer (channel), blockSize);
                juce::FloatVectorOperations::copy (destination.copies[channel], pair.getReadPointer (channel), blockSize);
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (voiceOutputStage)->ArgNames ({ "fromMono", "panModulated" })->ArgsProduct ({ { 0, 1 }, { 0, 1 } });

template <typename Generator>
void noiseGenerator (benchmark::State& state)
{
    Generator generator;
    double sum = 0.0;
    for (auto _ : state)
        for (int i = 0; i < blockSize; ++i)
            sum += generator.nextSample();
    benchmark::DoNotOptimize (sum);
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK_TEMPLATE (noiseGenerator, orbo::dsp::noise::White);
BENCHMARK_TEMPLATE (noiseGenerator, orbo::dsp::noise::GaussianWhite);
BENCHMARK_TEMPLATE (noiseGenerator, orbo::dsp::noise::Pink);

/** Gaussian noise in blocks of n samples: filled, or moved on by as many while its layer is
    silent (as four layers of the silent kit do in every block). realTimeFactor counts the
    samples at 48 kHz, so that two builds compare with the kit's own measure. */
void gaussianWhiteBlock (benchmark::State& state)
{
    const auto filled = state.range (0) != 0;
    const auto n = (size_t) state.range (1);

    orbo::dsp::noise::GaussianWhite generator;
    std::vector<float> block (n);
    for (auto _ : state)
    {
        if (filled)
            generator.fill (block.data(), n);
        else
            generator.discard (n);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * (int64_t) n);
    state.counters["realTimeFactor"] = benchmark::Counter ((double) n / sampleRate, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK (gaussianWhiteBlock)->ArgNames ({ "filled", "n" })->ArgsProduct ({ { 0, 1 }, { 512, 2048 } });

void noiseOscillator (benchmark::State& state)
{
    orbo::NoiseOscillator noise;
    noise.parameters.type.value = (int) state.range (0);
    juce::AudioBuffer<float> buffer (1, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);
    for (auto _ : state)
    {
        noise.process (juce::dsp::ProcessContextReplacing<float> (block));
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (noiseOscillator)->DenseRange (0, 2);

/** A noise layer that moves on while silent, so that the next note continues its sequence. */
void noiseOscillatorAdvance (benchmark::State& state)
{
    orbo::NoiseOscillator noise;
    noise.parameters.type.value = (int) state.range (0);
    for (auto _ : state)
    {
        noise.advance (blockSize);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (noiseOscillatorAdvance)->DenseRange (0, 2);

/** The Snare's two noise sources up to their amplifiers, as its voice runs them: white noise at
    -4 dB and pink noise at -6 dB, each written into its block, then a low-pass at 9 kHz and a
    high-pass at 120 Hz side by side. */
void noiseSourcesThroughFilters (benchmark::State& state)
{
    orbo::NoiseOscillator whiteSource, pinkSource;
    orbo::VAFilter lowPass, highPass;
    for (auto [noise, type, level] : { std::tuple { &whiteSource, (int) orbo::NoiseOscillator::whiteNoise, 0.63f },
                                       std::tuple { &pinkSource, (int) orbo::NoiseOscillator::pinkNoise, 0.5f } })
    {
        noise->parameters.type.value = type;
        noise->parameters.level.value = level;
        noise->parameters.level.resetRamp (0);
    }
    prepareSnareNoiseFilters (lowPass, highPass);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::dsp::AudioBlock<float> block (buffer);
    auto first = block.getSingleChannelBlock (0), second = block.getSingleChannelBlock (1);
    for (auto _ : state)
    {
        whiteSource.process (juce::dsp::ProcessContextReplacing<float> (first));
        pinkSource.process (juce::dsp::ProcessContextReplacing<float> (second));
        lowPass.updateParameters();
        highPass.updateParameters();
        orbo::VAFilter::processTogether (lowPass, first, highPass, second);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (noiseSourcesThroughFilters);

} // namespace

BENCHMARK_MAIN();

#include "dsp/gain/CrossFader.h"
#include "synth/CymbalVoice.h"

namespace
{
/** The Cymbal's three squares over a block as its voice runs them: during a hit (moving 1) the
    second tone's and the strike's pitches move per sample and the strike is rendered; between
    notes (moving 0) every pitch holds and the silent strike only steps its phase. */
void cymbalSquares (benchmark::State& state)
{
    const bool moving = state.range (0) != 0;
    using Square = orbo::vintor::CymbalVoice::SquareOscillator;
    Square squares[3];
    juce::AudioBuffer<float> modulation (2, blockSize), buffer (3, blockSize);
    for (int i = 0; i < blockSize; ++i)
    {
        modulation.setSample (0, i, moving ? 0.01f * std::exp (-0.001f * (float) i) : 0.0f);
        modulation.setSample (1, i, moving ? -0.25f * std::exp (-0.01f * (float) i) : 0.0f);
    }
    const float hz[] = { 800.0f, 800.0f * 1.2468892f, 800.0f };
    for (int k = 0; k < 3; ++k)
    {
        auto& square = squares[k];
        square.parameters.frequency.value = hz[k];
        square.parameters.level.value = 0.125f;
        square.maximumFrequency = 2500.0f;
        square.prepare ({ sampleRate, blockSize, 1 });
        square.parameters.resetSmoothing (sampleRate, 0.0);
        if (k > 0)
            square.pitchModulation = { true, juce::dsp::AudioBlock<float> (modulation).getSingleChannelBlock ((size_t) k - 1), -1200.0f, 1200.0f };
    }

    juce::dsp::AudioBlock<float> all (buffer);
    for (auto _ : state)
    {
        for (int k = 0; k < 3; ++k)
        {
            auto block = all.getSingleChannelBlock ((size_t) k);
            if (k == 2 && ! moving)
                squares[k].skipWaveform (blockSize);
            else
                squares[k].process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}
BENCHMARK (cymbalSquares)->ArgName ("moving")->Arg (0)->Arg (1);

} // namespace
