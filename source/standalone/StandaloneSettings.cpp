#include "standalone/StandaloneSettings.h"
#include "core/RegularFile.h"
#include "state/UntrustedXml.h"

#include <juce_data_structures/juce_data_structures.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace orbo::vintor::standalone_settings
{
namespace
{
    /** The first four bytes of the binary forms of JUCE's properties files, plain and compressed. */
    bool startsLikeABinaryPropertiesFile (const juce::MemoryBlock& data)
    {
        return data.getSize() >= 4 && (std::memcmp (data.getData(), "PROP", 4) == 0 || std::memcmp (data.getData(), "CPRP", 4) == 0);
    }

    /** JUCE's PropertiesFile first parses the file's first 8192 bytes alone (a byte-order mark
        among them), as far as the document element's start tag, to see whether it is
        PROPERTIES; only then the whole file. UTF-16 is decoded from those first bytes once, and
        the second parse takes that same text: all that JUCE reads of a file in UTF-16 is its
        first 8192 bytes. */
    constexpr std::size_t bytesJuceReadsFirst = 8192;

    bool startsWithUtf16ByteOrderMark (const juce::MemoryBlock& data)
    {
        const auto* bytes = static_cast<const char*> (data.getData());
        return data.getSize() >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (bytes) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (bytes));
    }

    /** How many of the file's bytes hold the first `numTextBytes` (in UTF-8) of `text`, which
        untrusted_xml::textOf took from them: after a byte-order mark of UTF-16, two bytes for
        each character (JUCE's reader makes one of each 16-bit unit, surrogates included); else
        the same bytes as the text, after a byte-order mark of UTF-8. */
    std::size_t countFileBytes (const juce::MemoryBlock& data, const juce::String& text, std::size_t numTextBytes)
    {
        if (startsWithUtf16ByteOrderMark (data))
        {
            const auto start = text.getCharPointer();
            return 2 + 2 * start.lengthUpTo (juce::CharPointer_UTF8 (start.getAddress() + numTextBytes));
        }

        const auto hasByteOrderMark = data.getSize() >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data.getData());
        return (hasByteOrderMark ? 3 : 0) + numTextBytes;
    }

    /** Why JUCE's reading of the file, in its first 8192 bytes, would not see what the gate
        judged, or nothing. A start tag that ends beyond them makes JUCE's first look parse a
        text cut short (reading on past the end of its copy when the cut falls inside a
        character of UTF-8), and in UTF-16 a document element that ends beyond them is never
        read whole; either way JUCE starts with no property, and its next save replaces the
        file. The bound counts the file's bytes, not the text's: in UTF-16 a letter takes two. */
    std::optional<juce::String> findCutByFirstLook (const juce::MemoryBlock& data, const juce::String& text)
    {
        if (startsWithUtf16ByteOrderMark (data))
        {
            if (countFileBytes (data, text, untrusted_xml::measureDocumentElement (text).value_or (0)) > bytesJuceReadsFirst)
                return juce::String ("UTF-16 whose document element does not end within the file's first 8192 bytes, all that JUCE reads of UTF-16");

            return std::nullopt;
        }

        if (countFileBytes (data, text, untrusted_xml::measureUpToContent (text).value_or (0)) > bytesJuceReadsFirst)
            return juce::String ("the document element's start tag does not end within the file's first 8192 bytes, which JUCE reads alone first");

        return std::nullopt;
    }

    /** What a VALUE element holds, as JUCE's PropertiesFile reads it: its first child element
        written on one line, else its "val" attribute. */
    juce::String readValue (const juce::XmlElement& value)
    {
        if (const auto* child = value.getFirstChildElement())
            return child->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());

        return value.getStringAttribute ("val");
    }

    std::optional<Refusal> refuse (const juce::String& reason, bool unreadable = false)
    {
        return Refusal { reason, unreadable };
    }
}

juce::File getFile()
{
    // As JUCE's StandaloneFilterApp sets up its application properties.
    juce::PropertiesFile::Options options;
    options.applicationName = JucePlugin_Name;
    options.filenameSuffix = ".settings";
    options.osxLibrarySubFolder = "Application Support";
   #if JUCE_LINUX || JUCE_BSD
    options.folderName = "~/.config";
   #endif
    return options.getDefaultFile();
}

std::optional<Refusal> findProblem (const juce::File& file)
{
    // JUCE reads nothing where nothing is, a link to nothing included.
    if (! file.exists())
        return std::nullopt;

    const auto contents = regular_file::read (file, untrusted_xml::maximumBytes);

    switch (contents.outcome)
    {
        case regular_file::Outcome::read:       break;
        case regular_file::Outcome::missing:    return std::nullopt;
        case regular_file::Outcome::failed:     return refuse (contents.problem, true);
        case regular_file::Outcome::notRegular:
        case regular_file::Outcome::tooLarge:   return refuse (contents.problem);
    }

    if (contents.data.isEmpty())
        return std::nullopt;

    if (startsLikeABinaryPropertiesFile (contents.data))
        return refuse ("binary properties, which this Standalone never writes");

    // JUCE reads the file again itself; its reader takes from these bytes the text judged here,
    // or they are refused.
    const auto text = untrusted_xml::textOf (contents.data);

    if (! text.has_value())
        return refuse (untrusted_xml::notValidUtf8);

    if (const auto problem = untrusted_xml::whyRefused (*text))
        return refuse (*problem);

    if (const auto problem = findCutByFirstLook (contents.data, *text))
        return refuse (*problem);

    // A text that does not parse, or other XML, is no properties file: JUCE reads nothing from it.
    const auto properties = juce::parseXMLIfTagMatches (*text, "PROPERTIES");

    if (properties == nullptr)
        return std::nullopt;

    // The audio set-up is kept as XML text and parsed again (PropertySet::getXmlValue): every
    // value that JUCE's parser would take for XML passes the gate as well.
    for (const auto* value : properties->getChildWithTagNameIterator ("VALUE"))
    {
        const auto valueText = readValue (*value);

        if (! valueText.trimStart().startsWithChar ('<'))
            continue;

        if (const auto problem = untrusted_xml::whyRefused (valueText))
            return refuse ("the value \"" + value->getStringAttribute ("name") + "\": " + *problem);
    }

    return std::nullopt;
}

bool setAsideIfRefused (const juce::File& file)
{
    const auto refusal = findProblem (file);

    if (! refusal.has_value())
        return true;

    auto target = file.getSiblingFile (file.getFileName() + ".refused");

    if (target.exists() || target.isSymbolicLink())
        target = target.getNonexistentSibling();

    const auto path = file.getFullPathName();

    if (std::rename (path.toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0)
    {
        juce::Logger::writeToLog ("Vintor: set aside " + path + " as " + target.getFileName() + " (" + refusal->reason
                                  + "); the Standalone starts with its default settings");
        return true;
    }

    const juce::String error (std::strerror (errno));

    if (refusal->unreadable)
    {
        juce::Logger::writeToLog ("Vintor: could not read " + path + " (" + refusal->reason + ") nor set it aside (" + error
                                  + "); the Standalone starts with its default settings");
        return true;
    }

    juce::Logger::writeToLog ("Vintor: did not start: " + path + " cannot be read safely (" + refusal->reason
                              + ") and could not be set aside (" + error + "); move it elsewhere");
    return false;
}

} // namespace orbo::vintor::standalone_settings
