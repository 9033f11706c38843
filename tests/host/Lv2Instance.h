#pragma once

// The built LV2 plug-in run by a small host of our own: its binary loaded from the bundle, the
// features JUCE's LV2 wrapper requires (a URID map, bounded block lengths and the maximum block
// length as an option), every port connected, and one atom sequence of MIDI events per block. A
// test or benchmark fills the sequence itself, as densely as it likes, and reads the whole MIDI
// output port. Not real-time safe: a test fixture.

#include <juce_core/juce_core.h>

// JUCE's copy of the LV2 headers, which declare a variable with parentheses.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wparentheses")
#include <lv2/atom/atom.h>
#include <lv2/atom/forge.h>
#include <lv2/atom/util.h>
#include <lv2/buf-size/buf-size.h>
#include <lv2/core/lv2.h>
#include <lv2/midi/midi.h>
#include <lv2/options/options.h>
#include <lv2/patch/patch.h>
#include <lv2/state/state.h>
#include <lv2/time/time.h>
#include <lv2/urid/urid.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <mutex>
#include <optional>
#include <regex>
#include <string>
#include <utility>
#include <vector>

namespace orbo::test::host
{
    /** A MIDI message at a sample position of a block. */
    struct TimedMidi
    {
        int position = 0;
        std::vector<juce::uint8> bytes;

        bool operator== (const TimedMidi& other) const { return position == other.position && bytes == other.bytes; }
    };

    /** A host's transport position as an LV2 time:Position object gives it. Ardour gives the
        musical position as a bar and the beat within it, with no time:beat. */
    struct TimePosition
    {
        std::int64_t frame = 0;
        float speed = 1.0f;
        std::int64_t bar = 0;
        float barBeat = 0.0f;
        std::optional<double> beat;
        std::int32_t beatUnit = 4;
        float beatsPerBar = 4.0f;
        std::optional<float> beatsPerMinute = 120.0f;
    };

    /** One property of a time:Position object, in the atom type a host writes it as. */
    struct TimeField
    {
        enum class Type { Int, Long, Float, Double };

        const char* key;   // an LV2_TIME__ URI
        Type type;
        double value;
        std::optional<std::int64_t> exactLong = std::nullopt;   // a Long beyond a double's whole numbers
    };

    /** A time:Position object as one host writes it: its properties in its order and atom types,
        as an atom:Object or (as older hosts do) the deprecated atom:Blank, at a frame of the block. */
    struct TimeObject
    {
        std::vector<TimeField> fields;
        bool blank = false;
        int frame = 0;
    };

    /** The object our fixture sends for a TimePosition (an atom:Object at the block's start). */
    inline TimeObject timeObjectOf (const TimePosition& position)
    {
        using Type = TimeField::Type;
        TimeObject object;
        object.fields = { { LV2_TIME__frame, Type::Long, 0.0, position.frame },
                          { LV2_TIME__speed, Type::Float, position.speed },
                          { LV2_TIME__bar, Type::Long, 0.0, position.bar },
                          { LV2_TIME__barBeat, Type::Float, position.barBeat } };
        if (position.beat.has_value())
            object.fields.push_back ({ LV2_TIME__beat, Type::Double, *position.beat });
        object.fields.push_back ({ LV2_TIME__beatUnit, Type::Int, (double) position.beatUnit });
        object.fields.push_back ({ LV2_TIME__beatsPerBar, Type::Float, position.beatsPerBar });
        if (position.beatsPerMinute.has_value())
            object.fields.push_back ({ LV2_TIME__beatsPerMinute, Type::Float, *position.beatsPerMinute });
        return object;
    }

    /** URIDs for the plug-in; it may map from its own threads. */
    class UridMap
    {
    public:
        UridMap() : feature { this, &UridMap::mapUri } {}

        LV2_URID map (const char* uri)
        {
            const std::lock_guard<std::mutex> lock (mutex);
            const auto [entry, added] = ids.emplace (uri, (LV2_URID) ids.size() + 1);
            return entry->second;
        }

        LV2_URID_Map feature;

    private:
        static LV2_URID mapUri (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<UridMap*> (handle)->map (uri); }

        std::mutex mutex;
        std::map<std::string, LV2_URID> ids;
    };

    /** One instance of the plug-in `uri` in an LV2 bundle, instantiated for blocks of up to
        `maxBlockSize` samples, its ports connected and activated; getError() says what failed. */
    class Lv2Instance
    {
    public:
        Lv2Instance (const juce::File& bundle, const char* uri, double rate, int maxBlockSize)
        {
            const auto binary = firstMatch (bundle.getChildFile ("manifest.ttl").loadFileAsString().toStdString(), R"(lv2:binary\s+<([^>]+)>)");
            if (binary.empty() || ! library.open (bundle.getChildFile (binary).getFullPathName()))
            {
                error = "cannot load the binary of " + bundle.getFullPathName();
                return;
            }

            const auto getDescriptor = reinterpret_cast<LV2_Descriptor_Function> (library.getFunction ("lv2_descriptor"));
            for (uint32_t index = 0; getDescriptor != nullptr && descriptor == nullptr; ++index)
            {
                const auto* candidate = getDescriptor (index);
                if (candidate == nullptr)
                    break;
                if (std::strcmp (candidate->URI, uri) == 0)
                    descriptor = candidate;
            }
            if (descriptor == nullptr)
            {
                error = juce::String ("no plug-in ") + uri + " in " + bundle.getFullPathName();
                return;
            }

            const auto ports = portIndicesBySymbol (bundle.getChildFile ("dsp.ttl").loadFileAsString().toStdString());
            for (int channel = 1; ports.count ("audio_out_" + std::to_string (channel)) > 0; ++channel)
                audioOutputs.emplace_back ((size_t) maxBlockSize, 0.0f);

            blockLength = maxBlockSize;
            options[0] = { LV2_OPTIONS_INSTANCE, 0, urids.map (LV2_BUF_SIZE__maxBlockLength), sizeof (blockLength),
                           urids.map (LV2_ATOM__Int), &blockLength };
            options[1] = { LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr };
            const LV2_Feature mapFeature { LV2_URID__map, &urids.feature };
            const LV2_Feature boundedFeature { LV2_BUF_SIZE__boundedBlockLength, nullptr };
            const LV2_Feature optionsFeature { LV2_OPTIONS__options, options };
            const LV2_Feature* features[] = { &mapFeature, &boundedFeature, &optionsFeature, nullptr };

            handle = descriptor->instantiate (descriptor, rate, bundle.getFullPathName().toRawUTF8(), features);
            if (handle == nullptr)
            {
                error = "the plug-in did not instantiate";
                return;
            }

            sequenceUrid = urids.map (LV2_ATOM__Sequence);
            midiEventUrid = urids.map (LV2_MIDI__MidiEvent);
            input.resize (sequenceCapacity / sizeof (std::uint64_t));
            output.resize (sequenceCapacity / sizeof (std::uint64_t));
            setInput ({});

            for (const auto& [symbol, index] : ports)
            {
                if (symbol.rfind ("audio_out_", 0) == 0)
                    descriptor->connect_port (handle, index, audioOutputs[(size_t) std::stoi (symbol.substr (10)) - 1].data());
                else if (symbol == "in")
                    descriptor->connect_port (handle, index, input.data());
                else if (symbol == "out")
                    descriptor->connect_port (handle, index, output.data());
                else if (symbol == "latency")
                    descriptor->connect_port (handle, index, &latency);
                else if (symbol == "freeWheeling")
                    descriptor->connect_port (handle, index, &freeWheeling);
                else if (symbol == "enabled")
                    descriptor->connect_port (handle, index, &enabled);
            }

            if (descriptor->activate != nullptr)
                descriptor->activate (handle);
        }

        ~Lv2Instance()
        {
            if (handle == nullptr)
                return;
            if (descriptor->deactivate != nullptr)
                descriptor->deactivate (handle);
            descriptor->cleanup (handle);
        }

        /** Deactivates and activates the plug-in again, as a host does when it silences or bypasses
            it and brings it back. */
        void activateAnew()
        {
            if (descriptor->deactivate != nullptr)
                descriptor->deactivate (handle);
            if (descriptor->activate != nullptr)
                descriptor->activate (handle);
        }

        /** Why the plug-in did not load, or empty. */
        const juce::String& getError() const { return error; }

        /** The loudest sample of the main output's two channels from `start` to `end`. */
        float peak (int start, int end) const
        {
            float loudest = 0.0f;
            for (size_t channel = 0; channel < 2 && channel < audioOutputs.size(); ++channel)
                for (auto i = start; i < end; ++i)
                    loudest = juce::jmax (loudest, std::abs (audioOutputs[channel][(size_t) i]));
            return loudest;
        }

        /** The main output's channel (0 or 1) over the first `numSamples` of the last block. */
        std::vector<float> audioOutput (size_t channel, int numSamples) const
        {
            const auto& samples = audioOutputs.at (channel);
            return { samples.begin(), samples.begin() + numSamples };
        }

        /** The MIDI events of the next blocks, sorted by position; before them, at the block's
            start, the transport's position and the parameter values set since the last call. */
        void setInput (const std::vector<TimedMidi>& events, const std::optional<TimePosition>& position = std::nullopt)
        {
            std::vector<TimeObject> positions;
            if (position.has_value())
                positions.push_back (timeObjectOf (*position));
            setInput (events, positions);
        }

        /** The same with time:Position objects as hosts write them, each at its frame: the
            sequence holds every event in the order of its frame (the positions come sorted), a
            position before parameters and MIDI at the same frame. */
        void setInput (const std::vector<TimedMidi>& events, const std::vector<TimeObject>& positions)
        {
            auto* sequence = reinterpret_cast<LV2_Atom_Sequence*> (input.data());
            sequence->atom.type = sequenceUrid;
            sequence->body = { 0, 0 }; // time in frames
            lv2_atom_sequence_clear (sequence);

            auto nextPosition = positions.begin();
            const auto appendPositionsUpTo = [&] (int frame)
            {
                for (; nextPosition != positions.end() && nextPosition->frame <= frame; ++nextPosition)
                    appendTimeObject (*sequence, *nextPosition);
            };

            appendPositionsUpTo (0);

            for (const auto& [property, value] : std::exchange (parameterChanges, {}))
                appendObject (*sequence, 0, false, [this, &property = property, value = value] (LV2_Atom_Forge& forge)
                {
                    LV2_Atom_Forge_Frame frame;
                    lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_PATCH__Set));
                    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__property));
                    lv2_atom_forge_urid (&forge, urids.map (property.c_str()));
                    lv2_atom_forge_key (&forge, urids.map (LV2_PATCH__value));
                    lv2_atom_forge_float (&forge, value);
                    lv2_atom_forge_pop (&forge, &frame);
                });

            std::vector<std::uint64_t> storage;
            for (const auto& event : events)
            {
                appendPositionsUpTo (event.position);
                storage.assign ((sizeof (LV2_Atom_Event) + event.bytes.size() + 7) / 8, 0);
                auto* atomEvent = reinterpret_cast<LV2_Atom_Event*> (storage.data());
                atomEvent->time.frames = event.position;
                atomEvent->body = { (uint32_t) event.bytes.size(), midiEventUrid };
                std::memcpy (atomEvent + 1, event.bytes.data(), event.bytes.size());

                const auto appended = lv2_atom_sequence_append_event (sequence, (uint32_t) (sequenceCapacity - sizeof (LV2_Atom)), atomEvent);
                jassert (appended != nullptr);
                juce::ignoreUnused (appended);
            }

            appendPositionsUpTo (std::numeric_limits<int>::max());
        }

        /** Sets a parameter (its property's URI) with a patch:Set in the next input. */
        void setParameter (const std::string& propertyUri, float value)
        {
            parameterChanges.emplace_back (propertyUri, value);
        }

        /** Selects a program as a host loads one of the bundle's program presets: a state restore
            whose only property is the plug-in's `<uri>:Program`, an atom:Int. */
        bool setProgram (int program)
        {
            const auto* state = static_cast<const LV2_State_Interface*> (descriptor->extension_data (LV2_STATE__interface));
            if (state == nullptr)
                return false;

            programKey = urids.map ((std::string (descriptor->URI) + ":Program").c_str());
            atomIntUrid = urids.map (LV2_ATOM__Int);
            programValue = program;
            const LV2_Feature* noFeatures[] = { nullptr };
            return state->restore (handle, &Lv2Instance::retrieveProgram, this, 0, noFeatures) == LV2_STATE_SUCCESS;
        }

        /** Runs a block with the input set last. The output sequence offers its whole room. */
        void run (int numSamples)
        {
            auto* out = reinterpret_cast<LV2_Atom_Sequence*> (output.data());
            out->atom.size = (uint32_t) (sequenceCapacity - sizeof (LV2_Atom));
            out->atom.type = 0;
            descriptor->run (handle, (uint32_t) numSamples);
        }

        /** The MIDI events of the last block's output sequence, in its order. */
        std::vector<TimedMidi> getMidiOutput() const
        {
            std::vector<TimedMidi> events;
            const auto* sequence = reinterpret_cast<const LV2_Atom_Sequence*> (output.data());
            for (auto* event = lv2_atom_sequence_begin (&sequence->body);
                 ! lv2_atom_sequence_is_end (&sequence->body, sequence->atom.size, event);
                 event = lv2_atom_sequence_next (event))
            {
                if (event->body.type != midiEventUrid)
                    continue;
                const auto* bytes = reinterpret_cast<const juce::uint8*> (event + 1);
                events.push_back ({ (int) event->time.frames, { bytes, bytes + event->body.size } });
            }
            return events;
        }

        /** Room for the sequences of a block: 16,384 three-byte messages take 393,216 bytes. */
        static constexpr size_t sequenceCapacity = 1 << 20;

    private:
        /** Appends an atom object at `frame`, written by `write` with a forge; as an atom:Blank
            where `blank`. */
        template <typename Write>
        void appendObject (LV2_Atom_Sequence& sequence, int frame, bool blank, Write&& write)
        {
            std::vector<std::uint64_t> storage (512);
            auto* event = reinterpret_cast<LV2_Atom_Event*> (storage.data());
            LV2_Atom_Forge forge;
            lv2_atom_forge_init (&forge, &urids.feature);
            const auto bodyOffset = offsetof (LV2_Atom_Event, body);
            lv2_atom_forge_set_buffer (&forge, reinterpret_cast<uint8_t*> (storage.data()) + bodyOffset, storage.size() * sizeof (std::uint64_t) - bodyOffset);
            write (forge);
            event->time.frames = frame;
            if (blank)
                event->body.type = urids.map (LV2_ATOM__Blank);

            const auto appended = lv2_atom_sequence_append_event (&sequence, (uint32_t) (sequenceCapacity - sizeof (LV2_Atom)), event);
            jassert (appended != nullptr);
            juce::ignoreUnused (appended);
        }

        void appendTimeObject (LV2_Atom_Sequence& sequence, const TimeObject& object)
        {
            appendObject (sequence, object.frame, object.blank, [this, &object] (LV2_Atom_Forge& forge)
            {
                LV2_Atom_Forge_Frame frame;
                lv2_atom_forge_object (&forge, &frame, 0, urids.map (LV2_TIME__Position));
                for (const auto& field : object.fields)
                {
                    lv2_atom_forge_key (&forge, urids.map (field.key));
                    switch (field.type)
                    {
                        case TimeField::Type::Int:    lv2_atom_forge_int (&forge, (std::int32_t) field.value); break;
                        case TimeField::Type::Long:   lv2_atom_forge_long (&forge, field.exactLong.value_or ((std::int64_t) field.value)); break;
                        case TimeField::Type::Float:  lv2_atom_forge_float (&forge, (float) field.value); break;
                        case TimeField::Type::Double: lv2_atom_forge_double (&forge, field.value); break;
                    }
                }
                lv2_atom_forge_pop (&forge, &frame);
            });
        }

        static std::string firstMatch (const std::string& text, const char* pattern)
        {
            std::smatch match;
            return std::regex_search (text, match, std::regex (pattern)) ? match[1].str() : std::string();
        }

        /** JUCE writes each port of dsp.ttl as one bracketed block with its index and symbol. */
        static std::map<std::string, uint32_t> portIndicesBySymbol (const std::string& ttl)
        {
            std::map<std::string, uint32_t> ports;
            const std::regex block (R"(\[([^\[\]]*)\])");
            for (auto it = std::sregex_iterator (ttl.begin(), ttl.end(), block); it != std::sregex_iterator(); ++it)
            {
                const auto text = (*it)[1].str();
                const auto index = firstMatch (text, R"(lv2:index\s+([0-9]+))");
                const auto symbol = firstMatch (text, R"re(lv2:symbol\s+"([^"]+)")re");
                if (! index.empty() && ! symbol.empty())
                    ports[symbol] = (uint32_t) std::stoul (index);
            }
            return ports;
        }

        static const void* retrieveProgram (LV2_State_Handle handle, uint32_t key, size_t* size, uint32_t* type, uint32_t* flags)
        {
            auto& self = *static_cast<Lv2Instance*> (handle);
            if (key != self.programKey)
                return nullptr;
            *size = sizeof (self.programValue);
            *type = self.atomIntUrid;
            *flags = LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE;
            return &self.programValue;
        }

        juce::String error;
        juce::DynamicLibrary library;
        const LV2_Descriptor* descriptor = nullptr;
        LV2_Handle handle = nullptr;
        UridMap urids;
        std::int32_t blockLength = 0;
        LV2_Options_Option options[2] {};
        LV2_URID sequenceUrid = 0, midiEventUrid = 0;
        std::vector<std::uint64_t> input, output; // 64-bit aligned, as atoms must be
        std::vector<std::vector<float>> audioOutputs;
        std::vector<std::pair<std::string, float>> parameterChanges;
        float latency = 0.0f, freeWheeling = 0.0f, enabled = 1.0f;
        LV2_URID programKey = 0, atomIntUrid = 0;
        std::int32_t programValue = 0;
    };
}
