/*
 * Keeps one indexed list of presets: the in-memory names first (Init at 0, then the factory
 * packs), followed by the on-disk names, which are rebuilt whenever a scan is taken over. The
 * on-disk collection's lock guards both lists, the tree-backed current name and the pending name.
 * Loading reads the entry's XML outside the lock and checks its tag. It then records the name and
 * lets the applier accept or refuse it, restoring the stored text on refusal, and emits
 * presetLoaded only on success. rescanOnDiskPresets listens for presetPacksChanged to load a newly
 * written file.
 */
#include "presets/PresetManager.h"
#include "core/Identifiers.h"

#include <set>

namespace orbo::presets
{

namespace ids = vintor::ids;

PresetManager::PresetManager (InitPreset initialPreset,
                              const std::vector<InMemoryPresetPack>& inMemoryPacks,
                              std::vector<PackFolder> onDiskFolders,
                              const juce::String& defaultPresetName,
                              CallbackGate& gate)
    : onDiskPacks (*this, std::move (onDiskFolders), gate)
{
    // Init is listed first so that it holds index 0, which readPresetAtIndex relies on.
    addNameIfMissing ({ PresetKind::InMemory, {}, initialPreset.name });

    initPreset = std::move (initialPreset);
    factoryPacks = inMemoryPacks;

    // A factory entry whose kind, pack and name are already listed is skipped.
    for (const auto& pack : factoryPacks)
        for (const auto& [presetName, preset] : pack.presets)
            addNameIfMissing ({ pack.kind, pack.name, presetName });

    // The scan finishes later on another thread, so until it is taken over only the in-memory
    // entries exist.
    onDiskPacks.rescan();

    // A non-empty default name is looked for in the "Factory" pack; otherwise the default is Init,
    // which has no pack.
    defaultPreset = defaultPresetName.isNotEmpty()
                        ? FullyQualifiedPresetName { PresetKind::InMemory, "Factory", defaultPresetName }
                        : FullyQualifiedPresetName { PresetKind::InMemory, {}, initPreset.name };

    presetManagerTree = juce::ValueTree (ids::PRESET_MANAGER);
    // The default name is stored in its text form, so for Init it is "InMemory//" followed by
    // Init's name.
    presetManagerTree.setProperty (ids::currentlySelectedPreset, FullyQualifiedPresetName::toString (defaultPreset), nullptr);

    randomEngine.seed (randomDevice());

    // This binds the cached value to the property that was just set, so it reads the default name.
    refreshCachedValues();
}

std::optional<int> PresetManager::indexOf (const FullyQualifiedPresetName& name) const
{
    const juce::ScopedLock scopedLock (onDiskPacks.getLock());
    return indexOfUnlocked (name);
}

std::optional<int> PresetManager::indexOfUnlocked (const FullyQualifiedPresetName& name) const
{
    const auto& names = name.kind == PresetKind::InMemory ? inMemoryPresetNames : onDiskPresetNames;
    // On-disk indices follow the in-memory ones. Example: with 3 in-memory names, the second
    // on-disk name is index 4.
    const auto offset = name.kind == PresetKind::InMemory ? 0 : static_cast<int> (inMemoryPresetNames.size());

    for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == name)
            return offset + static_cast<int> (i);

    return std::nullopt;
}

int PresetManager::getNumPresets() const
{
    const juce::ScopedLock scopedLock (onDiskPacks.getLock());
    return getNumPresetsUnlocked();
}

int PresetManager::getNumPresetsUnlocked() const
{
    return static_cast<int> (inMemoryPresetNames.size() + onDiskPresetNames.size());
}

std::optional<FullyQualifiedPresetName> PresetManager::getPresetName (int index) const
{
    const juce::ScopedLock scopedLock (onDiskPacks.getLock());

    if (index < 0 || index >= getNumPresetsUnlocked())
        return std::nullopt;

    const auto numInMemory = static_cast<int> (inMemoryPresetNames.size());
    return index < numInMemory ? inMemoryPresetNames[static_cast<size_t> (index)]
                               : onDiskPresetNames[static_cast<size_t> (index - numInMemory)];
}

std::optional<int> PresetManager::getCurrentPresetIndex() const
{
    const juce::ScopedLock scopedLock (onDiskPacks.getLock());
    // While a pending name is set it takes the place of the stored one, so next and previous step
    // from it.
    return indexOfUnlocked (pendingCurrentPreset.value_or (currentlySelectedPreset.get()));
}

void PresetManager::setPendingCurrentPreset (std::optional<FullyQualifiedPresetName> name)
{
    const juce::ScopedLock scopedLock (onDiskPacks.getLock());
    pendingCurrentPreset = std::move (name);
}

void PresetManager::loadPresetAtIndex (int index)
{
    // The scope, when one is set, wraps the whole read-apply-emit sequence.
    if (loadScope != nullptr)
        loadScope ([this, index] { loadPresetAtIndexInScope (index); });
    else
        loadPresetAtIndexInScope (index);
}

void PresetManager::loadPresetAtIndexInScope (int index)
{
    auto loaded = readPresetAtIndex (index);

    if (! loaded.has_value())
        return;

    const auto& [entry, xml] = *loaded;

    // The stored text of the current preset, which a refused preset must leave exactly as it was
    // (a restored state may hold a name that reads differently once parsed).
    juce::var previousPreset;

    {
        const juce::ScopedLock scopedLock (onDiskPacks.getLock());
        // The stored text is kept as a var rather than a parsed name, so a refusal restores it
        // exactly; a void var means the property was absent.
        previousPreset = presetManagerTree[ids::currentlySelectedPreset];
        // Assigning to the cached value writes the name into the tree property before the applier
        // runs.
        currentlySelectedPreset = entry;
    }

    // With no applier set, every preset that reads is treated as accepted.
    if (presetApplier != nullptr && ! presetApplier (*xml))
    {
        const juce::ScopedLock scopedLock (onDiskPacks.getLock());

        if (previousPreset.isVoid())
            presetManagerTree.removeProperty (ids::currentlySelectedPreset, nullptr);
        else
            presetManagerTree.setProperty (ids::currentlySelectedPreset, previousPreset, nullptr);

        return;
    }

    presetLoaded.emit (*xml);
}

std::optional<std::pair<FullyQualifiedPresetName, std::unique_ptr<juce::XmlElement>>> PresetManager::readPresetAtIndex (int index) const
{
    std::optional<InMemoryPreset> inMemoryPreset;
    std::optional<OnDiskPreset> onDiskPreset;
    FullyQualifiedPresetName entry;

    {
        const juce::ScopedLock scopedLock (onDiskPacks.getLock());

        // The CriticalSection is re-entrant, so getPresetName can take the same lock again here.
        auto name = getPresetName (index);
        if (! name.has_value())
            return std::nullopt;

        entry = *name;

        // Index 0 is always Init's own data, whatever pack the names list gives it.
        if (index == 0)
        {
            inMemoryPreset = initPreset;
        }
        else if (entry.kind == PresetKind::OnDisk)
        {
            for (const auto& pack : onDiskPacks.packs)
            {
                if (pack.name != entry.packName)
                    continue;

                if (auto found = pack.presets.find (entry.presetName); found != pack.presets.end())
                {
                    // The preset (a name and a File) is copied, so it stays usable after the lock
                    // is released even if a take-over replaces the packs.
                    onDiskPreset = found->second;
                    break;
                }
            }
        }
        else
        {
            for (const auto& pack : factoryPacks)
            {
                if (pack.name != entry.packName)
                    continue;

                if (auto found = pack.presets.find (entry.presetName); found != pack.presets.end())
                {
                    inMemoryPreset = found->second;
                    break;
                }
            }
        }
    }

    // Files are read outside the lock, so a slow disk never holds up a scan's take-over.
    std::unique_ptr<juce::XmlElement> xml;
    if (inMemoryPreset.has_value())
        xml = inMemoryPreset->createXml();
    else if (onDiskPreset.has_value())
        xml = onDiskPreset->createXml();

    // Only a state tree can become the current sound; anything else must not become the current name.
    if (xml == nullptr || xml->getTagName() != ids::VINTOR.toString())
        return std::nullopt;

    return std::make_pair (entry, std::move (xml));
}

void PresetManager::setLoadScope (std::function<void (const std::function<void()>&)> scope)
{
    loadScope = std::move (scope);
}

void PresetManager::setPresetApplier (std::function<bool (const juce::XmlElement&)> applier)
{
    presetApplier = std::move (applier);
}

void PresetManager::loadNextPreset()
{
    const auto current = getCurrentPresetIndex();
    // With no listed current name, this goes to index 1, the first entry after Init. Past the last
    // entry, getPresetName gives nothing and no load happens.
    loadPresetAtIndex (current.has_value() ? *current + 1 : 1);
}

void PresetManager::loadPreviousPreset()
{
    const auto current = getCurrentPresetIndex();

    // At Init, or with no listed current name, there is no previous preset and nothing loads.
    if (current.has_value() && *current > 0)
        loadPresetAtIndex (*current - 1);
}

void PresetManager::loadRandomPreset()
{
    const auto count = getNumPresets();

    // Entry 0 (Init) is never drawn, so a draw needs at least one other entry.
    if (count < 2)
        return;

    // Example: with 5 entries, the draw is uniform over indices 1 to 4.
    std::uniform_int_distribution<int> distribution (1, count - 1);
    loadPresetAtIndex (distribution (randomEngine));
}

void PresetManager::rescanOnDiskPresets (const FullyQualifiedPresetName& name)
{
    // Only the most recently requested name is awaited; an earlier wait is dropped.
    pendingRescanLoad.disconnect();

    // A scan that is already running may have listed the folder before the file was written; then
    // one more scan follows before the name is given up.
    awaitScannedPreset (name, onDiskPacks.isScanRunning());
    // If a scan is already running, this starts none; the running scan reports, and the listener
    // then asks for the one extra scan.
    onDiskPacks.rescan();
}

void PresetManager::awaitScannedPreset (const FullyQualifiedPresetName& name, bool scanAgainIfMissing)
{
    pendingRescanLoad = onDiskPacks.presetPacksChanged.connect ([this, name, scanAgainIfMissing]
    {
        // The listener is one-shot. It disconnects first because awaitScannedPreset below
        // reassigns pendingRescanLoad to a new connection.
        pendingRescanLoad.disconnect();

        if (const auto index = indexOf (name))
        {
            loadPresetAtIndex (*index);
        }
        else if (scanAgainIfMissing)
        {
            // The retry waits with false, so a missing name costs at most one extra scan.
            awaitScannedPreset (name, false);
            onDiskPacks.rescan();
        }
    });
}

void PresetManager::rescan()
{
    onDiskPacks.rescan();
}

void PresetManager::refreshCachedValues()
{
    const juce::ScopedLock scopedLock (onDiskPacks.getLock());
    // The binding happens under the lock because other threads read currentlySelectedPreset under
    // it.
    currentlySelectedPreset.referTo (presetManagerTree, ids::currentlySelectedPreset, nullptr);
}

FullyQualifiedPresetName PresetManager::findPresetByName (const juce::String& presetName) const
{
    const juce::ScopedLock scopedLock (onDiskPacks.getLock());

    // On-disk packs are searched before the factory ones, so a name found in both resolves to the
    // folder. A name found nowhere is assumed to belong to the on-disk "User" pack.
    for (const auto& pack : onDiskPacks.packs)
        if (pack.presets.count (presetName) > 0)
            return { pack.kind, pack.name, presetName };

    for (const auto& pack : factoryPacks)
        if (pack.presets.count (presetName) > 0)
            return { pack.kind, pack.name, presetName };

    if (presetName == initPreset.name)
        return { PresetKind::InMemory, {}, presetName };

    return { PresetKind::OnDisk, "User", presetName };
}

std::optional<juce::File> PresetManager::findFile (const FullyQualifiedPresetName& name) const
{
    // Only on-disk presets have a file.
    if (name.kind != PresetKind::OnDisk)
        return std::nullopt;

    const juce::ScopedLock scopedLock (onDiskPacks.getLock());

    for (const auto& pack : onDiskPacks.packs)
        if (pack.name == name.packName)
            if (const auto found = pack.presets.find (name.presetName); found != pack.presets.end())
                return found->second.file;

    return std::nullopt;
}

void PresetManager::takeOverScannedPacks (const std::vector<OnDiskPresetPack>& scannedPacks)
{
    // The collection calls this under its lock during take-over. The list is rebuilt from scratch,
    // so presets whose files are gone drop out.
    onDiskPresetNames.clear();

    // The on-disk list starts empty, so its duplicates are found in a set rather than by a
    // search of the growing list: a folder of thousands of files is taken over at once.
    std::set<std::pair<juce::String, juce::String>> listedOnDisk;

    for (const auto& pack : scannedPacks)
    {
        for (const auto& [presetName, preset] : pack.presets)
        {
            if (pack.kind != PresetKind::OnDisk)
                addNameIfMissing ({ pack.kind, pack.name, presetName });
            else if (listedOnDisk.emplace (pack.name, presetName).second)
                onDiskPresetNames.push_back ({ pack.kind, pack.name, presetName });
        }
    }
}

void PresetManager::addNameIfMissing (const FullyQualifiedPresetName& name)
{
    // The search is linear over the list of this name's kind.
    if (indexOfUnlocked (name).has_value())
        return;

    (name.kind == PresetKind::InMemory ? inMemoryPresetNames : onDiskPresetNames).push_back (name);
}

} // namespace orbo::presets
