#pragma once

#include "core/CallbackGate.h"
#include "core/Signal.h"
#include "presets/OnDiskPresetPack.h"
#include "presets/PresetPackCollection.h"

#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace orbo::presets
{

class PresetManager;

/** The preset folders on disk, scanned in the background.

    A scan runs on its own thread ("PresetFileScanner") so that a slow disk never blocks the editor
    or the host. The finished result comes back as an update on the message thread (through the
    instance's callback gate), where it is swapped in under `lock` together with the owner's list
    of on-disk preset names, and `presetPacksChanged` announces it. `packs` and the owner's lists
    change only under `lock`; readers on other threads take it too. */
class OnDiskPresetPackCollection : public PresetPackCollection<OnDiskPresetPack>
{
public:
    OnDiskPresetPackCollection (PresetManager& ownerToUpdate, std::vector<PackFolder> foldersToScan,
                                CallbackGate& gate = CallbackGate::alwaysOpen());
    ~OnDiskPresetPackCollection();

    /** Starts a scan unless one is running (the running one will report). */
    void rescan();

    /** True from `rescan` until the scan's result has been taken over. */
    bool isScanPending() const;

    /** True while the scanner thread is still listing files. */
    bool isScanRunning() const;

    const std::vector<PackFolder>& getPackFolders() const noexcept { return packFolders; }
    const juce::CriticalSection& getLock() const noexcept { return lock; }

    /** Emitted on the message thread after each taken-over scan, once the name lists are updated. */
    Signal<> presetPacksChanged;

private:
    class ScannerThread;

    /** Message thread: takes a finished scan's result over. */
    void takeOverFinishedScan();

    PresetManager* owner;
    const std::vector<PackFolder> packFolders;
    juce::CriticalSection lock;
    CallbackGate::AsyncUpdater scanFinished;
    std::unique_ptr<ScannerThread> scannerThread;

    JUCE_DECLARE_NON_COPYABLE (OnDiskPresetPackCollection)
};

} // namespace orbo::presets
