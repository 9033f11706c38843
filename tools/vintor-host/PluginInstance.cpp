#include "PluginInstance.h"
#include "PrintedNumber.h"
#include "UsageError.h"
#include "core/ParameterInfo.h"
#include "core/RegularFile.h"
#include "core/VintorPluginProcessor.h"
#include "state/UntrustedXml.h"

// The plug-in's creation function, the one entry point that JUCE's plug-in wrappers call.
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter();

namespace juce
{
    // JUCE's own step of its message loop (juce_events); true when it delivered a message. Used
    // because the public loop functions run for a time span rather than until the queue is empty.
    bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

namespace orbo::vintor::host
{
    namespace
    {
        const juce::Identifier settingsType ("SETTINGS");
        const juce::Identifier oversamplingFactorProperty ("oversamplingFactor");
        const juce::Identifier uiScaleProperty ("uiScale");
        const juce::Identifier editorSelectionType ("SEQUENCER_GUI_STATE");
        const juce::Identifier selectedTrackProperty ("selectedTrackIndex");
        const juce::Identifier selectedLaneProperty ("selectedTrackLane");

        /** The time an on-disk preset may take to appear in the program list after start-up. */
        constexpr int presetScanWaitMilliseconds = 3000;
    }

    PluginInstance::PluginInstance (const HostOptions& options)
        : processor (createPluginFilter())
    {
        if (processor == nullptr)
            throw std::runtime_error ("the plug-in could not be created");

        deliverPendingMessages();
        awaitPresetScan();

        if (options.stateFile.has_value())
            restoreState (*options.stateFile);

        if (options.programIndex.has_value())
            selectProgram (*options.programIndex);

        if (options.presetName.has_value())
            selectPreset (*options.presetName);

        if (options.oversamplingFactor.has_value())
            setOversamplingFactor (*options.oversamplingFactor);

        for (const auto& setting : options.parameters)
            setParameter (setting.id, setting.plainValue);

        if (options.hostSync.has_value())
            setParameter (parameterInfo::syncTransportWithHost.id.toString(), *options.hostSync ? 1.0 : 0.0);

        if (options.enabledOutputs.has_value())
            enableOutputs (*options.enabledOutputs);

        deliverPendingMessages();
    }

    PluginInstance::~PluginInstance()
    {
        processor.reset();
        deliverPendingMessages();
    }

    juce::MemoryBlock PluginInstance::getStateBlock()
    {
        juce::MemoryBlock block;
        processor->getStateInformation (block);
        return block;
    }

    void PluginInstance::deliverPendingMessages()
    {
        // Bounded, so that work which keeps re-posting itself cannot hang the host.
        constexpr int maximumMessages = 100000;

        for (int i = 0; i < maximumMessages; ++i)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                break;
    }

    void PluginInstance::awaitPresetScan()
    {
        // A host's message thread keeps running after it created the plug-in, so the result of
        // the background preset scan lands a moment later. The user presets must be in the
        // program list before the options are applied and the list is read.
        auto* vintor = dynamic_cast<VintorPluginProcessor*> (processor.get());
        if (vintor == nullptr)
            return;

        const auto& scan = vintor->getDependencies().presetManager.getOnDiskPacks();
        const auto giveUpTime = juce::Time::getMillisecondCounter() + presetScanWaitMilliseconds;

        while (scan.isScanPending() && juce::Time::getMillisecondCounter() < giveUpTime)
            if (! juce::dispatchNextMessageOnSystemQueue (true))
                juce::Thread::sleep (1);

        deliverPendingMessages();
    }

    juce::MemoryBlock PluginInstance::readStateBlock (const juce::File& file)
    {
        // The magic and the length, the longest text the plug-in reads, and one byte beyond it:
        // what the plug-in reads of a longer block is all in here.
        auto contents = regular_file::read (file, untrusted_xml::maximumBytes + 8);

        if (! contents.wasRead() && contents.outcome != regular_file::Outcome::tooLarge)
            throw UsageError ("cannot read " + file.getFullPathName().toStdString() + ": " + contents.problem.toStdString());

        return std::move (contents.data);
    }

    bool PluginInstance::takesNewState (const std::function<void()>& change)
    {
        auto* vintor = dynamic_cast<VintorPluginProcessor*> (processor.get());
        if (vintor == nullptr)
        {
            change();
            return true;
        }

        // Every state the plug-in adopts, a restored block or a loaded preset, passes through
        // the state manager, which announces it before the call returns.
        bool replaced = false;
        const auto connection = vintor->getDependencies().stateManager.stateReplaced.connect ([&replaced] { replaced = true; });
        change();
        return replaced;
    }

    void PluginInstance::restoreState (const juce::File& file)
    {
        const auto block = readStateBlock (file);
        if (! takesNewState ([&] { processor->setStateInformation (block.getData(), (int) block.getSize()); }))
            throw UsageError ("cannot restore " + file.getFullPathName().toStdString() + " (given to --state): the plug-in refused the state block");

        deliverPendingMessages();
    }

    void PluginInstance::loadProgram (int index, const std::string& option)
    {
        if (! takesNewState ([&] { processor->setCurrentProgram (index); }))
            throw UsageError ("bad value for " + option + ": the program '" + processor->getProgramName (index).toStdString()
                              + "' (" + std::to_string (index) + ") did not load");

        deliverPendingMessages();
    }

    void PluginInstance::selectProgram (int index)
    {
        waitForProgram ([this, index] { return index < processor->getNumPrograms() ? index : -1; });

        const auto numPrograms = processor->getNumPrograms();
        if (index >= numPrograms)
            throw UsageError ("bad value for --program: " + std::to_string (index) + " (the plug-in has "
                              + std::to_string (numPrograms) + " programs, 0 to " + std::to_string (numPrograms - 1) + ")");

        loadProgram (index, "--program");
    }

    void PluginInstance::selectPreset (const juce::String& name)
    {
        const auto index = waitForProgram ([this, &name]
        {
            for (int i = 0; i < processor->getNumPrograms(); ++i)
                if (processor->getProgramName (i) == name)
                    return i;

            return -1;
        });

        if (index < 0)
            throw UsageError ("bad value for --preset: no program is named '" + name.toStdString() + "'");

        loadProgram (index, "--preset");
    }

    int PluginInstance::waitForProgram (const std::function<int()>& findProgram)
    {
        // User presets join the program list when the background scan has delivered them.
        const auto giveUpTime = juce::Time::getMillisecondCounter() + presetScanWaitMilliseconds;
        auto index = findProgram();

        while (index < 0 && juce::Time::getMillisecondCounter() < giveUpTime)
        {
            juce::Thread::sleep (10);
            deliverPendingMessages();
            index = findProgram();
        }

        return index;
    }

    void PluginInstance::setOversamplingFactor (int factor)
    {
        setSetting (oversamplingFactorProperty, factor);
    }

    void PluginInstance::setUiScale (double scale)
    {
        setSetting (uiScaleProperty, scale);
    }

    void PluginInstance::selectInSequencerEditor (std::optional<int> track, std::optional<int> lane)
    {
        if (track.has_value())
            setStateProperty (editorSelectionType, selectedTrackProperty, *track);

        if (lane.has_value())
            setStateProperty (editorSelectionType, selectedLaneProperty, *lane);
    }

    void PluginInstance::setSetting (const juce::Identifier& property, const juce::var& value)
    {
        setStateProperty (settingsType, property, value);
    }

    void PluginInstance::setStateProperty (const juce::Identifier& treeType, const juce::Identifier& property, const juce::var& value)
    {
        // The settings and the editor's selection live in the state's trees, so they travel the
        // way a host would carry them: through the state block.
        const auto block = getStateBlock();
        auto state = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
        if (state == nullptr)
            throw std::runtime_error ("the plug-in wrote an unreadable state block");

        auto* tree = state->getChildByName (treeType);
        if (tree == nullptr)
            tree = state->createNewChildElement (treeType);

        tree->setAttribute (property, value.toString());

        juce::MemoryBlock changed;
        juce::AudioProcessor::copyXmlToBinary (*state, changed);
        if (! takesNewState ([&] { processor->setStateInformation (changed.getData(), (int) changed.getSize()); }))
            throw std::runtime_error ("the plug-in refused its own state with " + property.toString().toStdString() + " changed");

        deliverPendingMessages();
    }

    void PluginInstance::setParameter (const juce::String& id, double plainValue)
    {
        for (auto* parameter : processor->getParameters())
        {
            auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
            if (ranged == nullptr || ranged->getParameterID() != id)
                continue;

            // The range as info and this message print it: each end is a float, and the decimal
            // printed for it may read a hair past it, yet is the end that the user types.
            const auto& range = ranged->getNormalisableRange();
            if (plainValue < printedValue (range.start) || plainValue > printedValue (range.end))
                throw UsageError ("bad value for --param " + id.toStdString() + ": " + printDouble (plainValue).toStdString()
                                  + " (expected " + printFloat (range.start).toStdString() + " to "
                                  + printFloat (range.end).toStdString() + ")");

            // As a float, a printed end is that end again.
            const auto normalised = ranged->convertTo0to1 ((float) plainValue);
            ranged->setValue (normalised);
            ranged->sendValueChangedMessageToListeners (normalised);
            return;
        }

        throw UsageError ("unknown parameter id '" + id.toStdString() + "' (see vintor-host info)");
    }

    void PluginInstance::enableOutputs (int numOutputs)
    {
        auto layout = processor->getBusesLayout();

        for (int bus = 0; bus < layout.outputBuses.size(); ++bus)
            layout.outputBuses.getReference (bus) = bus < numOutputs ? juce::AudioChannelSet::stereo()
                                                                     : juce::AudioChannelSet::disabled();

        if (numOutputs > layout.outputBuses.size() || ! processor->setBusesLayout (layout))
            throw UsageError ("bad value for --outputs: the plug-in does not accept " + std::to_string (numOutputs)
                              + " enabled outputs");
    }
}
