#pragma once

#include "dsp/filters/FilterOutput.h"

namespace orbo::dsp
{

/** The face of the virtual-analog filters: all responses per sample, settings as cutoff in Hz,
    a resonance that each kind maps to its own unit, and a third parameter only the Moog uses.
    Filters are owned by vectors of their own kind and never deleted through this base. */
class IFilterBase
{
public:
    /** Stores T/2 = 1 / (2 fs), clears the state and recomputes the coefficients. */
    virtual void prepare (double sampleRate) noexcept = 0;
    /** Maps and stores the settings; recomputes only when cutoff or mapped resonance changed. */
    virtual void setCutoff (double cutoffHz, double resonanceToUse, double thirdToUse) noexcept = 0;
    virtual void updateCoefficients() noexcept = 0;
    virtual FilterOutput process (double x) noexcept = 0;
    virtual void setNonLinear (bool) noexcept {}

    double cutoff = 0.0;
    double resonance = 0.0;
    double third = 0.0;

protected:
    IFilterBase() = default;
    ~IFilterBase() = default;
    IFilterBase (const IFilterBase&) = default;
    IFilterBase& operator= (const IFilterBase&) = default;
};

} // namespace orbo::dsp
