#include "presets/OnDiskPresetPackCollection.h"
#include "presets/PresetManager.h"

#include "core/MessageThreadExclusion.h"
#include "core/RegularFile.h"
#include "presets/PresetFileName.h"

#include <algorithm>
#include <atomic>

namespace orbo::presets
{

/** Lists the regular ".xml" files of each pack folder (or links to them) into fresh packs, then
    marks itself finished and asks for the take-over; anything else so named (a named pipe, whose reading would block, or a
    folder) is logged and left out. It reads only the (never changing) folder list and writes only
    its own results; a request to exit is honoured between any two files.

    Stopping it waits for the thread however long that takes: a busy machine or a slow disk can
    hold any thread up for longer than a time-out, and JUCE's timed stop then kills it, which
    leaves its object in use after deletion or ends the process. */
class OnDiskPresetPackCollection::ScannerThread : public juce::Thread
{
public:
    ScannerThread (const std::vector<PackFolder>& foldersToScan, CallbackGate::AsyncUpdater& takeOver)
        : juce::Thread ("PresetFileScanner"), folders (&foldersToScan), askForTakeOver (&takeOver) {}

    ~ScannerThread() override { stopThread (waitForAsLongAsItTakes); }

    void run() override
    {
        for (const auto& packFolder : *folders)
        {
            std::vector<std::pair<juce::String, juce::File>> files;

            // Folders too, so that one named like a preset is reported with the other files that
            // are none (JUCE takes a socket or a block device for a folder as well).
            for (const auto& entry : juce::RangedDirectoryIterator (packFolder.folder, false, "*.xml",
                                                                    juce::File::findFilesAndDirectories,
                                                                    juce::File::FollowSymlinks::yes))
            {
                if (threadShouldExit())
                    return;

                const auto file = entry.getFile();

                if (const auto problem = regular_file::findWhyNotRegular (file); problem.isNotEmpty())
                {
                    juce::Logger::writeToLog ("Vintor: no preset in " + file.getFullPathName() + ": " + problem);
                    continue;
                }

                files.emplace_back (PresetFileName::toPresetName (file), file);
            }

            // By name; of files that read as one name (an older "What?.xml" beside "What%3F.xml"),
            // the one the name is saved as comes first, then the others by file name, so that the
            // choice does not depend on the order in which the folder lists them.
            std::sort (files.begin(), files.end(), [] (const auto& a, const auto& b)
            {
                if (a.first != b.first)
                    return a.first < b.first;

                const auto savedAs = PresetFileName::fromPresetName (a.first);
                const auto aIsSavedAs = a.second.getFileName() == savedAs;
                const auto bIsSavedAs = b.second.getFileName() == savedAs;

                if (aIsSavedAs != bIsSavedAs)
                    return aIsSavedAs;

                return a.second.getFileName() < b.second.getFileName();
            });

            OnDiskPresetPack pack { PresetKind::OnDisk, packFolder.name, {}, packFolder.folder };

            for (const auto& [name, file] : files)
            {
                if (threadShouldExit())
                    return;

                // A file named only ".xml" has no name that a preset name could be stored as; of
                // files of one name, the first is listed.
                if (name.isNotEmpty())
                    pack.presets.emplace_hint (pack.presets.end(), name, OnDiskPreset { name, file });
            }

            results.push_back (std::move (pack));
        }

        finished = true;
        askForTakeOver->trigger();
    }

    /** True once `results` are complete. */
    bool hasFinished() const noexcept { return finished; }

    std::vector<OnDiskPresetPack> results;

private:
    static constexpr int waitForAsLongAsItTakes = -1;

    const std::vector<PackFolder>* folders;
    CallbackGate::AsyncUpdater* askForTakeOver;
    std::atomic<bool> finished { false };
};

OnDiskPresetPackCollection::OnDiskPresetPackCollection (PresetManager& ownerToUpdate, std::vector<PackFolder> foldersToScan,
                                                        CallbackGate& gate)
    : owner (&ownerToUpdate), packFolders (std::move (foldersToScan)), scanFinished (gate, [this] { takeOverFinishedScan(); })
{
}

OnDiskPresetPackCollection::~OnDiskPresetPackCollection()
{
    scannerThread.reset();
}

void OnDiskPresetPackCollection::rescan()
{
    // The message thread is held off before the collection's lock is taken, the order in which the
    // message thread holds them while it takes a scan over; the reverse order could deadlock with
    // it. A message thread that waits for this thread gives no answer, and runs no take-over.
    const MessageThreadExclusion exclusion;
    const juce::ScopedLock scopedLock (lock);

    if (scannerThread != nullptr && scannerThread->isThreadRunning())
        return;

    auto finishedThread = std::exchange (scannerThread, std::make_unique<ScannerThread> (packFolders, scanFinished));
    finishedThread.reset();

    scannerThread->startThread();
}

bool OnDiskPresetPackCollection::isScanPending() const
{
    const juce::ScopedLock scopedLock (lock);
    return scannerThread != nullptr;
}

bool OnDiskPresetPackCollection::isScanRunning() const
{
    const juce::ScopedLock scopedLock (lock);
    return scannerThread != nullptr && scannerThread->isThreadRunning();
}

void OnDiskPresetPackCollection::takeOverFinishedScan()
{
    std::unique_ptr<ScannerThread> finishedThread;

    {
        const juce::ScopedLock scopedLock (lock);

        // A request from a thread that a later rescan replaced: the later one asks again.
        if (scannerThread == nullptr || ! scannerThread->hasFinished())
            return;

        std::swap (packs, scannerThread->results);
        owner->takeOverScannedPacks (packs);
        finishedThread = std::move (scannerThread);
    }

    // The thread has sent its last message and is ending: this waits for it.
    finishedThread.reset();

    presetPacksChanged.emit();
}

} // namespace orbo::presets
