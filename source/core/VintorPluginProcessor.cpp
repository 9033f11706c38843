#include "core/VintorPluginProcessor.h"
#include "core/EmbeddedResources.h"
#include "core/Identifiers.h"
#include "core/ProductInfo.h"
#include "editor/VintorPluginEditor.h"
#include "state/UntrustedXml.h"

VintorPluginProcessor::VintorPluginProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withOutput ("Master", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Kick", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Drum", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Snare", juce::AudioChannelSet::stereo(), false)
                                .withOutput ("Cymbal", juce::AudioChannelSet::stereo(), false)),
      dependencies (*this,
                    orbo::vintor::embedded_resources::makeInitPreset(),
                    { orbo::vintor::embedded_resources::makeFactoryPresetPack() },
                    callbackGate),
      sequencerProcessor (dependencies.sequencerProcessor),
      synthProcessor (dependencies.synthProcessor),
      presetManager (dependencies.presetManager),
      stateManager (dependencies.stateManager),
      programAnnouncer (*this, presetManager, stateManager, callbackGate)
{
    callbackGate.open();
    lifetimeExclusion.release();
}

VintorPluginProcessor::~VintorPluginProcessor()
{
    lifetimeExclusion.acquire();
    callbackGate.close();
}

const juce::String VintorPluginProcessor::getName() const
{
    return "Vintor";
}

void VintorPluginProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    // An LV2 host tells no loop points: its loops are jumps back that come unannounced.
    sequencerProcessor.setLoopsUnannounced (wrapperType == wrapperType_LV2);
    sequencerProcessor.prepareToPlay (sampleRate, maximumBlockSize);
    synthProcessor.prepareToPlay (sampleRate, maximumBlockSize);

    // The sub-processors learn whether the host renders offline now, before its first block.
    sequencerProcessor.setNonRealtime (isNonRealtime());
    synthProcessor.setNonRealtime (isNonRealtime());
}

void VintorPluginProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    sequencerProcessor.setNonRealtime (isNonRealtime);
    synthProcessor.setNonRealtime (isNonRealtime);
}

void VintorPluginProcessor::releaseResources()
{
}

// Audio thread: no lock and no allocation of its own. The latency is reported by the synthesis
// processor when it builds an oversampler, off the audio thread.
void VintorPluginProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) noexcept
{
    const juce::ScopedNoDenormals noDenormals;

    buffer.clear(); // does nothing when the buffer is already flagged clear

    // A call without samples (hosts make them to probe or while opening the editor), or with fewer
    // channels than the enabled outputs, renders nothing and moves nothing on: no note is taken
    // from the MIDI and the sequencer keeps its place.
    if (buffer.getNumSamples() == 0 || buffer.getNumChannels() < getTotalNumOutputChannels())
        return;

    sequencerProcessor.setPlayHead (getPlayHead());
    sequencerProcessor.processBlock (buffer, midi);
    synthProcessor.processBlock (buffer, midi);
}

void VintorPluginProcessor::processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) noexcept
{
    // Double precision is not offered, so hosts never call this.
}

double VintorPluginProcessor::getTailLengthSeconds() const
{
    return 0.0;
}

bool VintorPluginProcessor::acceptsMidi() const
{
    return true;
}

bool VintorPluginProcessor::producesMidi() const
{
    return true;
}

bool VintorPluginProcessor::isMidiEffect() const
{
    return false;
}

juce::AudioProcessorEditor* VintorPluginProcessor::createEditor()
{
    return new VintorPluginEditor (*this, dependencies);
}

bool VintorPluginProcessor::hasEditor() const
{
    return true;
}

//==============================================================================
// The program functions may come from a host thread while the message thread takes a preset scan
// over: the preset manager reads its list under the scan's lock.
int VintorPluginProcessor::getNumPrograms()
{
    return presetManager.getNumPresets();
}

int VintorPluginProcessor::getCurrentProgram()
{
    // A current preset that is not listed (a user preset whose file was removed) reports the
    // initial preset's index: hosts expect an index inside the list.
    return presetManager.getCurrentPresetIndex().value_or (0);
}

void VintorPluginProcessor::setCurrentProgram (int index)
{
    const orbo::MessageThreadExclusion exclusion;

    // A negative index, or one past the list, changes nothing. A message thread that does not
    // answer (it waits for this thread) takes the editor's model over when it runs again.
    if (exclusion.isHeld())
        stateManager.loadPresetAtIndex (index);
    else
        stateManager.loadPresetLater (index);

    programAnnouncer.programKnownToHost();
}

const juce::String VintorPluginProcessor::getProgramName (int index)
{
    const auto entry = presetManager.getPresetName (index);
    return entry.has_value() ? entry->presetName : juce::String();
}

void VintorPluginProcessor::changeProgramName (int, const juce::String&)
{
    // Program names are the presets' names and cannot be changed from the host.
}

//==============================================================================
void VintorPluginProcessor::getStateInformation (juce::MemoryBlock& destination)
{
    const orbo::MessageThreadExclusion exclusion;

    if (exclusion.isHeld())
    {
        stateManager.applyPendingModel();
        copyXmlToBinary (*stateManager.createStateXml(), destination);
    }
    else
    {
        copyXmlToBinary (*stateManager.createStateXmlWithoutMessageThread(), destination);
    }
}

void VintorPluginProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A block that is too short, has another magic, a bad length, text that is refused as no
    // state could be (too large, too deep) or that does not parse gives no element and changes
    // nothing; a root other than VINTOR, or a state whose saved block would be refused in turn,
    // is ignored by the state manager.
    if (const auto state = orbo::vintor::untrusted_xml::parseStateBlock (data, sizeInBytes))
    {
        const orbo::MessageThreadExclusion exclusion;

        if (exclusion.isHeld())
            stateManager.replaceState (*state, "a state block");
        else
            stateManager.replaceStateLater (*state, "a state block");

        // A VST3 host gives the restored state to the wrapper's edit controller next, which sets
        // its program parameter from it (the host's part of a restore).
        if (wrapperType == wrapperType_VST3)
            programAnnouncer.programKnownToHost();
    }
}

//==============================================================================
bool VintorPluginProcessor::isBusesLayoutSupported (const BusesLayout& layout) const
{
    if (! layout.inputBuses.isEmpty() && ! layout.getMainInputChannelSet().isDisabled())
        return false;

    if (layout.outputBuses.isEmpty() || layout.getMainOutputChannelSet().size() != 2)
        return false;

    // The enabled outputs form a leading run of stereo buses; everything after it is disabled.
    bool runEnded = false;
    for (const auto& bus : layout.outputBuses)
    {
        if (bus == juce::AudioChannelSet::stereo() && ! runEnded)
            continue;

        if (! bus.isDisabled())
            return false;

        runEnded = true;
    }

    return true;
}

//==============================================================================
// The dependency manager holds the pad MIDI queue, whose indices sit on cache lines of their own;
// `new` honours the processor's alignment.
static_assert (alignof (VintorPluginProcessor) >= 64);

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VintorPluginProcessor();
}
