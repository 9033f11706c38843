#pragma once

#include "HostOptions.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <functional>
#include <string>

namespace orbo::vintor::host
{
    /** One instance of the plug-in, created through the plug-in's creation function as a host's
        wrapper creates it and set up from the command line's SETUP options. It drives the public
        juce::AudioProcessor interface, so this keeps working as the processor grows; of the
        plug-in's own objects it only waits for the preset scan and hears whether a restored state
        or a chosen program was taken, which a host is not told. */
    class PluginInstance
    {
    public:
        explicit PluginInstance (const HostOptions& options);
        ~PluginInstance();

        juce::AudioProcessor& getProcessor() { return *processor; }

        juce::MemoryBlock getStateBlock();

        /** The bytes of a state block file, cut after the longest block the plug-in reads (which
            changes nothing it reads of it); throws UsageError when the file is missing or no
            regular file. */
        static juce::MemoryBlock readStateBlock (const juce::File& file);

        /** Sets the editor zoom of this instance, carried through the state block as a host would. */
        void setUiScale (double scale);

        /** Selects the track (0-3) and the lane (0-7) that the sequencer editor shows, carried
            through the state block as a host would. */
        void selectInSequencerEditor (std::optional<int> track, std::optional<int> lane);

        /** Delivers the messages posted to the message thread until none is left, as a host's
            message loop would between its other work: asynchronous updates, timers. */
        static void deliverPendingMessages();
        void awaitPresetScan();

    private:
        void restoreState (const juce::File& file);
        void selectProgram (int index);
        void selectPreset (const juce::String& name);

        /** Runs `change` and tells whether the plug-in adopted a new state meanwhile (a plug-in
            other than Vintor is taken at its word). */
        bool takesNewState (const std::function<void()>& change);

        /** Loads a listed program; throws UsageError naming it and `option` when it is refused. */
        void loadProgram (int index, const std::string& option);

        /** The program that `findProgram` finds (an index, or -1), waiting a while for the
            background preset scan when it finds none yet. */
        int waitForProgram (const std::function<int()>& findProgram);
        void setOversamplingFactor (int factor);
        void setSetting (const juce::Identifier& property, const juce::var& value);
        void setStateProperty (const juce::Identifier& treeType, const juce::Identifier& property, const juce::var& value);
        void setParameter (const juce::String& id, double plainValue);
        void enableOutputs (int numOutputs);

        std::unique_ptr<juce::AudioProcessor> processor;
    };
}
