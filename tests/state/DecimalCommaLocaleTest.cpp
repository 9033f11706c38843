#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "ScannedProcessor.h"
#include "core/DataPaths.h"
#include "core/EmbeddedResources.h"
#include "core/NumberText.h"
#include "core/VintorPluginProcessor.h"
#include "editor/sequencer/NumberTexts.h"
#include "state/DefaultSettings.h"

#include <clocale>
#include <cstdlib>
#include <locale>
#include <random>

// Hosts run in the user's locale: Qt hosts and many GTK ones call setlocale (LC_ALL, "") at
// start-up, and some set the C++ global locale as well. Under de_DE or fr_FR the C library then
// reads "0.45" as 0 and writes "0,45". Every state, preset, settings file and typed value must
// read and write the same under them as under "C".
//
// The decimal-comma locales must be installed (scripts/test generates them with localedef). A
// machine that cannot have them sets VINTOR_WITHOUT_TEST_LOCALES=1 to skip these tests; otherwise
// a missing locale fails them, so that CI never passes without running them.

namespace
{
    using orbo::vintor::DefaultSettings;

    bool isDigitCharacter (char c) { return c >= '0' && c <= '9'; }

    /** Whether the text has a digit, a comma and a digit in a row. */
    bool hasDigitCommaDigit (const std::string& text)
    {
        for (std::size_t i = 1; i + 1 < text.size(); ++i)
            if (text[i] == ',' && isDigitCharacter (text[i - 1]) && isDigitCharacter (text[i + 1]))
                return true;

        return false;
    }

    /** Whether an attribute value starts with a number written with a decimal comma
        (="-?[0-9]+,[0-9]). */
    bool hasDecimalCommaValue (const std::string& text)
    {
        for (auto start = text.find ("=\""); start != std::string::npos; start = text.find ("=\"", start + 1))
        {
            auto i = start + 2;
            if (i < text.size() && text[i] == '-')
                ++i;

            const auto digits = i;
            while (i < text.size() && isDigitCharacter (text[i]))
                ++i;

            if (i > digits && i + 1 < text.size() && text[i] == ',' && isDigitCharacter (text[i + 1]))
                return true;
        }

        return false;
    }

    /** Whether the attribute `name` holds 1, a point and at least one digit. */
    bool holdsOnePointSomething (const std::string& text, const std::string& name)
    {
        const auto start = text.find (name + "=\"1.");
        auto i = start == std::string::npos ? text.size() : start + name.size() + 4;
        const auto digits = i;
        while (i < text.size() && isDigitCharacter (text[i]))
            ++i;

        return i > digits && i < text.size() && text[i] == '"';
    }

    struct DecimalCommaLocale : ::testing::TestWithParam<const char*>
    {
        const juce::File userFolder = orbo::vintor::userPresetFolder;
        const juce::File settingsFile = orbo::vintor::defaultSettingsFile;

        void SetUp() override
        {
            userFolder.createDirectory();
            const auto* name = GetParam();

            if (std::setlocale (LC_ALL, name) == nullptr)
            {
                if (std::getenv ("VINTOR_WITHOUT_TEST_LOCALES") != nullptr)
                    GTEST_SKIP() << "the locale " << name << " is not installed (VINTOR_WITHOUT_TEST_LOCALES is set)";

                FAIL() << "the locale " << name << " is not installed: scripts/test generates it with localedef"
                       << " (or set VINTOR_WITHOUT_TEST_LOCALES=1 where it cannot be installed)";
            }

            std::locale::global (std::locale (name));

            // The locale really is one that writes a decimal comma (or "C", the reference).
            const std::string decimalPoint = std::localeconv()->decimal_point;
            ASSERT_EQ (decimalPoint, std::string (name) == "C" ? "." : ",");
        }

        void TearDown() override
        {
            std::locale::global (std::locale::classic());
            std::setlocale (LC_ALL, "C");
            userFolder.deleteRecursively();
            settingsFile.deleteFile();
        }

        static std::unique_ptr<VintorPluginProcessor> makeProcessor()
        {
            return orbo::test::makeScannedProcessor();
        }

        static juce::Array<juce::RangedAudioParameter*> parametersOf (juce::AudioProcessor& processor)
        {
            juce::Array<juce::RangedAudioParameter*> result;
            for (auto* parameter : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                    result.add (ranged);
            return result;
        }

        static void setRandomValues (juce::AudioProcessor& processor)
        {
            std::mt19937 random (45);
            std::uniform_real_distribution<float> value (0.0f, 1.0f);
            for (auto* parameter : parametersOf (processor))
                parameter->setValueNotifyingHost (value (random));
        }

        /** Every parameter of `actual` holds the normalised value that `expected` gives its id. */
        static void expectValues (juce::AudioProcessor& actual, const std::function<std::optional<float> (juce::RangedAudioParameter&)>& expected,
                                  const juce::String& context)
        {
            for (auto* parameter : parametersOf (actual))
                if (const auto value = expected (*parameter))
                {
                    EXPECT_NEAR (parameter->getValue(), *value, 1.0e-5f) << parameter->paramID << ", " << context;
                }
        }

        /** The normalised value that `source` stores for the parameter of that id: a switch set
            to a raw 0.7 stores "on". */
        static float storedValueOf (VintorPluginProcessor& source, juce::RangedAudioParameter& parameter)
        {
            auto& state = source.getDependencies().parameterState;
            return parameter.convertTo0to1 (state.getRawParameterValue (parameter.paramID)->load());
        }

        static juce::MemoryBlock getState (juce::AudioProcessor& processor)
        {
            juce::MemoryBlock block;
            processor.getStateInformation (block);
            return block;
        }
    };
}

TEST_P (DecimalCommaLocale, AStateRestoresEveryValueAndIsWrittenWithDecimalPoints)
{
    auto source = makeProcessor();
    setRandomValues (*source);
    auto& dependencies = source->getDependencies();
    dependencies.settings.uiScale = 1.4f;
    dependencies.sequencerState.sequenceTree.getChild (1).setProperty ("bpm", 133.5, nullptr);
    const auto saved = getState (*source);

    const auto text = juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize())->toString().toStdString();
    EXPECT_FALSE (hasDecimalCommaValue (text)) << "a number with a decimal comma";
    EXPECT_TRUE (holdsOnePointSomething (text, "uiScale"));

    auto restored = makeProcessor();
    restored->setStateInformation (saved.getData(), (int) saved.getSize());
    orbo::test::runPendingMessages();

    expectValues (*restored, [&] (auto& parameter) -> std::optional<float> { return storedValueOf (*source, parameter); },
                  "state restore");
    EXPECT_FLOAT_EQ (restored->getDependencies().settings.uiScale.get(), 1.4f);
    EXPECT_EQ (getState (*restored), saved);
}

TEST_P (DecimalCommaLocale, PresetsLoadEveryValue)
{
    // The values a factory preset's file holds, read as the framework reads them.
    auto valuesOf = [] (const juce::String& presetName)
    {
        std::shared_ptr<juce::XmlElement> values = orbo::vintor::embedded_resources::makeFactoryPresetPack().presets.at (presetName).createXml();
        return [values] (juce::RangedAudioParameter& parameter) -> std::optional<float>
        {
            const auto* param = values->getChildByName ("PARAMETERS")->getChildByAttribute ("id", parameter.paramID);
            if (param == nullptr || ! param->hasAttribute ("value"))
                return std::nullopt;
            return parameter.convertTo0to1 ((float) param->getStringAttribute ("value").getDoubleValue());
        };
    };

    // The default preset, loaded by a new instance.
    auto processor = makeProcessor();
    expectValues (*processor, valuesOf ("H 1 Easy 4-4"), "the start-up preset");

    // A factory preset chosen as a program.
    int acidMachine = 0;
    while (processor->getProgramName (acidMachine) != "H Acid Machine")
        ++acidMachine;
    processor->setCurrentProgram (acidMachine);
    orbo::test::runPendingMessages();
    expectValues (*processor, valuesOf ("H Acid Machine"), "a factory preset");

    // A user preset saved and loaded under the locale.
    setRandomValues (*processor);
    ASSERT_TRUE (processor->getDependencies().stateManager.savePresetFile (userFolder.getChildFile ("Mine")));
    EXPECT_FALSE (hasDecimalCommaValue (userFolder.getChildFile ("Mine.xml").loadFileAsString().toStdString()));

    auto loader = makeProcessor();
    loader->setCurrentProgram (loader->getNumPrograms() - 1);
    orbo::test::runPendingMessages();
    expectValues (*loader, [&] (auto& parameter) -> std::optional<float>
                  {
                      if (parameter.paramID == "syncTransportWithHost")
                          return std::nullopt;
                      return storedValueOf (*processor, parameter);
                  },
                  "a user preset");
}

TEST_P (DecimalCommaLocale, DefaultSettingsAreWrittenAndReadBack)
{
    {
        DefaultSettings defaults (settingsFile);
        defaults.uiScale = 0.7f;
        defaults.oversamplingFactor = 2;
    }

    const auto text = settingsFile.loadFileAsString();
    EXPECT_FALSE (hasDecimalCommaValue (text.toStdString())) << text;

    auto processor = makeProcessor();
    EXPECT_FLOAT_EQ (processor->getDependencies().defaultSettings.uiScale.get(), 0.7f);
    EXPECT_FLOAT_EQ (processor->getDependencies().settings.uiScale.get(), 0.7f);
    EXPECT_EQ (processor->getDependencies().settings.oversamplingFactor.get().get(), 2);
}

TEST_P (DecimalCommaLocale, TypedValuesAndValueTextsUseADecimalPoint)
{
    auto processor = makeProcessor();
    auto& parameters = processor->getDependencies().parameterState;

    const struct { const char* id; const char* typed; float plain; const char* text; } cases[] = {
        { "masterVolume", "-6.5 dB", -6.5f, "-6.5 dB" },
        { "kickDecay", "0.45 s", 0.45f, "450 ms" },
        { "kickDecay", "1.25", 1.25f, "1.25 s" },
        { "snareFrequency", "1.2 Khz", 1200.0f, "1.20 Khz" },
        { "drumFMFreq", "2.5 Hz", 2.5f, "2.5 Hz" },
    };

    for (const auto& c : cases)
    {
        auto* parameter = parameters.getParameter (c.id);
        const auto value = parameter->getValueForText (c.typed);
        EXPECT_NEAR (parameter->convertFrom0to1 (value), c.plain, 1.0e-4f) << c.id << " \"" << c.typed << '"';
        EXPECT_EQ (parameter->getText (value, 100), c.text) << c.id << " \"" << c.typed << '"';
    }

    // Every parameter's text, as a host shows it.
    for (auto* parameter : parametersOf (*processor))
        for (const auto value : { 0.0f, 0.3f, 0.77f, 1.0f })
            EXPECT_FALSE (hasDigitCommaDigit (parameter->getText (value, 100).toStdString()))
                << parameter->paramID << ": " << parameter->getText (value, 100);

    // The sequencer editor's numbers and the options of vintor-host.
    EXPECT_EQ (orbo::vintor::formatThreeSignificantDigits (0.45), "0.45");
    EXPECT_EQ (orbo::number_text::parse ("0.45"), 0.45);
    EXPECT_EQ (orbo::number_text::writeFixed (1.25, 2), "1.25");
}

INSTANTIATE_TEST_SUITE_P (Locales, DecimalCommaLocale, ::testing::Values ("C", "de_DE.UTF-8", "fr_FR.UTF-8"),
                          [] (const auto& testInfo) { return juce::String (testInfo.param).upToFirstOccurrenceOf (".", false, false).toStdString(); });
