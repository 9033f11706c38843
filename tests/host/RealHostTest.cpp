// Loads the built plug-in the way a host does, through JUCE's own VST3 and LV2 hosting, and checks
// what a host sees. A separate program from the unit tests: it needs the built bundles, and LV2
// hosting looks for bundles only in ~/.lv2, so it runs with a temporary home folder.

#include "HostedPlugin.h"
#include "TemporaryHome.h"
#include "ui/GuiTest.h"
#include "core/DataPaths.h"
#include "core/VintorPluginProcessor.h"
#include "editor/PresetLoaderComponent.h"

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace
{
    using namespace orbo::test::host;

    constexpr int numParameters = 75;

    /** Parameters that a plug-in wrapper adds on its own, which are not the plug-in's: VST3's
        bypass and program change, and the parameters through which VST3 carries MIDI controllers. */
    bool isWrapperParameter (juce::AudioProcessorParameter* parameter)
    {
        const auto name = parameter->getName (100);
        return name == "Bypass" || name == "Program" || name.startsWith ("MIDI CC ");
    }

    juce::Array<juce::AudioProcessorParameter*> getPluginParameters (juce::AudioPluginInstance& instance)
    {
        juce::Array<juce::AudioProcessorParameter*> parameters;
        for (auto* parameter : instance.getParameters())
            if (! isWrapperParameter (parameter))
                parameters.add (parameter);

        return parameters;
    }

    /** The plug-in's own state as text, from a state a host saved: VST3 keeps it (base64) as the
        component's part of an XML block, LV2 as a string property in Turtle. */
    juce::String pluginStateText (const juce::MemoryBlock& hostState)
    {
        juce::MemoryBlock inner;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
            inner.fromBase64Encoding (xml->getChildElementAllSubText ("IComponent", {}));
        else
            inner.fromBase64Encoding (hostState.toString().fromFirstOccurrenceOf ("StateString> \"", false, false).upToFirstOccurrenceOf ("\"", false, false));

        const auto state = juce::AudioProcessor::getXmlFromBinary (inner.getData(), (int) inner.getSize());
        return state != nullptr ? state->toString() : juce::String();
    }

    class RealHost : public testing::TestWithParam<FormatUnderTest>
    {
    protected:
        std::unique_ptr<juce::AudioPluginInstance> createInstance()
        {
            return loader.load (GetParam());
        }

        /** The plug-in reports a new latency through its own message loop, which may run late on a
            busy machine: waits up to thirty seconds for the host side to see `expected`. */
        static bool latencyBecomes (juce::AudioPluginInstance& instance, int expected)
        {
            const auto end = juce::Time::getMillisecondCounter() + 30000;
            while (instance.getLatencySamples() != expected && juce::Time::getMillisecondCounter() < end)
                letMessagesRun();
            return instance.getLatencySamples() == expected;
        }

        /** LV2 carries parameter changes between host and plug-in only while it runs, so state
            tests run a block after changing a value and after restoring. */
        static void runOneBlock (juce::AudioPluginInstance& instance)
        {
            instance.prepareToPlay (sampleRate, maximumBlockSize);
            juce::AudioBuffer<float> buffer (2, 64);
            buffer.clear();
            juce::MidiBuffer midi;
            instance.processBlock (buffer, midi);
            letMessagesRun();
        }

        PluginLoader loader;
    };

    TEST_P (RealHost, SeesTheNameAndMidiInAndOut)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        EXPECT_EQ (instance->getName(), "Vintor");
        EXPECT_TRUE (instance->acceptsMidi());
        EXPECT_TRUE (instance->producesMidi());
        EXPECT_EQ (instance->getTotalNumInputChannels(), 0);
    }

    TEST_P (RealHost, SeesFiveStereoOutputsWithOnlyMasterEnabled)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        const juce::StringArray expectedNames { "Master", "Kick", "Drum", "Snare", "Cymbal" };
        ASSERT_EQ (instance->getBusCount (false), expectedNames.size());

        for (int i = 0; i < expectedNames.size(); ++i)
        {
            auto* bus = instance->getBus (false, i);
            EXPECT_EQ (bus->getName(), expectedNames[i]);
            EXPECT_EQ (bus->getLastEnabledLayout(), juce::AudioChannelSet::stereo()) << bus->getName();
            EXPECT_EQ (bus->isEnabled(), i == 0) << bus->getName();
        }
    }

    TEST_P (RealHost, SeesTheSeventyFiveParameters)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        // LV2 hosts list parameters in their own order, so they are found by name.
        EXPECT_EQ (getPluginParameters (*instance).size(), numParameters);
        for (const auto* name : { "Master Volume", "Master Host Sync", "Sequencer Pattern", "Sequencer Kick Mod 3 Destination",
                                  "Kick Click: Soft / Hard", "Cymbal Volume" })
            EXPECT_NE (findParameter (*instance, name), nullptr) << name;
    }

    TEST_P (RealHost, ProcessesBlocksOfSeveralSizes)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);

        instance->prepareToPlay (sampleRate, maximumBlockSize);
        const auto numChannels = juce::jmax (instance->getTotalNumInputChannels(), instance->getTotalNumOutputChannels());
        ASSERT_EQ (numChannels, 2);

        juce::AudioBuffer<float> buffer (numChannels, maximumBlockSize);
        // The first call has no samples, as in a validator's variable-block test and in an LV2 host
        // that runs the plug-in while opening its editor.
        for (const auto blockSize : { 0, 1, 7, 64, 0, 511, 512, 128, 1 })
        {
            juce::MidiBuffer midi;
            midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127), 0);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, blockSize);
            block.clear();

            instance->processBlock (block, midi);

            for (int channel = 0; channel < numChannels; ++channel)
                for (int i = 0; i < blockSize; ++i)
                    ASSERT_TRUE (std::isfinite (block.getSample (channel, i))) << "block of " << blockSize;

            letMessagesRun();
        }

        instance->releaseResources();
    }

    TEST_P (RealHost, RestoresItsStateInANewInstance)
    {
        auto original = createInstance();
        ASSERT_NE (original, nullptr);
        auto* masterVolume = findParameter (*original, "Master Volume");
        ASSERT_NE (masterVolume, nullptr);
        masterVolume->setValueNotifyingHost (0.25f);
        runOneBlock (*original);

        juce::MemoryBlock state;
        original->getStateInformation (state);
        ASSERT_GT (state.getSize(), 0u);

        auto restored = createInstance();
        ASSERT_NE (restored, nullptr);
        auto* restoredVolume = findParameter (*restored, "Master Volume");
        ASSERT_NE (restoredVolume, nullptr);
        ASSERT_NE (restoredVolume->getValue(), 0.25f);

        restored->setStateInformation (state.getData(), (int) state.getSize());
        runOneBlock (*restored);
        EXPECT_NEAR (restoredVolume->getValue(), 0.25f, 1.0e-6f);
    }

    // A validator's state test: every parameter set to a random normalised value, an earlier
    // state restored, every value read back (switches and choices set to raw values included).
    TEST_P (RealHost, EveryParameterReadsBackAfterARestore)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        const auto parameters = getPluginParameters (*instance);
        runOneBlock (*instance);

        juce::MemoryBlock state;
        instance->getStateInformation (state);
        std::vector<float> expected;
        for (auto* parameter : parameters)
            expected.push_back (parameter->getValue());

        for (const juce::int64 seed : { 0x39c5038, 0x1666c7e })
        {
            juce::Random random (seed);
            for (auto* parameter : parameters)
                parameter->setValueNotifyingHost (random.nextFloat());
            runOneBlock (*instance);

            instance->setStateInformation (state.getData(), (int) state.getSize());
            runOneBlock (*instance);

            for (int i = 0; i < parameters.size(); ++i)
                EXPECT_NEAR (parameters[i]->getValue(), expected[(size_t) i], 1.0e-6f) << parameters[i]->getName (100) << ", seed " << seed;
        }
    }

    // A host that sets every parameter to NaN while the plug-in plays (VST3's setParamNormalized
    // and its parameter queues take it; JUCE limits only numbers): the plug-in keeps the values
    // it had, so it plays on, never NaN; its texts for NaN are numbers; the state it saves holds
    // the values it kept; and once the host sets numbers again, it plays them.
    TEST_P (RealHost, ANaNFromTheHostKeepsEveryValueAndTheSound)
    {
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        const auto parameters = getPluginParameters (*instance);
        ASSERT_EQ (parameters.size(), numParameters);

        // Values away from the defaults, audible ones for the volumes and the mix.
        juce::Random random (0x7a11);
        std::vector<float> kept;
        for (auto* parameter : parameters)
        {
            const auto name = parameter->getName (100);
            kept.push_back (name.endsWith ("Volume") || name == "Master Host Sync" ? parameter->getDefaultValue()
                                                                                   : 0.2f + 0.6f * random.nextFloat());
            parameter->setValueNotifyingHost (kept.back());
        }
        runOneBlock (*instance);

        /** Plays blocks with notes; whether every sample was finite, and the loudest. */
        const auto play = [&instance] (int numBlocks)
        {
            auto finite = true;
            auto loudest = 0.0f;
            juce::AudioBuffer<float> buffer (2, maximumBlockSize);
            for (int block = 0; block < numBlocks; ++block)
            {
                juce::MidiBuffer midi;
                if (block % 10 == 0)
                    for (const auto note : { 36, 38, 40, 41 })
                        midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 127), 0);
                buffer.clear();
                instance->processBlock (buffer, midi);
                for (int channel = 0; channel < 2; ++channel)
                {
                    for (int i = 0; i < maximumBlockSize; ++i)
                    {
                        const auto x = buffer.getSample (channel, i);
                        finite = finite && std::isfinite (x);
                        loudest = std::isfinite (x) ? std::max (loudest, std::abs (x)) : loudest;
                    }
                }
            }
            letMessagesRun();
            return std::pair { finite, loudest };
        };
        const auto stateOf = [] (juce::AudioPluginInstance& plugin)
        {
            juce::MemoryBlock block;
            plugin.getStateInformation (block);
            return block;
        };
        const auto stateBefore = stateOf (*instance);

        const auto nan = std::numeric_limits<float>::quiet_NaN();
        for (auto* parameter : parameters)
        {
            parameter->setValueNotifyingHost (nan);
            if (juce::String (GetParam().name) == "VST3")   // an LV2 host writes its own texts
            {
                EXPECT_FALSE (parameter->getText (nan, 100).containsIgnoreCase ("nan")) << parameter->getName (100);
            }
        }

        const auto [finiteWithNaN, loudestWithNaN] = play (40);
        EXPECT_TRUE (finiteWithNaN);
        EXPECT_GT (loudestWithNaN, 0.01f);

        // The state saved now restores what the one saved before the NaN restores.
        const auto stateAfter = stateOf (*instance);
        const auto savedText = pluginStateText (stateAfter);
        EXPECT_TRUE (savedText.contains ("<PARAMETERS"));
        EXPECT_FALSE (savedText.containsIgnoreCase ("\"nan\"") || savedText.containsIgnoreCase ("\"-nan\"")) << savedText;
        std::vector<std::vector<float>> restoredValues;
        for (const auto* saved : { &stateBefore, &stateAfter })
        {
            auto restored = createInstance();
            ASSERT_NE (restored, nullptr);
            restored->setStateInformation (saved->getData(), (int) saved->getSize());
            runOneBlock (*restored);
            restoredValues.emplace_back();
            for (auto* parameter : getPluginParameters (*restored))
                restoredValues.back().push_back (parameter->getValue());
        }
        EXPECT_EQ (restoredValues[0], restoredValues[1]);

        for (size_t i = 0; i < kept.size(); ++i)
            parameters[(int) i]->setValueNotifyingHost (kept[i]);

        const auto [finiteAfter, loudestAfter] = play (40);
        EXPECT_TRUE (finiteAfter);
        EXPECT_GT (loudestAfter, 0.01f);
    }

    // A session saved at 4x oversampling, restored into an instance prepared at 2x: the host
    // sees the 4x latency, and the instance plays. (New instances take their oversampling from
    // the machine's default settings; that is how the 4x session comes about here.)
    TEST_P (RealHost, ARestoredOversamplingSettingTakesEffect)
    {
        const auto writeDefaultOversampling = [] (int exponent)
        {
            return orbo::vintor::defaultSettingsFile.create().wasOk()
                && orbo::vintor::defaultSettingsFile.replaceWithText ("<DEFAULT_SETTINGS uiScale=\"1.0\" tooltipsEnabled=\"1\" oversamplingFactor=\""
                                                                     + juce::String (exponent) + "\"/>");
        };

        ASSERT_TRUE (writeDefaultOversampling (2));
        auto original = createInstance();
        ASSERT_NE (original, nullptr);
        runOneBlock (*original);
        EXPECT_TRUE (latencyBecomes (*original, 4));
        juce::MemoryBlock state;
        original->getStateInformation (state);

        ASSERT_TRUE (writeDefaultOversampling (1));
        auto instance = createInstance();
        ASSERT_NE (instance, nullptr);
        runOneBlock (*instance);
        EXPECT_TRUE (latencyBecomes (*instance, 2));

        instance->setStateInformation (state.getData(), (int) state.getSize());
        juce::AudioBuffer<float> buffer (2, maximumBlockSize);
        float peak = 0.0f;
        for (int block = 0; block < 20; ++block)
        {
            juce::MidiBuffer midi;
            if (block == 2)
                midi.addEvent (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127), 0);
            buffer.clear();
            instance->processBlock (buffer, midi);
            peak = std::max (peak, buffer.getMagnitude (0, 0, maximumBlockSize));
            letMessagesRun();
        }

        EXPECT_TRUE (latencyBecomes (*instance, 4));
        EXPECT_GT (peak, 0.01f);
        orbo::vintor::defaultSettingsFile.deleteFile();
    }

    INSTANTIATE_TEST_SUITE_P (Formats, RealHost,
                              testing::Values (vst3(), lv2()),
                              [] (const auto& testInfo) { return std::string (testInfo.param.name); });
}

namespace
{
    /** Where the preset strip's "next" button sits in the plug-in's editor, found in an editor of
        this build made here (the hosted one lives in the plug-in's own copy of the code). */
    juce::Point<int> findNextPresetButton()
    {
        VintorPluginProcessor processor;
        std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditor());

        std::function<orbo::vintor::PresetLoaderComponent* (juce::Component&)> find = [&find] (juce::Component& parent)
        {
            auto* loader = dynamic_cast<orbo::vintor::PresetLoaderComponent*> (&parent);
            for (int i = 0; loader == nullptr && i < parent.getNumChildComponents(); ++i)
                loader = find (*parent.getChildComponent (i));
            return loader;
        };

        auto* loader = find (*editor);
        if (loader == nullptr)
            return {};

        auto& next = loader->getNextButton();
        return editor->getLocalArea (&next, next.getLocalBounds()).getCentre();
    }

    /** A click of the left button at a screen position, through the X server (XTest). */
    bool clickOnScreen (juce::Point<int> position)
    {
        juce::ChildProcess xdotool;
        return xdotool.start (juce::StringArray { "xdotool", "mousemove", "--sync", juce::String (position.x), juce::String (position.y), "click", "1" })
            && xdotool.waitForProcessToFinish (10000) && xdotool.getExitCode() == 0;
    }
}

// A preset loaded in the plug-in's own editor becomes the program that a VST3 host shows. The
// editor runs in a real window, and the click comes through the X server as a user's does.
// (LV2 gives a plug-in no way to report a program change.)
TEST (RealHostPrograms, AVST3HostSeesAPresetLoadedInTheEditor)
{
    ORBO_REQUIRE_DISPLAY();
    const orbo::test::DisplayLock displayLock;
    orbo::test::ignoreXErrors();

    const auto nextButton = findNextPresetButton();
    ASSERT_NE (nextButton, juce::Point<int>());

    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, VINTOR_VST3_BUNDLE);
    ASSERT_FALSE (descriptions.isEmpty());
    juce::String error;
    auto instance = format.createInstanceFromDescription (*descriptions[0], sampleRate, maximumBlockSize, error);
    ASSERT_NE (instance, nullptr) << error;

    const auto before = instance->getCurrentProgram();
    ASSERT_LT (before + 1, instance->getNumPrograms());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);

    // The plug-in's window appears inside the host's once the host has attached the view; a click
    // that comes before it lands on the host's window and is lost, so it is tried again.
    const auto target = editor->localPointToGlobal (nextButton);
    for (int attempt = 0; attempt < 3 && instance->getCurrentProgram() == before; ++attempt)
    {
        orbo::test::runMessageLoop (1000);
        ASSERT_TRUE (clickOnScreen (target)) << "xdotool clicks for the test (scripts/lib.sh installs it)";
        orbo::test::runMessageLoopUntil ([&] { return instance->getCurrentProgram() != before; }, 10000);
    }

    EXPECT_EQ (instance->getCurrentProgram(), before + 1);

    editor->removeFromDesktop();
    editor.reset();
    instance.reset();
}

// What a host shows of the plug-in besides its processing: the version, and no empty address.
TEST (PluginMetadata, TheVST3CarriesTheVersion)
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> descriptions;
    format.findAllTypesForFile (descriptions, VINTOR_VST3_BUNDLE);
    ASSERT_FALSE (descriptions.isEmpty());
    EXPECT_EQ (descriptions[0]->version, VINTOR_VERSION);
    EXPECT_EQ (descriptions[0]->manufacturerName, "Orbo");
}

TEST (PluginMetadata, TheLV2DescriptionCarriesTheVersionAndNoEmptyAddress)
{
    const auto text = juce::File (VINTOR_LV2_BUNDLE).getChildFile ("dsp.ttl").loadFileAsString();
    ASSERT_TRUE (text.contains ("<" VINTOR_LV2_URI ">"));

    const auto version = juce::StringArray::fromTokens (VINTOR_VERSION, ".", "");
    EXPECT_TRUE (text.contains ("lv2:minorVersion " + version[1] + " ;"));
    EXPECT_TRUE (text.contains ("lv2:microVersion " + version[2] + " ;"));
    EXPECT_TRUE (text.contains ("doap:revision \"" VINTOR_VERSION "\""));

    for (const auto* name : { "dsp.ttl", "manifest.ttl", "ui.ttl" })
        EXPECT_FALSE (juce::File (VINTOR_LV2_BUNDLE).getChildFile (name).loadFileAsString().contains ("<>")) << name;
}

int main (int argc, char** argv)
{
    // LV2 hosting finds bundles only in ~/.lv2: the temporary home gets a link to the built bundle.
    return orbo::test::runTestsInTemporaryHome (argc, argv, [] (const juce::File& home)
    {
        const auto lv2Folder = home.getChildFile (".lv2");
        return lv2Folder.createDirectory()
            && juce::File (VINTOR_LV2_BUNDLE).createSymbolicLink (lv2Folder.getChildFile ("Vintor.lv2"), true);
    });
}
