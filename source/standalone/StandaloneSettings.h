#pragma once

#include <juce_core/juce_core.h>

#include <optional>

namespace orbo::vintor::standalone_settings
{

/** The Standalone's own settings file (on Linux ~/.config/Vintor.settings: the audio and MIDI
    set-up, the window's place and the plug-in's state), which JUCE's Standalone application reads
    with a PropertiesFile as it starts, before any code of the plug-in runs. JUCE's XML parser
    recurses once per nesting level (a file nested 100,000 deep ends the program), it waits for
    ever on a named pipe, and the audio set-up, kept in the file as XML text, is parsed once more.

    So the Standalone's entry point checks the file first, with the untrusted-XML gate: the text
    that JUCE's reader takes from the file's bytes (UTF-8 that is not valid, over-long forms of
    "<" among it, is refused), and every value that JUCE would read as XML. A file that fails is
    set aside for the user, renamed (never deleted), and the Standalone starts with its defaults;
    one line in the log says so. Only what JUCE's Standalone writes passes: an XML file of
    properties. The binary form that JUCE can also read (never written here) is set aside as
    well, and so is a file that cannot be read, or that JUCE would read only in part (what it
    reads first does not end within the file's first 8192 bytes), which JUCE would otherwise
    replace at the first save. */

/** The file JUCE's Standalone application keeps its settings in. */
juce::File getFile();

/** Why a settings file is refused. */
struct Refusal
{
    juce::String reason;

    /** The file could not be opened (no permission): JUCE's reading would fail as well. */
    bool unreadable = false;
};

/** Why JUCE must not read `file`, or nothing when it may (a file that is missing, empty, or
    JUCE's XML properties passing the gate). */
std::optional<Refusal> findProblem (const juce::File& file);

/** Checks `file` and sets it aside when it fails: renamed to "<name>.refused" (or, when that
    exists, to a free name like it) in its folder, with one log line. False when a file that JUCE
    would read could not be set aside, and the Standalone must not start (logged as well). */
bool setAsideIfRefused (const juce::File& file);

} // namespace orbo::vintor::standalone_settings
