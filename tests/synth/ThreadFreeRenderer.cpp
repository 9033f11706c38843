#include "synth/ThreadFreeRenderer.h"

#include "core/AdHocMidiMessageQueue.h"
#include "core/AtomicWrapper.h"
#include "core/EmbeddedResources.h"
#include "core/Identifiers.h"
#include "core/InternalProcessor.h"
#include "core/ParameterInfo.h"
#include "core/ParameterSource.h"
#include "core/Parameters.h"
#include "state/DefaultSettings.h"
#include "state/Settings.h"
#include "step_sequencer/CompiledPattern.h"
#include "step_sequencer/PatternCompiler.h"
#include "step_sequencer/PatternList.h"
#include "step_sequencer/Sequence.h"
#include "step_sequencer/SequencerState.h"
#include "step_sequencer/TrackPlayer.h"
#include "synth/SynthProcessor.h"
#include "synth/SynthVisualisations.h"
#include "vintor-host/HostPlayHead.h"

#include <array>
#include <atomic>
#include <memory>
#include <optional>
#include <stdexcept>

namespace orbo::vintor::test
{
namespace
{
    /** The plug-in's parameters with the plain values that the audio thread reads, kept as the
        parameter state keeps them: each plain value starts at its parameter's default and follows
        every change of the parameter (as the plain value of its normalised value). */
    class PlainParameterValues : public ParameterSource
    {
    public:
        explicit PlainParameterValues (const Parameters& parameters)
        {
            for (const auto* group : { parameters.masterGroup.get(), parameters.sequencerGroup.get(), parameters.kickGroup.get(),
                                       parameters.drumGroup.get(), parameters.snareGroup.get(), parameters.cymbalGroup.get() })
                for (auto* parameter : group->getParameters (true))
                    if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                        entries.push_back (std::make_unique<Entry> (*ranged));
        }

        juce::RangedAudioParameter* getParameter (juce::StringRef parameterID) const noexcept override
        {
            auto* entry = find (parameterID);
            return entry != nullptr ? &entry->parameter : nullptr;
        }

        std::atomic<float>* getRawParameterValue (juce::StringRef parameterID) const noexcept override
        {
            auto* entry = find (parameterID);
            return entry != nullptr ? &entry->plain : nullptr;
        }

        /** Applies a `PARAMETERS` tree as a restored state applies it: each child's value set as a
            plain value (a parameter whose plain value it already is stays untouched), then every
            parameter whose normalised value is not what its plain value gives set to that. */
        void replaceState (const juce::ValueTree& parametersTree)
        {
            static const juce::Identifier idProperty ("id"), valueProperty ("value");

            for (const auto& child : parametersTree)
                if (auto* entry = find (child[idProperty].toString()))
                {
                    // Read through the value's own conversion, as the parameter state reads it.
                    const auto value = (float) child.getProperty (valueProperty, entry->plainDefault());
                    if (value != entry->plain.load())
                        entry->parameter.setValueNotifyingHost (entry->parameter.convertTo0to1 (value));
                }

            for (const auto& entry : entries)
            {
                const auto normalised = entry->parameter.convertTo0to1 (entry->plain.load());
                if (entry->parameter.getValue() != normalised)
                    entry->parameter.setValueNotifyingHost (normalised);
            }
        }

        /** Sets a parameter to a plain value as a host does. */
        void setParameter (const juce::String& parameterID, float plainValue)
        {
            auto* entry = find (parameterID);
            if (entry == nullptr)
                throw std::invalid_argument ("no parameter " + parameterID.toStdString());

            entry->parameter.setValueNotifyingHost (entry->parameter.convertTo0to1 (plainValue));
        }

    private:
        struct Entry : private juce::AudioProcessorParameter::Listener
        {
            explicit Entry (juce::RangedAudioParameter& p) : parameter (p), plain (plainDefault()) { parameter.addListener (this); }
            ~Entry() override { parameter.removeListener (this); }

            /** The default as a plain value, unsnapped (as the parameter state starts). */
            float plainDefault() const { return parameter.convertFrom0to1 (parameter.getDefaultValue()); }

            void parameterValueChanged (int, float) override { plain = parameter.convertFrom0to1 (parameter.getValue()); }
            void parameterGestureChanged (int, bool) override {}

            juce::RangedAudioParameter& parameter;
            std::atomic<float> plain;
        };

        Entry* find (juce::StringRef parameterID) const noexcept
        {
            for (const auto& entry : entries)
                if (entry->parameter.paramID == parameterID)
                    return entry.get();
            return nullptr;
        }

        std::vector<std::unique_ptr<Entry>> entries;
    };

    /** The outputs that the synthesis renders into: the plug-in's five stereo buses, all enabled. */
    class EveryOutput : public InternalProcessor
    {
    public:
        EveryOutput()
            : InternalProcessor (BusesProperties()
                                     .withOutput ("Master", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Kick", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Drum", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Snare", juce::AudioChannelSet::stereo(), true)
                                     .withOutput ("Cymbal", juce::AudioChannelSet::stereo(), true))
        {
        }

        const juce::String getName() const override { return "Outputs"; }
        void prepareToPlay (double, int) override {}
        using juce::AudioProcessor::processBlock;
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    };

    /** The program's preset XML: Init, or a factory preset by its place in name order. */
    std::unique_ptr<juce::XmlElement> presetXml (int program)
    {
        if (program == 0)
            return embedded_resources::makeInitPreset().createXml();

        const auto pack = embedded_resources::makeFactoryPresetPack();
        if (program < 0 || program > (int) pack.presets.size())
            throw std::invalid_argument ("no program " + std::to_string (program));

        return std::next (pack.presets.begin(), program - 1)->second.createXml();
    }

    /** The last child of that tag, as a tree (an invalid one when there is none). */
    juce::ValueTree lastChildTree (const juce::XmlElement& xml, const juce::Identifier& tag)
    {
        const juce::XmlElement* last = nullptr;
        for (const auto* child : xml.getChildIterator())
            if (child->getTagName() == tag.toString())
                last = child;
        return last != nullptr ? juce::ValueTree::fromXml (*last) : juce::ValueTree();
    }

    /** The pattern playback of the sequencer: the active pattern of a `SEQUENCE` tree compiled as
        the sequencer state compiles it, and one track player per track. */
    struct PatternPlayback
    {
        PatternPlayback (juce::ValueTree sequenceTree, float activePatternValue)
        {
            // The sequence model's own completion: at least four patterns, and every track with
            // its default controller lanes.
            SequencerState::ensurePatternCount (sequenceTree);
            const step_sequencer::PatternList patterns (sequenceTree, step_sequencer::PatternSpec {}, nullptr);
            for (const auto& pattern : patterns.getObjects())
            {
                const auto& tracks = pattern->tracks.getObjects();
                for (int i = 0; i < (int) tracks.size(); ++i)
                    for (auto number : step_sequencer::defaultControllerNumbers (i))
                        tracks[(std::size_t) i]->ccs.addControllerIfMissing (number);
            }

            auto index = step_sequencer::Sequence::patternIndexOfChoice (activePatternValue).value_or (0);
            if (index >= patterns.getObjects().size())
                index = 0;
            step_sequencer::compile (*patterns.getObjects()[(std::size_t) index], record);
        }

        CompiledPattern record;
        std::array<step_sequencer::TrackPlayer, 4> players { step_sequencer::TrackPlayer (0), step_sequencer::TrackPlayer (1),
                                                             step_sequencer::TrackPlayer (2), step_sequencer::TrackPlayer (3) };
        std::array<step_sequencer::TrackPlayHeadState, 4> playHeads;
        MidiEventList events { 16384, 4 * step_sequencer::TrackPlayer::pendingCapacity };
    };
}

juce::AudioBuffer<float> renderWithoutThreads (const ThreadFreeRenderSetup& setup)
{
    // The objects of an instance that the sound depends on, built in the plug-in's order.
    Parameters parameters;
    PlainParameterValues values (parameters);
    DefaultSettings defaultSettings { juce::File() }; // no file: the built-in defaults
    Settings settings (defaultSettings);
    SynthVisualisations visualisations (false);
    auto padMidiQueue = std::make_unique<AdHocMidiMessageQueue>();
    EveryOutput outputs;
    auto synthesis = std::make_unique<SynthProcessor> (outputs, values, parameters, visualisations, *padMidiQueue, settings);

    // The program as a loaded preset: its parameters and its sequence; the host-sync switch is
    // the session's and stays as it is.
    const auto preset = presetXml (setup.program);
    if (preset == nullptr)
        throw std::runtime_error ("program " + std::to_string (setup.program) + " does not parse");

    auto parametersTree = lastChildTree (*preset, ids::PARAMETERS);
    const auto hostSyncId = parameterInfo::syncTransportWithHost.id.toString();
    while (parametersTree.getChildWithProperty ("id", hostSyncId).isValid())
        parametersTree.removeChild (parametersTree.getChildWithProperty ("id", hostSyncId), nullptr);
    values.replaceState (parametersTree);

    for (const auto& [id, value] : setup.parameters)
        values.setParameter (id, value);

    settings.oversamplingFactor = AtomicWrapper<int> (setup.oversamplingExponent);

    const auto activePattern = values.getRawParameterValue (parameterInfo::activePattern.id.toString())->load();
    auto playback = std::make_unique<PatternPlayback> (lastChildTree (*preset, ids::SEQUENCE), activePattern);
    const std::array<const std::atomic<float>*, 4> probabilityStyles {
        values.getRawParameterValue (parameterInfo::kickProbabilityStyle.id.toString()),
        values.getRawParameterValue (parameterInfo::drumProbabilityStyle.id.toString()),
        values.getRawParameterValue (parameterInfo::snareProbabilityStyle.id.toString()),
        values.getRawParameterValue (parameterInfo::cymbalProbabilityStyle.id.toString())
    };

    // The host's side: its transport, then the preparation and the blocks.
    host::HostPlayHead playHead (setup.sampleRate, setup.tempo, 0.0, true, std::nullopt);
    synthesis->prepareToPlay (setup.sampleRate, setup.blockSize);
    synthesis->setNonRealtime (true);

    const auto numChannels = outputs.getTotalNumOutputChannels();
    juce::AudioBuffer<float> output (numChannels, setup.numSamples);
    juce::AudioBuffer<float> buffer (numChannels, setup.blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (8192);

    for (int blockStart = 0; blockStart < setup.numSamples;)
    {
        const auto blockLength = std::min (setup.blockSize, setup.numSamples - blockStart);

        midi.clear();
        for (const auto& [position, message] : setup.hostMidi)
            if (position >= blockStart && position < blockStart + blockLength)
                midi.addEvent (message, position - blockStart);

        // The plug-in processor's block: a cleared buffer, the sequencer's notes added to the
        // host's, then the synthesis.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, blockLength);
        {
            const juce::ScopedNoDenormals noDenormals;
            block.clear();

            const auto position = playHead.getPosition();
            playback->events.clear();
            for (size_t k = 0; k < playback->players.size(); ++k)
            {
                const auto deterministic = probabilityStyles[k] != nullptr && probabilityStyles[k]->load() >= 0.5f;
                playback->players[k].process (position, setup.sampleRate, blockLength, playback->record.tracks[k],
                                              playback->playHeads[k], deterministic, playback->events);
            }
            playback->events.mergeInto (midi);

            synthesis->processBlock (block, midi);
        }

        for (int channel = 0; channel < numChannels; ++channel)
            output.copyFrom (channel, blockStart, block, channel, 0, blockLength);

        blockStart += blockLength;
        playHead.advance (blockLength);
    }

    return output;
}

} // namespace orbo::vintor::test
