#include "dsp/modulation/ModulationMatrix.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace orbo
{
namespace
{

constexpr size_t blockSize = 8;

/** A channel of memory for a port. */
struct Port
{
    Port() { buffer.clear(); }
    juce::dsp::AudioBlock<float> block() { return juce::dsp::AudioBlock<float> (buffer); }
    juce::AudioBuffer<float> buffer { 1, (int) blockSize };
};

TEST (ModulationMatrix, SumsWeightedAudioAndControlSourcesIntoAnAudioDestination)
{
    ModulationMatrix<2, 1, 1, 0> matrix;
    Port a, b, d;
    ModulationOutput sourceA { true, a.block() }, sourceB { true, b.block() };
    ModulationInput destination { true, d.block(), 0.0f, 1.0f };
    ModulationValue control;
    for (size_t i = 0; i < blockSize; ++i)
    {
        sourceA.write (i, (float) i);
        sourceB.write (i, 1.0f);
    }
    control.value = 0.25f;

    matrix.audioSources = { &sourceA, &sourceB };
    matrix.controlSources = { &control };
    matrix.audioDestinations = { &destination };
    matrix.audioToAudio[0][0] = { {}, nullptr, 2.0f, true };
    matrix.audioToAudio[0][1] = { {}, nullptr, -1.0f, false }; // disabled: no contribution
    matrix.controlToAudio[0][0] = { {}, nullptr, 4.0f, true };

    matrix.processAudioDestinations (blockSize);
    for (size_t i = 0; i < blockSize; ++i)
        EXPECT_FLOAT_EQ (destination[i], 2.0f * (float) i + 1.0f) << i;
    EXPECT_FALSE (destination.constant) << "an audio source moves the block";
}

TEST (ModulationMatrix, RampsAPerSampleControlSourceAndStepsTheOthers)
{
    for (const bool perSample : { true, false })
    {
        ModulationMatrix<0, 1, 1, 0> matrix;
        Port d;
        ModulationInput destination { true, d.block(), 0.0f, 1.0f };
        ModulationValue control;
        control.rampSeconds = 4.0 / 48000.0;
        control.perSample = perSample;
        control.prepare (48000.0);
        matrix.controlSources = { &control };
        matrix.audioDestinations = { &destination };
        matrix.controlToAudio[0][0] = { {}, nullptr, 1.0f, true };

        control.value = 1.0f;
        matrix.processAudioDestinations (blockSize);
        const std::array<float, blockSize> ramped { 0.25f, 0.5f, 0.75f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };
        for (size_t i = 0; i < blockSize; ++i)
            EXPECT_FLOAT_EQ (destination[i], perSample ? ramped[i] : 1.0f) << i;
        EXPECT_EQ (destination.constant, ! perSample) << "a running per-sample ramp moves the block";

        matrix.processAudioDestinations (blockSize);
        EXPECT_TRUE (destination.constant) << "the ramp has ended";
    }
}

TEST (ModulationMatrix, SourcesThatHoldOneValueGiveTheSameSumsAndMarkTheBlockConstant)
{
    // Two audio sources (one moving, one holding a value) and two control sources, with weights
    // whose sums round: a source marked as holding one value must give the very same samples as
    // the same source read sample by sample, and only a block without moving terms is constant.
    struct Case
    {
        bool firstHolds, secondHolds, firstEnabled;
        bool expectConstant;
    };
    const Case cases[] = {
        { false, false, true, false },
        { true, false, true, false },
        { false, true, true, false },
        { true, true, true, true },
        { true, true, false, true },
        { false, true, false, true },   // the moving source is not enabled
    };

    for (const auto& c : cases)
    {
        std::array<float, blockSize> result[2];
        bool constant[2] {};
        for (const bool useFlags : { false, true })
        {
            ModulationMatrix<2, 2, 1, 0> matrix;
            Port a, b, d;
            ModulationOutput first { true, a.block() }, second { true, b.block() };
            ModulationInput destination { true, d.block(), 0.0f, 1.0f };
            ModulationValue controlA, controlB;
            d.buffer.clear();
            d.buffer.setSample (0, 3, 99.0f); // whatever the block held before is overwritten
            for (size_t i = 0; i < blockSize; ++i)
            {
                first.write (i, c.firstHolds ? 0.3f : 0.1f * (float) i - 0.35f);
                second.write (i, c.secondHolds ? -1.0e-8f : std::sin ((float) i));
            }
            first.constant = useFlags && c.firstHolds;
            second.constant = useFlags && c.secondHolds;
            controlA.value = 0.7f;
            controlB.value = 1.0e7f;

            matrix.audioSources = { &first, &second };
            matrix.controlSources = { &controlA, &controlB };
            matrix.audioDestinations = { &destination };
            matrix.audioToAudio[0][0] = { {}, nullptr, 0.37f, c.firstEnabled };
            matrix.audioToAudio[0][1] = { {}, nullptr, 3.1f, true };
            matrix.controlToAudio[0][0] = { {}, nullptr, 0.11f, true };
            matrix.controlToAudio[0][1] = { {}, nullptr, 1.0f, true };

            matrix.processAudioDestinations (blockSize);
            for (size_t i = 0; i < blockSize; ++i)
                result[useFlags][i] = destination[i];
            constant[useFlags] = destination.constant;
        }

        for (size_t i = 0; i < blockSize; ++i)
            EXPECT_EQ (result[1][i], result[0][i]) << "case " << (&c - cases) << ", sample " << i;
        EXPECT_EQ (constant[1], c.expectConstant) << "case " << (&c - cases);
    }
}

TEST (ModulationMatrix, ABlockHoldingOneValueIsRightAfterAnySequenceOfCalls)
{
    // The matrix leaves a block alone that it filled with the same value before: each step must
    // still find every sample of the block equal to the sum it asked for.
    struct Step
    {
        float control;
        bool sourceMoves;
        size_t length;
        bool newMemory;
    };
    const Step steps[] = {
        { 0.5f, false, 4, false },
        { 0.5f, false, 4, false },          // the same value again
        { 0.5f, false, blockSize, false },  // longer than what holds it
        { 0.5f, true, blockSize, false },   // a moving source overwrites the block
        { 0.5f, false, blockSize, false },
        { 0.0f, false, blockSize, false },
        { -0.0f, false, blockSize, false }, // equal, but not the same bits
        { -0.0f, false, blockSize, true },  // the block moved to other memory
        { -0.0f, false, 2, false },
    };

    ModulationMatrix<1, 1, 1, 0> matrix;
    Port a, d, other;
    ModulationOutput source { true, a.block() };
    ModulationInput destination { true, d.block(), 0.0f, 1.0f };
    ModulationValue control;
    matrix.audioSources = { &source };
    matrix.controlSources = { &control };
    matrix.audioDestinations = { &destination };
    matrix.audioToAudio[0][0] = { {}, nullptr, 1.0f, true };
    matrix.controlToAudio[0][0] = { {}, nullptr, 1.0f, true };

    for (const auto& step : steps)
    {
        const auto index = &step - steps;
        for (size_t i = 0; i < blockSize; ++i)
            source.write (i, step.sourceMoves ? (float) i : 0.0f);
        source.constant = ! step.sourceMoves;
        control.value = step.control;
        if (step.newMemory)
        {
            other.buffer.setSample (0, 0, 7.0f);
            destination.block = other.block();
        }

        matrix.processAudioDestinations (step.length);
        EXPECT_EQ (destination.constant, ! step.sourceMoves) << "step " << index;
        for (size_t i = 0; i < step.length; ++i)
        {
            const auto expected = (step.sourceMoves ? (float) i : 0.0f) + step.control;
            EXPECT_EQ (destination[i], expected) << "step " << index << ", sample " << i;
            EXPECT_EQ (std::signbit (destination[i]), std::signbit (0.0f + expected)) << "step " << index << ", sample " << i;
        }
    }
}

TEST (ModulationMatrix, TakesWeightsInEveryBlockAndEnabledCellsFromTheLastPreparation)
{
    // The voices enable their cells when they are built; a weight may change at any block. A cell
    // enabled or disabled before a preparation counts from the next block on.
    struct Step
    {
        float audioWeight;
        bool audioEnabled, secondControlEnabled, prepare;
        float expected;
    };
    const Step steps[] = {
        { 2.0f, true, false, false, 2.0f * 0.5f + 0.25f },
        { 3.0f, true, false, false, 3.0f * 0.5f + 0.25f },           // a new weight, no preparation
        { 3.0f, false, true, true, 0.25f + 0.125f * 4.0f },          // cells changed, then prepared
        { -1.0f, true, true, true, -1.0f * 0.5f + 0.25f + 0.5f },
        { -1.0f, false, false, true, 0.25f },
    };

    ModulationMatrix<1, 2, 1, 0> matrix;
    Port a, d;
    ModulationOutput source { true, a.block() };
    ModulationInput destination { true, d.block(), 0.0f, 1.0f };
    ModulationValue first, second;
    for (size_t i = 0; i < blockSize; ++i)
        source.write (i, 0.5f);
    first.value = 0.25f;
    second.value = 4.0f;
    matrix.audioSources = { &source };
    matrix.controlSources = { &first, &second };
    matrix.audioDestinations = { &destination };
    matrix.controlToAudio[0][0] = { {}, nullptr, 1.0f, true };
    matrix.controlToAudio[0][1].amount = 0.125f;

    for (const auto& step : steps)
    {
        matrix.audioToAudio[0][0].amount = step.audioWeight;
        matrix.audioToAudio[0][0].enabled = step.audioEnabled;
        matrix.controlToAudio[0][1].enabled = step.secondControlEnabled;
        if (step.prepare)
            matrix.prepare (48000.0);

        matrix.processAudioDestinations (blockSize);
        for (size_t i = 0; i < blockSize; ++i)
            ASSERT_EQ (destination[i], step.expected) << "step " << (&step - steps) << ", sample " << i;
    }
}

TEST (ModulationMatrix, APortThatTakesASoleSourceReadsItWhereItIsAndIsFilledOtherwise)
{
    // A sequence of blocks on one port, its own block filled with a marker first: while the sum
    // is one source at weight 1 and the port takes it, the port reads the source and its own
    // block keeps what it held; any other sum (or a port that does not take it) is written into
    // the own block, also right after such blocks. A source that holds one value keeps the port
    // constant either way.
    struct Step
    {
        float weight;
        bool transform, controlEnabled, portTakes, sourceHolds, readsSource;
    };
    const Step steps[] = {
        { 1.0f, false, false, true, false, true },
        { 1.0f, false, false, true, true, true },    // a resting source: constant too
        { 0.5f, false, false, true, false, false },  // a weight: a copy, right after reading through
        { 1.0f, false, false, true, true, true },
        { 1.0f, false, false, true, true, true },
        { 2.0f, false, false, true, true, false },   // the own block's held value must not be trusted
        { 1.0f, true, false, true, false, false },   // a transform
        { 1.0f, false, true, true, false, false },   // another term
        { 1.0f, false, false, false, false, false }, // a port that reads only its own block
        { 1.0f, false, false, true, false, true },
    };

    ModulationMatrix<1, 1, 1, 0> matrix;
    Port a, d;
    ModulationOutput source { true, a.block() };
    ModulationInput destination { true, d.block(), 0.0f, 1.0f };
    ModulationValue control;
    control.value = 0.25f;
    matrix.audioSources = { &source };
    matrix.controlSources = { &control };
    matrix.audioDestinations = { &destination };
    matrix.controlToAudio[0][0].amount = 1.0f;
    d.block().fill (-7.0f);

    for (const auto& step : steps)
    {
        const auto at = (size_t) (&step - steps);
        for (size_t i = 0; i < blockSize; ++i)
            source.write (i, step.sourceHolds ? 0.75f : 0.1f * (float) (i + at));
        source.constant = step.sourceHolds;

        auto& cell = matrix.audioToAudio[0][0];
        cell = { {}, nullptr, step.weight, true };
        if (step.transform)
            cell.transform = [] (const float& x) { return 2.0f * x; };
        if (matrix.controlToAudio[0][0].enabled != step.controlEnabled)
        {
            matrix.controlToAudio[0][0].enabled = step.controlEnabled;
            matrix.prepare (48000.0);
        }
        destination.takesSoleSource = step.portTakes;
        const auto ownBefore = d.buffer;

        matrix.processAudioDestinations (blockSize);

        EXPECT_EQ (destination.soleSource != nullptr, step.readsSource) << "step " << at;
        EXPECT_EQ (destination.constant, step.sourceHolds) << "step " << at;
        for (size_t i = 0; i < blockSize; ++i)
        {
            const auto x = source.block.getSample (0, (int) i);
            const auto expected = (step.transform ? 2.0f * x : x) * step.weight + (step.controlEnabled ? 0.25f : 0.0f);
            ASSERT_EQ (destination[i], expected) << "step " << at << ", sample " << i;
            if (step.readsSource)
                ASSERT_EQ (d.buffer.getSample (0, (int) i), ownBefore.getSample (0, (int) i)) << "step " << at << ", sample " << i;
            else
                ASSERT_EQ (d.buffer.getSample (0, (int) i), expected) << "step " << at << ", sample " << i;
        }
    }
}

TEST (ModulationMatrix, ControlDestinationTakesTheLastAudioSampleAndAnnouncesOnlyChanges)
{
    ModulationMatrix<1, 1, 0, 1> matrix;
    Port a;
    ModulationOutput source { true, a.block() };
    ModulationValue control;
    ModulationTarget destination;
    matrix.audioSources = { &source };
    matrix.controlSources = { &control };
    matrix.controlDestinations = { &destination };
    matrix.audioToControl[0][0] = { {}, nullptr, 0.5f, true };
    matrix.controlToControl[0][0] = { {}, nullptr, 1.0f, true };

    std::vector<float> announced;
    auto connection = destination.changed.connect ([&] (float x) { announced.push_back (x); });

    matrix.processControlDestinations (blockSize); // all zero: equal to the last announced 0
    source.write (blockSize - 1, 1.0f);
    control.value = 0.25f;
    matrix.processControlDestinations (blockSize);
    matrix.processControlDestinations (blockSize);

    EXPECT_EQ (announced, std::vector<float> { 0.75f });
    EXPECT_FLOAT_EQ (destination.target, 0.75f); // jumps: no ramp before the first prepare
}

TEST (ModulationMatrix, SkipsUnwiredSourcesAndDestinations)
{
    ModulationMatrix<1, 1, 1, 1> matrix;
    matrix.audioToAudio[0][0].enabled = matrix.controlToAudio[0][0].enabled = true;
    matrix.audioToControl[0][0].enabled = matrix.controlToControl[0][0].enabled = true;
    matrix.processAudioDestinations (blockSize);
    matrix.processControlDestinations (blockSize);

    Port d;
    ModulationInput destination { true, d.block(), 0.0f, 1.0f };
    matrix.audioDestinations = { &destination };
    matrix.processAudioDestinations (blockSize);
    EXPECT_EQ (destination[0], 0.0f);
}


TEST (ModulationInput, HoldsOneValueOnlyWhenEverySampleEqualsTheFirst)
{
    // Samples are compared sixteen at a time, then one by one: a difference anywhere (in a
    // group, at its edges, in the rest), a NaN, or an offset past it; -0 equals +0.
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        size_t offset, n, at;
        float x;
        bool constant;
    };
    const Case cases[] = {
        { 0, 1, 0, nan, true },    { 0, 2, 1, 0.5f, false },  { 0, 17, 16, 0.5f, false }, { 0, 17, 1, 0.5f, false },
        { 0, 33, 17, 0.5f, false }, { 0, 33, 32, 0.5f, false }, { 0, 40, 39, 0.5f, false }, { 0, 40, 20, -0.0f, true },
        { 0, 40, 8, nan, false },   { 0, 40, 0, nan, false },   { 5, 35, 4, 0.5f, true },   { 5, 35, 5, 0.5f, false },
        { 0, 48, 47, 0.25f, false }, { 0, 48, 48, 0.25f, true },
    };

    juce::AudioBuffer<float> buffer (1, 64);
    for (const auto& test : cases)
    {
        buffer.clear();
        buffer.setSample (0, (int) test.at, test.x);
        ModulationInput input { true, juce::dsp::AudioBlock<float> (buffer) };
        EXPECT_EQ (input.isConstant (test.offset, test.n), test.constant)
            << "offset " << test.offset << ", " << test.n << " samples, " << test.x << " at " << test.at;
    }
}

} // namespace
} // namespace orbo
