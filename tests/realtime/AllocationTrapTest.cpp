// The whole plug-in on the audio thread with a trap armed: every heap allocation (operator new and
// the malloc family) and every blocking mutex lock made by the armed thread is counted. This
// program replaces those functions for itself alone, which is why it is not part of vintor-tests.

#include "MessageLoop.h"
#include "core/VintorPluginProcessor.h"
#include "state/Settings.h"
#include "vintor-host/HostPlayHead.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <unistd.h>
#include <pthread.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <set>

extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void* __libc_memalign (size_t, size_t);
    void __libc_free (void*);
}

namespace
{
    thread_local bool armed = false;
    std::atomic<int> allocations { 0 };
    constexpr int maximumLocks = 64;
    std::atomic<int> numLocks { 0 };
    std::atomic<const void*> lockedMutexes[maximumLocks];

    // VINTOR_TRAP_TRACE=1 prints the call stack of every trapped call, to find its origin.
    const bool tracing = std::getenv ("VINTOR_TRAP_TRACE") != nullptr;

    void trace() noexcept
    {
        if (! tracing)
            return;

        void* frames[32];
        armed = false;
        backtrace_symbols_fd (frames, backtrace (frames, 32), STDERR_FILENO);
        write (STDERR_FILENO, "----\n", 5);
        armed = true;
    }

    void noteAllocation() noexcept
    {
        if (armed)
        {
            allocations.fetch_add (1);
            trace();
        }
    }

    using LockFunction = int (*) (pthread_mutex_t*);
    LockFunction realLock = nullptr;

    /** Counts what one armed call does on this thread. */
    struct Trap
    {
        Trap()
        {
            allocations = 0;
            numLocks = 0;
            armed = true;
        }

        ~Trap() { armed = false; }
    };
}

extern "C"
{
    void* malloc (size_t size) { noteAllocation(); return __libc_malloc (size); }
    void* calloc (size_t count, size_t size) { noteAllocation(); return __libc_calloc (count, size); }
    void* realloc (void* pointer, size_t size) { noteAllocation(); return __libc_realloc (pointer, size); }
    void* memalign (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
    void* aligned_alloc (size_t alignment, size_t size) { noteAllocation(); return __libc_memalign (alignment, size); }
    int posix_memalign (void** result, size_t alignment, size_t size)
    {
        noteAllocation();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr ? 0 : ENOMEM;
    }
    void free (void* pointer) { __libc_free (pointer); }

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (armed)
        {
            const auto index = numLocks.fetch_add (1);
            if (index < maximumLocks)
                lockedMutexes[index] = mutex;
            trace();
        }

        if (realLock == nullptr)
            realLock = (LockFunction) dlsym (RTLD_NEXT, "pthread_mutex_lock");
        return realLock (mutex);
    }
}

void* operator new (size_t size)
{
    noteAllocation();
    if (auto* pointer = __libc_malloc (size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* operator new[] (size_t size) { return operator new (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept { noteAllocation(); return __libc_malloc (size == 0 ? 1 : size); }
void* operator new[] (size_t size, const std::nothrow_t&) noexcept { return operator new (size, std::nothrow); }
void operator delete (void* pointer) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer) noexcept { __libc_free (pointer); }
void operator delete (void* pointer, size_t) noexcept { __libc_free (pointer); }
void operator delete[] (void* pointer, size_t) noexcept { __libc_free (pointer); }

namespace orbo::vintor
{
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 512;

    /** What happens before a block, on the message thread, and the block itself. */
    struct Step
    {
        int numSamples = blockSize;
        int numChannels = 10;
        int oversampling = -1;          // a new setting, or -1 to leave it
        int program = -1;               // a preset to load, or -1
        bool hostNotes = false;         // all four drums from the host's MIDI at sample 3
        bool padPress = false;          // a pad press from the editor's queue
    };

    struct Plugin
    {
        Plugin()
        {
            auto layout = processor.getBusesLayout();
            for (auto& bus : layout.outputBuses)
                bus = juce::AudioChannelSet::stereo();
            processor.setBusesLayout (layout);

            auto* hostSync = processor.getDependencies().parameterState.getParameter ("syncTransportWithHost");
            hostSync->setValueNotifyingHost (1.0f);
            processor.setPlayHead (&playHead);
            processor.getDependencies().settings.oversamplingFactor = AtomicWrapper<int> (0);
            processor.prepareToPlay (sampleRate, blockSize);
            loadProgram (1);

            // A host hands over MIDI buffers with room for the block's events.
            midi.ensureSize (8192);
        }

        void loadProgram (int index)
        {
            processor.setCurrentProgram (index);
            orbo::test::runPendingMessages();
        }

        /** Runs one step; returns the allocations and the locks of its block. */
        std::pair<int, std::set<const void*>> run (const Step& step)
        {
            if (step.oversampling >= 0)
            {
                processor.getDependencies().settings.oversamplingFactor = AtomicWrapper<int> (step.oversampling);
                orbo::test::runPendingMessages();
            }
            if (step.program >= 0)
                loadProgram (step.program);
            if (step.padPress)
                processor.getDependencies().padMidiQueue.push (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127));

            midi.clear();
            if (step.hostNotes)
                for (const auto note : { 36, 38, 40, 41 })
                    midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100), std::min (3, std::max (step.numSamples - 1, 0)));

            juce::AudioBuffer<float> buffer (step.numChannels, std::max (step.numSamples, 1));
            buffer.clear();
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), step.numChannels, step.numSamples);

            std::set<const void*> locks;
            int allocated = 0;
            {
                const Trap trap;
                processor.processBlock (block, midi);
                allocated = allocations.load();
                armed = false;
                for (int i = 0; i < std::min (numLocks.load(), maximumLocks); ++i)
                    locks.insert (lockedMutexes[i].load());
            }

            for (int channel = 0; channel < step.numChannels; ++channel)
                peak = std::max (peak, buffer.getMagnitude (channel, 0, step.numSamples));

            playHead.advance (step.numSamples);
            return { allocated, locks };
        }

        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        VintorPluginProcessor processor;
        host::HostPlayHead playHead { sampleRate, 120.0, 0.0, true, std::nullopt };
        juce::MidiBuffer midi;
        float peak = 0.0f;
    };

    /** Runs the steps; every block must allocate nothing and lock at most the synthesiser's own
        lock, which its render takes by design (one mutex, never contended by the audio thread). */
    void expectRealtimeSafe (Plugin& plugin, const std::vector<Step>& steps)
    {
        std::set<const void*> lockedAnywhere;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto [allocated, locks] = plugin.run (steps[i]);
            EXPECT_EQ (allocated, 0) << "block " << i << " of " << steps[i].numSamples << " samples allocated";
            lockedAnywhere.insert (locks.begin(), locks.end());
            EXPECT_LE (lockedAnywhere.size(), 1u) << "block " << i << " took a lock other than the synthesiser's";
        }
    }
}

TEST (AllocationTrap, PlayingPatternNotesPadsPresetsAndOddBlocksNeitherAllocateNorLock)
{
    Plugin plugin;
    std::vector<Step> steps;
    for (int i = 0; i < 200; ++i)
    {
        Step step;
        step.hostNotes = i % 7 == 0;
        step.padPress = i % 11 == 5;
        step.program = i == 60 ? 7 : i == 140 ? 20 : -1;
        step.numSamples = i % 13 == 4 ? 0 : i % 13 == 8 ? 1 : i % 13 == 9 ? 3 * blockSize + 17 : i % 13 == 10 ? 77 : blockSize;
        step.numChannels = i % 17 == 3 ? 2 : i % 17 == 6 ? 1 : 10;
        steps.push_back (step);
    }

    expectRealtimeSafe (plugin, steps);
    EXPECT_GT (plugin.peak, 0.01f) << "the drums must sound for the test to mean anything";
}

TEST (AllocationTrap, OversampledBlocksAndOversamplingSwitchesNeitherAllocateNorLock)
{
    Plugin plugin;
    std::vector<Step> steps;
    for (int i = 0; i < 120; ++i)
    {
        Step step;
        step.hostNotes = i % 5 == 0;
        // Settle at 2x, then switch every block for a while, then settle at 4x.
        step.oversampling = i == 0 ? 1 : (i >= 40 && i < 60) ? i % 3 : i == 80 ? 2 : -1;
        step.numSamples = i % 9 == 4 ? 0 : i % 9 == 7 ? 1 : blockSize;
        steps.push_back (step);
    }

    expectRealtimeSafe (plugin, steps);
    EXPECT_GT (plugin.peak, 0.01f);
}

} // namespace orbo::vintor
