#include "state/UntrustedXml.h"

#include "core/RegularFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <unordered_map>

namespace orbo::vintor::untrusted_xml
{

namespace
{
    /** An attribute value as JUCE's writer puts it into a text when the plug-in saves the value
        again: "&", "<", ">", '"', control characters and every character beyond ASCII become
        references. Counts its references and its bytes. */
    struct RewrittenValue
    {
        std::int64_t numReferences = 0;
        std::int64_t numBytes = 0;

        void add (juce::juce_wchar character) noexcept
        {
            const auto length = writtenLength (character);
            numBytes += length;
            numReferences += length > 1 ? 1 : 0;
        }

        void addAsIs (int numCharacters) noexcept { numBytes += numCharacters; }

    private:
        /** The characters JUCE's writer leaves as they are. */
        static bool isWrittenAsIs (juce::juce_wchar c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || (c > 0 && c < 128 && std::strchr (" .,;:-()_+=?!$#@[]/|*%~{}'\\", (int) c) != nullptr);
        }

        static int writtenLength (juce::juce_wchar c) noexcept
        {
            if (isWrittenAsIs (c))
                return 1;

            switch (c)
            {
                case '&':   return 5;   // &amp;
                case '"':   return 6;   // &quot;
                case '<':
                case '>':   return 4;   // &lt; &gt;
                default:    break;
            }

            int digits = 1;

            for (auto rest = (std::uint32_t) c; rest >= 10; rest /= 10)
                ++digits;

            return 3 + digits;          // &#N;
        }
    };

    /** Walks a text's characters as JUCE's parser decodes them (so that an over-long encoding of
        "<" is a "<" to both) and follows the structure of well-formed XML with a depth counter
        instead of recursion. Every method returns false on anything outside the accepted form. */
    class Scanner
    {
    public:
        explicit Scanner (const juce::String& text) : documentStart (text.getCharPointer().getAddress()), position (text.getCharPointer()) {}

        /** Why the text was refused: its first fault found. */
        juce::String getProblem() const
        {
            return problem.isNotEmpty() ? problem : "not well-formed XML as the plug-in writes it";
        }

        /** What comes before the document element's content: blanks, the declaration, comments
            and processing instructions, then the element's start tag. */
        bool scanPrologAndStartTag()
        {
            return skipProlog() && scanStartTag();
        }

        /** The bytes (in UTF-8) scanned so far. */
        std::size_t getNumBytesScanned() const noexcept
        {
            return (std::size_t) (position.getAddress() - documentStart);
        }

        bool scanDocument()
        {
            if (! scanPrologAndStartTag())
                return false;

            // The text between two pieces of markup, whose references count like a value's.
            auto textStart = position.getAddress();
            std::int64_t textReferences = 0;

            for (int depth = isSelfClosing ? 0 : 1; depth > 0;)
            {
                const auto character = *position;

                if (character == 0)
                    return false;

                if (character == '&')
                {
                    if (! skipReference (nullptr))
                        return false;

                    ++textReferences;
                    continue;
                }

                if (character != '<')
                {
                    ++position;
                    continue;
                }

                if (! addReferenceCost (textReferences, textStart))
                    return false;

                if (skipMarkup (true))
                {
                    // A comment, a processing instruction or a CDATA section: no element.
                    if (failed)
                        return false;
                }
                else if (startsWith ("</"))
                {
                    if (! scanEndTag())
                        return false;

                    --depth;
                }
                else
                {
                    if (! scanStartTag())
                        return false;

                    if (! isSelfClosing && ++depth > maximumDepth)
                        return refuse ("nested deeper than " + juce::String (maximumDepth) + " elements");
                }

                textStart = position.getAddress();
                textReferences = 0;
            }

            // What follows the root element is never parsed.
            return true;
        }

    private:
        bool refuse (const juce::String& reason)
        {
            problem = reason;
            return false;
        }

        static bool isBlank (juce::juce_wchar c) noexcept
        {
            return c == ' ' || (c >= 9 && c <= 13);
        }

        /** A subset of the characters JUCE's parser takes into names; a name always ends at a
            character that JUCE does not take either (a blank, "=", "/" or ">"). */
        static bool isNameCharacter (juce::juce_wchar c) noexcept
        {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')
                || c == '_' || c == '-' || c == ':' || c == '.';
        }

        /** The character of one of the five named references (as JUCE reads them, in any
            case), or 0 for another name. */
        static juce::juce_wchar findNamedCharacter (std::string_view name) noexcept
        {
            const auto is = [name] (std::string_view lowerCase)
            {
                return name.size() == lowerCase.size()
                    && std::equal (name.begin(), name.end(), lowerCase.begin(), [] (char a, char b) { return (char) (a | 0x20) == b; });
            };

            return is ("amp") ? '&' : is ("lt") ? '<' : is ("gt") ? '>' : is ("quot") ? '"' : is ("apos") ? '\'' : 0;
        }

        /** The value of a decimal or hexadecimal digit, or -1 for another character. */
        static int digitValue (juce::juce_wchar c, bool isHex) noexcept
        {
            if (c >= '0' && c <= '9')
                return (int) (c - '0');

            if (isHex && c >= 'a' && c <= 'f')
                return (int) (c - 'a') + 10;

            if (isHex && c >= 'A' && c <= 'F')
                return (int) (c - 'A') + 10;

            return -1;
        }

        bool startsWith (const char* ascii) const noexcept
        {
            auto p = position;

            for (; *ascii != 0; ++ascii, ++p)
                if (*p != (juce::juce_wchar) (unsigned char) *ascii)
                    return false;

            return true;
        }

        /** Moves past the first `terminator` from here; false when the text has none. */
        bool skipPast (const char* terminator) noexcept
        {
            const auto index = position.indexOf (juce::CharPointer_ASCII (terminator));

            if (index < 0)
                return false;

            position += index + (int) std::strlen (terminator);
            return true;
        }

        int skipBlanks() noexcept
        {
            int count = 0;

            for (; isBlank (*position); ++position)
                ++count;

            return count;
        }

        int skipName() noexcept
        {
            int count = 0;

            for (; isNameCharacter (*position); ++position)
                ++count;

            return count;
        }

        /** Skips an element's or attribute's name and counts it among the different names; false
            when there is no name, one name too many, or an attribute's name that its element
            already has. Names hold ASCII characters only, so their bytes are their characters. */
        bool scanCountedName (bool isAttribute)
        {
            const auto* start = position.getAddress();
            const auto length = skipName();

            if (length == 0)
                return false;

            const auto [entry, isNew] = names.try_emplace (std::string_view (start, (std::size_t) length), 0);

            if (isNew && (int) names.size() > maximumNames)
                return refuse ("more than " + juce::String (maximumNames) + " different element and attribute names");

            if (isAttribute)
            {
                // The parser would keep both; the value limits downstream see only the first.
                if (entry->second == numElements)
                    return refuse ("an element with the attribute \"" + juce::String (start, (size_t) juce::jmin (length, 64))
                                   + "\" twice");

                entry->second = numElements;
            }

            return true;
        }

        /** Adds what decoding the references of a value or a text costs the parser, which copies
            the decoded text once for every reference: their number times the text's length. */
        bool addReferenceCost (std::int64_t numReferences, const char* textStart)
        {
            referenceCost += numReferences * (std::int64_t) (position.getAddress() - textStart);

            if (referenceCost > maximumReferenceCost)
                return refuse ("references that cost the parser more than " + juce::String (maximumReferenceCost)
                               + " to decode (their number times their value's length, summed)");

            return true;
        }

        /** The same for a value as the plug-in writes it when it saves the value again. */
        bool addRewrittenCost (const RewrittenValue& value)
        {
            rewrittenReferenceCost += value.numReferences * value.numBytes;

            if (rewrittenReferenceCost > maximumReferenceCost)
                return refuse ("characters that, saved again as references, would cost the parser more than "
                               + juce::String (maximumReferenceCost) + " to decode");

            return true;
        }

        /** At "<": skips a comment, a processing instruction or (inside an element) a CDATA
            section, setting `failed` when it is not closed. False when the markup here is none
            of them. */
        bool skipMarkup (bool mayBeCData) noexcept
        {
            const auto skip = [this] (int openingLength, const char* terminator)
            {
                position += openingLength;
                failed = ! skipPast (terminator);
                return true;
            };

            if (startsWith ("<!--"))
                return skip (4, "-->");

            if (startsWith ("<?"))
                return skip (2, "?>");

            if (mayBeCData && startsWith ("<![CDATA["))
                return skip (9, "]]>");

            return false;
        }

        /** Blanks, the XML declaration, comments and processing instructions before the root. */
        bool skipProlog() noexcept
        {
            for (;;)
            {
                skipBlanks();

                if (! skipMarkup (false))
                    return true;

                if (failed)
                    return false;
            }
        }

        /** At "&": a character reference of at most 12 decimal or 8 hexadecimal digits to a
            Unicode character, or a name, then ";". JUCE's parser jumps to the next ";" wherever
            it is, and puts any number it reads into its text, even one that no character has.
            What the reference stands for is added to `rewritten`, when there is one. */
        bool skipReference (RewrittenValue* rewritten)
        {
            ++position;

            if (*position == '#')
            {
                ++position;
                const auto isHex = *position == 'x' || *position == 'X';

                if (isHex)
                    ++position;

                const int maximumDigits = isHex ? 8 : 12;
                int digits = 0;
                std::int64_t code = 0;

                for (;; ++position)
                {
                    const auto digit = digitValue (*position, isHex);

                    if (digit < 0)
                        break;

                    if (++digits <= maximumDigits)
                        code = code * (isHex ? 16 : 10) + digit;
                }

                if (digits == 0 || digits > maximumDigits)
                    return false;

                if (code == 0 || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                    return refuse ("a character reference to no character");

                if (rewritten != nullptr)
                    rewritten->add ((juce::juce_wchar) code);
            }
            else
            {
                const auto* start = position.getAddress();
                const auto length = skipName();

                if (length == 0 || length > 32)
                    return false;

                // Another name than the five is read as the name itself.
                if (rewritten != nullptr)
                {
                    if (const auto character = findNamedCharacter (std::string_view (start, (std::size_t) length)))
                        rewritten->add (character);
                    else
                        rewritten->addAsIs (length);
                }
            }

            if (*position != ';')
                return false;

            ++position;
            return true;
        }

        /** At "<": a start tag with its attributes, up to ">" or "/>". */
        bool scanStartTag()
        {
            if (*position != '<')
                return false;

            if (++numElements > maximumElements)
                return refuse ("more than " + juce::String (maximumElements) + " elements");

            ++position;

            if (! scanCountedName (false))
                return false;

            for (int numAttributes = 0;; ++numAttributes)
            {
                const auto blanks = skipBlanks();

                if (startsWith ("/>"))
                {
                    position += 2;
                    isSelfClosing = true;
                    return true;
                }

                if (*position == '>')
                {
                    ++position;
                    isSelfClosing = false;
                    return true;
                }

                if (blanks == 0 || ! scanCountedName (true))
                    return false;

                if (numAttributes == maximumAttributesPerElement)
                    return refuse ("an element with more than " + juce::String (maximumAttributesPerElement) + " attributes");

                skipBlanks();

                if (*position != '=')
                    return false;

                ++position;
                skipBlanks();

                if (! skipQuotedValue())
                    return false;
            }
        }

        bool skipQuotedValue()
        {
            const auto quote = *position;

            if (quote != '"' && quote != '\'')
                return false;

            ++position;
            const auto* valueStart = position.getAddress();
            std::int64_t numReferences = 0;
            RewrittenValue rewritten;

            for (;;)
            {
                const auto character = *position;

                if (character == quote)
                {
                    if (! addReferenceCost (numReferences, valueStart) || ! addRewrittenCost (rewritten))
                        return false;

                    ++position;
                    return true;
                }

                if (character == 0 || character == '<')
                    return false;

                if (character == '&')
                {
                    if (! skipReference (&rewritten))
                        return false;

                    ++numReferences;
                }
                else
                {
                    rewritten.add (character);
                    ++position;
                }
            }
        }

        /** At "</": the name, blanks, then ">". */
        bool scanEndTag() noexcept
        {
            position += 2;

            if (skipName() == 0)
                return false;

            skipBlanks();

            if (*position != '>')
                return false;

            ++position;
            return true;
        }

        const char* documentStart;
        juce::CharPointer_UTF8 position;
        int numElements = 0;
        bool isSelfClosing = false;
        bool failed = false;
        std::int64_t referenceCost = 0;
        std::int64_t rewrittenReferenceCost = 0;

        /** Every element and attribute name, with the number of the element that last had it as
            an attribute (0 for none): a repeated attribute is found in constant time. */
        std::unordered_map<std::string_view, int> names;
        juce::String problem;
    };

    juce::String describeSizeLimit()
    {
        return regular_file::describeSizeLimit (maximumBytes);
    }

    /** Why `text` is refused, or nothing when it may be handed to JUCE's parser. */
    std::optional<juce::String> findProblem (const juce::String& text)
    {
        const auto* bytes = text.toRawUTF8();
        const auto numBytes = text.getNumBytesAsUTF8();

        if (numBytes > maximumBytes)
            return describeSizeLimit();

        if (! juce::CharPointer_UTF8::isValidString (bytes, (int) numBytes))
            return juce::String (notValidUtf8);

        Scanner scanner (text);

        if (! scanner.scanDocument())
            return scanner.getProblem();

        return std::nullopt;
    }

    /** One line for the host's log: which text was ignored and why. */
    void logRefusal (const juce::String& source, const juce::String& problem)
    {
        juce::Logger::writeToLog ("Vintor: ignored " + source + ": " + problem);
    }

    std::unique_ptr<juce::XmlElement> parseText (const juce::String& text, const juce::String& source)
    {
        if (const auto problem = findProblem (text))
        {
            logRefusal (source, *problem);
            return nullptr;
        }

        juce::XmlDocument document (text);
        auto element = document.getDocumentElement();

        if (element == nullptr)
            logRefusal (source, document.getLastParseError());

        return element;
    }

    /** Whether `bytes` are UTF-8 as RFC 3629 defines it: each character in its shortest form, no
        surrogate, nothing beyond U+10FFFF. JUCE's own check lets over-long forms through. On such
        bytes every way JUCE reads UTF-8 (a character at a time, stepping over one, stepping back)
        gives the same characters. */
    bool isValidUtf8 (const unsigned char* bytes, std::size_t numBytes) noexcept
    {
        for (std::size_t i = 0; i < numBytes;)
        {
            const auto lead = bytes[i];

            if (lead < 0x80)
            {
                ++i;
                continue;
            }

            std::size_t length = 0;
            std::uint32_t code = 0, shortest = 0;

            if (lead >= 0xc0 && lead < 0xe0)
            {
                length = 2;
                code = lead & 0x1fu;
                shortest = 0x80;
            }
            else if (lead >= 0xe0 && lead < 0xf0)
            {
                length = 3;
                code = lead & 0x0fu;
                shortest = 0x800;
            }
            else if (lead >= 0xf0 && lead < 0xf8)
            {
                length = 4;
                code = lead & 0x07u;
                shortest = 0x10000;
            }
            else
            {
                return false;   // a continuation byte without a lead, or no lead of UTF-8 at all
            }

            if (numBytes - i < length)
                return false;

            for (std::size_t k = 1; k < length; ++k)
            {
                const auto next = bytes[i + k];

                if ((next & 0xc0u) != 0x80u)
                    return false;

                code = (code << 6) | (next & 0x3fu);
            }

            if (code < shortest || code > 0x10ffff || (code >= 0xd800 && code <= 0xdfff))
                return false;

            i += length;
        }

        return true;
    }

    /** UTF-8 bytes up to `numBytes` or the first zero byte (where JUCE's readers stop) as a
        string, when they are valid. */
    std::optional<juce::String> decodeUtf8 (const char* data, std::size_t numBytes)
    {
        numBytes = (std::size_t) (std::find (data, data + numBytes, '\0') - data);

        if (! isValidUtf8 (reinterpret_cast<const unsigned char*> (data), numBytes))
            return std::nullopt;

        return juce::String::fromUTF8 (data, (int) numBytes);
    }
}

bool isAcceptable (const juce::String& text)
{
    return ! findProblem (text).has_value();
}

std::optional<juce::String> whyRefused (const juce::String& text)
{
    return findProblem (text);
}

std::unique_ptr<juce::XmlElement> parse (const juce::String& text, const juce::String& source)
{
    return parseText (text, source);
}

std::optional<std::size_t> measureUpToContent (const juce::String& text)
{
    Scanner scanner (text);

    if (! scanner.scanPrologAndStartTag())
        return std::nullopt;

    return scanner.getNumBytesScanned();
}

std::optional<std::size_t> measureDocumentElement (const juce::String& text)
{
    Scanner scanner (text);

    if (! scanner.scanDocument())
        return std::nullopt;

    return scanner.getNumBytesScanned();
}

std::optional<juce::String> textOf (const juce::MemoryBlock& bytes)
{
    const auto* data = static_cast<const char*> (bytes.getData());
    auto numBytes = bytes.getSize();

    if (numBytes >= 2 && (juce::CharPointer_UTF16::isByteOrderMarkBigEndian (data) || juce::CharPointer_UTF16::isByteOrderMarkLittleEndian (data)))
    {
        // JUCE's reader puts a zero byte after the file's bytes before it decodes them, so an odd
        // last byte is a character of its own.
        juce::MemoryBlock terminated (bytes);
        terminated.append ("", 1);
        return juce::String::createStringFromData (terminated.getData(), (int) terminated.getSize());
    }

    if (numBytes >= 3 && juce::CharPointer_UTF8::isByteOrderMark (data))
    {
        data += 3;
        numBytes -= 3;
    }

    return decodeUtf8 (data, numBytes);
}

std::unique_ptr<juce::XmlElement> parseFileContents (const juce::MemoryBlock& bytes, const juce::String& source)
{
    const auto text = textOf (bytes);

    if (! text.has_value())
    {
        logRefusal (source, notValidUtf8);
        return nullptr;
    }

    return parseText (*text, source);
}

std::unique_ptr<juce::XmlElement> parseFile (const juce::File& file)
{
    const auto contents = regular_file::read (file, maximumBytes);

    if (! contents.wasRead())
    {
        // A missing file is no refusal: callers ask for files that need not exist.
        if (contents.outcome != regular_file::Outcome::missing)
            logRefusal (file.getFullPathName(), contents.problem);

        return nullptr;
    }

    return parseFileContents (contents.data, file.getFullPathName());
}

std::unique_ptr<juce::XmlElement> parseStateBlock (const void* data, int sizeInBytes)
{
    constexpr juce::uint32 magic = 0x21324356;

    if (data == nullptr || sizeInBytes <= 8 || juce::ByteOrder::littleEndianInt (data) != magic)
        return nullptr;

    const auto length = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (length <= 0)
        return nullptr;

    const auto numBytes = (std::size_t) juce::jmin (sizeInBytes - 8, length);

    const juce::String source ("a state block");

    if (numBytes > maximumBytes)
    {
        logRefusal (source, describeSizeLimit());
        return nullptr;
    }

    const auto text = decodeUtf8 (static_cast<const char*> (data) + 8, numBytes);

    if (! text.has_value())
    {
        logRefusal (source, notValidUtf8);
        return nullptr;
    }

    return parseText (*text, source);
}

} // namespace orbo::vintor::untrusted_xml
