#pragma once

#include <juce_core/juce_core.h>

#include <memory>
#include <vector>

namespace orbo::vintor
{

/** Shows a folder in the desktop's file browser. The editor's menus open folders through this
    interface so that tests can see what would be opened. */
class FolderOpener
{
public:
    virtual ~FolderOpener() = default;

    /** Opens the folder when it exists; returns false when it does not, when there is no program
        to open it with, or when that program could not start. */
    virtual bool openFolder (const juce::File& folder) = 0;
};

/** Opens folders with the desktop's opener program ("xdg-open" on Linux, "open" on macOS). The
    path reaches the program as one argument of its argument list, never through a shell, so
    spaces, quotes, ";" or "$(...)" in a folder name are only characters of the name. */
class SystemFolderOpener : public FolderOpener
{
public:
    /** `openerCommand` is the program and any leading arguments; the folder is appended. */
    explicit SystemFolderOpener (juce::StringArray openerCommand = { defaultOpenerProgram() });

    bool openFolder (const juce::File& folder) override;

    /** True when a program name can be run: a path to an executable file, or a name found in
        one of the folders of PATH, as the system looks programs up. */
    static bool canRun (const juce::String& program);

    /** The opener the editor uses unless it is given another one. */
    static SystemFolderOpener& getInstance();

    static juce::String defaultOpenerProgram();

private:
    /** Reaps openers that have finished, so that none is left behind as a zombie. */
    void forgetFinishedProcesses();

    juce::StringArray command;
    std::vector<std::unique_ptr<juce::ChildProcess>> running;
};

} // namespace orbo::vintor
