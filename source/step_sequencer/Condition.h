#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace orbo::step_sequencer
{

/** The play condition of a step: which test decides, per pass of its track, whether the step plays.

    kind 1 "PROB": a uniform draw in [0, 1) below `probability`; kind 2 "1st": the first pass only;
    kind 3 "! 1st": every pass but the first; kind 4 "X:Y": pass mod each.of = each.when - 1;
    kind 0 and every other value: always.

    Stored as JSON text in the step's `condition` property (`toJson`, `fromJson`). */
struct Condition
{
    /** The largest condition text that is parsed, in bytes, and its deepest nesting of objects
        and arrays. A condition the editor writes is one fixed-shape object of some 230 bytes,
        three levels deep; a text beyond either bound, from a damaged or hand-made file, is
        unreadable without being parsed, so a megabyte of nesting costs a scan of its first
        64 kB. */
    static constexpr int maximumJsonBytes = 64 * 1024;
    static constexpr int maximumJsonDepth = 32;

    struct Each
    {
        int when = 0;
        int of = 0;
    };

    enum Kind
    {
        always = 0,
        probabilityKind = 1,
        firstPass = 2,
        notFirstPass = 3,
        everyNth = 4
    };

    int kind = always;
    float probability = 1.0f;
    Each each;

    /** Same kind, each.when and each.of, and probabilities approximately equal as floats. */
    bool operator== (const Condition& other) const noexcept;
    bool operator!= (const Condition& other) const noexcept { return ! operator== (other); }

    /** The pass test of kinds 2 to 4 and the always-playing kinds, for a track that has completed
        `pass` loops. Kind 1 needs a draw: see `playsWithDraw`. A kind-4 condition with each.of 0
        or below never plays (there is no group to count in). Any ints a file holds are counted
        in 64 bits, where no sum of them overflows. Real-time safe. */
    bool playsOnPass (std::int64_t pass) const noexcept;

    /** Kind 1: whether a draw in [0, 1) lets the step play. */
    bool playsWithDraw (double draw) const noexcept { return draw < (double) probability; }

    /** The pretty-printed JSON document of this condition. */
    juce::String toJson() const;

    /** Reads a JSON document; reading stops at the first missing or mistyped member (a NaN
        probability included), keeping the fields read so far and the defaults {0, 1.0, 0, 0} for
        the rest. A probability beyond 0..1 reads as the nearest end. A text longer than
        `maximumJsonBytes` or nested deeper than `maximumJsonDepth` is unreadable as a whole.
        Never throws. */
    static Condition fromJson (const juce::String& text);

    /** Whether a text lies within `maximumJsonBytes` and `maximumJsonDepth` (nesting counted
        outside strings), so that `fromJson` parses it; looks at no more than the bound of bytes. */
    static bool isWithinParseBounds (const juce::String& text) noexcept;

    /** The chooser's name of this condition ("PROB", "1st", "! 1st", "X:Y"), or empty for kind 0
        and any other kind. */
    juce::String getName() const;

    /** The condition a chooser name stands for, starting from `current` so that a probability set
        earlier stays. */
    static Condition fromName (const juce::String& name, Condition current);
};

} // namespace orbo::step_sequencer

namespace juce
{
template <>
struct VariantConverter<orbo::step_sequencer::Condition>
{
    static orbo::step_sequencer::Condition fromVar (const var& v)
    {
        return orbo::step_sequencer::Condition::fromJson (v.toString());
    }

    static var toVar (const orbo::step_sequencer::Condition& condition) { return condition.toJson(); }
};
} // namespace juce
