#include "editor/FolderOpener.h"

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
    static SystemFolderOpener instance;
    return instance;
}

bool SystemFolderOpener::openFolder (const juce::File& folder)
{
    forgetFinishedProcesses();

    if (! folder.isDirectory())
        return false;

    auto process = std::make_unique<juce::ChildProcess>();
    auto arguments = command;
    arguments.add (folder.getFullPathName());

    if (! process->start (arguments, 0))
        return false;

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
