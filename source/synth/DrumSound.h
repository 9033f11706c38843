#pragma once

#include "synth/PitchClassSound.h"

namespace orbo::vintor
{

/** The Drum's notes: pitch class 2 (every D, the sequencer's note 38). */
using DrumSound = PitchClassSound<2>;

} // namespace orbo::vintor
