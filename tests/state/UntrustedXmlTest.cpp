#include <gtest/gtest.h>

#include "LargestState.h"
#include "MessageLoop.h"
#include "core/EmbeddedResources.h"
#include "core/VintorPluginProcessor.h"
#include "state/UntrustedXml.h"
#include "core/SpecialFiles.h"

#include <algorithm>
#include <cmath>

namespace untrusted_xml = orbo::vintor::untrusted_xml;

namespace
{
    juce::String repeated (const juce::String& text, int times)
    {
        return juce::String::repeatedString (text, times);
    }

    /** `count` attributes named from `first` on, each with an empty value. */
    juce::String attributes (int first, int count)
    {
        juce::MemoryOutputStream stream;
        for (int i = first; i < first + count; ++i)
            stream << " a" << i << "=\"\"";
        return stream.toUTF8();
    }

    /** Elements of `perElement` attributes each, `numNames` different names in all. */
    juce::String namedElements (int numNames, int perElement)
    {
        juce::MemoryOutputStream stream;
        stream << "<a>";
        for (int first = 0; first < numNames; first += perElement)
            stream << "<b" << attributes (first, juce::jmin (perElement, numNames - first)) << "/>";
        stream << "</a>";
        return stream.toUTF8();
    }

    /** `depth` elements, each inside the one before. */
    juce::String nested (int depth)
    {
        return repeated ("<a>", depth) + repeated ("</a>", depth);
    }

    /** A string holding exactly these bytes, as a state block's text reaches the parser. */
    juce::String fromBytes (const char* bytes)
    {
        return juce::String::fromUTF8 (bytes, (int) std::strlen (bytes));
    }

    int depthOf (const juce::XmlElement& element)
    {
        int deepest = 0;
        for (auto* child : element.getChildIterator())
            deepest = std::max (deepest, depthOf (*child));
        return deepest + 1;
    }

    int numElementsOf (const juce::XmlElement& element)
    {
        int count = 1;
        for (auto* child : element.getChildIterator())
            count += numElementsOf (*child);
        return count;
    }

    juce::String textOf (const orbo::presets::InMemoryPreset& preset)
    {
        return juce::String (juce::CharPointer_ASCII (preset.data), preset.size);
    }

    /** What the references of a text as JUCE writes it (double-quoted values, no text content)
        cost to decode: per value, its references times its length in bytes. */
    std::int64_t referenceCostOf (const juce::String& text)
    {
        const std::string bytes (text.toRawUTF8());
        std::int64_t cost = 0;

        for (auto start = bytes.find ("=\""); start != std::string::npos; start = bytes.find ("=\"", start))
        {
            start += 2;
            const auto end = bytes.find ('"', start);
            cost += (std::int64_t) std::count (bytes.begin() + (std::ptrdiff_t) start, bytes.begin() + (std::ptrdiff_t) end, '&')
                  * (std::int64_t) (end - start);
            start = end;
        }

        return cost;
    }
}

TEST (UntrustedXml, AcceptsWhatTheWritersAndAPersonWrite)
{
    const juce::StringArray texts {
        "<VINTOR/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VINTOR schemaVersion=\"1.2.0\">\r\n  <PARAMETERS/>\r\n</VINTOR>\r\n",
        "<!-- mine --><?pi x?>\n<VINTOR a='single' b = \"spaced\"><!-- a <b> comment --><X/></VINTOR >",
        "<VINTOR name=\"&amp;&lt;&gt;&quot;&apos;&#60;&#x3C;&#x1F600;\">text &amp; &#38; more<![CDATA[ <raw> & ]]></VINTOR>",
        "<VINTOR name='&amp;&lt;&#x10FFFF;&#1;'>&lt;&#x41;&#65;</VINTOR>",
        // A name may come again on another element, and as an element's and an attribute's.
        "<a a=\"1\" b=\"2\"><b a=\"3\" b=\"4\"/><a b=\"5\" a=\"6\"/></a>",
        fromBytes ("<VINTOR note=\"Gr\xc3\xbc\xc3\x9f\x65 \xe2\x80\x94 ok\"/>"),
        "<VINTOR/> anything after the root is never read <<<",
        nested (untrusted_xml::maximumDepth),
        "<a>" + repeated ("<b/>", untrusted_xml::maximumElements - 1) + "</a>",
        "<a" + attributes (0, untrusted_xml::maximumAttributesPerElement) + "/>",
        namedElements (untrusted_xml::maximumNames - 2, 32),   // with "a" and "b"
        "<a>" + repeated ("<b" + attributes (0, untrusted_xml::maximumAttributesPerElement) + "/>", 1000) + "</a>",
    };

    for (const auto& text : texts)
    {
        EXPECT_TRUE (untrusted_xml::isAcceptable (text)) << text.substring (0, 200);
        EXPECT_NE (untrusted_xml::parse (text), nullptr) << text.substring (0, 200);
    }

    auto checkPreset = [] (const orbo::presets::InMemoryPreset& preset)
    {
        const auto xml = untrusted_xml::parse (textOf (preset));
        ASSERT_NE (xml, nullptr) << preset.name;
        EXPECT_LE (depthOf (*xml), 6) << preset.name;
        EXPECT_LT (preset.size, 40000u) << preset.name;
    };

    checkPreset (orbo::vintor::embedded_resources::makeInitPreset());
    for (const auto& [name, preset] : orbo::vintor::embedded_resources::makeFactoryPresetPack().presets)
        checkPreset (preset);
}

// The largest state the plug-in writes: every step of every track enabled, with every property,
// a condition and a value on each of its lanes, and names of characters written as references.
TEST (UntrustedXml, AcceptsTheLargestStateFarBelowTheLimits)
{
    VintorPluginProcessor processor;
    orbo::test::runPendingMessages();

    orbo::test::fillWithTheLargestSequence (processor, repeated (juce::CharPointer_UTF8 ("&<\"\xc3\xa9"), 64));

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    const auto xml = untrusted_xml::parseStateBlock (block.getData(), (int) block.getSize());

    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (depthOf (*xml), 6);
    EXPECT_LT (numElementsOf (*xml), untrusted_xml::maximumElements / 50);
    EXPECT_LT (block.getSize(), untrusted_xml::maximumBytes / 16);

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (block.getData()) + 8, (int) block.getSize() - 9);
    EXPECT_EQ (xml->getChildByName ("SEQUENCE")->getChildElement (0)->getChildElement (0)->getStringAttribute ("name").length(), 256);
    EXPECT_LT (referenceCostOf (text), untrusted_xml::maximumReferenceCost / 20);
}

TEST (UntrustedXml, RefusesWhatNoFileOfThePlugInHas)
{
    const struct { const char* description; juce::String text; } cases[] = {
        { "one level too deep", nested (untrusted_xml::maximumDepth + 1) },
        { "200,000 levels deep", nested (200000) },
        { "200,000 levels deep, never closed", repeated ("<a>", 200000) },
        { "deep behind a broken tag", "<a \"" + nested (200000) + "\"/>" },
        { "deep inside an unclosed comment", "<a><!-- " + nested (200000) },
        // JUCE decodes the over-long two-byte form of "<" as "<": these are elements to it.
        { "deep behind over-long encodings", "<a>" + repeated (fromBytes ("\xc0\xbc" "a>"), 200000) },
        { "too many elements", "<a>" + repeated ("<b/>", untrusted_xml::maximumElements) + "</a>" },
        { "larger than the limit", "<a b=\"" + repeated ("x", (int) untrusted_xml::maximumBytes) + "\"/>" },
        // JUCE keeps every name in one sorted pool: a million different names take minutes.
        { "one attribute too many on an element", "<a" + attributes (0, untrusted_xml::maximumAttributesPerElement + 1) + "/>" },
        { "200,000 attributes on an element", "<a" + attributes (0, 200000) + "/>" },
        { "one name too many", namedElements (untrusted_xml::maximumNames - 1, 32) },
        { "a million names on 50,000 elements", namedElements (1000000, 20) },
        { "2,000 different element names", [] { juce::String all ("<a>"); for (int i = 0; i < 2000; ++i) all << "<e" << i << "/>"; return all + "</a>"; }() },
        { "a document type", "<!DOCTYPE a [<!ENTITY e \"<a><a></a></a>\">]><a>&e;</a>" },
        { "an external document type", "<!DOCTYPE a SYSTEM \"/etc/passwd\"><a>&e;</a>" },
        { "another declaration", "<a><!ELEMENT a ANY></a>" },
        { "invalid UTF-8", fromBytes ("<a b=\"\xf0\"/>") },
        { "a truncated multi-byte character", fromBytes ("<a>\xe2\x80") },
        { "\"<\" in a value", "<a b=\"<\"/>" },
        { "an unquoted value", "<a b=c/>" },
        { "a name without a value", "<a b/>" },
        { "attributes without a blank between", "<a b=\"1\"c=\"2\"/>" },
        { "a blank after \"<\"", "< a/>" },
        { "an end tag without a name", "<a></>" },
        { "an unclosed root", "<a><b/>" },
        { "an unclosed value", "<a b=\"1/>" },
        { "an unterminated reference", "<a>&amp</a>" },
        { "a reference that jumps to the next \";\"", "<a b=\"&x y\"/>;" },
        { "a character reference too long for the parser", "<a>&#x123456789;</a>" },
        { "a character reference to zero", "<a b=\"&#0;\"/>" },
        { "a character reference to a surrogate", "<a>&#xD800;</a>" },
        { "a character reference beyond Unicode", "<a b='&#1114112;'/>" },
        { "an attribute twice", "<a b=\"1\" b=\"1\"/>" },
        { "an attribute twice, far apart", "<a b=\"1\"" + attributes (0, untrusted_xml::maximumAttributesPerElement - 2) + " b=\"2\"/>" },
        { "an attribute twice on an inner element", "<VINTOR><SEQUENCE><STEP velocity=\"nan\" isEnabled=\"1\" velocity=\"nan\"/></SEQUENCE></VINTOR>" },
        { "CDATA before the root", "<![CDATA[x]]><a/>" },
        { "text before the root", "x<a/>" },
        { "nothing", "" },
    };

    for (const auto& c : cases)
    {
        EXPECT_FALSE (untrusted_xml::isAcceptable (c.text)) << c.description;
        EXPECT_EQ (untrusted_xml::parse (c.text), nullptr) << c.description;
    }
}

TEST (UntrustedXml, ReadsAStateBlockAsTheFrameworkWritesIt)
{
    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("VINTOR"), block);

    const auto xml = untrusted_xml::parseStateBlock (block.getData(), (int) block.getSize());
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VINTOR");

    juce::MemoryBlock deep;
    juce::MemoryOutputStream stream (deep, false);
    stream.writeInt (0x21324356);
    stream.writeInt ((int) nested (200000).getNumBytesAsUTF8());
    stream << nested (200000);
    stream.writeByte (0);
    stream.flush();
    EXPECT_EQ (untrusted_xml::parseStateBlock (deep.getData(), (int) deep.getSize()), nullptr);
}

TEST (UntrustedXml, ReadsFilesInUtf8AndUtf16WithoutReadingOtherFiles)
{
    juce::TemporaryFile utf8 (".xml"), utf16 (".xml"), external (".xml");
    const char utf8Bytes[] = "\xef\xbb\xbf<VINTOR note=\"\xc3\xbc\"/>";
    ASSERT_TRUE (utf8.getFile().replaceWithData (utf8Bytes, sizeof (utf8Bytes) - 1));
    ASSERT_TRUE (utf16.getFile().replaceWithText (fromBytes ("<VINTOR note=\"\xc3\xbc\"/>"), true, true));
    ASSERT_TRUE (external.getFile().replaceWithText ("<!DOCTYPE a SYSTEM \"" + utf8.getFile().getFileName() + "\"><VINTOR/>"));

    for (const auto* file : { &utf8, &utf16 })
    {
        const auto xml = untrusted_xml::parseFile (file->getFile());
        ASSERT_NE (xml, nullptr);
        EXPECT_EQ (xml->getStringAttribute ("note"), juce::String (juce::CharPointer_UTF8 ("\xc3\xbc")));
    }

    EXPECT_EQ (untrusted_xml::parseFile (external.getFile()), nullptr);
    EXPECT_EQ (untrusted_xml::parseFile (utf8.getFile().getSiblingFile ("missing.xml")), nullptr);
}

namespace
{
    /** `text` in UTF-16 with a byte-order mark, in the byte order asked for. */
    std::string utf16Bytes (const juce::String& text, bool bigEndian)
    {
        std::string bytes (bigEndian ? "\xfe\xff" : "\xff\xfe");
        for (auto p = text.toUTF16(); ! p.isEmpty(); ++p)
        {
            const auto unit = (juce::uint16) *p.getAddress();
            const char high = (char) (unit >> 8), low = (char) (unit & 0xff);
            bytes += bigEndian ? std::string { high, low } : std::string { low, high };
        }
        return bytes;
    }

    /** What the gate makes of a file's bytes: the element it lets through, or null. */
    std::unique_ptr<juce::XmlElement> parseThroughTheGate (const std::string& bytes)
    {
        const auto text = untrusted_xml::textOf (juce::MemoryBlock (bytes.data(), bytes.size()));
        return text.has_value() ? untrusted_xml::parse (*text) : nullptr;
    }
}

// JUCE's XML reader reads some files itself (the Standalone's settings): it decodes over-long
// UTF-8 forms as the characters they stand for, where the gate, reading invalid UTF-8 as Windows-
// 1252, saw flat text. Whatever passes the gate, JUCE reads from the same bytes as exactly the
// gate's element; what JUCE would take for other markup is refused.
TEST (UntrustedXml, TheGateJudgesTheTextJucesFileReaderParses)
{
    const struct
    {
        const char* description;
        std::string bytes;
        bool passes;
        int elementsJuceReads; // from the file, by itself; text counts as an element
    } cases[] = {
        { "over-long \"<\" and \">\" of two bytes", "<a>\xc0\xbc" "b/\xc0\xbe</a>", false, 2 },
        { "over-long \"<\" and \">\" of three bytes", "<a>\xe0\x80\xbc" "b/\xe0\x80\xbe</a>", false, 2 },
        { "over-long, and an invalid byte in a comment", "<a><!-- \xff -->\xc0\xbc" "b/\xc0\xbe</a>", false, 2 },
        // Stepping over "\xff", JUCE's reader steps over the three bytes after it as well.
        { "an invalid byte in a value", "<a b=\"\xff\"/>", false, 0 },
        { "a surrogate", "<a b=\"\xed\xa0\x80\"/>", false, 1 },
        { "non-ASCII text", "<a b=\"Gr\xc3\xbc\xc3\x9f\x65 \xe2\x80\x94 \xf0\x9f\x98\x80\"><c/>\xc3\xa9</a>", true, 3 },
        { "a UTF-8 byte-order mark", "\xef\xbb\xbf<a b=\"\xc3\xbc\"><c/></a>", true, 2 },
        { "UTF-16, little-endian", utf16Bytes (juce::CharPointer_UTF8 ("<a b=\"\xc3\xbc\"><c/></a>"), false), true, 2 },
        { "UTF-16, big-endian", utf16Bytes (juce::CharPointer_UTF8 ("<a b=\"\xc3\xbc\"><c/></a>"), true), true, 2 },
        // JUCE's reader puts a zero byte after the file's bytes: an odd last byte is a character.
        { "UTF-16 with an odd last byte", utf16Bytes ("<a><c/></a", false) + ">", true, 2 },
        { "a zero byte ends the text", std::string ("<a><c/></a>\0\xc0\xbc" "b\xc0\xbe", 17), true, 2 },
    };

    for (const auto& c : cases)
    {
        juce::TemporaryFile file (".xml");
        ASSERT_TRUE (file.getFile().replaceWithData (c.bytes.data(), c.bytes.size())) << c.description;

        const auto juceReads = juce::parseXML (file.getFile());
        EXPECT_EQ (juceReads != nullptr ? numElementsOf (*juceReads) : 0, c.elementsJuceReads) << c.description;

        const auto gateReads = parseThroughTheGate (c.bytes);
        EXPECT_EQ (gateReads != nullptr, c.passes) << c.description;
        EXPECT_EQ (untrusted_xml::parseFile (file.getFile()) != nullptr, c.passes) << c.description;

        if (gateReads != nullptr && juceReads != nullptr)
        {
            EXPECT_EQ (gateReads->toString(), juceReads->toString()) << c.description;
        }
    }
}

// JUCE's parser copies a value once for every reference in it: megabytes of references took
// from seconds to minutes. Refused at once, or parsed within the bound that only a copy per
// reference of a long value could reach.
TEST (UntrustedXml, ReferenceHeavyTextsAreRefusedOrParsedQuickly)
{
    constexpr double boundMilliseconds = 5000.0;
    const auto withRuns = [] (int runLength, const char* reference, int times) { return repeated (repeated ("x", runLength) + reference, times); };

    const struct { const char* description; juce::String text; bool accepted; } cases[] = {
        { "400,000 decimal references in a value", "<a b=\"" + repeated ("&#65;", 400000) + "\"/>", false },
        { "350,000 hexadecimal references in a single-quoted value", "<a b='" + repeated ("&#x41;", 350000) + "'/>", false },
        { "350,000 \"x&amp;\" in a value", "<a b=\"" + repeated ("x&amp;", 350000) + "\"/>", false },
        { "500,000 \"&lt;\" in text", "<a>" + repeated ("&lt;", 500000) + "</a>", false },
        { "200,000 \"&#x10FFFF;\" in text beside comments", "<a><!-- -->" + repeated ("&#x10FFFF;", 200000) + "<!-- --></a>", false },
        { "130,000 \"&quot;\" between runs in a value", "<a b=\"" + withRuns (10, "&quot;", 130000) + "\"/>", false },
        { "1,400 values of 200 references each", "<a>" + repeated ("<b c=\"" + repeated ("&amp;", 200) + "\"/>", 1400) + "</a>", false },
        { "1,400 texts of 200 references each", "<a>" + repeated ("<b/>" + repeated ("&amp;", 200), 1400) + "</a>", false },
        // The plug-in writes these characters as references when it saves the state again.
        { "400,000 raw \"\u00e9\" in a value (0.8 MB)", "<a b=\"" + repeated (juce::CharPointer_UTF8 ("\xc3\xa9"), 400000) + "\"/>", false },
        { "300,000 raw '\"' in a single-quoted value", "<a b='" + repeated ("\"", 300000) + "'/>", false },
        { "the costliest value let through: 2 MB with 128 references", "<a b=\"" + withRuns (16379, "&amp;", 128) + "\"/>", true },
        { "one reference more", "<a b=\"" + withRuns (16379, "&amp;", 128) + "&amp;\"/>", false },
    };

    for (const auto& c : cases)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        const auto xml = untrusted_xml::parse (c.text);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_EQ (xml != nullptr, c.accepted) << c.description;
        EXPECT_LT (elapsed, boundMilliseconds) << c.description;
    }
}

// What the gate lets in, the plug-in may save again with its characters written as references
// ("&", "<", ">", '"', control characters, every character beyond ASCII): that text still loads.
TEST (UntrustedXml, WhatItAcceptsStillLoadsOnceSavedAgain)
{
    const struct { const char* description; juce::String character; int savedLength; } cases[] = {
        { "\u00e9", juce::CharPointer_UTF8 ("\xc3\xa9"), 6 },   // &#233;
        { "\"", "\"", 6 },                                      // &quot;
        { ">", ">", 4 },                                        // &gt;
        { "a tab", "\t", 4 },                                   // &#9;
    };

    for (const auto& c : cases)
    {
        const auto name = [&c] (int length) { return "<VINTOR name='" + repeated (c.character, length) + "'/>"; };

        // The most of the character in a name whose saved form (n references in n times the
        // reference's length) stays within the cost limit.
        const auto limit = (int) std::sqrt ((double) untrusted_xml::maximumReferenceCost / c.savedLength);

        const auto accepted = untrusted_xml::parse (name (limit));
        ASSERT_NE (accepted, nullptr) << c.description;
        EXPECT_TRUE (untrusted_xml::isAcceptable (accepted->toString())) << c.description;
        EXPECT_FALSE (untrusted_xml::isAcceptable (name (limit + 1))) << c.description;
    }
}

namespace
{
    struct UntrustedXmlFileFixture : orbo::test::TemporaryFolderFixture {};
}

// A named pipe waits for a writer when it is opened for reading: a preset or settings file that
// is one blocked the host for ever.
TEST_F (UntrustedXmlFileFixture, ReadsOnlyRegularFilesAndWaitsForNoPipe)
{
    const auto regular = folder.getChildFile ("Regular.xml");
    ASSERT_TRUE (regular.replaceWithText ("<VINTOR/>"));
    const auto link = folder.getChildFile ("Link.xml");
    ASSERT_TRUE (regular.createSymbolicLink (link, false));
    EXPECT_NE (untrusted_xml::parseFile (link), nullptr);

    const orbo::test::EndsTheRunIfBlocked watchdog;

    for (const auto kind : orbo::test::allSpecialFiles)
    {
        const auto description = orbo::test::describeSpecialFile (kind);
        const auto file = orbo::test::makeSpecialFileName (folder, kind);
        ASSERT_TRUE (orbo::test::makeSpecialFile (file, kind)) << description;

        const orbo::test::LogCapture log;
        EXPECT_EQ (untrusted_xml::parseFile (file), nullptr) << description;
        EXPECT_EQ (log.getLines(), juce::StringArray ("Vintor: ignored " + file.getFullPathName() + ": " + orbo::test::describeRefusal (kind)));
    }

    const orbo::test::LogCapture log;
    EXPECT_EQ (untrusted_xml::parseFile (folder.getChildFile ("Missing.xml")), nullptr);
    EXPECT_TRUE (log.getLines().isEmpty()) << "a missing file is looked for, not refused";
}
