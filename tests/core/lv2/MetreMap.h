#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace orbo::test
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

    /** The beats of the metre in the bars before `bar`. */
    double beatsBefore (std::int64_t bar) const
    {
        auto beats = 0.0;
        for (std::size_t i = 0; i < changes.size(); ++i)
        {
            const auto end = i + 1 < changes.size() ? std::min (bar, changes[i + 1].bar) : bar;
            beats += (double) std::max<std::int64_t> (0, end - changes[i].bar) * changes[i].metre.beatsPerBar;
        }
        return beats;
    }

    /** The position in quarter notes of a bar's start. */
    double quarterNotesAtBar (std::int64_t bar) const
    {
        auto quarterNotes = 0.0;
        for (std::size_t i = 0; i < changes.size(); ++i)
        {
            const auto end = i + 1 < changes.size() ? std::min (bar, changes[i + 1].bar) : bar;
            quarterNotes += (double) std::max<std::int64_t> (0, end - changes[i].bar) * changes[i].metre.quarterNotesPerBar();
        }
        return quarterNotes;
    }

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

} // namespace orbo::test
