#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>

namespace orbo::vintor::untrusted_xml
{

/** XML that comes from outside the plug-in: host state blocks, preset files and the default
    settings file. JUCE's XML parser, the element's destructor and the value-tree conversion all
    recurse once per nesting level, so a text nested a few hundred thousand elements deep crashes
    the host, and JUCE expands the entities of a document type (from other files, too).

    Before parsing, one pass without recursion checks that the text is what the plug-in's own files
    are: valid UTF-8, no larger than `maximumBytes`, no deeper than `maximumDepth`, with no more
    than `maximumElements` elements (16 MB of tiny elements would take the parser a gigabyte and
    seconds), no more than `maximumAttributesPerElement` attributes on one element, no attribute
    twice on one element, no more than `maximumNames` different element and attribute names, and
    references that cost no more than `maximumReferenceCost` to decode; and plain well-formed XML:
    an optional declaration, comments, processing instructions and CDATA, elements with quoted
    attributes, character references to Unicode characters and named entity references, but no
    document type or other declaration. Anything else is refused unparsed, exactly like a text that
    does not parse: the caller gets no element and its file stays as it was; a refusal is logged
    with its reason.

    Names are bounded because JUCE keeps every name it reads, for the rest of the process, in one
    sorted pool that each new name is inserted into: 200,000 different names take seconds to
    parse, a million minutes. Attributes per element are bounded because a value tree looks each
    one up among those it already holds. A repeated attribute is refused because the parsed
    element keeps both, and what reads the first (the limits that correct a value) and what reads
    the last need not agree.

    References are bounded by what decoding them costs: JUCE's parser appends each decoded
    reference to the attribute value read so far, and each append copies the whole value, so a
    value costs about its references times its length in bytes. A track name of 400,000 "&#65;"
    (2 MB) took seconds, 2,000,000 references minutes and gigabytes. `maximumReferenceCost` bounds
    the sum over every attribute value and every text between two tags (the parser gathers text in
    a growing buffer today, but the plug-in writes none, and one rule for every place a reference
    can stand keeps the gate independent of that); the costliest text it lets through (one value
    of a few megabytes with a hundred references) loads in about 0.25 s. JUCE writes "&", "<",
    ">", '"', control characters and every character beyond ASCII as references; the same sum is
    bounded for the attribute values as the plug-in would write them when it saves the state
    again, so that a text accepted with such characters as they are still loads once saved (a
    name of 400,000 accented letters written as they are parses quickly but is refused: saved,
    it would be 400,000 references). A step's condition (JSON, 300 bytes with 21 "&quot;" and "&#10;") costs about
    6,000, and the largest state with a condition on every step and track names of 256
    characters that are all references about 7 million, 38 times below the limit (2 million
    with names of 64 such characters).

    The limits are far above every file the plug-in writes: the largest factory preset is under
    40 kB, and the largest state (every step with every property and a value on each lane) about
    250 kB with some 1,500 elements, the deepest of them 6 levels deep, at most 10 attributes on
    an element and 32 names in all. */
constexpr std::size_t maximumBytes = 16 * 1024 * 1024;
constexpr int maximumDepth = 64;
constexpr int maximumElements = 100000;
constexpr int maximumAttributesPerElement = 64;
constexpr int maximumNames = 1024;
constexpr std::int64_t maximumReferenceCost = std::int64_t (1) << 28;

/** True when `text` passes the checks above and may be handed to JUCE's parser. */
bool isAcceptable (const juce::String& text);

/** Why `text` is refused (the line a refusal logs, without its source), or nothing when it passes. */
std::optional<juce::String> whyRefused (const juce::String& text);

/** The document element of `text`, or null when the text is refused or does not parse; a
    refusal is logged as coming from `source` (a file's path). */
std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const juce::String& source = "an XML text");

/** How many bytes (in UTF-8) of a text that passes the gate come before its document element's
    content: the declaration, comments and processing instructions before the element, then its
    start tag, attributes and all. A reader that looks only for the document element's name and
    attributes reads no further. Nothing when the text has no such start. */
std::optional<std::size_t> measureUpToContent (const juce::String& text);

/** How many bytes (in UTF-8) of a text that passes the gate come before the end of its document
    element: what `measureUpToContent` counts, then the element's content and end tag. A parser
    reads no further. Nothing when the text has no such element within the gate's limits. */
std::optional<std::size_t> measureDocumentElement (const juce::String& text);

/** A file's bytes as the text JUCE's XML reader takes from them when it reads a file itself
    (juce::XmlDocument on a juce::File, as JUCE's PropertiesFile does): UTF-16 with a byte-order
    mark, decoded as JUCE decodes it; else UTF-8, a byte-order mark skipped, up to the first zero
    byte. Nothing when that UTF-8 is not valid (an over-long form, a stray or missing continuation
    byte, a surrogate, a value beyond Unicode): JUCE's reader takes the over-long "C0 BC" for "<",
    and steps over a stray byte differently each way it reads one, so no text stands for what it
    would parse. Every reader of outside XML takes its text from here, and so the gate judges the
    text that JUCE parses, whether JUCE is handed that text or reads the file again. */
std::optional<juce::String> textOf (const juce::MemoryBlock& bytes);

/** The reason logged for bytes that `textOf` gives no text for. */
inline constexpr const char* notValidUtf8 = "not valid UTF-8";

/** The document element of a file's bytes read by `textOf`; null when they hold no text, or their
    text is refused or does not parse (logged as coming from `source`). */
std::unique_ptr<juce::XmlElement> parseFileContents (const juce::MemoryBlock& bytes, const juce::String& source);

/** The document element of a file (UTF-8, or UTF-16 with a byte-order mark); null when the file
    is missing, no regular file (a named pipe, a device, a folder: see core/RegularFile.h), larger
    than `maximumBytes`, not valid UTF-8, refused or does not parse. External files named by the
    text are never read. */
std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file);

/** The XML of a host's state block, in the layout juce::AudioProcessor::copyXmlToBinary writes
    (the magic "VC2!", the text's byte length as a little-endian 32-bit number, the UTF-8 text,
    a zero byte), read as juce::AudioProcessor::getXmlFromBinary reads it: a length beyond the
    block is cut to the block, a zero byte ends the text. Null for a block that is not one, and
    for a text that is not valid UTF-8 (read as `textOf` reads UTF-8), refused or does not parse. */
std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes);

} // namespace orbo::vintor::untrusted_xml
