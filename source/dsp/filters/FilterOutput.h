#pragma once

#include <array>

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
};

} // namespace orbo::dsp
