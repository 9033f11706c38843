#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::step_sequencer
{

/** The distance between the strokes of a roll: an index into `rollStrokeLengthNames`, stored in
    the step tree as the name. */
struct RollStrokeLength
{
    static constexpr int defaultIndex = 11; // "1/32"

    int index = defaultIndex;

    bool operator== (const RollStrokeLength& other) const noexcept { return index == other.index; }
    bool operator!= (const RollStrokeLength& other) const noexcept { return index != other.index; }

    /** The name at the index, or empty for an index outside the list. */
    juce::String getName() const;

    /** The stroke distance in quarter notes ("1/32" is 0.125). */
    double toQuarterNotes() const;

    /** The index of an exactly matching name; a text that matches no name is "1/1" (index 0). */
    static RollStrokeLength fromName (const juce::String& name);
};

/** The 14 stroke names from "1/1" down to "1/64", longest first. */
const juce::StringArray& rollStrokeLengthNames();

} // namespace orbo::step_sequencer

namespace juce
{
template <>
struct VariantConverter<orbo::step_sequencer::RollStrokeLength>
{
    static orbo::step_sequencer::RollStrokeLength fromVar (const var& v)
    {
        return orbo::step_sequencer::RollStrokeLength::fromName (v.toString());
    }

    static var toVar (const orbo::step_sequencer::RollStrokeLength& length) { return length.getName(); }
};
} // namespace juce
