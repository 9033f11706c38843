#pragma once

#include "MessageLoop.h"
#include "core/SettablePlayHead.h"

#include "core/VintorPluginProcessor.h"
#include "state/StateManager.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

// A host's calls from threads of its own beside the plug-in's message thread, which waits for them,
// is busy, or runs its loop: an instance to call and what to compare its states by.
namespace orbo::test::host_calls
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** Runs `work` on a host thread while this thread, the message thread, waits for it without
        turning the message loop. True when the work finished within a bound that only a fault
        reaches; otherwise the message loop is turned until it does, so that a call that waits for
        the message thread fails the test instead of hanging it. */
    inline bool runWhileMessageThreadWaits (const std::function<void()>& work)
    {
        juce::WaitableEvent finished;
        std::thread hostThread ([&] { work(); finished.signal(); });
        const auto returned = finished.wait (generousTimeoutMilliseconds);

        if (! returned)
            runMessageLoopUntil ([&] { return finished.wait (0); });

        hostThread.join();
        return returned;
    }

    /** An instance on the host's transport, without oversampling, prepared and settled. */
    struct Instance
    {
        Instance()
        {
            auto& dependencies = processor.getDependencies();
            dependencies.settings.oversamplingFactor = orbo::AtomicWrapper<int> (0);
            *dependencies.parameters.syncTransportWithHost = true;
            processor.setPlayHead (&host);
            processor.prepareToPlay (sampleRate, blockSize);
            runMessageLoop (50);
        }

        juce::MemoryBlock getState()
        {
            juce::MemoryBlock state;
            processor.getStateInformation (state);
            return state;
        }

        /** The note-ons of one second from the transport's start, at their samples. */
        std::vector<std::pair<int, int>> renderNoteOns()
        {
            host.info.setBpm (120.0);
            host.info.setIsPlaying (true);

            std::vector<std::pair<int, int>> notes;
            juce::AudioBuffer<float> buffer (2, blockSize);
            juce::MidiBuffer midi;

            for (int start = 0; start < (int) sampleRate; start += blockSize)
            {
                host.info.setTimeInSamples (start);
                host.info.setPpqPosition (start / (sampleRate / 2.0));
                midi.clear();
                processor.processBlock (buffer, midi);

                for (const auto event : midi)
                    if (event.getMessage().isNoteOn())
                        notes.emplace_back (start + event.samplePosition, event.getMessage().getNoteNumber());
            }

            return notes;
        }

        std::string modelState()
        {
            return processor.getDependencies().stateManager.createStateXml()->toString().toStdString();
        }

        VintorPluginProcessor processor;
        orbo::test::SettablePlayHead host;
    };

    /** The whole block: a state block begins with a binary header, which holds zero bytes. */
    inline std::string text (const juce::MemoryBlock& block)
    {
        return { static_cast<const char*> (block.getData()), block.getSize() };
    }

    /** A parameter's value to four decimals (a tenth from 100 on): set over another state, a
        parameter may come out of its normalised form a float step away from its file's value. */
    inline std::string roughly (double value)
    {
        return std::to_string (std::llround (value * (std::abs (value) < 100.0 ? 1.0e4 : 10.0)));
    }

    /** A state block as a text that compares equal for equal states: the parameters' values
        roughly, then the other parts as they are written. */
    inline std::string wholeState (const juce::MemoryBlock& block)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());

        if (xml == nullptr)
            return "no state";

        std::string parameters, rest;

        for (auto* part : xml->getChildIterator())
        {
            if (! part->hasTagName ("PARAMETERS"))
            {
                rest += part->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()).toStdString();
                continue;
            }

            for (auto* parameter : part->getChildIterator())
            {
                parameters += parameter->getStringAttribute ("id").toStdString() + "=" + roughly (parameter->getDoubleAttribute ("value")) + " ";
            }
        }

        return parameters + rest;
    }

    inline std::string firstDifference (const std::string& a, const std::string& b)
    {
        const auto at = (std::size_t) (std::mismatch (a.begin(), a.begin() + (std::ptrdiff_t) std::min (a.size(), b.size()), b.begin()).first - a.begin());
        const auto from = at < 80 ? 0 : at - 80;
        return "\n  " + a.substr (from, 200) + "\n  " + b.substr (from, 200);
    }

    /** Runs `work` on a host thread while this thread, the message thread, is busy for
        `busyMilliseconds` (it turns no loop, as inside a long callback), then turns the loop until
        the work is done, and a little longer: the instance's timers and updates run as soon as
        the message thread is free, beside the work. False when the work took a fault's time. */
    inline bool runBesideBusyMessageThread (int busyMilliseconds, const std::function<void()>& work)
    {
        std::atomic<bool> finished { false };
        std::thread hostThread ([&] { work(); finished = true; });
        juce::Thread::sleep (busyMilliseconds);
        const auto returned = runMessageLoopUntil ([&] { return finished.load(); });
        hostThread.join();
        runMessageLoop (100);
        return returned;
    }

    /** The state block of a settled instance on `programIndex`. */
    inline juce::MemoryBlock stateOfProgram (int programIndex)
    {
        Instance settled;
        settled.processor.setCurrentProgram (programIndex);
        runMessageLoop (50);
        return settled.getState();
    }
}
