#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// Precomputed sine and cosine tables, so that per-sample loops read a table instead of calling
// the library functions. Built during static initialisation, read-only afterwards: any thread may
// read them without a lock. Every reader uses the clamped lookup (linear interpolation).

namespace orbo::dsp::waves::detail
{
constexpr double twoPi = 6.283185307179586;

inline double sineWave (double cycles) { return std::sin (twoPi * cycles); }

/** sin (2 pi x) over one cycle, x in 0..1. */
inline const juce::dsp::LookupTableTransform<double> sineLookup { sineWave, 0.0, 1.0, 4096 };
} // namespace orbo::dsp::waves::detail

namespace orbo::dsp::detail
{
inline double sine (double radians) { return std::sin (radians); }
inline double cosine (double radians) { return std::cos (radians); }

/** sin x and cos x over one turn, x in 0..2 pi. */
inline const juce::dsp::LookupTableTransform<double> sinLookup { sine, 0.0, waves::detail::twoPi, 1024 };
inline const juce::dsp::LookupTableTransform<double> cosLookup { cosine, 0.0, waves::detail::twoPi, 1024 };
} // namespace orbo::dsp::detail
