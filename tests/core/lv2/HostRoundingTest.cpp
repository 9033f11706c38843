#include "core/lv2/HostRounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

namespace
{
    constexpr double roundingRate = 48000.0;

    /** A host rounding its position to `ticks` a quarter note, down or to the nearest. */
    double rounded (double quarterNotes, int ticks, bool down)
    {
        const auto t = quarterNotes * ticks;
        return (down ? std::floor (t + 1.0e-9) : std::round (t)) / ticks;
    }
}

// A host's readings every cycle at one tempo, rounded down (MusE, 384 a quarter note, or a host of
// 960) or to the nearest (Ardour, 1,920), its frame counting from anywhere (here 7,777,777 frames
// before the song's position 51.3) or from the song's start: within a few quarter notes the
// position is the song's within half a sample, whatever the frame says. Which way a host rounds
// shows only against a frame that counts from the song's start; until then MusE's grid is taken
// as rounded down and finer ones as rounded to the nearest, so a host of 1,920 that rounds down,
// its frame from elsewhere, stays within half its tick.
TEST (HostRounding, ReadingsAtOneTempoPinTheTransportWhateverTheFrame)
{
    using Direction = orbo::lv2::HostRounding::Direction;

    struct Case
    {
        const char* name;
        int ticks;
        Direction rounds;
        double bpm;
        int cycle;
        bool frameFromTheStart;
        Direction taken;
        double settledWithinSamples;
    };

    const std::vector<Case> cases {
        { "MusE, 120 BPM, cycles of 1,024", 384, Direction::down, 120.0, 1024, false, Direction::down, 0.5 },
        { "MusE, 150 BPM, cycles of 512", 384, Direction::down, 150.0, 512, false, Direction::down, 0.5 },
        { "Ardour, 100 BPM, cycles of 1,024", 1920, Direction::nearest, 100.0, 1024, false, Direction::nearest, 0.5 },
        { "960 rounded down, the frame from the start, 131 BPM, cycles of 333", 960, Direction::down, 131.0, 333, true, Direction::down, 0.5 },
        { "1,920 rounded down, the frame from elsewhere", 1920, Direction::down, 131.0, 333, false, Direction::nearest, 0.5 * 48000.0 * 60.0 / 131.0 / 1920.0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        orbo::lv2::HostRounding rounding;
        const auto quarterNotesPerFrame = c.bpm / 60.0 / roundingRate;
        const auto firstFrame = c.frameFromTheStart ? (std::int64_t) std::llround (51.3 / quarterNotesPerFrame) : (std::int64_t) 7777777;
        const auto start = c.frameFromTheStart ? (double) firstFrame * quarterNotesPerFrame : 51.3;
        auto worstSettled = 0.0;

        for (int cycle = 0; cycle < 400; ++cycle)
        {
            const auto frame = firstFrame + (std::int64_t) cycle * c.cycle;
            const auto due = start + (double) (frame - firstFrame) * quarterNotesPerFrame;
            const auto read = rounding.read (rounded (due, c.ticks, c.rounds == Direction::down), frame, c.bpm, roundingRate);

            EXPECT_LE (std::abs (read - due), 1.0 / c.ticks + 1.0e-9) << "cycle " << cycle;

            if (due - start > 4.0)
                worstSettled = std::max (worstSettled, std::abs (read - due));
        }

        EXPECT_EQ (rounding.tick(), 1.0 / c.ticks);
        EXPECT_EQ (rounding.direction(), c.taken);
        EXPECT_LE (worstSettled / quarterNotesPerFrame, c.settledWithinSamples + 1.0e-6);
    }
}

// What the frames between readings cannot tell stands as read: a locate (here by a quarter note
// and a bit), a tempo change that moved the transport further than a tick, and every reading of a
// host whose readings lie on no host's grid (it is exact).
TEST (HostRounding, AReadingTheFramesDoNotContinueStandsAsRead)
{
    constexpr auto perFrame = 120.0 / 60.0 / roundingRate;

    // MusE's ticks: 1,100 frames on, the transport at 10 + 1,100 / 24,000, read a tick and a half
    // later as its tick; then a locate; then 150 BPM from a frame inside the last cycle.
    orbo::lv2::HostRounding rounding;
    EXPECT_DOUBLE_EQ (rounding.read (10.0, 480000, 120.0, roundingRate), 10.0);
    EXPECT_NEAR (rounding.read (3857.0 / 384.0, 480000 + 1100, 120.0, roundingRate), 10.0 + 1100 * perFrame, 1.0e-12);
    EXPECT_DOUBLE_EQ (rounding.read (11.5, 480000 + 2000, 120.0, roundingRate), 11.5);
    EXPECT_DOUBLE_EQ (rounding.read (12.375, 480000 + 22400, 150.0, roundingRate), 12.375);
    EXPECT_NEAR (rounding.read (12.375 + 40.0 / 384.0, 480000 + 22400 + 2030, 150.0, roundingRate),
                 12.375 + 2030 * 150.0 / 60.0 / roundingRate, 1.0e-12);

    orbo::lv2::HostRounding exact;
    for (int cycle = 0; cycle < 10; ++cycle)
    {
        const auto due = 3.0 + 0.0123456789 * cycle;
        EXPECT_DOUBLE_EQ (exact.read (due, 1000 + cycle * 300, 123.4, roundingRate), due);
    }
    EXPECT_EQ (exact.tick(), 0.0);
}

// Ardour's readings every cycle (1,920 ticks a quarter note, to the nearest) at 96 kHz in cycles
// of 256, its tempo stepping inside a cycle; the next reading brings the new tempo. The frames
// between the two readings moved the transport at tempi between the two, wherever the step fell:
// the transport read there, and every reading after it at the new tempo, lies no further from the
// host's position than half a tick (what the reading's own rounding allows), in either direction.
TEST (HostRounding, AStepOfTheTempoAmongTheFramesLeavesTheTransportWithinTheReadingsRounding)
{
    constexpr double rate = 96000.0;
    constexpr int cycle = 256;

    for (const auto& tempi : { std::pair { 133.33, 97.5 }, std::pair { 97.5, 133.33 }, std::pair { 120.0, 60.0 } })
    {
        const auto from = tempi.first, to = tempi.second;
        for (const auto stepInCycle : { 1, 60, 128, 173, 255 })
        {
            SCOPED_TRACE (testing::Message() << from << " to " << to << " BPM, " << stepInCycle << " frames into a cycle");
            orbo::lv2::HostRounding rounding;
            rounding.know (1920, orbo::lv2::HostRounding::Direction::nearest);

            const auto stepFrame = (std::int64_t) 200 * cycle + stepInCycle;
            const auto dueAt = [&] (std::int64_t frame)
            {
                const auto before = (double) std::min (frame, stepFrame) * from / 60.0 / rate;
                return 1.0 + before + (double) std::max<std::int64_t> (0, frame - stepFrame) * to / 60.0 / rate;
            };

            for (int c = 0; c < 400; ++c)
            {
                const auto frame = (std::int64_t) c * cycle;
                const auto bpm = frame <= stepFrame ? from : to;
                const auto due = dueAt (frame);
                const auto read = rounding.read (rounded (due, 1920, false), frame, bpm, rate);
                if (frame > stepFrame)
                {
                    EXPECT_LE (std::abs (read - due), 0.5 / 1920.0 + 1.0e-9) << "cycle " << c << ", " << (read - due) * 1920.0 << " ticks off";
                }
            }
        }
    }
}
