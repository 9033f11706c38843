#pragma once

#include "synth/PitchClassSound.h"

namespace orbo::vintor
{

/** The Kick's notes: pitch class 0 (every C, the sequencer's note 36). */
using KickSound = PitchClassSound<0>;

} // namespace orbo::vintor
