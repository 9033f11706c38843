#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace orbo::step_sequencer
{

/** The ranges of the numbers that the sequence model holds, and the correction of a stored number
    outside them.

    A state, a preset or a pasted pattern may come from a damaged or hand-edited file: "nan" as a
    tempo makes the tempo dial send itself a changed value for ever (NaN differs from itself), and
    a velocity of 1e300 or a step length of -1 would reach the editor's drawing and the compiler as
    such. Each model object therefore corrects its own properties when it binds them, before any
    reader sees them; every reader of the model, the editor's direct readers of the tree included,
    meets only usable numbers. Every range holds all that the editor and the factory presets write
    (with some margin where the editor offers a list), so the product's own files load unchanged. */
namespace value_limits
{
    struct Range
    {
        double minimum;
        double maximum;

        constexpr bool contains (double value) const noexcept { return value >= minimum && value <= maximum; }
    };

    /** The tempo dial's range, in beats per minute. */
    constexpr Range tempo { 30.0, 300.0 };

    /** A step's length in quarter notes: the speed menu offers a half note down to a 1/32
        triplet; a whole note and a 1/64 note bound it with margin. */
    constexpr Range stepLength { 0.0625, 4.0 };

    /** A pass of the longest track, 16 steps of the longest step length, in quarter notes: the
        longest note or roll that can sound (the compiler trims longer ones to the pass anyway). */
    constexpr double longestPass = 16.0 * 4.0;

    constexpr Range midiChannel { 1.0, 16.0 };
    constexpr Range trackNoteNumber { 0.0, 127.0 };
    constexpr Range trackGateLength { 0.0, longestPass };
    constexpr Range stepNudge { -16.0, 16.0 };
    constexpr Range playbackDirection { 0.0, 2.0 };
    constexpr Range swing { -1.0, 1.0 };

    /** -1 takes the track's note and gate length. */
    constexpr Range stepNoteNumber { -1.0, 127.0 };
    constexpr Range stepGateLength { -1.0, longestPass };
    constexpr Range velocity { 0.0, 1.0 };
    constexpr Range rollDuration { 0.0, longestPass };
    constexpr Range rollVelocityRamp { -1.0, 1.0 };

    constexpr Range controllerNumber { 0.0, 127.0 };
    constexpr Range controllerValue { -1.0, 1.0 };

    /** Every int that JUCE's integer reader reads exactly from a text: all but the lowest, whose
        negation overflows there. Beyond it JUCE's reader wraps around in 32 bits. */
    constexpr Range anyInt { -2147483647.0, 2147483647.0 };

    /** How a model object reads the property: a `juce::CachedValue` of a floating-point type reads
        a text's leading number ("nan" and "inf" included), one of an integer type its leading
        digits. */
    enum class Reading
    {
        real,
        integer
    };

    /** What replaces a number beyond the range: its nearest end (a tempo of 1e300 plays at the
        fastest tempo), or nothing, so that the property reads as its default (for a choice such as
        the playback direction, whose ends mean unrelated things). */
    enum class Beyond
    {
        nearestEnd,
        removed
    };

    /** The number a stored property reads as, the way `reading` says: a missing property or
        anything that is not a number reads as 0, a text of digits beyond the integer range as
        a number beyond it (never wrapped around), whereas "+5" reads as 0 as it does to JUCE. */
    double readStoredNumber (const juce::var& stored, Reading reading) noexcept;

    /** Corrects one stored property of `tree`, outside any undo history: a value that reads as
        NaN is removed (it reads as the model's default), a value within `range` stays exactly as
        stored (text and all), and any other one is replaced as `beyond` says. An integer reading
        is limited to `anyInt` as well, so that the `juce::CachedValue` reads exactly the number
        checked here: this is the one checked conversion of every stored integer. */
    void limitStoredNumber (juce::ValueTree& tree, const juce::Identifier& property, Range range,
                            Reading reading, Beyond beyond = Beyond::nearestEnd);

    /** Corrects a stored flag (a `juce::CachedValue<bool>`, which reads a text by its leading
        integer): a text whose leading integer lies beyond `anyInt`, where JUCE's reader wraps
        around ("4294967296" would read as false) or overflows (at the lowest int), becomes true,
        as every other non-zero number reads. Anything else stays. */
    void limitStoredFlag (juce::ValueTree& tree, const juce::Identifier& property);
}

} // namespace orbo::step_sequencer
