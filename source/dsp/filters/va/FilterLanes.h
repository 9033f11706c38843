#pragma once

#include "dsp/filters/va/VAFirstOrderFilter.h"
#include "dsp/filters/va/VAStateVariableFilter.h"

#include <array>
#include <optional>
#include <type_traits>

/** The loop that runs linear filters side by side, one per lane of a LaneVector, in place over
    their samples: each recursion is written once, in its filter class (`run`); this gives it
    the lanes' states, inputs and outputs, and each lane's coefficients from a run of them made
    ahead of the loop. */

namespace orbo::dsp::va
{

/** One filter of a linear kind over a run of samples, in place: the filter, the run of
    coefficients it takes (the one-poles' gains or the state-variable filters' coefficients, with
    `steady` when every step has the first's), the response it gives and its samples. */
template <typename Filter, typename Run>
struct Lane
{
    Filter* filter;
    const Run* run;
    int response;
    float* samples;
};

/** The lanes' samples: step i's inputs read from them, its responses written back. */
template <size_t lanes>
struct InPlace
{
    using Vector = LaneVector<lanes>;

    forcedinline Vector operator() (size_t i) const noexcept
    {
        Vector x {};
        for (size_t lane = 0; lane < lanes; ++lane)
            setLane (x, lane, (double) samples[lane][i]);
        return x;
    }

    forcedinline void operator() (size_t i, const Vector& y) const noexcept
    {
        for (size_t lane = 0; lane < lanes; ++lane)
            samples[lane][i] = (float) laneOf (y, lane);
    }

    /** Steps i .. i + 3's responses, rounded to float together. */
    forcedinline void operator() (size_t i, const StepsOf<Vector, 4>& y) const noexcept
    {
        const auto rounded = simd::convert<float> (y);
        if constexpr (lanes == 1)
            rounded.store (samples[0] + i);
        else
            for (size_t t = 0; t < 4; ++t)
                for (size_t lane = 0; lane < lanes; ++lane)
                    samples[lane][i + t] = rounded[t * lanes + lane];
    }

    std::array<float*, lanes> samples;
};

/** What step i of the lanes' recursion needs, from each lane's run of coefficients (which
    begins at step `start`): the state-space factors of the lanes' responses. `steady`: the first
    step's for every step. */
template <typename Filter, typename Run, size_t lanes, bool steady>
struct LaneFactors
{
    using Vector = LaneVector<lanes>;
    static constexpr bool onePole = std::is_same_v<Filter, VAFirstOrderFilter>;
    using Step = typename Filter::template StateSpace<Vector>;

    LaneFactors (const std::array<Lane<Filter, Run>, lanes>& group, size_t runStart, const typename Filter::template Weights<Vector>& responses) noexcept
        : runs (group), start (runStart), weights (responses), first (gather (runStart))
    {
    }

    forcedinline Step operator() (size_t i) const noexcept { return steady ? first : gather (i); }

    forcedinline Step gather (size_t i) const noexcept
    {
        if constexpr (onePole)
        {
            return Filter::stateSpaceOf (lanesFrom<Vector> ([&] (size_t lane) { return runs[lane].run->gains[i - start]; }), weights);
        }
        else
        {
            const auto at = [&] (size_t lane) -> const auto& { return runs[lane].run->steps[i - start]; };
            const typename Filter::template Coefficients<Vector> step { lanesFrom<Vector> ([&] (size_t lane) { return at (lane).g; }),
                                                                        lanesFrom<Vector> ([&] (size_t lane) { return at (lane).rho; }),
                                                                        lanesFrom<Vector> ([&] (size_t lane) { return at (lane).alpha0; }),
                                                                        lanesFrom<Vector> ([&] (size_t lane) { return at (lane).sigma; }) };
            return Filter::stateSpaceOf (step, weights);
        }
    }

    const std::array<Lane<Filter, Run>, lanes>& runs;
    size_t start;
    const typename Filter::template Weights<Vector>& weights;
    Step first;
};

/** Lane 0's inputs drawn, lane 1's read: step i's first input is draw () (called once per step,
    in order), its second samples[i]. */
template <typename Draw>
struct DrawnBeside
{
    forcedinline LaneVector<2> operator() (size_t i) const noexcept
    {
        LaneVector<2> x {};
        setLane (x, 0, (double) draw());
        setLane (x, 1, (double) samples[i]);
        return x;
    }

    Draw& draw;
    const float* samples;
};

/** Responses that no one hears: none is made. */
struct NoResponses
{
    template <typename Steps>
    forcedinline void operator() (size_t, const Steps&) const noexcept {}
};

/** The recursion of `lanes` filters side by side over steps start .. end - 1: lane l's filter
    with the coefficients of its run (indexed from start; with `steady` its first for every step,
    and then the steps go in fours), filtering input (i) and handing its response to output (i, y)
    (the lanes' own samples, in place, unless given). */
template <typename Filter, size_t lanes, bool steady, typename Run, typename Input, typename Output>
forcedinline void runLaneKernel (const std::array<Lane<Filter, Run>, lanes>& group, size_t start, size_t end, Input&& input, Output&& output) noexcept
{
    using Vector = LaneVector<lanes>;
    typename Filter::template Weights<Vector> weights;
    for (size_t lane = 0; lane < lanes; ++lane)
        weights.set (lane, group[lane].response);

    const LaneFactors<Filter, Run, lanes, steady> factors { group, start, weights };
    if constexpr (std::is_same_v<Filter, VAFirstOrderFilter>)
    {
        Vector state {};
        for (size_t lane = 0; lane < lanes; ++lane)
            setLane (state, lane, group[lane].filter->s);

        Filter::template run<steady> (start, end, state, input, factors, output);

        for (size_t lane = 0; lane < lanes; ++lane)
            group[lane].filter->s = laneOf (state, lane);
    }
    else
    {
        Vector v1 {}, v2 {};
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            setLane (v1, lane, group[lane].filter->s1);
            setLane (v2, lane, group[lane].filter->s2);
        }

        Filter::template run<steady> (start, end, v1, v2, input, factors, output);

        for (size_t lane = 0; lane < lanes; ++lane)
        {
            group[lane].filter->s1 = laneOf (v1, lane);
            group[lane].filter->s2 = laneOf (v2, lane);
        }
    }
}

/** runLaneKernel() in place: each lane's samples are its inputs and take its responses. */
template <typename Filter, size_t lanes, bool steady, typename Run>
void runLaneKernel (const std::array<Lane<Filter, Run>, lanes>& group, size_t start, size_t end) noexcept
{
    InPlace<lanes> samples;
    for (size_t lane = 0; lane < lanes; ++lane)
        samples.samples[lane] = group[lane].samples;
    runLaneKernel<Filter, lanes, steady> (group, start, end, samples, samples);
}

/** Filters lanes over steps start .. end - 1, two at a time as the lanes of one loop: a lane
    waits for another whose run is as steady as its own (a steady run steps in fours, a moving one
    one step at a time, so each lane gives exactly what it gives alone); one left without a
    partner at the end runs alone. */
template <typename Filter, typename Run>
class LanePairs
{
public:
    using LaneOf = Lane<Filter, Run>;

    LanePairs (size_t runStart, size_t runEnd) noexcept : start (runStart), end (runEnd) {}

    void add (const LaneOf& lane) noexcept
    {
        auto& partner = waiting[lane.run->steady ? 1 : 0];
        if (! partner.has_value())
        {
            partner = lane;
            return;
        }

        filter<2> ({ *partner, lane });
        partner.reset();
    }

    /** Runs the lanes still waiting for a partner. */
    void finish() noexcept
    {
        for (auto& lane : waiting)
            if (lane.has_value())
                filter<1> ({ *lane });
    }

private:
    template <size_t lanes>
    void filter (const std::array<LaneOf, lanes>& group) const noexcept
    {
        if (group[0].run->steady)
            runLaneKernel<Filter, lanes, true> (group, start, end);
        else
            runLaneKernel<Filter, lanes, false> (group, start, end);
    }

    size_t start, end;
    std::array<std::optional<LaneOf>, 2> waiting;
};

} // namespace orbo::dsp::va

