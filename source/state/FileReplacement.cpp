#include "state/FileReplacement.h"

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace orbo::vintor::file_replacement
{
namespace
{
    /** Writes all of `data` to an open descriptor and makes it durable; false on any failure. */
    bool writeAll (int descriptor, const char* data, std::size_t size)
    {
        while (size > 0)
        {
            const auto written = ::write (descriptor, data, size);

            if (written < 0)
            {
                if (errno == EINTR)
                    continue;

                return false;
            }

            data += written;
            size -= (std::size_t) written;
        }

        return ::fsync (descriptor) == 0;
    }

    /** Creates a new hidden file in `folder` for writing, with a name short enough beside any
        file's; -1 when that fails. */
    int createTemporaryFile (const juce::File& folder, juce::File& temporary)
    {
        for (int attempt = 0; attempt < 16; ++attempt)
        {
            temporary = folder.getChildFile (".vintor-" + juce::Uuid().toString() + ".part");
            const auto descriptor = ::open (temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);

            if (descriptor >= 0 || errno != EEXIST)
                return descriptor;
        }

        return -1;
    }

    /** Gives the new file the permissions of the one it replaces, if there is one. */
    bool keepPermissionsOf (const juce::File& file, int descriptor)
    {
        struct stat existing {};
        if (::stat (file.getFullPathName().toRawUTF8(), &existing) != 0)
            return errno == ENOENT;

        return ::fchmod (descriptor, existing.st_mode & 07777) == 0;
    }

    /** Makes a rename in `folder` durable as well as the file's contents. */
    void syncFolder (const juce::File& folder)
    {
        const auto descriptor = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (descriptor < 0)
            return;

        ::fsync (descriptor);
        ::close (descriptor);
    }
}

bool replaceWithText (const juce::File& file, const juce::String& text)
{
    const auto folder = file.getParentDirectory();

    if (folder.createDirectory().failed())
        return false;

    juce::File temporary;
    const auto descriptor = createTemporaryFile (folder, temporary);

    if (descriptor < 0)
        return false;

    const auto written = keepPermissionsOf (file, descriptor)
                      && writeAll (descriptor, text.toRawUTF8(), text.getNumBytesAsUTF8());
    const auto closed = ::close (descriptor) == 0;

    if (written && closed && std::rename (temporary.getFullPathName().toRawUTF8(), file.getFullPathName().toRawUTF8()) == 0)
    {
        syncFolder (folder);
        return true;
    }

    ::unlink (temporary.getFullPathName().toRawUTF8());
    return false;
}

} // namespace orbo::vintor::file_replacement
