#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace orbo::vintor
{

/** The XML of a value tree exactly as juce::ValueTree::createXml writes it under the "C" locale,
    whatever the locale is: JUCE writes a double property through a std::ostream that follows the
    C++ global locale, which a host may have set to one with a decimal comma ("0,45", read back as
    0). Doubles are written by number_text::write instead; every other property as JUCE does. */
std::unique_ptr<juce::XmlElement> createXml (const juce::ValueTree& tree);

} // namespace orbo::vintor
