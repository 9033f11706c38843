/*
 * Tests parseNoteLength, which reads texts such as 1/8 T into a numerator, a denominator and a
 * kind (0 plain, 1 triplet, 2 dotted) with a length in quarter notes. It also tests
 * RollStrokeLength, an index into fourteen named lengths that a CachedValue stores by name.
 */
#include "step_sequencer/NoteLength.h"
#include "step_sequencer/RollStrokeLength.h"

#include <gtest/gtest.h>

namespace orbo::step_sequencer
{
TEST (NoteLength, ParsesTextsAndConvertsToQuarterNotes)
{
    struct Case { const char* text; double numerator; double denominator; int kind; double quarterNotes; };
    // For example, 1/4 T is 4 × 1/4 × 2/3 = 2/3 quarter note, and 1/8 dotted is 0.5 × 1.5 = 0.75.
    // T or t means triplet; a dot, d or D means dotted. Spaces are ignored, and an unknown suffix
    // such as x reads as plain.
    const Case cases[] = {
        { "1/16", 1, 16, 0, 0.25 },
        { "1/4 T", 1, 4, 1, 2.0 / 3.0 },
        { "1/8 .", 1, 8, 2, 0.75 },
        { "1/8 d", 1, 8, 2, 0.75 },
        { "1/8 D", 1, 8, 2, 0.75 },
        { "1/8 T ", 1, 8, 1, 1.0 / 3.0 },
        { "1/8 t", 1, 8, 1, 1.0 / 3.0 },
        { "3/16", 3, 16, 0, 0.75 },
        { " 1 / 2 ", 1, 2, 0, 2.0 },
        { "1/16 x", 1, 16, 0, 0.25 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        const auto length = parseNoteLength (c.text);
        EXPECT_EQ (length.numerator, c.numerator);
        EXPECT_EQ (length.denominator, c.denominator);
        EXPECT_EQ (length.kind, c.kind);
        EXPECT_DOUBLE_EQ (length.toQuarterNotes(), c.quarterNotes);
    }

    // Text without a number reads as numerator 0, and text without a slash reads as denominator 0.
    EXPECT_EQ (parseNoteLength ("abc").numerator, 0.0);
    EXPECT_EQ (parseNoteLength ("4").denominator, 0.0);
}

TEST (RollStrokeLength, NamesLengthsAndLookup)
{
    // Ordered from 1/1, which is four quarter notes, down to 0.0625.
    const double expected[] = { 4, 2, 1, 2.0 / 3.0, 0.75, 0.5, 1.0 / 3.0, 0.375, 0.25, 1.0 / 6.0, 0.1875, 0.125, 1.0 / 12.0, 0.0625 };
    ASSERT_EQ (rollStrokeLengthNames().size(), 14);

    for (int i = 0; i < 14; ++i)
    {
        const auto length = RollStrokeLength::fromName (rollStrokeLengthNames()[i]);
        EXPECT_EQ (length.index, i);
        EXPECT_DOUBLE_EQ (length.toQuarterNotes(), expected[i]) << rollStrokeLengthNames()[i];
    }

    EXPECT_EQ (RollStrokeLength().getName(), "1/32");
    EXPECT_EQ (RollStrokeLength::fromName ("1/32 t").index, 0);   // exact match only, else "1/1"
    EXPECT_EQ (RollStrokeLength::fromName ("").index, 0);

    juce::ValueTree step ("STEP");
    juce::CachedValue<RollStrokeLength> cached (step, "rollStrokeLength", nullptr, RollStrokeLength());
    // The default, 1/32, sits at index 11.
    EXPECT_EQ (cached.get().index, 11);
    cached = RollStrokeLength { 3 };
    EXPECT_EQ (step["rollStrokeLength"].toString(), "1/4 T");
    // A name not in the list reads back as index 0.
    step.setProperty ("rollStrokeLength", "bogus", nullptr);
    EXPECT_EQ (cached.get().index, 0);
}

} // namespace orbo::step_sequencer
