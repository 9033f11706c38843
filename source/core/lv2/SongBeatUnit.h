#pragma once

#include <cstdint>
#include <optional>

namespace orbo::lv2
{

/** What an LV2 host's `time:beat` counts where it is the song's position.

    The LV2 time extension counts beats of `time:beatUnit` (eighths in 6/8, halves in 2/2). JUCE
    7's own LV2 hosting (`juce_LV2PluginFormat.cpp`, `writeTimeInfoToPort`, the way of every
    JUCE-based host) writes quarter notes whatever the unit, and `time:barBeat` as the quarter
    notes since the bar's start. Where the unit is a quarter note both read alike; elsewhere the
    count shows in how far the beat moves while the frames at the tempo move the transport: once
    as far (quarter notes) or by the unit's beats. Hosts that count the beat's fraction in quarter
    notes (MusE, Ardour) move at the quarter notes' pace within a beat and jump at its end, so a
    rounded host's count is judged only over a whole beat of the unit; an exact host's (JUCE's
    double) at once. Learnt once, kept for the host (also across activations).

    Real-time safe: no allocation. */
class SongBeatUnit
{
public:
    enum class Count
    {
        unknown,          // read as the extension's
        beatsOfUnit,
        quarterNotes
    };

    /** One position: the song's beat, the beat unit, where the transport is and how it moves. */
    struct Reading
    {
        double beat = 0.0;
        int beatUnit = 4;
        std::optional<std::int64_t> frame;
        std::optional<double> tempo;
        bool rolling = false;
    };

    /** Takes a position; the count as known after it. */
    Count read (const Reading& reading, double sampleRate) noexcept;

    Count count() const noexcept { return learnt; }

    /** Takes the count as the host's messages tell it: kept from then on. */
    void know (Count hostsCount) noexcept { learnt = hostsCount; }

    /** Forgets the position it compares with, keeping what it learnt (the host is the same). */
    void forgetPosition() noexcept { anchor.reset(); }

    /** Forgets everything. */
    void reset() noexcept;

private:
    static bool onAHostsGrid (double beat) noexcept;

    std::optional<Reading> anchor;
    Count learnt = Count::unknown;
};

} // namespace orbo::lv2
