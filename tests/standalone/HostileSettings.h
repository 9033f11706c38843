#pragma once

#include <string>

namespace orbo::test
{

/** A Standalone settings file of about 5 bytes a level in which JUCE's file reader finds `depth`
    elements, each inside the one before and never closed, in the audio set-up's value: "<" and
    ">" in over-long UTF-8 ("C0 BC", "C0 BE"). An invalid byte in a comment made the gate read it
    all as Windows-1252, as well-formed flat text; JUCE's reader ended the Standalone in its
    recursion at every start. */
inline std::string makeOverlongNestedSettings (int depth)
{
    std::string bytes ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES><!-- \xff --><VALUE name=\"audioSetup\">");

    for (int i = 0; i < depth; ++i)
        bytes += "\xc0\xbc" "a\xc0\xbe";

    return bytes + "</VALUE></PROPERTIES>\n";
}

} // namespace orbo::test
