#pragma once

#include "core/lv2/MetreChanges.h"

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** The position in quarter notes of an LV2 host that gives its musical position as a bar and the
    beat within it (`time:bar`, `time:barBeat`).

    Hosts count `time:barBeat` in one of two ways. The LV2 time extension counts it in beats of the
    metre: in 6/8, 1.5 is half way through the second eighth. Ardour counts the whole beats in
    beats of the metre but their fraction in quarter notes: in 6/8, 1.25 is half way through the
    second eighth, and in 2/2 a beat's fraction runs up to 2. Where the beat is a quarter note,
    both read alike.

    Where they differ, the way of counting whose positions move on from one position to the next
    by what the host's frames at its tempo carry is this host's, and is kept from then on (also
    when the plug-in is activated again: the host is the same). Until then, and where one count
    still leaves more than one reading (Ardour's in 2/2), the reading nearest the last position
    moved on by the frames at the tempo is taken; a first position is read as the extension
    counts it, unless its frame at the tempo lies within a tick of one of its readings alone (a
    frame that counts the song from its start tells the host's count; one that does not, and it
    need not, lies within a tick of none but by chance, and the next position tells the count).

    A bar is as long as the metre given says; when the metre changes, the bars before the change
    keep the length they had (`MetreChanges`), so that a bar before the last change, reached by a
    locate back, maps through the metres that held there.

    Real-time safe: no allocation. */
class BarBeatPosition
{
public:
    /** What one position says: its frame, bar, beat within the bar, metre and tempo. */
    struct Reading
    {
        std::optional<std::int64_t> frame;
        std::int64_t bar = 0;
        double barBeat = 0.0;
        double beatsPerBar = 0.0;
        int beatUnit = 0;
        std::optional<double> bpm;
    };

    /** The position in quarter notes, the start of its bar and that bar (Ardour's count may
        name the next). */
    struct Position
    {
        double ppq = 0.0;
        double ppqOfBarStart = 0.0;
        std::int64_t bar = 0;
    };

    /** Reads a position; none for a metre, beat or bar no transport has. */
    std::optional<Position> read (const Reading& now, double sampleRate) noexcept;

    /** Takes the metre a position says `bar` has, where the position itself is left out (a host's
        beat no transport has beside a sound bar and metre): the bars after it keep their place. */
    void noteMetre (std::int64_t bar, double beatsPerBar, int beatUnit) noexcept;

    /** The position in quarter notes of `bar`'s start, through the changes of metre seen. */
    double startOfBar (std::int64_t bar) const noexcept { return metres.startOf (bar); }

    /** Takes Ardour's count (whole beats of the metre, their fraction in quarter notes) as the
        host's, as its messages tell it: kept from then on. */
    void knowFractionsInQuarterNotes() noexcept { count = Count::quarterNotesInBeat; }

    /** Takes the extension's count (beats of the metre and their fraction) as the host's. */
    void knowFractionsInBeats() noexcept { count = Count::beatsOfMetre; }

    /** Forgets the positions and the changes of metre (the transport), keeping the count learnt. */
    void forgetPositions() noexcept;

    /** Forgets the positions, the changes of metre and the count learnt. */
    void reset() noexcept;

private:
    enum class Count { unknown, beatsOfMetre, quarterNotesInBeat };

    static double quarterNotesPerBeat (const Reading& r) noexcept { return 4.0 / (double) r.beatUnit; }

    template <typename Callback>
    static void forEachReading (const Reading& r, Count countToRead, Callback&& callback) noexcept;

    static std::optional<double> readingTheFrameConfirms (const Reading& r, double barStart, double sampleRate) noexcept;
    static bool sameTempo (const std::optional<double>& a, const std::optional<double>& b) noexcept;
    static std::optional<double> movedOn (const Reading& from, double fromPpq, const Reading& to, double sampleRate) noexcept;
    void learnCountFrom (const Reading& now, double sampleRate) noexcept;

    Count count = Count::unknown;
    std::optional<Reading> anchor, last;
    double lastPpq = 0.0, lastBarLength = 0.0;
    MetreChanges metres;
};

} // namespace orbo::lv2
