#pragma once

#include "step_sequencer/CompiledPattern.h"
#include "step_sequencer/Pattern.h"
#include "step_sequencer/TrackSnapshot.h"

namespace orbo::step_sequencer
{

/** Copies the values of a track model that the compilation reads. Message thread. */
TrackSnapshot makeTrackSnapshot (const Track& track);

/** Fills the tracks of `record` from the pattern's first four tracks (the record has four), and
    its tempo. Message thread: it reads the model. */
void compile (const Pattern& pattern, vintor::CompiledPattern& record);

} // namespace orbo::step_sequencer
