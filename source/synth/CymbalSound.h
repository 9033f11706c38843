#pragma once

#include "synth/PitchClassSound.h"

namespace orbo::vintor
{

/** The Cymbal's notes: pitch class 5 (every F, the sequencer's note 41). */
using CymbalSound = PitchClassSound<5>;

} // namespace orbo::vintor
