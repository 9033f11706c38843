/*
 * Tests Condition, a step's play rule made of a kind, a probability and an each pair of when and
 * of. The tests cover its pretty-printed JSON and reading it back, the reader's bounds on nesting
 * and size, equality that tolerates the last float bit, writing through a CachedValue, which
 * passes it plays on, and its names. The reader cases show that a failed read keeps the fields
 * read before the failure and leaves the rest at kind 0, probability 1 and each 0:0. The helpers
 * make and expectFields set and check all four fields at once.
 */
#include "step_sequencer/Condition.h"

#include <gtest/gtest.h>

#include <limits>

using orbo::step_sequencer::Condition;

namespace
{
    // Sets the fields directly, with no clamping, so a test can build values a file could hold,
    // such as a negative kind or when.
    Condition make (int kind, float probability, int when, int of)
    {
        Condition c;
        c.kind = kind;
        c.probability = probability;
        // Brace order is when first, then of.
        c.each = { when, of };
        return c;
    }

    // EXPECT_FLOAT_EQ allows a few units in the last place, so the probability is not compared bit
    // for bit.
    void expectFields (const Condition& c, int kind, float probability, int when, int of)
    {
        EXPECT_EQ (c.kind, kind);
        EXPECT_FLOAT_EQ (c.probability, probability);
        EXPECT_EQ (c.each.when, when);
        EXPECT_EQ (c.each.of, of);
    }
}

TEST (Condition, WritesThePrettyPrintedDocument)
{
    // Four-space indent, members in the order kind, probability, each, with each.when written
    // before each.of.
    const juce::String expected = "{\n"
                                  "    \"condition\": {\n"
                                  "        \"condition.kind\": 4,\n"
                                  "        \"condition.probability\": 0.5,\n"
                                  "        \"condition.each\": {\n"
                                  "            \"each.when\": 1,\n"
                                  "            \"each.of\": 2\n"
                                  "        }\n"
                                  "    }\n"
                                  "}";
    EXPECT_EQ (make (4, 0.5f, 1, 2).toJson(), expected);
    // A whole-valued probability is written as 1.0, not 1.
    EXPECT_TRUE (make (1, 1.0f, 0, 0).toJson().contains ("\"condition.probability\": 1.0,"));
    // The float as a double, in a 17-digit form that reads back to the same value.
    EXPECT_TRUE (make (1, 0.3f, 0, 0).toJson().contains ("\"condition.probability\": 0.30000001192092898,"));
}

TEST (Condition, RoundTripsThroughItsText)
{
    // The kind -7 and when -1 come back unchanged, so the text carries any int without checking it
    // against the known kinds.
    for (const auto& c : { make (0, 1.0f, 0, 0), make (1, 0.25f, 0, 0), make (4, 0.7f, 3, 8), make (-7, 0.0f, -1, 5) })
        EXPECT_EQ (Condition::fromJson (c.toJson()), c);
}

TEST (Condition, ReadingStopsAtTheFirstFailureKeepingWhatWasRead)
{
    struct Case { const char* text; int kind; float probability; int when; int of; };
    // Each case gives the fields expected after reading. Kind 4.0 is a real, so the read stops at
    // once; a quoted probability stops after kind 4; an array for each stops after the
    // probability; each without each.of keeps when 2; 3000000000 does not fit an int, so nothing
    // is read. Member order does not matter, and leading whitespace and an integer probability of
    // 0 are accepted.
    const Case cases[] = {
        { "", 0, 1.0f, 0, 0 },
        { "not json", 0, 1.0f, 0, 0 },
        { "[1, 2]", 0, 1.0f, 0, 0 },
        { "{\"condition\": 3}", 0, 1.0f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 4.0, \"condition.probability\": 0.5}}", 0, 1.0f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 4, \"condition.probability\": \"0.5\"}}", 4, 1.0f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 4, \"condition.probability\": 0.5, \"condition.each\": []}}", 4, 0.5f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 4, \"condition.probability\": 0.5, \"condition.each\": {\"each.when\": 2}}}", 4, 0.5f, 2, 0 },
        { "{\"condition\": {\"condition.kind\": 3000000000}}", 0, 1.0f, 0, 0 },
        { "{\"condition\": {\"condition.probability\": 1, \"condition.each\": {\"each.of\": 3, \"each.when\": 2}, \"condition.kind\": 4}}", 4, 1.0f, 2, 3 },
        { " {\n\t\"condition\":{\"condition.kind\":2,\"condition.probability\":0,\"condition.each\":{\"each.when\":0,\"each.of\":0}}}", 2, 0.0f, 0, 0 },
        // A damaged file's probability: NaN stops the reading, anything else beyond 0..1 reads as
        // the nearest end, so that the conditions lane and the draw only ever meet 0..1.
        { "{\"condition\": {\"condition.kind\": 1, \"condition.probability\": NaN, \"condition.each\": {\"each.when\": 2}}}", 1, 1.0f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 1, \"condition.probability\": Infinity}}", 1, 1.0f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 1, \"condition.probability\": -Infinity}}", 1, 0.0f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 1, \"condition.probability\": 1e300}}", 1, 1.0f, 0, 0 },
        { "{\"condition\": {\"condition.kind\": 1, \"condition.probability\": -0.5}}", 1, 0.0f, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        expectFields (Condition::fromJson (c.text), c.kind, c.probability, c.when, c.of);
    }
}

// A million "[" from a damaged file: the parser keeps its nesting on the heap, so the text is
// just unreadable (or, closed, a document without the members) and gives the default.
TEST (Condition, ADeeplyNestedTextIsJustUnreadable)
{
    const auto deep = juce::String::repeatedString ("[", 1000000);
    // An unclosed run, a closed run, a run after a valid kind, 500000 nested condition objects
    // around a number and 100000 unclosed members: every one reads as the default.
    const juce::String texts[] = {
        deep,
        deep + juce::String::repeatedString ("]", 1000000),
        "{\"condition\": {\"condition.kind\": 4, \"condition.probability\": " + deep,
        juce::String::repeatedString ("{\"condition\": ", 500000) + "1" + juce::String::repeatedString ("}", 500000),
        juce::String::repeatedString ("{\"a\":", 100000),
    };

    for (const auto& text : texts)
        expectFields (Condition::fromJson (text), 0, 1.0f, 0, 0);
}

// The editor writes some 230 bytes three levels deep; a text is parsed only within the bounds,
// which count the nesting of objects and arrays outside strings and the bytes of the whole text.
TEST (Condition, OnlyTextsWithinTheParseBoundsAreRead)
{
    const auto written = make (4, 0.5f, 1, 2).toJson();
    // substring (1) drops the written text's opening brace, so member x is spliced ahead of the
    // condition member and the condition still reads.
    const auto withMember = [&written] (const juce::String& value) { return "{\"x\": " + value + ", " + written.substring (1); };
    // For example, depth 3 gives [[]] as x's value inside the root object, which is level one.
    const auto nestedTo = [&withMember] (int depth)
    {
        // The root object is one level: the member holds the others.
        return withMember (juce::String::repeatedString ("[", depth - 1) + juce::String::repeatedString ("]", depth - 1));
    };
    // Trailing spaces bring the UTF-8 byte count to exactly the given total; the total must be at
    // least the written length.
    const auto paddedTo = [&written] (int bytes) { return written + juce::String::repeatedString (" ", bytes - (int) written.getNumBytesAsUTF8()); };

    // Each bound is tried at its limit and one past it. In the last case the string holds an
    // escaped backslash and ends at the quote after it, so the 40 brackets that follow are counted
    // and the text is rejected.
    const struct { juce::String text; bool isRead; } cases[] = {
        { nestedTo (Condition::maximumJsonDepth), true },
        { nestedTo (Condition::maximumJsonDepth + 1), false },
        { paddedTo (Condition::maximumJsonBytes), true },
        { paddedTo (Condition::maximumJsonBytes + 1), false },
        // Brackets in strings are text; a string ends at its first unescaped quote.
        { withMember ("\"" + juce::String::repeatedString ("[{", 100) + "\\\"[{\\\\\""), true },
        { withMember ("[\"\\\\\", " + juce::String::repeatedString ("[", 40) + juce::String::repeatedString ("]", 40) + "]"), false },
    };

    for (const auto& c : cases)
    {
        // Only the first 120 characters are traced, since the padded and nested texts are long.
        SCOPED_TRACE (c.text.substring (0, 120).toStdString());

        if (c.isRead)
            expectFields (Condition::fromJson (c.text), 4, 0.5f, 1, 2);
        else
            expectFields (Condition::fromJson (c.text), 0, 1.0f, 0, 0);
    }
}

TEST (Condition, EqualityToleratesTheLastFloatBitOnly)
{
    const auto c = make (1, 0.5f, 0, 0);
    // 0.5 and the next float above it are equal, but 0.51, another kind or another when are not.
    EXPECT_EQ (c, make (1, std::nextafter (0.5f, 1.0f), 0, 0));
    EXPECT_NE (c, make (1, 0.51f, 0, 0));
    EXPECT_NE (c, make (2, 0.5f, 0, 0));
    EXPECT_NE (c, make (1, 0.5f, 1, 0));
}

TEST (Condition, WritingThroughACachedValueWritesOnlyChanges)
{
    struct Counter : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++writes; }
        int writes = 0;
    } counter;

    juce::ValueTree step ("STEP");
    step.addListener (&counter);
    juce::CachedValue<Condition> cached (step, "condition", nullptr, make (1, 1.0f, 0, 0));

    // Of the four assignments, the first writes because the property is absent and the second
    // writes a new value. The third is equal to the stored value, and the fourth differs only in
    // the last bit, so neither writes.
    cached = make (1, 1.0f, 0, 0);                          // equal to the default, but absent: written
    cached = make (4, 1.0f, 1, 2);
    cached = make (4, 1.0f, 1, 2);
    cached = make (4, std::nextafter (1.0f, 0.0f), 1, 2);   // differs in the last bit only

    EXPECT_EQ (counter.writes, 2);
    // The stored probability stays 1.0f, not the last-bit neighbour that was skipped.
    expectFields (cached.get(), 4, 1.0f, 1, 2);
}

TEST (Condition, PassTests)
{
    // Builds one character per pass: x where the step plays and a dot where it does not.
    const auto plays = [] (const Condition& c, std::initializer_list<std::int64_t> passes)
    {
        juce::String result;
        for (auto pass : passes)
            result << (c.playsOnPass (pass) ? "x" : ".");
        return result;
    };

    // Kind 0 plays on every pass even at probability 0, so playsOnPass does not look at the
    // probability. Kind 2 plays only pass 0, and kind 3 every pass but 0.
    EXPECT_EQ (plays (make (0, 0.0f, 0, 0), { 0, 1, 2 }), "xxx");
    EXPECT_EQ (plays (make (2, 1.0f, 0, 0), { 0, 1, 2 }), "x..");
    EXPECT_EQ (plays (make (3, 1.0f, 0, 0), { 0, 1, 2 }), ".xx");
    // For kind 4 a step plays where pass mod of equals when minus 1. With 1:2 that is passes 0, 2
    // and 4; with 2:2, passes 1 and 3; with 3:3, passes 2 and 5.
    EXPECT_EQ (plays (make (4, 1.0f, 1, 2), { 0, 1, 2, 3, 4 }), "x.x.x");
    EXPECT_EQ (plays (make (4, 1.0f, 2, 2), { 0, 1, 2, 3, 4 }), ".x.x.");
    EXPECT_EQ (plays (make (4, 1.0f, 3, 3), { 0, 1, 2, 3, 4, 5 }), "..x..x");
    // when 0, when greater than of, or of zero or below never plays.
    EXPECT_EQ (plays (make (4, 1.0f, 0, 2), { 0, 1, 2 }), "...");
    EXPECT_EQ (plays (make (4, 1.0f, 3, 2), { 0, 1, 2 }), "...");
    EXPECT_EQ (plays (make (4, 1.0f, 1, 0), { 0, 1, 2 }), "...");   // no group to count in
    EXPECT_EQ (plays (make (4, 1.0f, 1, -2), { 0, 1, 2 }), "...");

    // A file's ints at their limits, and passes beyond 32 bits, are counted in 64 bits.
    constexpr std::int64_t maxInt = std::numeric_limits<int>::max();
    constexpr int minInt = std::numeric_limits<int>::min();
    // With of = maxInt, pass maxInt leaves remainder 0 and plays like pass 0.
    EXPECT_EQ (plays (make (4, 1.0f, 1, (int) maxInt), { 0, 1, maxInt - 1, maxInt, maxInt + 1 }), "x..x.");
    EXPECT_EQ (plays (make (4, 1.0f, (int) maxInt, (int) maxInt), { 0, maxInt - 1, 2 * maxInt - 1 }), ".xx");
    EXPECT_EQ (plays (make (4, 1.0f, minInt, 2), { 0, 1 }), "..");
    EXPECT_EQ (plays (make (4, 1.0f, 1, minInt), { 0, 1 }), "..");
    // 2147483648 mod 3 is 2, which equals when minus 1, so that pass plays; the next pass leaves 0
    // and does not.
    EXPECT_EQ (plays (make (4, 1.0f, 3, 3), { maxInt + 1, maxInt + 2 }), "x.");

    // The step plays only when the draw is below the probability; a draw equal to it does not
    // play.
    EXPECT_TRUE (make (1, 0.5f, 0, 0).playsWithDraw (0.49));
    EXPECT_FALSE (make (1, 0.5f, 0, 0).playsWithDraw (0.5));
}

TEST (Condition, NamesAndChooserMapping)
{
    const auto start = make (0, 0.25f, 0, 0);
    // fromName sets the kind and each but keeps the probability of the condition it starts from.
    // An unknown name gives kind 0, and 3:7 gives when 3 of 7.
    expectFields (Condition::fromName ("PROB", start), 1, 0.25f, 0, 0);
    expectFields (Condition::fromName ("1st", start), 2, 0.25f, 0, 0);
    expectFields (Condition::fromName ("! 1st", start), 3, 0.25f, 0, 0);
    expectFields (Condition::fromName ("3:7", start), 4, 0.25f, 3, 7);
    expectFields (Condition::fromName ("other", make (2, 0.25f, 0, 0)), 0, 0.25f, 0, 0);

    EXPECT_EQ (make (1, 1.0f, 0, 0).getName(), "PROB");
    EXPECT_EQ (make (3, 1.0f, 0, 0).getName(), "! 1st");
    EXPECT_EQ (make (4, 1.0f, 2, 5).getName(), "2:5");
    // Kind 0 has an empty name.
    EXPECT_EQ (make (0, 1.0f, 0, 0).getName(), "");
}
