// The built VST3 in a host whose UI thread waits for a loader thread. Once the host has attached
// the plug-in's view, the host's run loop dispatches the plug-in's messages, and its UI thread is
// the plug-in's message thread: a call from the loader that waited for the message thread would
// never return. The loader calls the plug-in's IComponent itself, as a host does (JUCE's hosting
// would take its own message thread's lock first). Each call comes back, and what it set is what
// the instance plays and saves.

#include "HostedPlugin.h"
#include "Vst3DirectProcessor.h"
#include "ui/GuiTest.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow")
#include <pluginterfaces/base/ibstream.h>
JUCE_END_IGNORE_WARNINGS_GCC_LIKE

#include <algorithm>
#include <functional>
#include <thread>

namespace
{
    using namespace orbo::test::host;

    /** A host's stream over a block of memory, as IComponent's state calls take one. */
    class MemoryStream final : public StackObject<Steinberg::IBStream>
    {
    public:
        MemoryStream() = default;
        explicit MemoryStream (const juce::MemoryBlock& content) : data (content) {}

        Steinberg::tresult PLUGIN_API read (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesRead) override
        {
            const auto count = (size_t) juce::jlimit<Steinberg::int64> (0, (Steinberg::int64) data.getSize() - position, numBytes);
            data.copyTo (buffer, (int) position, count);
            position += (Steinberg::int64) count;
            if (numBytesRead != nullptr)
                *numBytesRead = (Steinberg::int32) count;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API write (void* buffer, Steinberg::int32 numBytes, Steinberg::int32* numBytesWritten) override
        {
            if (numBytes < 0)
                return Steinberg::kInvalidArgument;
            data.ensureSize ((size_t) (position + numBytes), true);
            data.copyFrom (buffer, (int) position, (size_t) numBytes);
            position += numBytes;
            if (numBytesWritten != nullptr)
                *numBytesWritten = numBytes;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API seek (Steinberg::int64 pos, Steinberg::int32 mode, Steinberg::int64* result) override
        {
            const auto origin = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? position : (Steinberg::int64) data.getSize();
            position = juce::jlimit<Steinberg::int64> (0, (Steinberg::int64) data.getSize(), origin + pos);
            if (result != nullptr)
                *result = position;
            return Steinberg::kResultOk;
        }

        Steinberg::tresult PLUGIN_API tell (Steinberg::int64* pos) override
        {
            if (pos != nullptr)
                *pos = position;
            return Steinberg::kResultOk;
        }

        juce::MemoryBlock data;

    private:
        const Steinberg::TUID& ownIid() const override { return Steinberg::IBStream_iid; }

        Steinberg::int64 position = 0;
    };

    juce::MemoryBlock stateOf (vst::IComponent& component)
    {
        MemoryStream stream;
        component.getState (&stream);
        return stream.data;
    }

    /** Runs `work` on a loader thread while this thread, the host's UI thread, waits for it
        without turning its run loop. True when the work finished within a bound only a fault
        reaches; otherwise the loop is turned until it does, so a call that waits for the message
        thread fails the test instead of hanging it. */
    bool runWhileTheUiThreadWaits (const std::function<void()>& work)
    {
        juce::WaitableEvent finished;
        std::thread loader ([&] { work(); finished.signal(); });
        const auto returned = finished.wait (30000);

        if (! returned)
            orbo::test::runMessageLoopUntil ([&] { return finished.wait (0); }, 600000);

        loader.join();
        return returned;
    }

    /** The note numbers the instance plays in its first second on a running transport. */
    std::vector<int> notesOfTheFirstSecond (juce::AudioPluginInstance& instance)
    {
        struct Transport : juce::AudioPlayHead
        {
            juce::Optional<PositionInfo> getPosition() const override { return info; }
            PositionInfo info;
        } transport;

        transport.info.setIsPlaying (true);
        transport.info.setBpm (120.0);
        instance.setPlayHead (&transport);

        std::vector<int> notes;
        juce::AudioBuffer<float> buffer (2, maximumBlockSize);
        juce::MidiBuffer midi;

        for (std::int64_t sample = 0; sample < (std::int64_t) sampleRate; sample += maximumBlockSize)
        {
            transport.info.setTimeInSamples (sample);
            transport.info.setPpqPosition ((double) sample / sampleRate * 2.0);
            buffer.clear();
            midi.clear();
            instance.processBlock (buffer, midi);

            for (const auto metadata : midi)
                if (metadata.getMessage().isNoteOn())
                    notes.push_back (metadata.getMessage().getNoteNumber());
        }

        instance.setPlayHead (nullptr);
        return notes;
    }
}

TEST (HostMessageThread, ALoaderThreadSetsAndSavesAStateWhileTheUiThreadWaitsForIt)
{
    ORBO_REQUIRE_DISPLAY();
    const orbo::test::DisplayLock displayLock;
    orbo::test::ignoreXErrors();

    PluginLoader loader;

    // What a settled instance on another program saves and plays: the state to load.
    auto settled = loader.load (vst3());
    ASSERT_NE (settled, nullptr);
    settled->prepareToPlay (sampleRate, maximumBlockSize);
    settled->setCurrentProgram (9);
    orbo::test::runMessageLoop (200);
    if (auto* sync = findParameter (*settled, "Master Host Sync"))
        sync->setValueNotifyingHost (1.0f);
    orbo::test::runMessageLoop (200);
    auto* settledComponent = componentOf (*settled);
    ASSERT_NE (settledComponent, nullptr);
    const auto state = stateOf (*settledComponent);
    const auto expectedNotes = notesOfTheFirstSecond (*settled);
    ASSERT_FALSE (expectedNotes.empty());

    auto instance = loader.load (vst3());
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, maximumBlockSize);
    auto* component = componentOf (*instance);
    ASSERT_NE (component, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (0);
    editor->setVisible (true);
    orbo::test::runMessageLoop (1000);

    juce::MemoryBlock saved;
    EXPECT_TRUE (runWhileTheUiThreadWaits ([&]
    {
        MemoryStream stream (state);
        component->setState (&stream);
        saved = stateOf (*component);
    }));

    EXPECT_EQ (saved, state);
    EXPECT_EQ (notesOfTheFirstSecond (*instance), expectedNotes);

    // The editor's model catches up once the UI thread runs again; the state is still the same.
    orbo::test::runMessageLoop (500);
    EXPECT_EQ (stateOf (*component), state);

    editor->removeFromDesktop();
    editor.reset();
    instance.reset();
    settled.reset();
}
