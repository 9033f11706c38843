// One host, built on JUCE's own (unpatched) VST3 and LV2 hosting, plays a song into the built
// VST3 and the built LV2 at once: one juce::AudioPlayHead (a tempo map of constant tempi, steps
// and linear ramps, and the song's metres) for both instances, the same blocks, both on program 8
// (a kick on every quarter note, a snare on every other one, so a bar read wrong moves the
// snares). The VST3 reads the play head directly (its loop points included); the LV2 reads what
// LV2PluginFormat::writeTimeInfoToPort makes of it (time:beat the position in quarter notes,
// barBeat the quarter notes since the bar's start, whatever the metre; no loop points). Every
// onset of the LV2 must lie within 2 samples of the VST3's, none missing, none stray; and the
// VST3's own must lie on the song's quarters (within 2 samples, and inside a tempo ramp as far
// again as the block's one tempo explains: at 90 to 170 BPM over 32 quarters, blocks of 2,048 at
// 44.1 kHz put a kick 2.01 samples off).

#include "HostedPlugin.h"
#include "TempoMapHost.h"
#include "core/lv2/MetreMap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using namespace orbo::test::host;
    using orbo::test::MetreMap;
    using orbo::test::TempoMap;
    using orbo::test::TempoMapHost;

    constexpr int program8 = 8;   // "H 1 Easy 4-4": a kick on every quarter note, a snare on every odd one

    /** One row of the table: a song, the host's blocks over it, where a new instance's transport
        first plays. */
    struct Row
    {
        const char* name;
        TempoMap map;
        MetreMap metres;
        int blockSize;
        double startQuarter;     // the transport's first sample: the first whole sample at or after it
        double seconds;          // of output
        bool givesBarCount = true;
        std::optional<TempoMapHost::Loop> loop {};
        bool turnStartsOnLoopStart = false;
    };

    MetreMap metre (int beatsPerBar, int beatUnit) { return { { { 0, { beatsPerBar, beatUnit } } } }; }

    /** 4/4 for four bars, then another metre. */
    MetreMap fourBarsOfFourFourThen (int beatsPerBar, int beatUnit) { return { { { 0, { 4, 4 } }, { 4, { beatsPerBar, beatUnit } } } }; }

    TempoMap constant (double rate, double bpm) { return TempoMap (rate, { { 0.0, bpm } }); }

    /** `from` BPM for a second, then a linear ramp to `to` BPM over `quarters` quarter notes,
        then `to` BPM. */
    TempoMap rampAfterASecond (double rate, double from, double to, double quarters)
    {
        const auto rampSamples = quarters * 60.0 / (0.5 * (from + to)) * rate;
        return TempoMap (rate, { { 0.0, from }, { rate, from, true }, { rate + rampSamples, to } });
    }

    /** The quarter note `into` quarter notes into the ramp of rampAfterASecond. */
    double intoTheRamp (double from, double into) { return from / 60.0 + into; }

    /** A tempo step from `from` to `to` BPM at the quarter note `at`. */
    TempoMap step (double rate, double from, double to, double at)
    {
        return TempoMap (rate, { { 0.0, from }, { at * 60.0 / from * rate, to } });
    }

    constexpr double k44 = 44100.0, k48 = 48000.0, k96 = 96000.0;

    /** A new instance whose transport first plays inside a tempo ramp (not at its start), in
        x/8 metres, 2/2 and, as a control, 4/4. */
    std::vector<Row> rampRows()
    {
        return {
            { "6/8, 120 BPM rising 0.025 BPM a quarter over 60 quarters (30 s), from 4.7 quarters into the ramp, 48 kHz, blocks of 512",
              rampAfterASecond (k48, 120.0, 121.5, 60.0), metre (6, 8), 512, intoTheRamp (120.0, 4.7), 8.0 },
            { "3/8, 90 to 170 BPM over 32 quarters, from 3.3 quarters into the ramp, 44.1 kHz, blocks of 64",
              rampAfterASecond (k44, 90.0, 170.0, 32.0), metre (3, 8), 64, intoTheRamp (90.0, 3.3), 6.0 },
            { "5/8, 120 to 121 BPM over 32 quarters, from 2.45 quarters into the ramp, 48 kHz, blocks of 4096",
              rampAfterASecond (k48, 120.0, 121.0, 32.0), metre (5, 8), 4096, intoTheRamp (120.0, 2.45), 6.0 },
            { "6/8, 90 to 170 BPM over 32 quarters, from 5.1 quarters into the ramp, 48 kHz, blocks of 1024",
              rampAfterASecond (k48, 90.0, 170.0, 32.0), metre (6, 8), 1024, intoTheRamp (90.0, 5.1), 6.0 },
            { "7/8, 170 down to 90 BPM over 32 quarters, from 6.8 quarters into the ramp, 44.1 kHz, blocks of 1024",
              rampAfterASecond (k44, 170.0, 90.0, 32.0), metre (7, 8), 1024, intoTheRamp (170.0, 6.8), 6.0 },
            { "12/8, 90 to 170 BPM over 32 quarters, from 1.6 quarters into the ramp, 48 kHz, blocks of 256",
              rampAfterASecond (k48, 90.0, 170.0, 32.0), metre (12, 8), 256, intoTheRamp (90.0, 1.6), 6.0 },
            { "2/2, 90 to 170 BPM over 32 quarters, from 3.3 quarters into the ramp, 48 kHz, blocks of 512",
              rampAfterASecond (k48, 90.0, 170.0, 32.0), metre (2, 2), 512, intoTheRamp (90.0, 3.3), 6.0 },
            { "4/4 (control), 90 to 170 BPM over 32 quarters, from 3.3 quarters into the ramp, 44.1 kHz, blocks of 2048",
              rampAfterASecond (k44, 90.0, 170.0, 32.0), metre (4, 4), 2048, intoTheRamp (90.0, 3.3), 6.0 },
        };
    }

    /** A new instance located past a change of metre it has not played through: the song's
        bars from its start tell where the snares go. */
    std::vector<Row> locateRows()
    {
        return {

            { "4/4 for 4 bars then 3/4, from quarter 20 (bar 5, its second beat), 120 BPM, 48 kHz, blocks of 512",
              constant (k48, 120.0), fourBarsOfFourFourThen (3, 4), 512, 20.0, 5.0 },
            { "4/4 for 4 bars then 5/4, from quarter 20 (bar 4, its last beat), 120 then 150 BPM from quarter 8, 48 kHz, blocks of 1024",
              step (k48, 120.0, 150.0, 8.0), fourBarsOfFourFourThen (5, 4), 1024, 20.0, 5.0 },
            { "4/4 for 4 bars then 7/8, from quarter 20 (bar 5, its second eighth), 120 BPM, 44.1 kHz, blocks of 256",
              constant (k44, 120.0), fourBarsOfFourFourThen (7, 8), 256, 20.0, 5.0 },
            { "4/4 for 4 bars then 6/8, from quarter 20 (bar 5, its third eighth), 120 BPM, 44.1 kHz, blocks of 4096",
              constant (k44, 120.0), fourBarsOfFourFourThen (6, 8), 4096, 20.0, 5.0 },
            { "4/4 for 4 bars then 2/2, from quarter 21 (bar 6, its second quarter), 120 BPM, 48 kHz, blocks of 128",
              constant (k48, 120.0), fourBarsOfFourFourThen (2, 2), 128, 21.0, 5.0 },
        };
    }

    /** A loop whose points fall between samples, as hosts end it: each turn on the first whole
        sample at or after the loop end, the next turn from the loop start, the play head's first
        position in it the loop start itself, or that of the turn's first whole sample (the host's
        clock in whole samples). The loop start lies more than half a sample before that sample,
        so that its quarter (an odd one: a kick and a snare) belongs to the turn only by the loop. */
    std::vector<Row> loopRows()
    {
        const TempoMapHost::Loop oneToFive { 1.0, 5.0 }, oneToNine { 1.0, 9.0 };

        return {

            { "4/4, 97 BPM, a loop of quarters 1 to 5, the turn's position the loop start, 44.1 kHz, blocks of 512",
              constant (k44, 97.0), metre (4, 4), 512, 0.0, 9.0, true, oneToFive, true },
            { "4/4, 97 BPM, a loop of quarters 1 to 5, the host's clock in whole samples, 44.1 kHz, blocks of 512",
              constant (k44, 97.0), metre (4, 4), 512, 0.0, 9.0, true, oneToFive, false },
            { "4/4, 133 BPM, a loop of quarters 1 to 9, the turn's position the loop start, 96 kHz, blocks of 4096",
              constant (k96, 133.0), metre (4, 4), 4096, 0.0, 11.5, true, oneToNine, true },
            { "4/4, 133 BPM, a loop of quarters 1 to 9, the host's clock in whole samples, 96 kHz, blocks of 4096",
              constant (k96, 133.0), metre (4, 4), 4096, 0.0, 11.5, true, oneToNine, false },
        };
    }

    /** A new instance started on a quarter inside a bar of an x/8 metre, and in 2/2 without a
        bar count between two quarters. */
    std::vector<Row> startRows()
    {
        return {

            { "6/8 from quarter 1, 120 BPM, 48 kHz, blocks of 512", constant (k48, 120.0), metre (6, 8), 512, 1.0, 4.0 },
            { "6/8 from quarter 2, 120 BPM, 48 kHz, blocks of 256", constant (k48, 120.0), metre (6, 8), 256, 2.0, 4.0 },
            { "6/8 from quarter 4, 120 BPM, 44.1 kHz, blocks of 1024", constant (k44, 120.0), metre (6, 8), 1024, 4.0, 4.0 },
            { "3/8 from quarter 4, 120 BPM, 48 kHz, blocks of 64", constant (k48, 120.0), metre (3, 8), 64, 4.0, 4.0 },
            { "5/8 from quarter 4, 120 BPM, 48 kHz, blocks of 512", constant (k48, 120.0), metre (5, 8), 512, 4.0, 4.0 },
            { "7/8 from quarter 2, 120 BPM, 44.1 kHz, blocks of 4096", constant (k44, 120.0), metre (7, 8), 4096, 2.0, 4.0 },
            { "12/8 from quarter 3, 120 BPM, 48 kHz, blocks of 2048", constant (k48, 120.0), metre (12, 8), 2048, 3.0, 4.0 },
            { "2/2 without a bar count, from quarter 5.5, 120 BPM, 48 kHz, blocks of 512",
              constant (k48, 120.0), metre (2, 2), 512, 5.5, 4.0, false },
        };
    }

    /** Where the drums sounded, in samples of output. */
    struct Onsets
    {
        std::vector<std::int64_t> kicks, snares;

        const std::vector<std::int64_t>& of (int note) const { return note == kickNote ? kicks : snares; }
    };

    /** One block as the play head gave it. */
    struct BlockPlayed
    {
        TempoMapHost::Block block;
        std::int64_t output;   // its first sample's place in the output
        double ppq;            // the play head's position at its start
    };

    /** The instance of the built plug-in in a format, on program 8 (found by its name: JUCE's LV2
        hosting lists the bundle's presets in an order of its own), following the host. */
    std::unique_ptr<juce::AudioPluginInstance> loadOnProgram8 (PluginLoader& loader, const FormatUnderTest& format, const juce::String& programName,
                                                               int largestBlock, double rate)
    {
        auto instance = loadSynced (loader, format, largestBlock, rate);
        if (instance == nullptr)
            return nullptr;

        for (int program = 0; program < instance->getNumPrograms(); ++program)
        {
            if (instance->getProgramName (program) == programName)
            {
                instance->setCurrentProgram (program);
                letMessagesRun();
                return instance;
            }
        }

        return nullptr;
    }

    /** How one set of onsets met another (or the quarters due): each due onset met once within
        the bound, none played that meets none. */
    struct Meeting
    {
        std::size_t due = 0, missing = 0, stray = 0;
        double worst = 0.0;   // the met onset furthest from its due sample
        std::string firstFault;

        bool holds() const { return missing == 0 && stray == 0; }
    };

    /** An onset due at a sample of output, within `bound` samples. */
    struct Due
    {
        double at;
        double bound = 2.0;
    };

    /** Each played onset goes to the nearest due one not met yet within its bound; one within a
        sample of an `optional` one (a quarter less than a sample before where the transport first
        played) is neither met nor stray. */
    Meeting meet (const std::vector<Due>& due, const std::vector<double>& optional, const std::vector<std::int64_t>& played)
    {
        Meeting meeting;
        meeting.due = due.size();
        std::vector<bool> met (due.size(), false);
        const auto fault = [&meeting] (const std::string& text)
        {
            if (meeting.firstFault.empty())
                meeting.firstFault = text;
        };

        for (const auto onset : played)
        {
            const auto sample = (double) onset;
            auto nearest = due.size();
            for (std::size_t i = 0; i < due.size(); ++i)
                if (! met[i] && std::abs (due[i].at - sample) <= due[i].bound
                    && (nearest == due.size() || std::abs (due[i].at - sample) < std::abs (due[nearest].at - sample)))
                    nearest = i;

            if (nearest < due.size())
            {
                met[nearest] = true;
                meeting.worst = std::max (meeting.worst, std::abs (due[nearest].at - sample));
            }
            else if (std::none_of (optional.begin(), optional.end(), [sample] (double s) { return std::abs (s - sample) <= 1.0; }))
            {
                ++meeting.stray;
                auto distance = std::numeric_limits<double>::infinity();
                for (const auto d : due)
                    distance = std::min (distance, std::abs (d.at - sample));
                fault ("stray at output sample " + std::to_string (onset) + ", " + juce::String (distance, 1).toStdString()
                       + " samples from the nearest due");
            }
        }

        for (std::size_t i = 0; i < due.size(); ++i)
        {
            if (! met[i])
            {
                ++meeting.missing;
                fault ("missing at output sample " + juce::String (due[i].at, 1).toStdString());
            }
        }

        return meeting;
    }

    std::string describe (const Meeting& m)
    {
        return std::to_string (m.missing + m.stray) + " wrong (" + std::to_string (m.missing) + " of " + std::to_string (m.due)
             + " missing or moved, " + std::to_string (m.stray) + " stray), the first " + m.firstFault
             + "; the worst of those met " + juce::String (m.worst, 2).toStdString() + " samples off";
    }

    /** The song's quarters each block plays, in samples of output, as the play head counts them:
        sample k plays what lies after k - 0.5 up to k + 0.5; where the transport starts, jumps or
        turns, a quarter up to a sample before the first sample plays on it (due at a turn of the
        loop, whose start the play head gives; optional elsewhere); none at or past the loop end.
        Each within 2 samples, and in a tempo ramp as far again as the block's tempo, the one the
        play head gives, puts it from its place on the map: a plug-in knows no more. */
    void quartersDue (const Row& row, const std::vector<BlockPlayed>& played, bool snaresOnly, std::vector<Due>& due, std::vector<double>& optional)
    {
        std::optional<std::int64_t> expected;
        for (const auto& [block, output, ppq] : played)
        {
            const auto first = (double) block.transportSample;
            const auto shift = row.map.quarterNotesAt (first) - ppq;   // the map's position less the play head's
            const auto starts = expected != block.transportSample;
            const auto turns = starts && expected.has_value() && row.loop.has_value();
            expected = block.transportSample + block.numSamples;

            const auto from = first - (starts ? 1.0 : 0.5);
            const auto to = first + block.numSamples - 0.5;
            for (auto quarter = std::ceil (row.map.quarterNotesAt (std::max (0.0, from)) - shift - 1.0e-9); ; quarter += 1.0)
            {
                const auto sample = row.map.sampleAt (quarter + shift);
                if (sample > to || (row.loop.has_value() && quarter >= row.loop->endPPQ - 1.0e-9))
                    break;
                if (sample <= from || (snaresOnly && std::llround (quarter) % 2 != 1))
                    continue;

                const auto at = (double) output + sample - first;
                if (starts && ! turns && sample <= first - 0.5)
                {
                    optional.push_back (at);
                    continue;
                }

                const auto atTheBlocksTempo = first + (quarter - ppq) * 60.0 / row.map.bpmAt (first) * row.map.sampleRate;
                due.push_back ({ at, 2.0 + std::abs (atTheBlocksTempo - sample) });
            }
        }
    }

    /** Renders the row's blocks through both instances, each block given the same play head. */
    void render (const Row& row, TempoMapHost& host, const std::vector<TempoMapHost::Block>& blocks,
                 juce::AudioPluginInstance& vst3Instance, juce::AudioPluginInstance& lv2Instance,
                 Onsets& vst3Onsets, Onsets& lv2Onsets, std::vector<BlockPlayed>& played)
    {
        juce::AudioBuffer<float> buffer (2, row.blockSize);
        juce::MidiBuffer midi;
        std::int64_t output = 0;
        vst3Instance.setPlayHead (&host);
        lv2Instance.setPlayHead (&host);

        for (const auto& block : blocks)
        {
            host.setBlock (block);
            played.push_back ({ block, output, host.getPosition()->getPpqPosition().orFallback (0.0) });

            for (auto* instance : { &vst3Instance, &lv2Instance })
            {
                juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, block.numSamples);
                view.clear();
                midi.clear();
                instance->processBlock (view, midi);

                auto& onsets = instance == &vst3Instance ? vst3Onsets : lv2Onsets;
                for (const auto note : { kickNote, snareNote })
                    for (const auto offset : drumNoteOns (midi, note))
                        (note == kickNote ? onsets.kicks : onsets.snares).push_back (output + offset);
            }

            output += block.numSamples;
        }

        vst3Instance.setPlayHead (nullptr);
        lv2Instance.setPlayHead (nullptr);
    }

    /** Onsets due where another instance played them, within 2 samples. */
    std::vector<Due> dueAt (const std::vector<std::int64_t>& onsets)
    {
        std::vector<Due> due;
        for (const auto onset : onsets)
            due.push_back ({ (double) onset });
        return due;
    }
}

namespace
{
    /** Plays each row through one play head into both formats: every kick and snare of the LV2
        within 2 samples of the VST3's, none missing, none stray; the VST3's on the song's quarters
        (its snares on the odd ones) within 2 samples, and in a ramp within what the block's tempo
        explains. */
    void playRows (const std::vector<Row>& rows)
    {
        juce::String programName;
        {
            PluginLoader loader;
            auto instance = loader.load (vst3());
            ASSERT_NE (instance, nullptr);
            programName = instance->getProgramName (program8);
            ASSERT_TRUE (programName.isNotEmpty());
        }

        for (const auto& row : rows)
        {
            SCOPED_TRACE (row.name);
            const auto rate = row.map.sampleRate;

            PluginLoader loader;
            auto vst3Instance = loadOnProgram8 (loader, vst3(), programName, row.blockSize, rate);
            auto lv2Instance = loadOnProgram8 (loader, lv2(), programName, row.blockSize, rate);
            ASSERT_NE (vst3Instance, nullptr);
            ASSERT_NE (lv2Instance, nullptr);

            TempoMapHost host (row.map);
            host.metres = row.metres;
            host.givesBarCount = row.givesBarCount;
            host.loop = row.loop;
            host.turnStartsOnLoopStart = row.turnStartsOnLoopStart;

            const auto blockSize = row.blockSize;
            const auto blocks = host.blocks ((std::int64_t) (row.seconds * rate), [blockSize] { return blockSize; },
                                             row.map.firstSampleAtOrAfter (row.startQuarter));

            Onsets vst3Onsets, lv2Onsets;
            std::vector<BlockPlayed> played;
            render (row, host, blocks, *vst3Instance, *lv2Instance, vst3Onsets, lv2Onsets, played);

            for (const auto note : { kickNote, snareNote })
            {
                const auto* drum = note == kickNote ? "kicks" : "snares";

                std::vector<Due> due;
                std::vector<double> optional;
                quartersDue (row, played, note == snareNote, due, optional);
                const auto vst3OnTheSong = meet (due, optional, vst3Onsets.of (note));
                EXPECT_TRUE (vst3OnTheSong.holds()) << "VST3 " << drum << " against the song's quarters: " << describe (vst3OnTheSong);
                EXPECT_GE (vst3Onsets.of (note).size(), note == kickNote ? 6u : 3u) << "VST3 " << drum;

                const auto lv2AsTheVst3 = meet (dueAt (vst3Onsets.of (note)), {}, lv2Onsets.of (note));
                EXPECT_TRUE (lv2AsTheVst3.holds()) << "LV2 " << drum << " against the VST3's: " << describe (lv2AsTheVst3);
            }
        }
    }
}

// (1) A new instance whose transport first plays inside a tempo ramp, in 3/8, 5/8, 6/8, 7/8, 12/8
// and 2/2, and 4/4 as a control.
TEST (OnePlayHead, ANewInstanceInsideATempoRampPlaysAsTheVst3)
{
    playRows (rampRows());
}

// (2) A new instance located past a change of metre it has not played through (4/4 for 4 bars,
// then 3/4, 5/4, 7/8, 6/8 or 2/2): its snares where the VST3 puts them.
TEST (OnePlayHead, ALocatePastAChangeOfMetrePlaysAsTheVst3)
{
    playRows (locateRows());
}

// (3) A loop whose points fall between samples, ended as hosts end it; the VST3 knows the loop
// points, the LV2 only sees the position go back.
TEST (OnePlayHead, ALoopBetweenSamplesPlaysAsTheVst3)
{
    playRows (loopRows());
}

// (4) A new instance started on a quarter inside a bar of an x/8 metre, and in 2/2 without a bar
// count at quarter 5.5.
TEST (OnePlayHead, ANewInstanceInsideABarPlaysAsTheVst3)
{
    playRows (startRows());
}
