#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>

namespace orbo::regular_file
{

/** Reading files that come from outside the plug-in (presets, the default settings, states given
    to vintor-host), which are read only when they are regular files. A file named like a preset
    can be anything: opening a named pipe for reading waits for a writer, for ever when there is
    none, a device may never end, and a folder or a socket holds no text.

    The file is opened without waiting (O_NONBLOCK) and its kind is asked of the open descriptor,
    so nothing can swap the file between the check and the read; a symbolic link is followed to
    the file it names, and one that names nothing is reported as such. JUCE's File and streams
    stay in use for everything else. */

enum class Outcome
{
    read,
    missing,
    notRegular,
    tooLarge,
    failed
};

struct Contents
{
    Outcome outcome = Outcome::missing;

    /** The file's bytes; for a file larger than the limit, its first `maximumBytes + 1`. */
    juce::MemoryBlock data;

    /** Why the file was not read, for a log line ("a named pipe, not a regular file"); empty
        when it was. */
    juce::String problem;

    bool wasRead() const noexcept { return outcome == Outcome::read; }
};

/** Reads a regular file of at most `maximumBytes` bytes, or says why not. Reads one byte beyond
    the limit, so that a file that grows meanwhile is found too large as well. */
Contents read (const juce::File& file, std::size_t maximumBytes);

/** Why `file` cannot be read, found by opening it as `read` does, without reading it; empty when
    it is a regular file that opens for reading. */
juce::String findWhyUnreadable (const juce::File& file);

/** Why `file` is no regular file (nor a symbolic link to one), judged from its status without
    opening it: cheap enough for a folder scan, where `read` checks again what it opens. Empty
    for a regular file. */
juce::String findWhyNotRegular (const juce::File& file);

/** "larger than N bytes", the wording of every size refusal. */
juce::String describeSizeLimit (std::size_t maximumBytes);

} // namespace orbo::regular_file
