/*
 * Maps a roll stroke length between an index and its name in a fixed table of 14 names, and gets
 * its length in quarter notes by parsing that name as a note length.
 */
#include "step_sequencer/RollStrokeLength.h"

#include "step_sequencer/NoteLength.h"

namespace orbo::step_sequencer
{

juce::String RollStrokeLength::getName() const
{
    return rollStrokeLengthNames()[index];
}

double RollStrokeLength::toQuarterNotes() const
{
    return parseNoteLength (getName()).toQuarterNotes();
}

RollStrokeLength RollStrokeLength::fromName (const juce::String& name)
{
    // indexOf gives -1 for a name not in the table, and jmax turns that into index 0.
    return { juce::jmax (0, rollStrokeLengthNames().indexOf (name)) };
}

const juce::StringArray& rollStrokeLengthNames()
{
    static const juce::StringArray names { "1/1", "1/2", "1/4", "1/4 T", "1/8 .", "1/8", "1/8 T",
                                           "1/16 .", "1/16", "1/16 T", "1/32 .", "1/32", "1/32 T", "1/64" };
    return names;
}

} // namespace orbo::step_sequencer
