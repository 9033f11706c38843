/*
 * Carries out the vintor-host commands on a PluginInstance built from the parsed HostOptions, and
 * runCommand picks the command. info prepares the instance and prints its name, latency, buses,
 * programs and parameters as one JSON object. render feeds command-line notes and a MIDI file's
 * events through processBlock under a HostPlayHead and writes a 32-bit float WAV, with optional
 * event, MIDI file and state outputs. state prints a saved state block as XML or writes a new
 * instance's state, and snapshot paints the editor to a PNG. Between steps,
 * PluginInstance::deliverPendingMessages runs queued messages as a host's message loop would, and
 * problems the user can fix are thrown as UsageError.
 */
#include "Commands.h"
#include "HostPlayHead.h"
#include "InputMidiSchedule.h"
#include "MidiFileReader.h"
#include "OutputFile.h"
#include "OutputMidiRecorder.h"
#include "PluginInstance.h"
#include "PrintedNumber.h"
#include "UsageError.h"
#include "editor/VintorPluginEditor.h"
#include "editor/VintorPluginEditorImpl.h"

#include "core/RegularFile.h"
#include "state/UntrustedXml.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <algorithm>
#include <iostream>

namespace orbo::vintor::host
{
    namespace
    {
        // Length limit passed to the parameter name and text calls, so longer names and texts are
        // cut to 1024 characters.
        constexpr int maximumTextLength = 1024;
        // A host's MIDI given to a render: a file of hours of dense playing stays below a few MB.
        constexpr std::size_t maximumMidiFileBytes = 64 * 1024 * 1024;

        //==============================================================================================
        juce::var describeBuses (juce::AudioProcessor& processor)
        {
            // Input buses are listed first, then output buses, each tagged with its direction.
            juce::Array<juce::var> buses;

            for (const bool isInput : { true, false })
            {
                for (int i = 0; i < processor.getBusCount (isInput); ++i)
                {
                    auto* bus = processor.getBus (isInput, i);
                    // Owned by the var it is wrapped in, which reference-counts the DynamicObject.
                    auto* entry = new juce::DynamicObject();
                    entry->setProperty ("direction", isInput ? "input" : "output");
                    entry->setProperty ("name", bus->getName());
                    // The channel count of the bus's last enabled layout, reported whether or not
                    // the bus is enabled now.
                    entry->setProperty ("channels", bus->getLastEnabledLayout().size());
                    entry->setProperty ("enabled", bus->isEnabled());
                    buses.add (juce::var (entry));
                }
            }

            return buses;
        }

        juce::var describePrograms (juce::AudioProcessor& processor)
        {
            juce::Array<juce::var> programs;

            for (int i = 0; i < processor.getNumPrograms(); ++i)
            {
                auto* entry = new juce::DynamicObject();
                entry->setProperty ("index", i);
                entry->setProperty ("name", processor.getProgramName (i));
                programs.add (juce::var (entry));
            }

            return programs;
        }

        /** A float as vintor-host prints it (`printFloat`), which JSON writes as that text again. */
        double toJsonNumber (float value)
        {
            return printedValue (value);
        }

        juce::String getGroupName (juce::AudioProcessor& processor, juce::AudioProcessorParameter* parameter)
        {
            const auto groups = processor.getParameterTree().getGroupsForParameter (parameter);
            // The last group the tree lists for the parameter, or an empty name if it belongs to
            // none.
            return groups.isEmpty() ? juce::String() : groups.getLast()->getName();
        }

        juce::var describeParameters (juce::AudioProcessor& processor)
        {
            juce::Array<juce::var> parameters;

            for (auto* parameter : processor.getParameters())
            {
                auto* entry = new juce::DynamicObject();
                // The normalised 0..1 default, converted below into the real range for ranged
                // parameters.
                const auto defaultValue = parameter->getDefaultValue();

                entry->setProperty ("index", parameter->getParameterIndex());

                // Only parameters with an ID get an "id" key; others leave it out.
                if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
                    entry->setProperty ("id", withId->getParameterID());

                entry->setProperty ("name", parameter->getName (maximumTextLength));
                entry->setProperty ("group", getGroupName (processor, parameter));
                entry->setProperty ("label", parameter->getLabel());

                // Ranged parameters report their real range: for a 20..20000 range with a
                // normalised default of 0, the default printed is 20. Other parameters report the
                // normalised 0..1 range.
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
                {
                    entry->setProperty ("minimum", toJsonNumber (ranged->getNormalisableRange().start));
                    entry->setProperty ("maximum", toJsonNumber (ranged->getNormalisableRange().end));
                    entry->setProperty ("default", toJsonNumber (ranged->convertFrom0to1 (defaultValue)));
                }
                else
                {
                    entry->setProperty ("minimum", 0.0);
                    entry->setProperty ("maximum", 1.0);
                    entry->setProperty ("default", toJsonNumber (defaultValue));
                }

                // The default as the parameter itself shows it as text, from the normalised value.
                entry->setProperty ("defaultText", parameter->getText (defaultValue, maximumTextLength));
                parameters.add (juce::var (entry));
            }

            return parameters;
        }

        /** Prepares the instance for the options' rate and block size as a host does before it
            plays, and lets what the preparation posted run. */
        void prepare (juce::AudioProcessor& processor, const HostOptions& options)
        {
            processor.setRateAndBufferSizeDetails (options.sampleRate, options.blockSize);
            processor.prepareToPlay (options.sampleRate, options.blockSize);
            // Runs what the preparation posted before anything reads the instance.
            PluginInstance::deliverPendingMessages();
        }

        int runInfo (const HostOptions& options)
        {
            PluginInstance instance (options);
            auto& processor = instance.getProcessor();

            // What a host is told: the latency comes from the preparation, for the setup given.
            prepare (processor, options);

            auto* info = new juce::DynamicObject();
            info->setProperty ("name", processor.getName());
            info->setProperty ("latency", processor.getLatencySamples());
            info->setProperty ("buses", describeBuses (processor));
            info->setProperty ("programs", describePrograms (processor));
            info->setProperty ("currentProgram", processor.getCurrentProgram());
            info->setProperty ("parameters", describeParameters (processor));
            // Released before printing; the JSON object already holds every value.
            processor.releaseResources();

            // A trailing newline ends the single JSON line.
            printToStandardOutput (juce::JSON::toString (juce::var (info)) + "\n");
            return 0;
        }

        //==============================================================================================
        /** Host MIDI for the render: the notes of the command line and the MIDI file's events. */
        InputMidiSchedule scheduleInputMidi (const HostOptions& options, juce::int64 totalSamples)
        {
            // Command-line notes go out on MIDI channel 10, in JUCE's 1-based channel numbering.
            constexpr int noteChannel = 10;
            std::vector<juce::MidiMessage> notes;
            for (const auto& note : options.notes)
            {
                // Each note gives an on event at its start and an off event at start plus length;
                // the velocity is cast to a byte.
                notes.push_back (juce::MidiMessage::noteOn (noteChannel, note.noteNumber, (juce::uint8) note.velocity)
                                     .withTimeStamp (note.startSeconds));
                notes.push_back (juce::MidiMessage::noteOff (noteChannel, note.noteNumber)
                                     .withTimeStamp (note.startSeconds + note.lengthSeconds));
            }

            // stable_sort keeps events with equal times in insertion order, so a zero-length
            // note's on stays ahead of its off.
            std::stable_sort (notes.begin(), notes.end(), [] (const juce::MidiMessage& a, const juce::MidiMessage& b)
                              { return a.getTimeStamp() < b.getTimeStamp(); });

            std::vector<juce::MidiMessage> fileEvents;
            if (options.midiIn.has_value())
            {
                const auto contents = regular_file::read (*options.midiIn, maximumMidiFileBytes);
                const auto name = options.midiIn->getFullPathName().toStdString();
                // A file that cannot be read reports its problem through the UsageError instead of
                // data.
                if (! contents.wasRead())
                    throw UsageError ("cannot read " + name + " as a MIDI file: " + contents.problem.toStdString());

                try
                {
                    // A parse failure inside readMidiFile becomes a UsageError naming the file.
                    fileEvents = readMidiFile (contents.data.getData(), contents.data.getSize());
                }
                catch (const MidiFileError& error)
                {
                    throw UsageError ("cannot read " + name + " as a MIDI file: " + error.what());
                }
            }

            // The schedule gets both lists with the rate and the total length, from which it hands
            // out events block by block.
            return InputMidiSchedule (std::move (notes), std::move (fileEvents), options.sampleRate, totalSamples);
        }

        int runRender (const HostOptions& options)
        {
            PluginInstance instance (options);
            auto& processor = instance.getProcessor();

            // One buffer serves input and output in place, so it needs the larger channel count; 2
            // inputs and 4 outputs give 4.
            const auto numChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());
            // Rounded to whole samples: 1.5 s at 44100 Hz gives 66150.
            const auto totalSamples = (juce::int64) std::llround (options.seconds * options.sampleRate);
            auto inputMidi = scheduleInputMidi (options, totalSamples);

            constexpr int floatBits = 32;
            OutputFile wavFile (*options.outputWav);
            auto wavStream = wavFile.createStreamForWriter();
            // If no writer is made, wavStream still owns the stream and frees it.
            std::unique_ptr<juce::AudioFormatWriter> writer (juce::WavAudioFormat().createWriterFor (
                wavStream.get(), options.sampleRate, (unsigned int) numChannels, floatBits, {}, 0));
            if (writer == nullptr)
                throw UsageError ("cannot write " + options.outputWav->getFullPathName().toStdString() + " as a WAV file");

            wavStream.release();  // the writer owns it now

            // The play head carries the transport settings from the options and is advanced after
            // each block.
            HostPlayHead playHead (options.sampleRate, options.tempo, options.startPPQ, options.transportPlaying, options.loop);
            processor.setPlayHead (&playHead);
            // With offline set, the plug-in is told it need not keep up with real time.
            processor.setNonRealtime (options.offline);
            prepare (processor, options);

            juce::AudioBuffer<float> buffer (numChannels, options.blockSize);
            juce::MidiBuffer midi;
            OutputMidiRecorder outputMidi;
            // Seeded from the options, or with 0 when no seed is given; it is used only when there
            // is a seed.
            juce::Random blockSizes ((juce::int64) options.randomBlocksSeed.value_or (0));

            for (juce::int64 blockStart = 0; blockStart < totalSamples;)
            {
                // Random lengths run from 1 to blockSize, so no block exceeds the buffer;
                // blockSize 512 gives 1..512.
                auto blockLength = options.randomBlocksSeed.has_value() ? 1 + blockSizes.nextInt (options.blockSize)
                                                                        : options.blockSize;
                // The last block is cut to what is left: 100 samples when 900 of 1000 are done.
                blockLength = (int) juce::jmin ((juce::int64) blockLength, totalSamples - blockStart);

                // A turn of the loop ends its block, as in hosts: the next block starts at the loop start.
                if (const auto toLoopEnd = playHead.samplesToLoopEnd())
                    blockLength = (int) juce::jmin ((juce::int64) blockLength, (juce::int64) *toLoopEnd);

                // midi receives this block's input; after processBlock the same buffer holds what
                // the plug-in left in it, and that is recorded as output.
                inputMidi.fillBlock (midi, blockStart, blockLength);

                // A view of the buffer's first blockLength samples, without copying, so a shorter
                // block reuses the same storage.
                juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), numChannels, blockLength);
                {
                    // The callback lock is held while the suspension is checked and the block
                    // runs; a suspended processor gives silence instead.
                    const juce::ScopedLock lock (processor.getCallbackLock());
                    if (processor.isSuspended())
                        block.clear();
                    else
                        processor.processBlock (block, midi);
                }

                if (! writer->writeFromAudioSampleBuffer (block, 0, blockLength))
                {
                    wavFile.close();  // names what failed
                    throw UsageError ("cannot write " + options.outputWav->getFullPathName().toStdString());
                }

                // Recorded at the block's start sample, so output events get positions counted
                // from the start of the render.
                outputMidi.record (blockStart, midi);
                blockStart += blockLength;
                // The play head is advanced after the block, so the next block sees the new
                // position.
                playHead.advance (blockLength);
                PluginInstance::deliverPendingMessages();
            }

            processor.releaseResources();
            processor.setPlayHead (nullptr);

            writer.reset();  // writes the WAV header
            wavFile.close();

            // The optional outputs are written only after the WAV is finished.
            if (options.eventsOut.has_value())
                outputMidi.writeEvents (*options.eventsOut);

            if (options.midiOut.has_value())
                outputMidi.writeMidiFile (*options.midiOut, options.sampleRate, options.tempo);

            if (options.saveState.has_value())
            {
                // Saved after rendering, so the state includes any changes the render made.
                const auto state = instance.getStateBlock();
                writeWholeFile (*options.saveState, state.getData(), state.getSize());
            }

            return 0;
        }

        //==============================================================================================
        int runState (const HostOptions& options)
        {
            // With a state file to print, no instance is made: the block is parsed and printed as
            // XML.
            if (options.statePrint.has_value())
            {
                const auto block = PluginInstance::readStateBlock (*options.statePrint);
                const auto xml = untrusted_xml::parseStateBlock (block.getData(), (int) block.getSize());
                // A block that does not parse gives null and becomes a UsageError.
                if (xml == nullptr)
                    throw UsageError (options.statePrint->getFullPathName().toStdString() + " is not a readable state block");

                printToStandardOutput (xml->toString());
                return 0;
            }

            // Otherwise a new instance's state is written to stateOut.
            PluginInstance instance (options);
            const auto state = instance.getStateBlock();
            writeWholeFile (*options.stateOut, state.getData(), state.getSize());
            return 0;
        }
    }

    namespace
    {
        /** Throws UsageError unless an X display is there to place a menu on. JUCE places a menu
            within the screen it would appear on, even inside a parent component: without a
            display there is none. The display is the one DISPLAY names: without it JUCE would
            open ":0", whatever runs there (another user's desktop, a test's server), where X's
            own programs open none. */
        void requireDisplayForMenu()
        {
            // An unset DISPLAY reads as the empty default given here.
            const auto displayName = juce::SystemStats::getEnvironmentVariable ("DISPLAY", {});
            const juce::String advice (" (run vintor-host under xvfb-run, or with DISPLAY set to a running X server)");

            if (displayName.isEmpty())
                throw UsageError ("--settings-menu needs an X display: DISPLAY is not set" + advice.toStdString());

            // No primary display means JUCE found no screen at that DISPLAY.
            if (juce::Desktop::getInstance().getDisplays().getPrimaryDisplay() == nullptr)
                throw UsageError ("--settings-menu needs an X display: none answers at DISPLAY=" + displayName.toStdString()
                                  + advice.toStdString());
        }

        /** Paints the editor as a host would show it, without a window: the instance is set up,
            runs one stopped block, and its editor is opened, painted and closed again, with the
            message loop run between the steps as a host's would. */
        int runSnapshot (const HostOptions& options)
        {
            // A fixed setup that does not depend on the render options: the snapshot only needs a
            // prepared instance.
            constexpr double sampleRate = 48000.0;
            constexpr int blockSize = 512;

            // Checked first, so a missing display fails before any instance is built.
            if (options.settingsMenuOpen)
                requireDisplayForMenu();

            PluginInstance instance (options);
            if (options.uiScale.has_value())
                instance.setUiScale (*options.uiScale);

            instance.selectInSequencerEditor (options.selectedTrack, options.selectedLane);

            auto& processor = instance.getProcessor();
            const auto numChannels = juce::jmax (processor.getTotalNumInputChannels(), processor.getTotalNumOutputChannels());

            // A stopped transport at tempo 120, from position 0, with no loop.
            HostPlayHead playHead (sampleRate, 120.0, 0.0, false, std::nullopt);
            processor.setPlayHead (&playHead);
            processor.setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor.prepareToPlay (sampleRate, blockSize);
            PluginInstance::deliverPendingMessages();

            {
                // One cleared block with no MIDI, processed under the callback lock and skipped
                // while the processor is suspended.
                juce::AudioBuffer<float> buffer (numChannels, blockSize);
                buffer.clear();
                juce::MidiBuffer midi;
                const juce::ScopedLock lock (processor.getCallbackLock());
                if (! processor.isSuspended())
                    processor.processBlock (buffer, midi);
            }
            PluginInstance::deliverPendingMessages();

            juce::Image image;
            {
                std::unique_ptr<juce::AudioProcessorEditor> editor (processor.createEditorIfNeeded());
                // createEditorIfNeeded gives null when the processor has no editor.
                if (editor == nullptr)
                    throw std::runtime_error ("the plug-in has no editor");

                PluginInstance::deliverPendingMessages();

                if (options.settingsMenuOpen)
                {
                    // Opened inside the editor's content, not as a window of its own, so that it
                    // is painted with the editor.
                    auto* content = &dynamic_cast<VintorPluginEditor&> (*editor).getContent();
                    auto& toolBar = content->getTopBar().getToolBar();
                    // The menu is shown asynchronously, so the message delivery that follows is
                    // needed before it appears for painting.
                    toolBar.createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&toolBar)
                                                                                          .withParentComponent (content));
                    PluginInstance::deliverPendingMessages();
                }

                // Painted with its children at scale 1; the open menu is included because it lies
                // inside the content.
                image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
                // Menus are dismissed and messages run while the editor still exists, before it is
                // destroyed at the end of the scope.
                juce::PopupMenu::dismissAllActiveMenus();
                PluginInstance::deliverPendingMessages();
            }
            // Runs what the editor's destruction posted.
            PluginInstance::deliverPendingMessages();

            processor.releaseResources();
            processor.setPlayHead (nullptr);

            juce::MemoryOutputStream png;
            // A null image or a failed PNG encoding is a runtime error, not a usage error.
            if (image.isNull() || ! juce::PNGImageFormat().writeImageToStream (image, png))
                throw std::runtime_error ("the editor could not be painted");

            // The PNG is built in memory first, so the file is written only after the encoding has
            // succeeded.
            writeWholeFile (*options.snapshotPng, png.getData(), png.getDataSize());

            if (options.saveState.has_value())
            {
                const auto state = instance.getStateBlock();
                writeWholeFile (*options.saveState, state.getData(), state.getSize());
            }

            return 0;
        }
    }

    int runCommand (const HostOptions& options)
    {
        switch (options.command)
        {
            case Command::info:   return runInfo (options);
            case Command::render: return runRender (options);
            case Command::state:  return runState (options);
            case Command::snapshot: return runSnapshot (options);
        }

        // Reached only for a command value outside the listed cases.
        return 1;
    }

    void printToStandardOutput (const juce::String& text)
    {
        // Flushed at once, so a failed write shows in the stream state checked next.
        std::cout << text << std::flush;
        if (! std::cout)
            throw UsageError ("cannot write the standard output");
    }
}
