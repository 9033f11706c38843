#pragma once

#include "MessageLoop.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cstring>
#include <filesystem>
#include <system_error>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace orbo::test
{
    /** What a name like "Preset.xml" can stand for besides a regular file. */
    enum class SpecialFile
    {
        namedPipe,
        folder,
        socket,
        linkToNothing,
        linkToNamedPipe
    };

    inline const char* describeSpecialFile (SpecialFile kind)
    {
        switch (kind)
        {
            case SpecialFile::namedPipe:        return "a named pipe";
            case SpecialFile::folder:           return "a folder";
            case SpecialFile::socket:           return "a socket";
            case SpecialFile::linkToNothing:    return "a symbolic link to nothing";
            case SpecialFile::linkToNamedPipe:  return "a symbolic link to a named pipe";
        }

        return "";
    }

    /** Why the file is not read, in the words of the refusal. */
    inline juce::String describeRefusal (SpecialFile kind)
    {
        switch (kind)
        {
            case SpecialFile::linkToNothing:    return describeSpecialFile (kind);
            case SpecialFile::linkToNamedPipe:  return describeRefusal (SpecialFile::namedPipe);
            case SpecialFile::namedPipe:
            case SpecialFile::folder:
            case SpecialFile::socket:           break;
        }

        return juce::String (describeSpecialFile (kind)) + ", not a regular file";
    }

    /** A name for the special file in a folder. */
    inline juce::File makeSpecialFileName (const juce::File& folder, SpecialFile kind)
    {
        return folder.getChildFile (juce::String (describeSpecialFile (kind)).replaceCharacter (' ', '-') + ".xml");
    }

    constexpr SpecialFile allSpecialFiles[] { SpecialFile::namedPipe, SpecialFile::folder, SpecialFile::socket,
                                              SpecialFile::linkToNothing, SpecialFile::linkToNamedPipe };

    /** Makes `file` (which must not exist) one of the special files; true when that worked. */
    inline bool makeSpecialFile (const juce::File& file, SpecialFile kind)
    {
        const auto path = file.getFullPathName();

        switch (kind)
        {
            case SpecialFile::namedPipe:
                return ::mkfifo (path.toRawUTF8(), 0600) == 0;

            case SpecialFile::folder:
                return file.createDirectory().wasOk();

            case SpecialFile::socket:
            {
                sockaddr_un address {};
                address.sun_family = AF_UNIX;

                if (path.getNumBytesAsUTF8() >= sizeof (address.sun_path))
                    return false;

                std::strcpy (address.sun_path, path.toRawUTF8());
                const auto descriptor = ::socket (AF_UNIX, SOCK_STREAM, 0);
                const auto bound = descriptor >= 0 && ::bind (descriptor, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;

                // The socket's name stays in the folder when it is closed.
                if (descriptor >= 0)
                    ::close (descriptor);

                return bound;
            }

            case SpecialFile::linkToNothing:
                return ::symlink (file.getSiblingFile ("nothing-here").getFullPathName().toRawUTF8(), path.toRawUTF8()) == 0;

            case SpecialFile::linkToNamedPipe:
            {
                const auto pipe = file.getSiblingFile (file.getFileNameWithoutExtension() + "-pipe");
                return ::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600) == 0
                    && ::symlink (pipe.getFullPathName().toRawUTF8(), path.toRawUTF8()) == 0;
            }
        }

        return false;
    }

    /** Removes a folder with everything in it; JUCE takes a socket for a folder and cannot. */
    inline void removeFolder (const juce::File& folder)
    {
        std::error_code error;
        std::filesystem::remove_all (folder.getFullPathName().toStdString(), error);
    }

    /** Ends the test program (SIGALRM) when it is still alive after the generous time-out: a
        read that waits for a writer of a named pipe would otherwise hang the run for ever. */
    /** A fixture with a new empty folder, removed with everything in it afterwards. */
    struct TemporaryFolderFixture : ::testing::Test
    {
        juce::TemporaryFile temporaryFolder;
        juce::File folder = temporaryFolder.getFile();

        void SetUp() override { ASSERT_TRUE (folder.createDirectory().wasOk()); }
        void TearDown() override { removeFolder (folder); }
    };

    struct EndsTheRunIfBlocked
    {
        EndsTheRunIfBlocked() { ::alarm ((unsigned) generousTimeoutMilliseconds / 1000); }
        ~EndsTheRunIfBlocked() { ::alarm (0); }
        EndsTheRunIfBlocked (const EndsTheRunIfBlocked&) = delete;
        EndsTheRunIfBlocked& operator= (const EndsTheRunIfBlocked&) = delete;
    };

    /** Keeps the lines written to JUCE's log while it exists. */
    struct LogCapture : juce::Logger
    {
        LogCapture() { juce::Logger::setCurrentLogger (this); }
        ~LogCapture() override { juce::Logger::setCurrentLogger (nullptr); }
        LogCapture (const LogCapture&) = delete;
        LogCapture& operator= (const LogCapture&) = delete;

        juce::StringArray getLines() const
        {
            const juce::ScopedLock scopedLock (lock);
            return lines;
        }

        /** The lines that contain `text`. */
        int count (const juce::String& text) const
        {
            int found = 0;
            for (const auto& line : getLines())
                found += line.contains (text) ? 1 : 0;
            return found;
        }

        void logMessage (const juce::String& message) override
        {
            const juce::ScopedLock scopedLock (lock);
            lines.add (message);
        }

    private:
        juce::CriticalSection lock;
        juce::StringArray lines;
    };
}
