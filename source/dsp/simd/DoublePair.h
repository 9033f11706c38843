#pragma once

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

#include "dsp/oscillators/PhaseWrap.h"

#include <cmath>

namespace orbo::dsp
{

/** Lane helpers that let one waveform formula run on a plain double or, with SSE2, on a
    `DoublePair`: each is the same IEEE operation on every lane, so a pair's lanes round exactly
    as two scalar evaluations of the formula would. */
inline double absolute (double x) noexcept { return std::abs (x); }

/** `whenNegative` where x < 0, else x. */
inline double ifNegative (double x, double whenNegative) noexcept { return x < 0.0 ? whenNegative : x; }

/** mask ? ifTrue : ifFalse; on a double a mask is a bool. */
inline double select (bool mask, double ifTrue, double ifFalse) noexcept { return mask ? ifTrue : ifFalse; }
inline bool allOf (bool mask) noexcept { return mask; }
inline bool anyOf (bool mask) noexcept { return mask; }

/** On a double, wrapPhase(), which takes any value; a DoublePair's lanes must lie within (-1, 2). */
inline double wrapWithinOneCycle (double x) noexcept { return wrapPhase (x); }

/** On a double, wrapPhase(); a lane type's lanes must lie within (-1, 1) for wrapBelowZero()
    (x + 1 below 0, else x) and within [0, 2) for wrapFromOne() (x - 1 from 1 on, else x): half
    the work of wrapWithinOneCycle() where only one side can be crossed. */
inline double wrapBelowZero (double x) noexcept { return wrapPhase (x); }
inline double wrapFromOne (double x) noexcept { return wrapPhase (x); }

#if defined (__SSE2__)
/** Two doubles in one SSE2 register: values of independent samples computed side by side. */
struct DoublePair
{
    __m128d lanes;

    static DoublePair load (const double* source) noexcept { return { _mm_loadu_pd (source) }; }
    static DoublePair of (double first, double second) noexcept { return { _mm_set_pd (second, first) }; }

    double first() const noexcept { return _mm_cvtsd_f64 (lanes); }
    double second() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (lanes, lanes)); }

    /** Both lanes rounded to float, into two consecutive floats. */
    void storeAsFloats (float* destination) const noexcept
    {
        _mm_storel_pi (reinterpret_cast<__m64*> (destination), _mm_cvtpd_ps (lanes));
    }

    DoublePair (__m128d x) noexcept : lanes (x) {}
    DoublePair (double x) noexcept : lanes (_mm_set1_pd (x)) {}

    friend DoublePair operator+ (DoublePair a, DoublePair b) noexcept { return { _mm_add_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator- (DoublePair a, DoublePair b) noexcept { return { _mm_sub_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator* (DoublePair a, DoublePair b) noexcept { return { _mm_mul_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator/ (DoublePair a, DoublePair b) noexcept { return { _mm_div_pd (a.lanes, b.lanes) }; }

    /** Comparisons give lane masks: all bits set where they hold, clear elsewhere (and for NaN). */
    friend DoublePair operator> (DoublePair a, DoublePair b) noexcept { return { _mm_cmpgt_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator< (DoublePair a, DoublePair b) noexcept { return { _mm_cmplt_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator>= (DoublePair a, DoublePair b) noexcept { return { _mm_cmpge_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator== (DoublePair a, DoublePair b) noexcept { return { _mm_cmpeq_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator& (DoublePair a, DoublePair b) noexcept { return { _mm_and_pd (a.lanes, b.lanes) }; }
    friend DoublePair operator| (DoublePair a, DoublePair b) noexcept { return { _mm_or_pd (a.lanes, b.lanes) }; }
};

/** mask ? ifTrue : ifFalse, lane by lane. */
inline DoublePair select (DoublePair mask, DoublePair ifTrue, DoublePair ifFalse) noexcept
{
    return { _mm_or_pd (_mm_and_pd (mask.lanes, ifTrue.lanes), _mm_andnot_pd (mask.lanes, ifFalse.lanes)) };
}

/** Whether a mask holds in both lanes, in either lane. */
inline bool allOf (DoublePair mask) noexcept { return _mm_movemask_pd (mask.lanes) == 3; }
inline bool anyOf (DoublePair mask) noexcept { return _mm_movemask_pd (mask.lanes) != 0; }

inline DoublePair absolute (DoublePair x) noexcept { return { _mm_andnot_pd (_mm_set1_pd (-0.0), x.lanes) }; }

inline DoublePair ifNegative (DoublePair x, DoublePair whenNegative) noexcept
{
    const auto negative = _mm_cmplt_pd (x.lanes, _mm_setzero_pd());
    return { _mm_or_pd (_mm_and_pd (negative, whenNegative.lanes), _mm_andnot_pd (negative, x.lanes)) };
}

/** wrapPhase() without branches for lanes within (-1, 2): x + 1 below 0, x - 1 from 1 on, else x
    (a lane of -0 becomes +0). */
inline DoublePair wrapWithinOneCycle (DoublePair x) noexcept
{
    const auto one = _mm_set1_pd (1.0);
    const auto below = _mm_and_pd (_mm_cmplt_pd (x.lanes, _mm_setzero_pd()), one);
    const auto above = _mm_and_pd (_mm_cmpge_pd (x.lanes, one), one);
    return { _mm_sub_pd (_mm_add_pd (x.lanes, below), above) };
}

inline DoublePair wrapBelowZero (DoublePair x) noexcept
{
    return { _mm_add_pd (x.lanes, _mm_and_pd (_mm_cmplt_pd (x.lanes, _mm_setzero_pd()), _mm_set1_pd (1.0))) };
}

inline DoublePair wrapFromOne (DoublePair x) noexcept
{
    const auto one = _mm_set1_pd (1.0);
    return { _mm_sub_pd (x.lanes, _mm_and_pd (_mm_cmpge_pd (x.lanes, one), one)) };
}

/** True when both lanes lie in [0, 1) (false for NaN). */
inline bool bothInUnitInterval (DoublePair x) noexcept
{
    const auto inside = _mm_and_pd (_mm_cmpge_pd (x.lanes, _mm_setzero_pd()), _mm_cmplt_pd (x.lanes, _mm_set1_pd (1.0)));
    return _mm_movemask_pd (inside) == 3;
}
#endif

} // namespace orbo::dsp
