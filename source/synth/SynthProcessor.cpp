#include "synth/SynthProcessor.h"
#include "core/AdHocMidiMessageQueue.h"
#include "core/ProductInfo.h"
#include "state/Settings.h"

namespace orbo::vintor
{
    SynthProcessor::SynthProcessor (juce::AudioProcessor&,
                                    AudioProcessorValueTreeState&,
                                    Parameters&,
                                    SynthVisualisations&,
                                    AdHocMidiMessageQueue& queue,
                                    Settings& settings)
        : padMidiQueue (queue)
    {
        oversamplingConnection = settings.oversamplingFactorChanged.connect ([this] (int) { reconfigurationPending = true; });
    }

    SynthProcessor::~SynthProcessor()
    {
        oversamplingConnection.disconnect();
    }

    const juce::String SynthProcessor::getName() const
    {
        return getProductName();
    }

    void SynthProcessor::prepareToPlay (double, int)
    {
        reconfigurationPending = false;
    }

    void SynthProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    {
        // Pad presses leave with the block's MIDI, the k-th at sample k.
        juce::MidiMessage message;
        for (int k = 1; padMidiQueue.pop (message); ++k)
            midi.addEvent (message, juce::jmin (k, juce::jmax (0, buffer.getNumSamples() - 1)));
    }
}
