// The built LV2 plug-in's `run`, fed the transport as LV2 hosts feed it: jalv sends time:Position
// only when its transport changes (start, tempo, locate); Ardour sends one with every block, as a
// bar and the beat within it with no beat count, and counts that beat's fraction in quarter notes;
// the LV2 time extension counts it in beats of the metre. The default program plays a kick on
// every quarter note; each must sound once, on its quarter, in any metre.

#include "HostedPlugin.h"
#include "Lv2Instance.h"
#include "TempoMapHost.h"

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

namespace
{
    using namespace orbo::test::host;
    using orbo::test::StepTally;
    using orbo::test::TempoMap;
    using orbo::test::TempoMapHost;

    struct NoteOn
    {
        std::int64_t transportSample;
        int note;

        bool operator== (const NoteOn& other) const { return transportSample == other.transportSample && note == other.note; }
    };

    void PrintTo (const NoteOn& n, std::ostream* stream) { *stream << "note " << n.note << " at " << n.transportSample; }

    /** The built LV2 on its default program, following the host's transport. */
    class SyncedLv2
    {
    public:
        explicit SyncedLv2 (int largestBlock)
            : plugin (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, sampleRate, largestBlock)
        {
            plugin.setParameter (VINTOR_LV2_URI ":syncTransportWithHost", 1.0f);
        }

        /** Runs the blocks, each with the position `positionOf` gives it (none: the block brings no
            time:Position); returns the note-ons on the sequencer's channel. */
        std::vector<NoteOn> play (const std::vector<TempoMapHost::Block>& blocks,
                                  const std::function<std::optional<TimePosition> (const TempoMapHost::Block&)>& positionOf)
        {
            std::vector<NoteOn> noteOns;

            for (const auto& block : blocks)
            {
                plugin.setInput ({}, positionOf (block));
                plugin.run (block.numSamples);

                for (const auto& event : plugin.getMidiOutput())
                    if (event.bytes.size() == 3 && event.bytes[0] == 0x99 && event.bytes[2] > 0)
                        noteOns.push_back ({ block.transportSample + event.position, event.bytes[1] });
            }

            return noteOns;
        }

        Lv2Instance plugin;
    };

    TimePosition beatPosition (const TempoMap& map, std::int64_t sample)
    {
        TimePosition position;
        position.frame = sample;
        position.beat = map.quarterNotesAt ((double) sample);
        position.beatsPerMinute = (float) map.bpmAt ((double) sample);
        return position;
    }

    /** Blocks of `blockSize` over `seconds`, the transport moved to `locateTo` (a sample) at the
        block that starts at or after `locateAt`. */
    std::vector<TempoMapHost::Block> blocksWithLocate (double seconds, int blockSize, std::int64_t locateAt = -1, std::int64_t locateTo = 0)
    {
        std::vector<TempoMapHost::Block> blocks;
        std::int64_t transport = 0;
        auto located = false;

        for (std::int64_t played = 0; played < (std::int64_t) (seconds * sampleRate); played += blockSize)
        {
            if (! located && locateAt >= 0 && played >= locateAt)
            {
                transport = locateTo;
                located = true;
            }

            blocks.push_back ({ transport, blockSize });
            transport += blockSize;
        }

        return blocks;
    }
}

// A host that sends the position only when its transport changes, as the LV2 time extension asks
// (jalv's way), plays every note on the same sample as one that sends it with every block.
TEST (Lv2Transport, APositionSentOnlyWhenTheTransportChangesPlaysAsOneSentEveryBlock)
{
    struct Case
    {
        const char* name;
        TempoMap map;
        int blockSize;
        std::int64_t locateAt, locateTo;
    };

    const std::vector<Case> cases {
        { "120 BPM", TempoMap (sampleRate, { { 0.0, 120.0 } }), 512, -1, 0 },
        { "odd blocks", TempoMap (sampleRate, { { 0.0, 133.0 } }), 333, -1, 0 },
        { "tempo changes", TempoMap::alternating (sampleRate, 120.0, 140.0, 1.37 * sampleRate, 10.0 * sampleRate), 1024, -1, 0 },
        { "a locate", TempoMap (sampleRate, { { 0.0, 100.0 } }), 256, (std::int64_t) (2.5 * sampleRate), (std::int64_t) (7.3 * sampleRate) },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto blocks = blocksWithLocate (8.0, c.blockSize, c.locateAt, c.locateTo);

        SyncedLv2 everyBlock (c.blockSize);
        ASSERT_TRUE (everyBlock.plugin.getError().isEmpty()) << everyBlock.plugin.getError();
        const auto expected = everyBlock.play (blocks, [&] (const auto& block) { return beatPosition (c.map, block.transportSample); });

        // The host sends a position at the start, where the tempo differs from the last one sent,
        // and where the transport does not continue the last block.
        SyncedLv2 onChange (c.blockSize);
        std::optional<TempoMapHost::Block> last;
        std::optional<float> lastTempo;
        const auto played = onChange.play (blocks, [&] (const TempoMapHost::Block& block) -> std::optional<TimePosition>
        {
            const auto position = beatPosition (c.map, block.transportSample);
            const auto continues = last.has_value() && last->transportSample + last->numSamples == block.transportSample;
            last = block;

            if (continues && position.beatsPerMinute == lastTempo)
                return std::nullopt;

            lastTempo = position.beatsPerMinute;
            return position;
        });

        EXPECT_GT (expected.size(), 10u);
        EXPECT_EQ (played, expected);
    }
}

namespace
{
    struct Metre
    {
        int beatsPerBar;
        int beatUnit;

        double quarterNotesPerBeat() const { return 4.0 / beatUnit; }
        double quarterNotesPerBar() const { return beatsPerBar * quarterNotesPerBeat(); }
    };

    /** A song's metres: the first from bar 0, each other from the bar it names. */
    struct MetreMap
    {
        struct Change
        {
            std::int64_t bar;
            Metre metre;
        };

        std::vector<Change> changes;

        /** The bar, the metre and the position within the bar of a position in quarter notes. */
        void locate (double quarterNotes, std::int64_t& bar, Metre& metre, double& inBar) const
        {
            auto barStart = 0.0;
            for (std::size_t i = 0;; ++i)
            {
                metre = changes[i].metre;
                const auto length = metre.quarterNotesPerBar();
                const auto barsHere = i + 1 < changes.size() ? changes[i + 1].bar - changes[i].bar : (std::int64_t) 1 << 40;
                const auto bars = std::min ((std::int64_t) std::floor ((quarterNotes - barStart) / length), barsHere);

                if (bars < barsHere)
                {
                    bar = changes[i].bar + bars;
                    inBar = quarterNotes - barStart - (double) bars * length;
                    return;
                }

                barStart += (double) barsHere * length;
            }
        }
    };

    enum class BarBeatCount
    {
        beatsOfMetre,     // the LV2 time extension's: 1.5 in 6/8 is half way through the second eighth
        ardour            // whole beats of the metre, their fraction in quarter notes (1.25 there),
                          // as Ardour 7.3 sends them (seen in its messages to an LV2 plug-in)
    };

    /** A bar and its beat as a host without time:beat sends them. Ardour rounds its position to
        1/1920 of a quarter note first. */
    TimePosition barBeatPosition (const TempoMap& map, const MetreMap& metres, BarBeatCount count, std::int64_t sample)
    {
        auto quarterNotes = map.quarterNotesAt ((double) sample);
        if (count == BarBeatCount::ardour)
            quarterNotes = std::round (quarterNotes * 1920.0) / 1920.0;

        TimePosition position;
        Metre metre {};
        auto inBar = 0.0;
        metres.locate (quarterNotes, position.bar, metre, inBar);

        const auto beat = std::floor (inBar / metre.quarterNotesPerBeat() + 1.0e-9);
        auto barBeat = count == BarBeatCount::ardour ? beat + (inBar - beat * metre.quarterNotesPerBeat())
                                                     : inBar / metre.quarterNotesPerBeat();

        // Ardour 7.3 carries a count past the bar's last beat into the next bar (in 2/2 the last
        // quarter note of each bar comes as the next bar's beat 0).
        if (barBeat >= metre.beatsPerBar)
        {
            barBeat -= metre.beatsPerBar;
            ++position.bar;
        }

        position.barBeat = (float) barBeat;
        position.frame = sample;
        position.beatUnit = metre.beatUnit;
        position.beatsPerBar = (float) metre.beatsPerBar;
        position.beatsPerMinute = (float) map.bpmAt ((double) sample);
        return position;
    }
}

// A position given as a bar and its beat, in metres whose beat is no quarter note and across a
// change of metre, counted either way, from the start or from inside a beat: every quarter's kick
// plays once, on its quarter.
TEST (Lv2Transport, ABarAndItsBeatInAnyMetrePlayEveryKickOnItsQuarter)
{
    struct Case
    {
        const char* name;
        MetreMap metres;
        double bpm;
        int blockSize;
        double startSeconds = 0.0;
    };

    const std::vector<Case> cases {
        { "4/4", { { { 0, { 4, 4 } } } }, 125.0, 1024 },
        { "6/8, started inside a beat", { { { 0, { 6, 8 } } } }, 125.0, 1024, 3.77 },
        { "2/2, started inside a beat", { { { 0, { 2, 2 } } } }, 125.0, 1024, 3.77 },
        { "6/8", { { { 0, { 6, 8 } } } }, 125.0, 1024 },
        { "7/8", { { { 0, { 7, 8 } } } }, 131.0, 256 },
        { "12/8", { { { 0, { 12, 8 } } } }, 125.0, 1024 },
        { "2/2", { { { 0, { 2, 2 } } } }, 125.0, 1024 },
        { "3/8, odd blocks", { { { 0, { 3, 8 } } } }, 97.0, 333 },
        { "7/8 then 4/4", { { { 0, { 7, 8 } }, { 3, { 4, 4 } } } }, 125.0, 1024 },
        { "4/4 then 6/8 then 2/2", { { { 0, { 4, 4 } }, { 2, { 6, 8 } }, { 5, { 2, 2 } } } }, 140.0, 512 },
    };

    for (const auto count : { BarBeatCount::ardour, BarBeatCount::beatsOfMetre })
    {
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.name) + (count == BarBeatCount::ardour ? ", Ardour's count" : ", the metre's count"));
            const TempoMap map (sampleRate, { { 0.0, c.bpm } });
            const auto seconds = 24.0;
            SyncedLv2 lv2 (c.blockSize);
            ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();

            const auto start = (std::int64_t) (c.startSeconds * sampleRate);
            const auto blocks = blocksWithLocate (seconds, c.blockSize, 0, start);
            const auto end = blocks.back().transportSample + blocks.back().numSamples;
            const auto noteOns = lv2.play (blocks, [&] (const TempoMapHost::Block& block)
            {
                return std::optional<TimePosition> (barBeatPosition (map, c.metres, count, block.transportSample));
            });

            StepTally kicks (map, 1.0);
            kicks.count = (int) std::ceil (map.quarterNotesAt ((double) start - 0.5));
            for (const auto& noteOn : noteOns)
                if (noteOn.note == 36)
                    kicks.noteOnAt ((double) noteOn.transportSample);

            EXPECT_EQ (kicks.count, kicks.stepsUpTo (map.quarterNotesAt ((double) end - 0.5)));
            EXPECT_LE (kicks.worstOffset, 1.0);
        }
    }
}

// A host's time:Position with values no transport has, carried on over blocks without one, breaks
// nothing: the plug-in plays on from the next sound position.
TEST (Lv2Transport, APositionNoTransportHasIsCarriedOnHarmlessly)
{
    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<float>::infinity();
    constexpr auto largest = std::numeric_limits<std::int64_t>::max();
    constexpr auto smallest = std::numeric_limits<std::int64_t>::min();

    std::vector<TimePosition> hostile (8);
    hostile[0].barBeat = nan;
    hostile[1].bar = largest;
    hostile[1].barBeat = 1.0e30f;
    hostile[2].bar = smallest;
    hostile[2].frame = largest;
    hostile[3].beatUnit = 0;
    hostile[4].beatUnit = 1;
    hostile[4].beatsPerBar = infinity;
    hostile[5].speed = nan;
    hostile[6].speed = -infinity;
    hostile[6].beat = 1.0e300;
    hostile[7].beatsPerMinute = nan;
    hostile[7].frame = smallest;

    SyncedLv2 lv2 (512);
    ASSERT_TRUE (lv2.plugin.getError().isEmpty()) << lv2.plugin.getError();
    const TempoMap map (sampleRate, { { 0.0, 120.0 } });

    for (std::size_t i = 0; i < hostile.size(); ++i)
    {
        SCOPED_TRACE (i);

        for (int block = 0; block < 4; ++block)
        {
            lv2.plugin.setInput ({}, block == 0 ? std::optional<TimePosition> (hostile[i]) : std::nullopt);
            lv2.plugin.run (512);
        }

        // A second: the kicks on 0, 0.5 and 1 s (the first a start, every one on its sample).
        const auto noteOns = lv2.play (blocksWithLocate (1.01, 480), [&] (const TempoMapHost::Block& block)
        {
            return std::optional<TimePosition> (beatPosition (map, block.transportSample));
        });

        std::vector<std::int64_t> kicks;
        for (const auto& noteOn : noteOns)
            if (noteOn.note == 36)
                kicks.push_back (noteOn.transportSample);

        EXPECT_EQ (kicks, (std::vector<std::int64_t> { 0, 24000, 48000 }));
    }
}
