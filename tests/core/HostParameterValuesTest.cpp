// What a host can hand the plug-in as a parameter's normalised value, NaN and infinities
// included, through the calls JUCE's wrappers make: setValueNotifyingHost (VST3's
// setParamNormalized and processParameterChanges, LV2's control ports), then processBlock, the
// texts, the parameter state, an editor's attachment and the state block.

#include <gtest/gtest.h>
#include "MessageLoop.h"
#include "core/VintorPluginProcessor.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
    constexpr float hostInfinity = std::numeric_limits<float>::infinity();
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256;

    /** A value a host may send, and the in-range value whose effect it has: NaN has none (the
        parameter keeps what it holds), anything else that of the nearest end of 0..1. */
    struct HostValue
    {
        const char* what;
        float sent;
        float limitedTo;   // NaN: the value stays
    };

    const HostValue valuesAHostMaySend[] = {
        { "NaN", notANumber, notANumber },
        { "negative NaN", -notANumber, notANumber },
        { "signalling NaN", std::numeric_limits<float>::signaling_NaN(), notANumber },
        { "+inf", hostInfinity, 1.0f },
        { "-inf", -hostInfinity, 0.0f },
        { "2", 2.0f, 1.0f },
        { "-1", -1.0f, 0.0f },
        { "1e30", 1.0e30f, 1.0f },
        { "-1e30", -1.0e30f, 0.0f },
    };

    /** No word of the text is a number that is not finite ("nan", "-inf"; "Resonance" is fine). */
    bool isFiniteText (const juce::String& text)
    {
        for (auto word : juce::StringArray::fromTokens (text, " \t\r\n\"'=<>/%", ""))
        {
            word = word.toLowerCase().trimCharactersAtStart ("+-");
            if (word == "nan" || word == "inf" || word == "infinity")
                return false;
        }

        return true;
    }

    juce::String stateText (juce::AudioProcessor& processor)
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        return xml != nullptr ? xml->toString() : juce::String();
    }

    /** A plug-in prepared as a host prepares it, with every output bus enabled. */
    struct Plugin
    {
        Plugin()
        {
            auto layout = processor.getBusesLayout();
            for (auto& bus : layout.outputBuses)
                bus = juce::AudioChannelSet::stereo();
            processor.setBusesLayout (layout);
            processor.prepareToPlay (sampleRate, blockSize);
        }

        /** The parameters in host order, as the wrappers reach them. */
        const juce::Array<juce::AudioProcessorParameter*>& parameters() const { return processor.getParameters(); }

        /** Sets every parameter as a host would, to a value `valueFor` gives for its index. */
        template <typename ValueFor>
        void setEveryParameter (ValueFor&& valueFor)
        {
            for (int i = 0; i < parameters().size(); ++i)
                parameters()[i]->setValueNotifyingHost (valueFor (i));
        }

        /** Renders blocks in which each voice is struck once; returns all outputs, one block after
            the other. */
        juce::AudioBuffer<float> render (int numBlocks)
        {
            const auto numChannels = processor.getTotalNumOutputChannels();
            juce::AudioBuffer<float> output (numChannels, numBlocks * blockSize);

            for (int b = 0; b < numBlocks; ++b)
            {
                juce::AudioBuffer<float> block (numChannels, blockSize);
                block.clear();
                juce::MidiBuffer midi;
                if (b % 8 == 0)
                    for (const auto note : { 36, 38, 40, 41 })
                        midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 127), (note - 36) * 17);

                processor.processBlock (block, midi);

                for (int channel = 0; channel < numChannels; ++channel)
                    output.copyFrom (channel, b * blockSize, block, channel, 0, blockSize);
            }

            return output;
        }

        VintorPluginProcessor processor;
    };

    /** The first output sample that is not finite, or -1. */
    int firstNonFinite (const juce::AudioBuffer<float>& buffer)
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (! std::isfinite (buffer.getSample (channel, i)))
                    return i;

        return -1;
    }

    bool sameSamples (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
    {
        if (a.getNumChannels() != b.getNumChannels() || a.getNumSamples() != b.getNumSamples())
            return false;

        for (int channel = 0; channel < a.getNumChannels(); ++channel)
            if (std::memcmp (a.getReadPointer (channel), b.getReadPointer (channel), sizeof (float) * (size_t) a.getNumSamples()) != 0)
                return false;

        return true;
    }

    /** An in-range normalised value for parameter i, the same in every plug-in of a test. */
    float settingFor (int i)
    {
        return juce::Random ((juce::int64) (0x5eed + i)).nextFloat();
    }
}

// Every parameter, every kind of value: what the parameter holds, what the parameter state (and so
// the engine and the saved state) holds, what an editor's attachment is given, and the texts.
TEST (HostParameterValues, EveryParameterKeepsItsValueForNaNAndLimitsTheRest)
{
    Plugin plugin;
    auto& state = plugin.processor.getDependencies().parameterState;
    ASSERT_EQ (plugin.parameters().size(), 75);

    for (auto* hostParameter : plugin.parameters())
    {
        auto& parameter = *dynamic_cast<juce::RangedAudioParameter*> (hostParameter);
        const auto& plain = *state.getRawParameterValue (parameter.paramID);
        float shown = notANumber;
        juce::ParameterAttachment attachment (parameter, [&shown] (float value) { shown = value; });

        for (const auto& host : valuesAHostMaySend)
        {
            SCOPED_TRACE (parameter.paramID + " set to " + host.what);

            // Where the host's value lands is where the nearest in-range value would; for NaN,
            // where the parameter was.
            const auto keeps = std::isnan (host.limitedTo);
            hostParameter->setValueNotifyingHost (keeps ? 0.7f : host.limitedTo);
            const auto expected = hostParameter->getValue();
            const auto expectedText = hostParameter->getText (keeps ? expected : host.limitedTo, 1024);
            if (! keeps)
                hostParameter->setValueNotifyingHost (0.5f);

            hostParameter->setValueNotifyingHost (host.sent);
            orbo::test::runPendingMessages();

            EXPECT_EQ (hostParameter->getValue(), expected);
            EXPECT_EQ (plain.load(), parameter.convertFrom0to1 (expected));
            EXPECT_FLOAT_EQ (shown, parameter.convertFrom0to1 (expected));
            EXPECT_EQ (hostParameter->getText (host.sent, 1024), expectedText);
            EXPECT_TRUE (isFiniteText (expectedText)) << expectedText;

            // The same value as a plain one (from an LV2 port, a slider) converts within the range.
            const auto normalised = parameter.convertTo0to1 (host.sent);
            EXPECT_TRUE (normalised >= 0.0f && normalised <= 1.0f) << normalised;
            if (keeps)
            {
                EXPECT_FLOAT_EQ (normalised, parameter.convertTo0to1 (parameter.convertFrom0to1 (expected)));
            }
            EXPECT_TRUE (std::isfinite (parameter.convertFrom0to1 (host.sent)));
        }
    }

    orbo::test::runMessageLoop (50);
    EXPECT_TRUE (isFiniteText (stateText (plugin.processor)));
}

// A host that sets every parameter to NaN, or beyond 0..1, while the plug-in plays changes nothing
// that a host setting the nearest in-range value would not: the same samples, none of them NaN,
// and a state without a NaN.
TEST (HostParameterValues, ProcessBlockPlaysAsIfTheValueWereInRange)
{
    for (const auto& host : valuesAHostMaySend)
    {
        SCOPED_TRACE (host.what);
        Plugin hostile, reference;

        for (auto* plugin : { &hostile, &reference })
        {
            plugin->setEveryParameter (settingFor);
            plugin->render (4);
        }

        hostile.setEveryParameter ([&] (int) { return host.sent; });
        if (! std::isnan (host.limitedTo))
            reference.setEveryParameter ([&] (int) { return host.limitedTo; });

        const auto played = hostile.render (40);
        const auto expected = reference.render (40);
        EXPECT_EQ (firstNonFinite (played), -1);
        EXPECT_TRUE (sameSamples (played, expected));

        // Back to in-range values, the two play alike again, and a NaN set before was no
        // silence.
        for (auto* plugin : { &hostile, &reference })
            plugin->setEveryParameter ([] (int i) { return settingFor (i + 1); });

        const auto resumed = hostile.render (40);
        EXPECT_TRUE (sameSamples (resumed, reference.render (40)));
        EXPECT_GT (resumed.getMagnitude (0, 0, resumed.getNumSamples()), 0.01f);

        orbo::test::runMessageLoop (50);
        const auto text = stateText (hostile.processor);
        EXPECT_TRUE (isFiniteText (text));
        EXPECT_EQ (text, stateText (reference.processor));
    }
}
