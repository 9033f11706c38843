// Every program at 1x, 2x and 4x rendered through the synthesis driven without a plug-in instance
// (synth/ThreadFreeRenderer.h), held against the reference that vintor-host recorded
// (synth/RenderReference.h). Nothing here starts a thread or a timer, so these tests also run
// where no thread can be started (an aarch64 build under qemu-user), and hold the sound there to
// the reference recorded on x86-64.

#include "synth/RenderReference.h"
#include "synth/ThreadFreeRenderer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orbo::vintor::test::render_reference
{
namespace
{
    /** The render of the reference, as vintor-host makes it. */
    ThreadFreeRenderSetup referenceSetup (int program, int exponent)
    {
        ThreadFreeRenderSetup setup;
        setup.program = program;
        setup.oversamplingExponent = exponent;
        setup.numSamples = renderLength;
        setup.sampleRate = sampleRate;
        setup.blockSize = blockSize;
        setup.tempo = tempo;

        for (const auto* id : deterministicProbabilityStyles)
            setup.parameters.emplace_back (id, 1.0f);

        constexpr int noteChannel = 10;
        for (const auto& note : hostNotes)
        {
            setup.hostMidi.emplace_back ((int) std::llround (note.seconds * sampleRate),
                                         juce::MidiMessage::noteOn (noteChannel, note.noteNumber, (juce::uint8) 127));
            setup.hostMidi.emplace_back ((int) std::llround ((note.seconds + noteSeconds) * sampleRate),
                                         juce::MidiMessage::noteOff (noteChannel, note.noteNumber));
        }
        return setup;
    }

    void expectEveryProgramWithinBound (int exponent)
    {
        for (int program = 0; program < numPrograms; ++program)
        {
            const auto reference = read (program);
            ASSERT_TRUE (reference.has_value()) << "no reference for program " << program << " in " << filePath();

            const auto kept = keep (renderWithoutThreads (referenceSetup (program, exponent)));
            ASSERT_TRUE (kept.has_value());
            expectWithinBound ((*reference)[(size_t) exponent], *kept, program, exponent);
        }
    }
}

TEST (ThreadFreeRender, EveryProgramAt1xStaysWithinMinus100DecibelsOfTheReference)
{
    expectEveryProgramWithinBound (0);
}

TEST (ThreadFreeRender, EveryProgramAt2xStaysWithinMinus100DecibelsOfTheReference)
{
    expectEveryProgramWithinBound (1);
}

TEST (ThreadFreeRender, EveryProgramAt4xStaysWithinMinus100DecibelsOfTheReference)
{
    expectEveryProgramWithinBound (2);
}

} // namespace orbo::vintor::test::render_reference
