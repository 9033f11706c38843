/*
 * Thin wrappers around the reload gate: padding an attribute to its longest possible written
 * length, asking the untrusted-XML reader why a text would be refused, and logging an ignored
 * source.
 */
#include "state/ReloadCheck.h"
#include "state/UntrustedXml.h"

namespace orbo::vintor::reload_check
{

void reserveNumber (juce::XmlElement& element, const juce::Identifier& attribute)
{
    const auto name = attribute.toString();
    // Appends 24 zeros: an empty attribute becomes 24 digits, and "1.5" becomes 27 characters.
    element.setAttribute (attribute, element.getStringAttribute (name) + juce::String::repeatedString ("0", longestNumberText));
}

std::optional<juce::String> findProblem (const juce::String& writtenText)
{
    return untrusted_xml::whyRefused (writtenText);
}

void logIgnored (const juce::String& source, const juce::String& problem)
{
    juce::Logger::writeToLog ("Vintor: ignored " + source + ": saved again, it would be refused (" + problem + ")");
}

} // namespace orbo::vintor::reload_check
