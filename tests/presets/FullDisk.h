#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace orbo::test
{
    /** Makes a folder a place where writing fails as on a full disk. Where the tests may mount
        (as root) the folder becomes a small file system of its own (tmpfs), filled up by `fill`
        with a file "filler": a write then fails with "No space left on device" while new, empty
        files can still be made, as on a real full disk. Elsewhere `fill` limits the size of every
        file the program writes to what the folder's files hold already (RLIMIT_FSIZE, with the
        signal it sends ignored), so a write beyond fails with "File too large" instead: the same
        path through the code. */
    class FullDisk
    {
    public:
        /** `folder` must exist and be empty. */
        explicit FullDisk (const juce::File& folderToFill)
            : folder (folderToFill)
        {
            mounted = ::geteuid() == 0
                   && ::mount ("tmpfs", folder.getFullPathName().toRawUTF8(), "tmpfs", 0, "size=1m,mode=0755") == 0;
        }

        ~FullDisk()
        {
            if (mounted)
                ::umount2 (folder.getFullPathName().toRawUTF8(), MNT_DETACH);

            if (limited)
            {
                ::setrlimit (RLIMIT_FSIZE, &previousLimit);
                std::signal (SIGXFSZ, previousHandler);
            }
        }

        FullDisk (const FullDisk&) = delete;
        FullDisk& operator= (const FullDisk&) = delete;

        /** From now on nothing more fits. */
        void fill()
        {
            if (mounted)
            {
                const auto filler = folder.getChildFile ("filler").getFullPathName();
                const auto descriptor = ::open (filler.toRawUTF8(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
                const std::vector<char> block (4096, 'x');

                while (descriptor >= 0 && ::write (descriptor, block.data(), block.size()) > 0) {}

                if (descriptor >= 0)
                    ::close (descriptor);

                return;
            }

            juce::int64 largest = 0;
            for (const auto& file : folder.findChildFiles (juce::File::findFiles, false))
                largest = juce::jmax (largest, file.getSize());

            ::getrlimit (RLIMIT_FSIZE, &previousLimit);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            rlimit limit = previousLimit;
            limit.rlim_cur = (rlim_t) largest + 1;
            limited = ::setrlimit (RLIMIT_FSIZE, &limit) == 0;
        }

        bool isRealFileSystem() const noexcept { return mounted; }

    private:
        juce::File folder;
        bool mounted = false;
        bool limited = false;
        rlimit previousLimit {};
        void (*previousHandler) (int) = SIG_DFL;
    };
}
