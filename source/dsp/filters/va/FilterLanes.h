#pragma once

#include "dsp/filters/va/VAFirstOrderFilter.h"
#include "dsp/filters/va/VAStateVariableFilter.h"

#include <array>
#include <cstring>
#include <type_traits>

/** The loop that runs linear filters side by side, one per lane of a LaneVector, in place over
    their samples: each recursion is written once, in its filter class (`run`); this gives it
    the lanes' states, inputs and outputs, and each lane's coefficients from a run of them made
    ahead of the loop. */
#include "dsp/simd/QuadLaneMathsBegin.h"

namespace orbo::dsp::va
{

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

    forcedinline void operator() (size_t i, Vector y) const noexcept
    {
        for (size_t lane = 0; lane < lanes; ++lane)
            samples[lane][i] = (float) laneOf (y, lane);
    }

    /** Steps i .. i + 3's responses, rounded to float together. */
    forcedinline void operator() (size_t i, StepsOf<Vector, 4> y) const noexcept
    {
        const auto rounded = __builtin_convertvector (y, FloatStepsOf<Vector, 4>);
        if constexpr (lanes == 1)
            std::memcpy (samples[0] + i, &rounded, sizeof (rounded));
        else
            for (size_t t = 0; t < 4; ++t)
                for (size_t lane = 0; lane < lanes; ++lane)
                    samples[lane][i + t] = rounded[t * lanes + lane];
    }

    std::array<float*, lanes> samples;
};

/** What step i of the lanes' recursion needs, from each lane's run of coefficients (which
    begins at step `start`, the one-poles' gains or the state-variable filters' coefficients):
    the state-space factors of the lanes' responses. `steady`: the first step's for every step. */
template <typename Filter, typename Run, size_t lanes, bool steady>
struct LaneFactors
{
    using Vector = LaneVector<lanes>;
    static constexpr bool onePole = std::is_same_v<Filter, VAFirstOrderFilter>;
    using Step = typename Filter::template StateSpace<Vector>;

    LaneFactors (const std::array<const Run*, lanes>& lanesRuns, size_t runStart, const typename Filter::template Weights<Vector>& responses) noexcept
        : runs (lanesRuns), start (runStart), weights (responses), first (gather (runStart))
    {
    }

    forcedinline Step operator() (size_t i) const noexcept { return steady ? first : gather (i); }

    forcedinline Step gather (size_t i) const noexcept
    {
        typename Filter::template Coefficients<Vector> step;
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            if constexpr (onePole)
            {
                setLane (step, lane, runs[lane]->gains[i - start]);
            }
            else
            {
                const auto& c = runs[lane]->steps[i - start];
                setLane (step.g, lane, c.g);
                setLane (step.rho, lane, c.rho);
                setLane (step.alpha0, lane, c.alpha0);
                setLane (step.sigma, lane, c.sigma);
            }
        }

        return Filter::stateSpaceOf (step, weights);
    }

    const std::array<const Run*, lanes>& runs;
    size_t start;
    const typename Filter::template Weights<Vector>& weights;
    Step first;
};

/** The recursion of `lanes` filters side by side over steps start .. end - 1: step i filters
    input (i) (a LaneVector<lanes>) and hands the responses to output (i, y), lane l's filter with
    the coefficients of runs[l] (indexed from start; with `steady` its first for every step, and
    then the steps go in fours), giving the response of responses[l]. InPlace<lanes> is both, for
    samples filtered in place. */
template <typename Filter, size_t lanes, bool steady, typename Run, typename Input, typename Output>
void runLaneKernel (const std::array<Filter*, lanes>& filters, const std::array<const Run*, lanes>& runs, const std::array<int, lanes>& responses,
                    size_t start, size_t end, Input&& input, Output&& output) noexcept
{
    using Vector = LaneVector<lanes>;
    typename Filter::template Weights<Vector> weights;
    for (size_t lane = 0; lane < lanes; ++lane)
        weights.set (lane, responses[lane]);

    const LaneFactors<Filter, Run, lanes, steady> factors { runs, start, weights };
    if constexpr (std::is_same_v<Filter, VAFirstOrderFilter>)
    {
        Vector state;
        for (size_t lane = 0; lane < lanes; ++lane)
            setLane (state, lane, filters[lane]->s);

        Filter::template run<steady> (start, end, state, input, factors, output);

        for (size_t lane = 0; lane < lanes; ++lane)
            filters[lane]->s = laneOf (state, lane);
    }
    else
    {
        Vector v1, v2;
        for (size_t lane = 0; lane < lanes; ++lane)
        {
            setLane (v1, lane, filters[lane]->s1);
            setLane (v2, lane, filters[lane]->s2);
        }

        Filter::template run<steady> (start, end, v1, v2, input, factors, output);

        for (size_t lane = 0; lane < lanes; ++lane)
        {
            filters[lane]->s1 = laneOf (v1, lane);
            filters[lane]->s2 = laneOf (v2, lane);
        }
    }
}

/** runLaneKernel() with `steady` known only at run time. */
template <typename Filter, size_t lanes, typename Run, typename Input, typename Output>
void runLanes (bool steady, const std::array<Filter*, lanes>& filters, const std::array<const Run*, lanes>& runs,
               const std::array<int, lanes>& responses, size_t start, size_t end, Input&& input, Output&& output) noexcept
{
    if (steady)
        runLaneKernel<Filter, lanes, true> (filters, runs, responses, start, end, input, output);
    else
        runLaneKernel<Filter, lanes, false> (filters, runs, responses, start, end, input, output);
}

} // namespace orbo::dsp::va

#include "dsp/simd/QuadLaneMathsEnd.h"
