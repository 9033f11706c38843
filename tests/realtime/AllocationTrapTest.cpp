// The whole plug-in on the audio thread with a trap armed: every heap allocation (operator new and
// the malloc family), every lock and every call into the kernel made by the armed thread is
// counted. This program replaces those functions for itself alone, which is why it is not part of
// vintor-tests.
//
// What the trap sees is what goes through the dynamic linker: calls from our code, JUCE and the
// C++ library into the C library. Work the C library does inside one of its own functions (a
// contended mutex waiting in the kernel, malloc asking for pages) shows as the outer call, which
// is trapped: a mutex lock is tried first, and one that would have waited counts as a system call.
//
// Trapped system calls: reads and writes of files, pipes and sockets (read, write, readv, writev,
// pread, pwrite, send, sendto, sendmsg, recv, recvfrom, eventfd_write), waits (poll, ppoll,
// select, pselect, epoll_wait, nanosleep, clock_nanosleep, usleep, sleep, sched_yield), condition
// variables and semaphores (pthread_cond_wait, _timedwait, _signal, _broadcast, sem_wait,
// sem_timedwait, sem_post), opening and closing (open, openat, close), memory mapping (mmap,
// munmap, mprotect, madvise), ioctl, and the raw `syscall`, through which the C++ library's
// futex waits and wakes go (std::atomic::wait, notify). Trapped locks: pthread_mutex_lock,
// _trylock, _timedlock, pthread_rwlock_rdlock, _wrlock, pthread_spin_lock.

#include "MessageLoop.h"
#include "core/VintorPluginProcessor.h"
#include "host/Lv2Instance.h"
#include "state/Settings.h"
#include "vintor-host/HostPlayHead.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <execinfo.h>
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <semaphore.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/select.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdlib>
#include <limits>
#include <new>
#include <set>
#include <thread>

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
    std::atomic<int> systemCalls { 0 };
    std::atomic<const char*> firstSystemCall { nullptr };
    constexpr int maximumLocks = 64;
    std::atomic<int> numLocks { 0 };
    std::atomic<const void*> lockedMutexes[maximumLocks];

    // VINTOR_TRAP_TRACE=1 prints the call stack of every trapped call, to find its origin.
    const bool tracing = std::getenv ("VINTOR_TRAP_TRACE") != nullptr;

    /** The C library's own function of a name, looked up once. Looked up lazily, so a lookup on
        the armed thread is disarmed (dlsym may allocate). */
    template <typename Function>
    Function real (const char* name, std::atomic<void*>& cache) noexcept
    {
        auto* function = cache.load();
        if (function == nullptr)
        {
            const auto wasArmed = std::exchange (armed, false);
            function = dlsym (RTLD_NEXT, name);
            cache.store (function);
            armed = wasArmed;
        }
        return reinterpret_cast<Function> (function);
    }

    void trace() noexcept
    {
        if (! tracing)
            return;

        void* frames[32];
        armed = false;
        backtrace_symbols_fd (frames, backtrace (frames, 32), STDERR_FILENO);
        static std::atomic<void*> realWrite { nullptr };
        real<ssize_t (*) (int, const void*, size_t)> ("write", realWrite) (STDERR_FILENO, "----\n", 5);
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

    void noteSystemCall (const char* name) noexcept
    {
        if (armed)
        {
            systemCalls.fetch_add (1);
            const char* none = nullptr;
            firstSystemCall.compare_exchange_strong (none, name);
            trace();
        }
    }

    void noteLock (const void* lock) noexcept
    {
        if (armed)
        {
            const auto index = numLocks.fetch_add (1);
            if (index < maximumLocks)
                lockedMutexes[index] = lock;
            trace();
        }
    }

    /** Counts what one armed call does on this thread. */
    struct Trap
    {
        Trap()
        {
            allocations = 0;
            systemCalls = 0;
            firstSystemCall = nullptr;
            numLocks = 0;
            armed = true;
        }

        ~Trap() { armed = false; }
    };
}

// A trapped function counts the call, then calls the C library's own function of the same name.
#define VINTOR_TRAPPED_CALL(result, name, parameters, arguments)                     \
    result name parameters                                                           \
    {                                                                                \
        noteSystemCall (#name);                                                      \
        static std::atomic<void*> function { nullptr };                              \
        return real<result (*) parameters> (#name, function) arguments;              \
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
        static std::atomic<void*> tryLock { nullptr }, lock { nullptr };

        if (! armed)
            return real<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock", lock) (mutex);

        // Tried first, so that a lock that would wait for another thread shows as a system call.
        noteLock (mutex);
        if (real<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock", tryLock) (mutex) == 0)
            return 0;

        noteSystemCall ("pthread_mutex_lock (contended)");
        return real<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock", lock) (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        noteLock (mutex);
        static std::atomic<void*> function { nullptr };
        return real<int (*) (pthread_mutex_t*)> ("pthread_mutex_trylock", function) (mutex);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* mutex, const struct timespec* time)
    {
        noteLock (mutex);
        static std::atomic<void*> function { nullptr };
        return real<int (*) (pthread_mutex_t*, const struct timespec*)> ("pthread_mutex_timedlock", function) (mutex, time);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* lock)
    {
        noteLock (lock);
        static std::atomic<void*> function { nullptr };
        return real<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock", function) (lock);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* lock)
    {
        noteLock (lock);
        static std::atomic<void*> function { nullptr };
        return real<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock", function) (lock);
    }

    int pthread_spin_lock (pthread_spinlock_t* lock)
    {
        noteLock ((const void*) lock);
        static std::atomic<void*> function { nullptr };
        return real<int (*) (pthread_spinlock_t*)> ("pthread_spin_lock", function) (lock);
    }

    VINTOR_TRAPPED_CALL (ssize_t, read, (int fd, void* data, size_t size), (fd, data, size))
    VINTOR_TRAPPED_CALL (ssize_t, write, (int fd, const void* data, size_t size), (fd, data, size))
    VINTOR_TRAPPED_CALL (ssize_t, readv, (int fd, const struct iovec* vectors, int count), (fd, vectors, count))
    VINTOR_TRAPPED_CALL (ssize_t, writev, (int fd, const struct iovec* vectors, int count), (fd, vectors, count))
    VINTOR_TRAPPED_CALL (ssize_t, pread, (int fd, void* data, size_t size, off_t offset), (fd, data, size, offset))
    VINTOR_TRAPPED_CALL (ssize_t, pwrite, (int fd, const void* data, size_t size, off_t offset), (fd, data, size, offset))
    VINTOR_TRAPPED_CALL (ssize_t, send, (int fd, const void* data, size_t size, int flags), (fd, data, size, flags))
    VINTOR_TRAPPED_CALL (ssize_t, sendto, (int fd, const void* data, size_t size, int flags, const struct sockaddr* to, socklen_t length),
                         (fd, data, size, flags, to, length))
    VINTOR_TRAPPED_CALL (ssize_t, sendmsg, (int fd, const struct msghdr* message, int flags), (fd, message, flags))
    VINTOR_TRAPPED_CALL (ssize_t, recv, (int fd, void* data, size_t size, int flags), (fd, data, size, flags))
    VINTOR_TRAPPED_CALL (ssize_t, recvfrom, (int fd, void* data, size_t size, int flags, struct sockaddr* from, socklen_t* length),
                         (fd, data, size, flags, from, length))
    VINTOR_TRAPPED_CALL (int, eventfd_write, (int fd, eventfd_t value), (fd, value))
    VINTOR_TRAPPED_CALL (int, poll, (struct pollfd* fds, nfds_t count, int timeout), (fds, count, timeout))
    VINTOR_TRAPPED_CALL (int, ppoll, (struct pollfd* fds, nfds_t count, const struct timespec* timeout, const sigset_t* mask),
                         (fds, count, timeout, mask))
    VINTOR_TRAPPED_CALL (int, select, (int count, fd_set* readable, fd_set* writable, fd_set* failed, struct timeval* timeout),
                         (count, readable, writable, failed, timeout))
    VINTOR_TRAPPED_CALL (int, pselect, (int count, fd_set* readable, fd_set* writable, fd_set* failed, const struct timespec* timeout, const sigset_t* mask),
                         (count, readable, writable, failed, timeout, mask))
    VINTOR_TRAPPED_CALL (int, epoll_wait, (int fd, struct epoll_event* events, int count, int timeout), (fd, events, count, timeout))
    VINTOR_TRAPPED_CALL (int, nanosleep, (const struct timespec* time, struct timespec* remaining), (time, remaining))
    VINTOR_TRAPPED_CALL (int, clock_nanosleep, (clockid_t clock, int flags, const struct timespec* time, struct timespec* remaining),
                         (clock, flags, time, remaining))
    VINTOR_TRAPPED_CALL (int, usleep, (useconds_t time), (time))
    VINTOR_TRAPPED_CALL (unsigned int, sleep, (unsigned int seconds), (seconds))
    VINTOR_TRAPPED_CALL (int, sched_yield, (), ())
    VINTOR_TRAPPED_CALL (int, pthread_cond_wait, (pthread_cond_t* condition, pthread_mutex_t* mutex), (condition, mutex))
    VINTOR_TRAPPED_CALL (int, pthread_cond_timedwait, (pthread_cond_t* condition, pthread_mutex_t* mutex, const struct timespec* time),
                         (condition, mutex, time))
    VINTOR_TRAPPED_CALL (int, pthread_cond_signal, (pthread_cond_t* condition), (condition))
    VINTOR_TRAPPED_CALL (int, pthread_cond_broadcast, (pthread_cond_t* condition), (condition))
    VINTOR_TRAPPED_CALL (int, sem_wait, (sem_t* semaphore), (semaphore))
    VINTOR_TRAPPED_CALL (int, sem_timedwait, (sem_t* semaphore, const struct timespec* time), (semaphore, time))
    VINTOR_TRAPPED_CALL (int, sem_post, (sem_t* semaphore), (semaphore))
    VINTOR_TRAPPED_CALL (int, close, (int fd), (fd))
    VINTOR_TRAPPED_CALL (void*, mmap, (void* address, size_t size, int protection, int flags, int fd, off_t offset),
                         (address, size, protection, flags, fd, offset))
    VINTOR_TRAPPED_CALL (int, munmap, (void* address, size_t size), (address, size))
    VINTOR_TRAPPED_CALL (int, mprotect, (void* address, size_t size, int protection), (address, size, protection))
    VINTOR_TRAPPED_CALL (int, madvise, (void* address, size_t size, int advice), (address, size, advice))

    // The variadic ones pass on every argument that the kernel interface can take.
    int open (const char* path, int flags, ...)
    {
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = va_arg (arguments, mode_t);
        va_end (arguments);
        noteSystemCall ("open");
        static std::atomic<void*> function { nullptr };
        return real<int (*) (const char*, int, ...)> ("open", function) (path, flags, mode);
    }

    int openat (int folder, const char* path, int flags, ...)
    {
        va_list arguments;
        va_start (arguments, flags);
        const auto mode = va_arg (arguments, mode_t);
        va_end (arguments);
        noteSystemCall ("openat");
        static std::atomic<void*> function { nullptr };
        return real<int (*) (int, const char*, int, ...)> ("openat", function) (folder, path, flags, mode);
    }

    int ioctl (int fd, unsigned long request, ...)
    {
        va_list arguments;
        va_start (arguments, request);
        auto* argument = va_arg (arguments, void*);
        va_end (arguments);
        noteSystemCall ("ioctl");
        static std::atomic<void*> function { nullptr };
        return real<int (*) (int, unsigned long, ...)> ("ioctl", function) (fd, request, argument);
    }

    long syscall (long number, ...)
    {
        va_list arguments;
        va_start (arguments, number);
        long a[6];
        for (auto& argument : a)
            argument = va_arg (arguments, long);
        va_end (arguments);
        noteSystemCall ("syscall");
        static std::atomic<void*> function { nullptr };
        return real<long (*) (long, ...)> ("syscall", function) (number, a[0], a[1], a[2], a[3], a[4], a[5]);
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
        int session = -1;               // a saved session to restore (by its pattern), or -1
        int pattern = -1;               // the host automates the active pattern to this one, or -1
        int editorPattern = -1;         // the editor selects this pattern, or -1
        bool hostNotes = false;         // all four drums from the host's MIDI at sample 3
        bool padPress = false;          // a pad press from the editor's queue
        bool messagesFirst = true;      // false: the block comes before the message thread has run
        bool messagesAfter = true;      // false: nor does the message thread run after the block
        int waitMilliseconds = 0;       // the message thread runs (timers included) after the block
    };

    /** What one block did on the armed thread. */
    struct Trapped
    {
        int allocations = 0;
        int systemCalls = 0;
        const char* firstSystemCall = nullptr;
        std::set<const void*> locks;
    };

    struct Plugin
    {
        Plugin()
        {
            auto layout = processor.getBusesLayout();
            for (auto& bus : layout.outputBuses)
                bus = juce::AudioChannelSet::stereo();
            processor.setBusesLayout (layout);

            setParameter ("syncTransportWithHost", 1.0f);
            processor.setPlayHead (&playHead);
            processor.getDependencies().settings.oversamplingFactor = AtomicWrapper<int> (0);
            processor.prepareToPlay (sampleRate, blockSize);
            processor.setCurrentProgram (1);
            orbo::test::runPendingMessages();

            // A host hands over MIDI buffers with room for the block's events.
            midi.ensureSize (8192);
        }

        void setParameter (const char* id, float plainValue)
        {
            auto* parameter = processor.getDependencies().parameterState.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (plainValue));
        }

        /** Four saved sessions, each on its own pattern, in which pattern p plays only track p, on
            every step: the notes played tell which pattern sounds. */
        void makeSessions()
        {
            processor.setCurrentProgram (0);
            orbo::test::runPendingMessages();

            const auto& patterns = processor.getDependencies().sequencerState.getSequence().patterns.getObjects();
            for (size_t p = 0; p < 4; ++p)
                for (const auto& step : patterns[p]->tracks.getObjects()[p]->steps.getObjects())
                    step->isEnabled = true;
            orbo::test::runPendingMessages();

            for (int p = 0; p < 4; ++p)
            {
                setParameter ("activePattern", (float) p);
                processor.getStateInformation (sessions[(size_t) p]);
            }
        }

        /** Runs one step; returns what its block did on the armed thread. */
        Trapped run (const Step& step)
        {
            if (step.oversampling >= 0)
                processor.getDependencies().settings.oversamplingFactor = AtomicWrapper<int> (step.oversampling);
            if (step.program >= 0)
                processor.setCurrentProgram (step.program);
            if (step.session >= 0)
                processor.setStateInformation (sessions[(size_t) step.session].getData(), (int) sessions[(size_t) step.session].getSize());
            if (step.messagesFirst)
                orbo::test::runPendingMessages();
            if (step.editorPattern >= 0)
                setParameter ("activePattern", (float) step.editorPattern);
            if (step.padPress)
                processor.getDependencies().padMidiQueue.push (juce::MidiMessage::noteOn (10, 36, (juce::uint8) 127));

            // Host automation arrives just before the block, on the audio thread: a thread other
            // than the message thread.
            if (step.pattern >= 0)
                std::thread ([this, &step] { setParameter ("activePattern", (float) step.pattern); }).join();

            midi.clear();
            if (step.hostNotes)
                for (const auto note : { 36, 38, 40, 41 })
                    midi.addEvent (juce::MidiMessage::noteOn (10, note, (juce::uint8) 100), std::min (3, std::max (step.numSamples - 1, 0)));

            juce::AudioBuffer<float> buffer (step.numChannels, std::max (step.numSamples, 1));
            buffer.clear();
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), step.numChannels, step.numSamples);

            Trapped trapped;
            {
                const Trap trap;
                processor.processBlock (block, midi);
                armed = false;
                trapped.allocations = allocations.load();
                trapped.systemCalls = systemCalls.load();
                trapped.firstSystemCall = firstSystemCall.load();
                for (int i = 0; i < std::min (numLocks.load(), maximumLocks); ++i)
                    trapped.locks.insert (lockedMutexes[i].load());
            }

            for (int channel = 0; channel < step.numChannels; ++channel)
                peak = std::max (peak, buffer.getMagnitude (channel, 0, step.numSamples));

            if (! step.hostNotes)
                for (const auto event : midi)
                    if (event.getMessage().isNoteOn())
                        notesPlayed.insert (event.getMessage().getNoteNumber());

            playHead.advance (step.numSamples);

            if (step.waitMilliseconds > 0)
                orbo::test::runMessageLoop (step.waitMilliseconds);
            else if (step.messagesAfter)
                orbo::test::runPendingMessages();

            return trapped;
        }

        const juce::ScopedJuceInitialiser_GUI juceLibrary;
        VintorPluginProcessor processor;
        host::HostPlayHead playHead { sampleRate, 120.0, 0.0, true, std::nullopt };
        juce::MidiBuffer midi;
        float peak = 0.0f;
        std::array<juce::MemoryBlock, 4> sessions;
        std::set<int> notesPlayed;
    };

    /** Runs the steps; no block may allocate, call into the kernel or take a lock other than the
        synthesiser's own, which its render takes by design (one mutex, never contended by the
        audio thread: a wait on it would count as a system call). */
    void expectRealtimeSafe (Plugin& plugin, const std::vector<Step>& steps)
    {
        std::set<const void*> lockedAnywhere;
        for (size_t i = 0; i < steps.size(); ++i)
        {
            const auto trapped = plugin.run (steps[i]);
            EXPECT_EQ (trapped.allocations, 0) << "block " << i << " of " << steps[i].numSamples << " samples allocated";
            EXPECT_EQ (trapped.systemCalls, 0) << "block " << i << " called " << (trapped.firstSystemCall != nullptr ? trapped.firstSystemCall : "");
            const auto lockedBefore = lockedAnywhere.size();
            lockedAnywhere.insert (trapped.locks.begin(), trapped.locks.end());
            if (lockedAnywhere.size() > std::max (lockedBefore, size_t { 1 }))
                ADD_FAILURE() << "block " << i << " took a lock other than the synthesiser's";
        }
    }

    /** A block size for step i: mostly whole blocks, now and then none, one sample, an odd size
        or one longer than prepared. */
    int oddBlockSize (int i)
    {
        return i % 13 == 4 ? 0 : i % 13 == 8 ? 1 : i % 13 == 9 ? 3 * blockSize + 17 : i % 13 == 10 ? 77 : blockSize;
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
        step.numSamples = oddBlockSize (i);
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

// Every way the active pattern changes while the transport runs: host automation on the audio
// thread (one switch, and three in consecutive blocks), the editor, restored sessions and program
// changes, the last two also with the block coming before the message thread has rebuilt the
// sequence (the audio thread then switches the old one). The switches must take effect: every
// pattern is heard.
TEST (AllocationTrap, PatternSwitchesByAutomationRestoresAndProgramsNeitherAllocateNorLockNorCallTheSystem)
{
    Plugin plugin;
    plugin.makeSessions();

    std::vector<Step> steps;
    for (int i = 0; i < 240; ++i)
    {
        Step step;
        step.numSamples = oddBlockSize (i);
        step.waitMilliseconds = i % 3 == 0 ? 20 : 0;   // the sequence's timer gets its turn
        steps.push_back (step);
    }

    steps[0].session = 0;
    steps[20].pattern = 1;
    steps[50].pattern = 2;
    steps[51].pattern = 3;
    steps[52].pattern = 2;
    steps[80].session = 3;
    steps[80].messagesFirst = false;
    steps[110].session = 1;
    steps[140].program = 0;
    steps[150].pattern = 3;
    steps[170].program = 0;
    steps[170].messagesFirst = false;
    steps[200].session = 2;
    steps[220].editorPattern = 1;

    expectRealtimeSafe (plugin, steps);
    EXPECT_EQ (plugin.notesPlayed, (std::set<int> { 36, 38, 40, 41 }));
}

// A batch render: saved sessions, then programs, set one after another, each followed at once by
// blocks, the message loop never running, on the host's transport and then on the own one. The
// audio thread's side of the hand-over (the restored records, the pass counts restarted, the tempo
// of the record that plays) neither allocates nor locks, and every restored pattern is heard.
TEST (AllocationTrap, StatesAndProgramsSetWithoutAMessageLoopNeitherAllocateNorLock)
{
    Plugin plugin;
    plugin.makeSessions();

    std::vector<Step> steps;
    for (int i = 0; i < 200; ++i)
    {
        Step step;
        step.numSamples = oddBlockSize (i);
        step.messagesFirst = false;
        step.messagesAfter = false;
        if (i % 25 == 0 && i < 100)
            step.session = i / 25;
        if (i % 25 == 0 && i >= 100)
            step.program = (i / 25) % 2 == 0 ? 9 : 12;
        steps.push_back (step);
    }

    expectRealtimeSafe (plugin, { steps.begin(), steps.begin() + 100 });
    EXPECT_EQ (plugin.notesPlayed, (std::set<int> { 36, 38, 40, 41 }));

    plugin.setParameter ("syncTransportWithHost", 0.0f);
    plugin.processor.getDependencies().manualPlayHead.transportPlay (true);
    expectRealtimeSafe (plugin, { steps.begin() + 100, steps.end() });
    EXPECT_EQ (plugin.processor.getDependencies().manualPlayHead.getBpm(), 130.0) << "the tempo of the last program, H Banger 1";
    EXPECT_GT (plugin.peak, 0.01f);
}

// A value that is not finite in a voice's state (here NaN behind the parameters' backs, in the
// plain values the voices read) makes the voice prepare itself again on the audio thread.
TEST (AllocationTrap, VoicesPreparedAgainAfterANaNNeitherAllocateNorLock)
{
    Plugin plugin;
    auto& dependencies = plugin.processor.getDependencies();
    std::vector<std::pair<std::atomic<float>*, float>> kept;
    for (int voice = 0; voice < 4; ++voice)
    {
        for (auto* parameter : dependencies.parameters.getVoiceParameters (voice))
        {
            auto* plain = dependencies.parameterState.getRawParameterValue (parameter->paramID);
            kept.emplace_back (plain, plain->load());
            plain->store (std::numeric_limits<float>::quiet_NaN());
        }
    }

    std::vector<Step> steps (60);
    for (size_t i = 0; i < steps.size(); ++i)
        steps[i].hostNotes = i % 4 == 0;

    expectRealtimeSafe (plugin, { steps.begin(), steps.begin() + 30 });
    for (const auto& [plain, value] : kept)
        plain->store (value);
    expectRealtimeSafe (plugin, { steps.begin() + 30, steps.end() });
    EXPECT_GT (plugin.peak, 0.01f);
}

// An export: the host renders offline and automates the active pattern, now and then in
// consecutive blocks. Each switch plays the new pattern from the block that makes it, from the
// record the message thread compiled beforehand; every pattern is heard.
TEST (AllocationTrap, OfflinePatternSwitchesNeitherAllocateNorLockNorCallTheSystem)
{
    Plugin plugin;
    plugin.makeSessions();
    plugin.processor.setNonRealtime (true);

    std::vector<Step> steps;
    for (int i = 0; i < 160; ++i)
    {
        Step step;
        step.numSamples = oddBlockSize (i);
        step.pattern = i % 20 == 0 ? (i / 20) % 4 : -1;
        steps.push_back (step);
    }

    steps[101].pattern = 2;
    steps[102].pattern = 1;

    expectRealtimeSafe (plugin, steps);
    EXPECT_EQ (plugin.notesPlayed, (std::set<int> { 36, 38, 40, 41 }));
}

// The built LV2's run() fed a time:Position on every frame of its blocks and one on each side of
// them, each the truth at its frame, in blocks of 64 and of 1 (every fifth block one position
// alone): every position opens its part, and nothing allocates or calls into the kernel. The
// locks are those of a block in one part (the wrapper's own, uncontended, and the synthesiser's):
// the parts add none.
TEST (AllocationTrap, Lv2RunWithAPositionOnEveryFrameNeitherAllocatesNorCallsTheSystem)
{
    using namespace orbo::test::host;
    constexpr int largestBlock = 64;
    Lv2Instance lv2 (juce::File (VINTOR_LV2_BUNDLE), VINTOR_LV2_URI, sampleRate, largestBlock);
    ASSERT_TRUE (lv2.getError().isEmpty()) << lv2.getError();
    lv2.setParameter (VINTOR_LV2_URI ":syncTransportWithHost", 1.0f);

    std::int64_t transport = 0;
    std::set<const void*> lockedInOnePart, lockedInParts;
    auto peak = 0.0f;

    for (int i = 0; i < 400; ++i)
    {
        const auto numSamples = i % 7 == 3 ? 1 : largestBlock;
        const auto onePart = i % 5 == 0;
        std::vector<TimeObject> positions;
        for (auto frame = onePart ? 0 : -1; frame <= (onePart ? 0 : numSamples); ++frame)
        {
            TimePosition position;
            position.frame = transport + frame;
            position.beat = (double) position.frame / (60.0 / 120.0 * sampleRate);
            positions.push_back (timeObjectOf (position));
            positions.back().frame = frame;
        }
        lv2.setInput ({}, positions);

        {
            const Trap trap;
            lv2.run (numSamples);
            armed = false;
        }

        EXPECT_EQ (allocations.load(), 0) << "block " << i << " allocated";
        EXPECT_EQ (systemCalls.load(), 0) << "block " << i << " called " << (firstSystemCall.load() != nullptr ? firstSystemCall.load() : "");
        for (int lock = 0; lock < std::min (numLocks.load(), maximumLocks); ++lock)
            (onePart ? lockedInOnePart : lockedInParts).insert (lockedMutexes[lock].load());

        peak = std::max (peak, lv2.peak (0, numSamples));
        transport += numSamples;
    }

    for (const auto* mutex : lockedInParts)
        EXPECT_EQ (lockedInOnePart.count (mutex), 1u) << "the parts took a lock a block in one part does not";
    EXPECT_GT (peak, 0.01f) << "the kick must sound for the test to mean anything";
}

} // namespace orbo::vintor
