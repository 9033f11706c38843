#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace orbo::test
{
    /** Holds a thread of this process still, as a busy machine or a slow disk may: the thread is
        parked in a signal handler until `release` (or destruction). Code that stops such a thread
        must wait for it; a stop that gives up after a time-out and kills it ends the process.
        Linux only; one stall at a time.

        The thread to hold is one started after the stall was set up. The system knows JUCE's
        threads only by the process's own name when theirs is longer than 15 characters (as
        "PresetFileScanner" is), so threads with a name of their own (JUCE's timer thread) are
        left alone. */
    class ThreadStall
    {
    public:
        ThreadStall() : threadsBefore (listThreads())
        {
            struct sigaction action {};
            action.sa_handler = park;
            action.sa_flags = SA_RESTART; // the parked thread's system calls go on afterwards
            sigemptyset (&action.sa_mask);
            sigaction (signalNumber, &action, &previous);
        }

        ~ThreadStall()
        {
            release();
            sigaction (signalNumber, &previous, nullptr);
        }

        /** Parks an unnamed thread started since the stall was set up. True once it is parked;
            false when there is none, or it ended before the signal reached it. */
        bool hold()
        {
            const auto id = findNewUnnamedThread();
            if (id <= 0)
                return false;

            released() = false;
            parked() = false;

            if (syscall (SYS_tgkill, getpid(), id, signalNumber) != 0)
                return false;

            while (! parked())
            {
                if (! threadExists (id))
                    return parked();

                sleepBriefly();
            }

            return true;
        }

        void release() { released() = true; }

    private:
        static constexpr int signalNumber = SIGUSR2;

        static std::atomic<bool>& parked() { static std::atomic<bool> flag { false }; return flag; }
        static std::atomic<bool>& released() { static std::atomic<bool> flag { true }; return flag; }

        static void sleepBriefly()
        {
            const timespec pause { 0, 1000000 };
            nanosleep (&pause, nullptr);
        }

        // Runs on the parked thread: atomics and nanosleep are safe in a signal handler.
        static void park (int)
        {
            const auto savedErrno = errno;
            parked() = true;

            while (! released())
                sleepBriefly();

            errno = savedErrno;
        }

        static std::vector<pid_t> listThreads()
        {
            std::vector<pid_t> threads;

            if (auto* tasks = opendir ("/proc/self/task"))
            {
                while (auto* entry = readdir (tasks))
                    if (entry->d_name[0] != '.')
                        threads.push_back ((pid_t) std::stol (entry->d_name));

                closedir (tasks);
            }

            return threads;
        }

        static std::string nameOf (const std::string& procEntry)
        {
            std::ifstream comm (procEntry + "/comm");
            std::string name;
            std::getline (comm, name);
            return name;
        }

        pid_t findNewUnnamedThread() const
        {
            const auto processName = nameOf ("/proc/self");

            for (auto id : listThreads())
                if (id != getpid()
                    && std::find (threadsBefore.begin(), threadsBefore.end(), id) == threadsBefore.end()
                    && nameOf ("/proc/self/task/" + std::to_string (id)) == processName)
                    return id;

            return 0;
        }

        static bool threadExists (pid_t id)
        {
            return access (("/proc/self/task/" + std::to_string (id)).c_str(), F_OK) == 0;
        }

        const std::vector<pid_t> threadsBefore;
        struct sigaction previous {};
    };
}
