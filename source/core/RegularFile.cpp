#include "core/RegularFile.h"

#include <algorithm>
#include <cerrno>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbo::regular_file
{
namespace
{
    juce::String describeError (int error)
    {
        return juce::String (std::generic_category().message (error));
    }

    juce::String describeKind (mode_t mode)
    {
        const auto kind = S_ISDIR (mode)    ? "a folder"
                        : S_ISFIFO (mode)   ? "a named pipe"
                        : S_ISCHR (mode)    ? "a character device"
                        : S_ISBLK (mode)    ? "a block device"
                        : S_ISSOCK (mode)   ? "a socket"
                                            : "something";
        return juce::String (kind) + ", not a regular file";
    }

    Contents fail (Outcome outcome, juce::String problem)
    {
        Contents contents;
        contents.outcome = outcome;
        contents.problem = std::move (problem);
        return contents;
    }

    /** Why a path that could not be opened (or stated) with `error` is not read: a symbolic link
        to nothing, a file that is not there, a socket (which cannot be opened) or the error. */
    Contents describeUnopened (const char* path, int error)
    {
        struct stat status {};

        if (error == ENOENT)
        {
            if (::lstat (path, &status) == 0 && S_ISLNK (status.st_mode))
                return fail (Outcome::notRegular, "a symbolic link to nothing");

            return fail (Outcome::missing, "no such file");
        }

        if (::stat (path, &status) == 0 && ! S_ISREG (status.st_mode))
            return fail (Outcome::notRegular, describeKind (status.st_mode));

        return fail (Outcome::failed, describeError (error));
    }

    /** Closes a descriptor when it goes. */
    struct ScopedDescriptor
    {
        explicit ScopedDescriptor (int descriptorToClose) noexcept : descriptor (descriptorToClose) {}
        ~ScopedDescriptor() { ::close (descriptor); }
        ScopedDescriptor (const ScopedDescriptor&) = delete;
        ScopedDescriptor& operator= (const ScopedDescriptor&) = delete;

        const int descriptor;
    };

    /** Opens a regular file for reading (the descriptor, to be closed by the caller), or says why
        not in `contents` and gives -1. Non-blocking, so that a named pipe without a writer opens
        at once and is then refused; no terminal becomes the process's controlling terminal. */
    int openRegularFile (const juce::File& file, Contents& contents, struct stat& status)
    {
        const auto path = file.getFullPathName();

        if (path.isEmpty())
        {
            contents = fail (Outcome::missing, "no such file");
            return -1;
        }

        int descriptor = -1;

        do
            descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        while (descriptor < 0 && errno == EINTR);

        if (descriptor < 0)
        {
            const auto error = errno;
            contents = describeUnopened (path.toRawUTF8(), error);
            return -1;
        }

        // The kind of what was opened, not of what the name may lead to by now.
        if (::fstat (descriptor, &status) != 0)
            contents = fail (Outcome::failed, describeError (errno));
        else if (! S_ISREG (status.st_mode))
            contents = fail (Outcome::notRegular, describeKind (status.st_mode));
        else
            return descriptor;

        ::close (descriptor);
        return -1;
    }
}

juce::String describeSizeLimit (std::size_t maximumBytes)
{
    return "larger than " + juce::String ((juce::uint64) maximumBytes) + " bytes";
}

Contents read (const juce::File& file, std::size_t maximumBytes)
{
    Contents contents;
    struct stat status {};
    const auto descriptor = openRegularFile (file, contents, status);

    if (descriptor < 0)
        return contents;

    const ScopedDescriptor closer (descriptor);

    // Room for the size the file has now, and one byte to see its end without growing.
    const auto limit = maximumBytes + 1;
    const auto expected = status.st_size > 0 ? (std::size_t) status.st_size : 0;
    auto& data = contents.data;
    data.setSize (std::min (limit, expected + 1));
    std::size_t size = 0;

    for (;;)
    {
        if (size == data.getSize())
        {
            if (size == limit)
                break;

            data.setSize (std::min (limit, std::max ((std::size_t) 4096, size * 2)));
        }

        const auto numRead = ::read (descriptor, static_cast<char*> (data.getData()) + size, data.getSize() - size);

        if (numRead < 0)
        {
            if (errno == EINTR)
                continue;

            return fail (Outcome::failed, describeError (errno));
        }

        if (numRead == 0)
            break;

        size += (std::size_t) numRead;
    }

    data.setSize (size);

    if (size > maximumBytes)
    {
        contents.outcome = Outcome::tooLarge;
        contents.problem = describeSizeLimit (maximumBytes);
        return contents;
    }

    contents.outcome = Outcome::read;
    return contents;
}

juce::String findWhyUnreadable (const juce::File& file)
{
    Contents contents;
    struct stat status {};
    const auto descriptor = openRegularFile (file, contents, status);

    if (descriptor >= 0)
        ::close (descriptor);

    return contents.problem;
}

juce::String findWhyNotRegular (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat status {};

    if (::stat (path.toRawUTF8(), &status) != 0)
    {
        const auto error = errno;
        return describeUnopened (path.toRawUTF8(), error).problem;
    }

    return S_ISREG (status.st_mode) ? juce::String() : describeKind (status.st_mode);
}

} // namespace orbo::regular_file
