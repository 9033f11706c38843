/*
 * Opens folders by starting the configured opener command as a child process, with the folder's
 * full path appended as its last argument. openFolder first drops children that have finished,
 * then refuses a missing folder, an empty command or a program that canRun cannot find, and only
 * then starts the process. Each started process stays in `running` until a later openFolder call
 * finds it stopped. canRun follows the system's own lookup: a name holding "/" is resolved against
 * the working directory, and any other name is searched in each entry of PATH.
 */
#include "editor/FolderOpener.h"

#include <cstdlib>
#include <unistd.h>

namespace orbo::vintor
{

SystemFolderOpener::SystemFolderOpener (juce::StringArray openerCommand)
    : command (std::move (openerCommand))
{
}

juce::String SystemFolderOpener::defaultOpenerProgram()
{
   #if JUCE_MAC
    return "open";
   #else
    return "xdg-open";
   #endif
}

SystemFolderOpener& SystemFolderOpener::getInstance()
{
    // A function-local static, so it is built on first use and shared by every caller that is not
    // given another opener.
    static SystemFolderOpener instance;
    return instance;
}

bool SystemFolderOpener::canRun (const juce::String& program)
{
    const auto isExecutableFile = [] (const juce::File& file)
    {
        return file.existsAsFile() && access (file.getFullPathName().toRawUTF8(), X_OK) == 0;
    };

    if (program.isEmpty())
        return false;

    // A relative path such as "bin/tool" is taken from the current working directory and is not
    // searched in PATH.
    if (program.containsChar ('/'))
        return isExecutableFile (juce::File::getCurrentWorkingDirectory().getChildFile (program));

    const auto* path = std::getenv ("PATH");
    if (path == nullptr)
        return false;

    // An empty entry of PATH stands for the current folder.
    for (const auto& folder : juce::StringArray::fromTokens (juce::String (juce::CharPointer_UTF8 (path)), ":", {}))
        if (isExecutableFile (juce::File::getCurrentWorkingDirectory().getChildFile (folder.isEmpty() ? "." : folder).getChildFile (program)))
            return true;

    return false;
}

bool SystemFolderOpener::openFolder (const juce::File& folder)
{
    forgetFinishedProcesses();

    // A child process whose program is missing would still start and fail unseen: look first.
    if (! folder.isDirectory() || command.isEmpty() || ! canRun (command[0]))
        return false;

    auto process = std::make_unique<juce::ChildProcess>();
    auto arguments = command;
    arguments.add (folder.getFullPathName());

    if (! process->start (arguments, 0))
        return false;

    // Kept so that the next openFolder call can check whether it is still running; finished ones
    // are dropped only then.
    running.push_back (std::move (process));
    return true;
}

void SystemFolderOpener::forgetFinishedProcesses()
{
    running.erase (std::remove_if (running.begin(), running.end(),
                                   [] (const auto& process) { return ! process->isRunning(); }),
                   running.end());
}

} // namespace orbo::vintor
