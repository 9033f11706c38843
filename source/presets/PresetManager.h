#pragma once

#include "core/Signal.h"
#include "presets/FullyQualifiedPresetName.h"
#include "presets/InMemoryPreset.h"
#include "presets/OnDiskPresetPackCollection.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>
#include <optional>
#include <memory>
#include <random>
#include <utility>
#include <vector>

namespace orbo::presets
{

/** One flat, indexed list of every preset the plug-in can load: the Init preset, the factory
    presets, then the presets the scanner found on disk. The same list is the host's program list
    and the editor's preset menu.

    The current preset is kept in the small `PRESET_MANAGER` tree, saved with the state. A load
    makes the preset current, hands its XML to the applier (the state manager, which may refuse
    it) and then emits `presetLoaded`; a refused preset leaves the current one as it was.

    The host may use the list from its own thread while the message thread takes a scan over, so
    every read of the name lists and packs happens under the scan collection's lock. Loading emits
    `presetLoaded` outside that lock. */
class PresetManager
{
public:
    PresetManager (InitPreset initialPreset,
                   const std::vector<InMemoryPresetPack>& inMemoryPacks,
                   std::vector<PackFolder> onDiskFolders,
                   const juce::String& defaultPresetName,
                   CallbackGate& gate = CallbackGate::alwaysOpen());

    /** The entry's position in the combined list; on-disk entries count after all in-memory ones. */
    std::optional<int> indexOf (const FullyQualifiedPresetName& name) const;

    /** The number of entries in the combined list. */
    int getNumPresets() const;

    /** The entry at an index, or nothing for an index outside the list. */
    std::optional<FullyQualifiedPresetName> getPresetName (int index) const;

    /** The index of the current preset; nothing when it is not in the list. */
    std::optional<int> getCurrentPresetIndex() const;

    /** Makes the preset at `index` current, has the applier apply its XML and emits
        `presetLoaded` with it. An index outside the list, a preset that cannot be found or
        parsed, or one that the applier refuses changes nothing and emits nothing. */
    void loadPresetAtIndex (int index);

    /** The entry at `index` and its XML, read as `loadPresetAtIndex` reads them, without making it
        current; nothing for an index outside the list or a preset that is not a state tree. */
    std::optional<std::pair<FullyQualifiedPresetName, std::unique_ptr<juce::XmlElement>>> readPresetAtIndex (int index) const;

    /** The current preset of a state set while the message thread was held up, reported by
        `getCurrentPresetIndex` until the model takes it over (then called with nothing). */
    void setPendingCurrentPreset (std::optional<FullyQualifiedPresetName> name);

    /** Sets what applies a loaded preset's XML to the instance, returning false when it refuses
        the preset; it runs with the preset already current, outside the scan's lock. Without an
        applier every preset counts as applied. The applier's owner clears it before it goes. */
    void setPresetApplier (std::function<bool (const juce::XmlElement&)> applier);

    /** Sets what each preset load runs in: it calls its argument, the whole load, once. The state
        manager holds its state lock over it, so that no thread saves the new preset's name with
        the old sound. Without one a load just runs. */
    void setLoadScope (std::function<void (const std::function<void()>&)> scope);

    /** The editor's next, previous and random choices. Next from a preset not in the list goes to
        entry 1; there is no wrap-around. Random never draws the Init preset (entry 0) and does
        nothing with fewer than two entries. */
    void loadNextPreset();
    void loadPreviousPreset();
    void loadRandomPreset();

    /** Rescans the disk and loads `name` once a finished scan lists it. The wait ends with the
        first scan that started after this call; a later call replaces the pending name. */
    void rescanOnDiskPresets (const FullyQualifiedPresetName& name);

    /** Starts a scan of the preset folders (the menu's "Rescan folders"). */
    void rescan();

    /** Rebinds `currentlySelectedPreset` after `presetManagerTree` was replaced. Emits nothing. */
    void refreshCachedValues();

    /** The preset a name refers to, looked up by preset name only, first hit wins: the on-disk
        packs, then the factory packs, then the Init preset; an unknown name is a user preset. */
    FullyQualifiedPresetName findPresetByName (const juce::String& presetName) const;

    /** The file of a listed on-disk preset; nothing for a name the last scan did not list. */
    std::optional<juce::File> findFile (const FullyQualifiedPresetName& name) const;

    const OnDiskPresetPackCollection& getOnDiskPacks() const noexcept { return onDiskPacks; }
    OnDiskPresetPackCollection& getOnDiskPacks() noexcept { return onDiskPacks; }

private:
    friend class OnDiskPresetPackCollection;

    /** Rebuilds the on-disk names from freshly scanned packs; called under the collection's lock. */
    void takeOverScannedPacks (const std::vector<OnDiskPresetPack>& scannedPacks);

    /** Loads `name` when the next scan has been taken over, if that scan lists it. */
    void awaitScannedPreset (const FullyQualifiedPresetName& name, bool scanAgainIfMissing);

    void loadPresetAtIndexInScope (int index);

    /** Appends a name to its part of the list unless it is listed already. */
    void addNameIfMissing (const FullyQualifiedPresetName& name);

    std::optional<int> indexOfUnlocked (const FullyQualifiedPresetName& name) const;
    int getNumPresetsUnlocked() const;

    std::vector<FullyQualifiedPresetName> inMemoryPresetNames;
    std::vector<FullyQualifiedPresetName> onDiskPresetNames;
    InitPreset initPreset;
    std::vector<InMemoryPresetPack> factoryPacks;
    OnDiskPresetPackCollection onDiskPacks;
    FullyQualifiedPresetName defaultPreset;

public:
    /** The current preset, kept as its text form in `presetManagerTree`. */
    juce::CachedValue<FullyQualifiedPresetName> currentlySelectedPreset;
    juce::ValueTree presetManagerTree;

private:
    std::random_device randomDevice { "/dev/urandom" };
    std::mt19937 randomEngine;
    Connection pendingRescanLoad;
    std::function<bool (const juce::XmlElement&)> presetApplier;
    std::function<void (const std::function<void()>&)> loadScope;
    std::optional<FullyQualifiedPresetName> pendingCurrentPreset; // under the scan's lock

public:
    Signal<const juce::XmlElement&> presetLoaded;

private:

    JUCE_DECLARE_NON_COPYABLE (PresetManager)
};

} // namespace orbo::presets
