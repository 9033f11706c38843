#pragma once

#include "synth/PitchClassSound.h"

namespace orbo::vintor
{

/** The Snare's notes: pitch class 4 (every E, the sequencer's note 40). */
using SnareSound = PitchClassSound<4>;

} // namespace orbo::vintor
