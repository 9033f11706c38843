#pragma once

// The built VST3 plug-in's IAudioProcessor::process called with an event list and parameter changes
// of our own. JUCE's VST3 hosting passes a plug-in at most 2,048 events of a block and one value per
// parameter, so a flood of host MIDI cannot go through its processBlock; the instance is loaded and
// prepared through JUCE's hosting (which sets the processor up and starts it), and each block then
// goes to the plug-in directly. Not real-time safe: a test fixture.

#include <juce_audio_processors/juce_audio_processors.h>

// JUCE's copy of the VST3 interfaces, which shadow a member in a helper class.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivstevents.h>
#include <pluginterfaces/vst/ivstparameterchanges.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace orbo::test::host
{
    namespace vst = Steinberg::Vst;

    /** A VST3 interface object that lives on the test's stack: no reference counting. */
    template <typename Interface>
    class StackObject : public Interface
    {
    public:
        virtual ~StackObject() = default;

        Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID queried, void** object) override
        {
            if (std::memcmp (queried, ownIid(), sizeof (Steinberg::TUID)) == 0 || std::memcmp (queried, Steinberg::FUnknown_iid, sizeof (Steinberg::TUID)) == 0)
            {
                *object = this;
                return Steinberg::kResultOk;
            }
            *object = nullptr;
            return Steinberg::kNoInterface;
        }

        Steinberg::uint32 PLUGIN_API addRef() override { return 1; }
        Steinberg::uint32 PLUGIN_API release() override { return 1; }

    private:
        virtual const Steinberg::TUID& ownIid() const = 0;
    };

    class EventList final : public StackObject<vst::IEventList>
    {
    public:
        Steinberg::int32 PLUGIN_API getEventCount() override { return (Steinberg::int32) events.size(); }

        Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, vst::Event& event) override
        {
            if (index < 0 || (size_t) index >= events.size())
                return Steinberg::kResultFalse;
            event = events[(size_t) index];
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API addEvent (vst::Event& event) override
        {
            events.push_back (event);
            return Steinberg::kResultOk;
        }

        std::vector<vst::Event> events;

    private:
        const Steinberg::TUID& ownIid() const override { return vst::IEventList_iid; }
    };

    class ParameterQueue final : public StackObject<vst::IParamValueQueue>
    {
    public:
        explicit ParameterQueue (vst::ParamID idIn) : id (idIn) {}

        vst::ParamID PLUGIN_API getParameterId() override { return id; }
        Steinberg::int32 PLUGIN_API getPointCount() override { return (Steinberg::int32) points.size(); }

        Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& offset, vst::ParamValue& value) override
        {
            if (index < 0 || (size_t) index >= points.size())
                return Steinberg::kResultFalse;
            std::tie (offset, value) = points[(size_t) index];
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 offset, vst::ParamValue value, Steinberg::int32& index) override
        {
            index = (Steinberg::int32) points.size();
            points.emplace_back (offset, value);
            return Steinberg::kResultOk;
        }

        vst::ParamID id;
        std::vector<std::pair<Steinberg::int32, vst::ParamValue>> points;

    private:
        const Steinberg::TUID& ownIid() const override { return vst::IParamValueQueue_iid; }
    };

    class ParameterChanges final : public StackObject<vst::IParameterChanges>
    {
    public:
        Steinberg::int32 PLUGIN_API getParameterCount() override { return (Steinberg::int32) queues.size(); }

        vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override
        {
            return index >= 0 && (size_t) index < queues.size() ? &queues[(size_t) index] : nullptr;
        }

        // The plug-in's output changes are not looked at.
        vst::IParamValueQueue* PLUGIN_API addParameterData (const vst::ParamID&, Steinberg::int32&) override { return nullptr; }

        std::vector<ParameterQueue> queues;

    private:
        const Steinberg::TUID& ownIid() const override { return vst::IParameterChanges_iid; }
    };

    /** The VST3 parameter through which JUCE's wrapper takes MIDI controller `number` on channel
        10 (VST3 has no controller events: hosts send a plug-in's controllers so), or 0. */
    inline vst::ParamID controllerParameter (juce::AudioPluginInstance& instance, int number)
    {
        for (auto* parameter : instance.getParameters())
            if (parameter->getName (100) == "MIDI CC 9|" + juce::String (number))
                if (auto* hosted = dynamic_cast<juce::AudioPluginInstance::HostedParameter*> (parameter))
                    return (vst::ParamID) hosted->getParameterID().getLargeIntValue();
        return 0;
    }

    /** The plug-in's own component behind a VST3 instance that JUCE hosts, or null. */
    inline vst::IComponent* componentOf (juce::AudioPluginInstance& instance)
    {
        struct ComponentFinder final : juce::ExtensionsVisitor
        {
            void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
            vst::IComponent* component = nullptr;
        } finder;
        instance.getExtensions (finder);
        return finder.component;
    }

    /** Processes blocks of a hosted VST3 instance (prepared, every output bus enabled) by calling
        the plug-in's own process(). */
    class Vst3DirectProcessor
    {
    public:
        explicit Vst3DirectProcessor (juce::AudioPluginInstance& instance)
        {
            if (auto* component = componentOf (instance))
                component->queryInterface (vst::IAudioProcessor_iid, reinterpret_cast<void**> (&processor));

            const auto blockSize = (size_t) juce::jmax (1, instance.getBlockSize());
            for (int bus = 0; bus < instance.getBusCount (false); ++bus)
            {
                auto& channels = samples.emplace_back ((size_t) instance.getChannelCountOfBus (false, bus), std::vector<float> (blockSize));
                auto& channelPointers = pointers.emplace_back();
                for (auto& channel : channels)
                    channelPointers.push_back (channel.data());
                busBuffers.emplace_back().numChannels = (Steinberg::int32) channels.size();
            }
        }

        ~Vst3DirectProcessor()
        {
            if (processor != nullptr)
                processor->release();
        }

        bool isValid() const { return processor != nullptr; }

        /** One block of `numSamples` (at most the prepared block size) with these events and
            parameter changes; the plug-in's events go to `output`. */
        bool process (int numSamples, EventList& input, ParameterChanges& changes, EventList& output)
        {
            for (size_t bus = 0; bus < samples.size(); ++bus)
            {
                for (auto& channel : samples[bus])
                    std::fill (channel.begin(), channel.end(), 0.0f);
                busBuffers[bus].channelBuffers32 = pointers[bus].data();
                busBuffers[bus].silenceFlags = 0;
            }

            vst::ProcessData data;
            data.processMode = vst::kRealtime;
            data.symbolicSampleSize = vst::kSample32;
            data.numSamples = numSamples;
            data.numOutputs = (Steinberg::int32) busBuffers.size();
            data.outputs = busBuffers.data();
            data.inputParameterChanges = &changes;
            data.inputEvents = &input;
            data.outputEvents = &output;
            return processor->process (data) == Steinberg::kResultOk;
        }

        /** The loudest sample of the main output bus from `start` to `end`. */
        float peak (int start, int end) const
        {
            float loudest = 0.0f;
            for (const auto& channel : samples.front())
                for (auto i = start; i < end; ++i)
                    loudest = juce::jmax (loudest, std::abs (channel[(size_t) i]));
            return loudest;
        }

    private:
        vst::IAudioProcessor* processor = nullptr;
        std::vector<std::vector<std::vector<float>>> samples; // bus, channel, sample
        std::vector<std::vector<float*>> pointers;
        std::vector<vst::AudioBusBuffers> busBuffers;
    };
}
