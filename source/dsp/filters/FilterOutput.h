#pragma once

#include <array>
#include <type_traits>

namespace orbo::dsp
{

/** All responses of one filter for one input sample; a filter zeroes those it does not have.
    The filter module's output setting selects one by its index. */
struct FilterOutput
{
    enum Response
    {
        lowPass1 = 0,     // one pole
        lowPass2,
        lowPass3,
        lowPass4,
        matchedLowPass1,  // with the analog high-frequency response matched
        matchedLowPass2,
        matchedLowPass3,
        matchedLowPass4,
        highPass1,
        allPass1,
        highPass2,
        bandPass2,
        bandStop2,
        numResponses
    };

    double& operator[] (int response) noexcept { return values[(size_t) response]; }
    double operator[] (int response) const noexcept { return values[(size_t) response]; }

    std::array<double, numResponses> values {};

    /** Calls f with the response as a compile-time constant: one of a filter's Responses, or
        numResponses for any it lacks. A loop inside f then selects it without a branch. */
    template <int... Responses, typename Function>
    static void withResponse (int response, Function&& f) noexcept
    {
        const auto found = ((response == Responses && (f (std::integral_constant<int, Responses>()), true)) || ...);
        if (! found)
            f (std::integral_constant<int, numResponses>());
    }
};

} // namespace orbo::dsp
