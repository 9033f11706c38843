/*
 * Turns note-length text into numbers and numbers into a length in quarter notes.
 */
#include "step_sequencer/NoteLength.h"

namespace orbo::step_sequencer
{

double NoteLength::toQuarterNotes() const noexcept
{
    // For "1/8 T", 0.125 becomes 0.25 / 3 ≈ 0.0833, and times 4 that is a third of a quarter note;
    // "1/16 ." gives 0.0625 × 1.5 × 4 = 0.375.
    auto length = numerator / denominator;

    if (kind == dotted)
        length = length + length * 0.5;
    else if (kind == triplet)
        length = (length + length) / 3.0;

    return length * 4.0;
}

NoteLength parseNoteLength (const juce::String& text)
{
    const auto hasSlash = text.containsChar ('/');
    const auto numeratorText = text.upToFirstOccurrenceOf ("/", false, false).trim();
    // Without a slash the whole text is the numerator, and the empty denominator text reads as 0.
    const auto rest = hasSlash ? text.fromFirstOccurrenceOf ("/", false, false).trim() : juce::String();

    const auto hasBlank = rest.containsChar (' ');
    // A mark is only read after a blank; without one the whole rest is the denominator text and
    // the kind stays straight.
    const auto denominatorText = hasBlank ? rest.upToFirstOccurrenceOf (" ", false, false).trim() : rest;
    const auto mark = hasBlank ? rest.fromFirstOccurrenceOf (" ", false, false).trim() : juce::String();

    NoteLength length;
    length.numerator = numeratorText.getDoubleValue();
    length.denominator = denominatorText.getDoubleValue();

    if (mark.equalsIgnoreCase ("T"))
        length.kind = NoteLength::triplet;
    else if (mark.equalsIgnoreCase ("D") || mark == ".")
        length.kind = NoteLength::dotted;

    return length;
}

} // namespace orbo::step_sequencer
