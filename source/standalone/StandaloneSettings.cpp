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
        PROPERTIES; only then the whole file. */
    constexpr std::size_t bytesJuceReadsFirst = 8192;
    constexpr std::size_t byteOrderMarkBytes = 3;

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

    // Where the document element's start tag ends beyond JUCE's first bytes (room left for a
    // byte-order mark), JUCE's first look parses a text cut short of the one judged here, and
    // reads on past the end of its copy when the cut falls inside a character.
    if (untrusted_xml::measureUpToContent (*text).value_or (0) > bytesJuceReadsFirst - byteOrderMarkBytes)
        return refuse ("the document element's start tag does not end within the first 8 kB, which JUCE reads alone first");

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
