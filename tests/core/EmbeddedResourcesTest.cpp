/*
 * Checks the generated embedded-resource tables and the helpers built on them. It covers the name
 * hash that their lookups use, lookup by name and by original file name, and whether the image and
 * three fonts decode. It also checks how preset names are derived from file names, and the initial
 * preset and factory pack built from the resources.
 */
#include <gtest/gtest.h>
#include "core/EmbeddedResources.h"

#include <juce_graphics/juce_graphics.h>

#include <BackgroundImageData.h>
#include <FactoryPresetData.h>
#include <InitialStateData.h>
#include <MonospacedFontData.h>
#include <ThemeFontData.h>

namespace
{
    /** The name hash of the resource lookups: h = 31 h + c over the name's bytes as signed chars,
        modulo 2^32. */
    juce::uint32 resourceNameHash (const char* name)
    {
        // The arithmetic is unsigned, so the sum wraps modulo 2^32, and each byte is sign-extended
        // first, so a byte of 0x80 or above adds a wrapped negative value.
        juce::uint32 hash = 0;
        for (; *name != 0; ++name)
            hash = 31 * hash + (juce::uint32) (juce::int32) (signed char) *name;

        return hash;
    }
}

TEST (EmbeddedResources, HashesResourceNamesAsTheLookupsDo)
{
    EXPECT_EQ (resourceNameHash ("Init_xml"), 0x13DFC088u);
    EXPECT_EQ (resourceNameHash ("background_png"), 0x551AEF98u);

    // The lookup compares nothing but the hash: "yN" hashes like "xm".
    int size = 0;
    // 31 × 121 + 78 and 31 × 120 + 109 both equal 3829, so the two names hash alike and the lookup
    // returns the same resource and size for both.
    EXPECT_EQ (InitialStateData::getNamedResource ("Init_yNl", size), InitialStateData::Init_xml);
    EXPECT_EQ (size, InitialStateData::Init_xmlSize);
}

TEST (EmbeddedResources, FindsEachResourceByItsNameOnly)
{
    int size = -1;
    // size starts at -1 so the test can show that it is written on success and, below, set to 0 on
    // every failure, the null name included.
    const auto* init = InitialStateData::getNamedResource ("Init_xml", size);
    ASSERT_NE (init, nullptr);
    EXPECT_EQ (size, 3517);
    EXPECT_TRUE (juce::String (init).startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<VINTOR schemaVersion=\"1.2.0\">"));
    // The zero byte sits just past size, so the text can be read as a C string in place.
    EXPECT_EQ (init[size], 0) << "text resources end with a zero byte";

    for (const auto* badName : { "Init.xml", "", "Init_xm", static_cast<const char*> (nullptr) })
    {
        size = -1;
        EXPECT_EQ (InitialStateData::getNamedResource (badName, size), nullptr);
        EXPECT_EQ (size, 0);
    }

    EXPECT_STREQ (InitialStateData::getNamedResourceOriginalFilename ("Init_xml"), "Init.xml");
    // The original-filename lookup takes the resource name only, so passing the file name itself
    // finds nothing.
    EXPECT_EQ (InitialStateData::getNamedResourceOriginalFilename ("Init.xml"), nullptr);
    EXPECT_STREQ (ThemeFontData::getNamedResourceOriginalFilename ("ChangaRegular_ttf"), "Changa-Regular.ttf");
}

TEST (EmbeddedResources, CarriesTheImageAndTheThreeFonts)
{
    const auto image = juce::ImageFileFormat::loadFrom (BackgroundImageData::background_png, (size_t) BackgroundImageData::background_pngSize);
    EXPECT_EQ (image.getWidth(), 2098);
    EXPECT_EQ (image.getHeight(), 1440);

    // Each font's bytes must yield a typeface, which shows the embedded data is a loadable font.
    for (const auto& [data, size] : { std::pair { MonospacedFontData::CascadiaCode_ttf, MonospacedFontData::CascadiaCode_ttfSize },
                                      std::pair { ThemeFontData::ChangaRegular_ttf, ThemeFontData::ChangaRegular_ttfSize },
                                      std::pair { ThemeFontData::Exo2Regular_ttf, ThemeFontData::Exo2Regular_ttfSize } })
        EXPECT_NE (juce::Typeface::createSystemTypefaceFor (data, (size_t) size), nullptr);
}

TEST (EmbeddedResources, NamesPresetsAfterTheirFiles)
{
    using orbo::vintor::embedded_resources::presetNameFromFileName;

    // Surrounding whitespace is trimmed and everything from the last ".xml" onward is dropped, so
    // "Middle.xml.bak" becomes "Middle". Names without ".xml" stay whole, and an empty name stays
    // empty.
    const std::pair<const char*, const char*> cases[] {
        { "Init.xml", "Init" },
        { "H D&B Runner.xml", "H D&B Runner" },
        { "  Spaced Out.xml \t", "Spaced Out" },
        { "Twice.xml.xml", "Twice.xml" },
        { "No Extension", "No Extension" },
        { "Middle.xml.bak", "Middle" },
        { "", "" },
    };

    for (const auto& [fileName, presetName] : cases)
        EXPECT_EQ (presetNameFromFileName (fileName), presetName) << fileName;
}

TEST (EmbeddedResources, MakesTheInitialPresetAndTheFactoryPack)
{
    const auto init = orbo::vintor::embedded_resources::makeInitPreset();
    EXPECT_EQ (init.name, "Init");
    // This is the same 3517 bytes that the raw lookup reported for Init_xml.
    EXPECT_EQ (init.size, 3517);

    const auto xml = init.createXml();
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VINTOR");
    // The initial preset carries 74 parameters, one fewer than the processor's 75, and the host
    // transport sync parameter is the one it leaves out.
    EXPECT_EQ (xml->getChildByName ("PARAMETERS")->getNumChildElements(), 74);
    EXPECT_EQ (xml->getChildByName ("PARAMETERS")->getChildByAttribute ("id", "syncTransportWithHost"), nullptr);
    EXPECT_EQ (xml->getChildByName ("SEQUENCE")->getNumChildElements(), 0);

    const auto pack = orbo::vintor::embedded_resources::makeFactoryPresetPack();
    EXPECT_EQ (pack.name, "Factory");
    EXPECT_EQ (pack.kind, orbo::presets::PresetKind::InMemory);
    // There is one preset per factory resource, each keyed by its own name and each parsable as
    // XML.
    EXPECT_EQ ((int) pack.presets.size(), FactoryPresetData::namedResourceListSize);

    for (const auto& [name, preset] : pack.presets)
    {
        EXPECT_EQ (name, preset.name);
        EXPECT_NE (preset.createXml(), nullptr) << name;
    }
}
