#pragma once

#include <juce_core/juce_core.h>

namespace orbo::step_sequencer
{

/** A note-length text such as "1/16", "1/8 T" (triplet) or "1/16 ." (dotted), as numbers. */
struct NoteLength
{
    enum Kind
    {
        straight = 0,
        triplet = 1,
        dotted = 2
    };

    double numerator = 0.0;
    double denominator = 0.0;
    int kind = straight;

    /** The length in quarter notes: numerator / denominator, times 1.5 when dotted, times 2/3
        for a triplet, times 4. */
    double toQuarterNotes() const noexcept;
};

/** Reads "numerator/denominator [mark]": the mark "T" (any case) is a triplet, "D" (any case) or
    "." is dotted; unreadable numbers read as 0. */
NoteLength parseNoteLength (const juce::String& text);

} // namespace orbo::step_sequencer
