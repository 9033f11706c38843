#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orbo::vintor::reload_check
{

/** Whether what the plug-in would write after adopting a loaded file (a state block, the default
    settings file) passes the untrusted-XML gate when it is read back. The plug-in completes what
    it adopts (lane identities, patterns, tracks and steps, parameters, settings), so a file just
    within the gate's limits can come out beyond them, and then the next load ignores all of it:
    a file is adopted only when its written form would load again.

    Where an owner rewrites a number only once it holds the tree (a parameter's value, the default
    settings), the written text is not known beforehand: such an attribute is counted at its
    longest instead (`reserveNumber`), which also covers every later rewrite of that number. */

/** The longest text of a number that the plug-in writes (number_text::write): a sign, sixteen
    significant digits with their point, and an exponent of up to three digits, or "-0." with
    twenty decimals: 23 characters, and one to spare. */
constexpr int longestNumberText = 24;

/** Makes `attribute` of `element` at least as long, written, as any text it may hold once its owner
    has written a number into it or kept the text it had: the text it has with `longestNumberText`
    digits appended, or the digits alone. */
void reserveNumber (juce::XmlElement& element, const juce::Identifier& attribute);

/** Why `writtenText`, a text exactly as the plug-in would write it, would be refused when read
    back, or nothing when it would load. */
std::optional<juce::String> findProblem (const juce::String& writtenText);

/** One line for the host's log: `source` was ignored because of `problem` (from `findProblem`). */
void logIgnored (const juce::String& source, const juce::String& problem);

} // namespace orbo::vintor::reload_check
