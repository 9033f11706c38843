#include "state/StateManager.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/Identifiers.h"
#include "core/ProductInfo.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "presets/PresetFileWriter.h"
#include "presets/PresetManager.h"
#include "state/Settings.h"
#include "state/StateLoader.h"
#include "step_sequencer/SequencerState.h"

namespace orbo::vintor
{

namespace
{
    const juce::String syncTransportWithHostId ("syncTransportWithHost");

    std::unique_ptr<juce::XmlElement> createRoot()
    {
        auto root = std::make_unique<juce::XmlElement> (ids::VINTOR);
        root->setAttribute (ids::schemaVersion, juce::String (getVersionString()));
        return root;
    }

    void appendIfValid (juce::XmlElement& root, const juce::ValueTree& tree)
    {
        if (tree.isValid())
            if (auto xml = tree.createXml())
                root.addChildElement (xml.release());
    }
}

StateManager::StateManager (presets::PresetManager& presetManagerToUse,
                            AudioProcessorValueTreeState& parameterStateToUse,
                            Settings& settingsToUse,
                            SequencerState& sequencerStateToUse,
                            SequencerGUIState& sequencerGUIStateToUse)
    : presetManager (presetManagerToUse),
      parameterState (parameterStateToUse),
      sequencerState (sequencerStateToUse),
      settings (settingsToUse),
      sequencerGUIState (sequencerGUIStateToUse)
{
    presetLoadedConnection = presetManager.presetLoaded.connect ([this] (const juce::XmlElement& preset)
    {
        applyLoadedPreset (preset);
    });

    presetManager.loadPresetAtIndex (presetManager.getCurrentPresetIndex().value_or (0));
}

void StateManager::replaceState (const juce::XmlElement& state)
{
    // Tag names are compared exactly (XmlElement::hasTagName ignores case).
    if (state.getTagName() != ids::VINTOR.toString())
        return;

    StateLoader loader (state, presetManager);
    loader.readChildren();
    loader.runMigrations();

    if (loader.parametersTree.isValid() && loader.parametersTree.hasType (parameterState.state.getType()))
    {
        const juce::ScopedLock parameterLock (parameterState.lock);
        // Swaps the tree under the parameter state's own value-tree lock and clears the undo history.
        parameterState.replaceState (loader.parametersTree);
        parameterState.stateReplaced.emit();
    }

    if (loader.sequenceTree.isValid())
        sequencerState.replaceState (loader.sequenceTree);

    if (loader.settingsTree.isValid() && loader.settingsTree != settings.settings
        && loader.settingsTree.hasType (ids::SETTINGS))
    {
        settings.settings = loader.settingsTree;
        settings.refreshCachedValues();
    }

    if (loader.presetManagerTree.isValid() && loader.presetManagerTree != presetManager.presetManagerTree
        && loader.presetManagerTree.hasType (ids::PRESET_MANAGER))
    {
        presetManager.presetManagerTree = loader.presetManagerTree;
        presetManager.refreshCachedValues();
    }

    if (loader.sequencerGUIStateTree.isValid() && loader.sequencerGUIStateTree != sequencerGUIState.state
        && loader.sequencerGUIStateTree.hasType (ids::SEQUENCER_GUI_STATE))
    {
        sequencerGUIState.state = loader.sequencerGUIStateTree;
        sequencerGUIState.refreshCachedValues();
    }

    stateReplaced.emit();
}

std::unique_ptr<juce::XmlElement> StateManager::createStateXml() const
{
    auto root = createRoot();
    appendIfValid (*root, parameterState.copyState());
    appendIfValid (*root, sequencerState.sequenceTree.createCopy());
    appendIfValid (*root, settings.settings.createCopy());
    appendIfValid (*root, presetManager.presetManagerTree.createCopy());
    appendIfValid (*root, sequencerGUIState.state.createCopy());
    return root;
}

std::unique_ptr<juce::XmlElement> StateManager::createPresetXml() const
{
    auto root = createRoot();

    auto parameters = parameterState.copyState();
    parameters.removeChild (parameters.getChildWithProperty ("id", syncTransportWithHostId), nullptr);
    appendIfValid (*root, parameters);

    appendIfValid (*root, sequencerState.sequenceTree.createCopy());
    return root;
}

bool StateManager::isInUserPresetFolder (const juce::File& file) const
{
    for (const auto& pack : presetManager.getOnDiskPacks().getPackFolders())
        if (pack.name == "User")
            return file.getParentDirectory() == pack.folder;

    return false;
}

bool StateManager::savePresetFile (const juce::File& chosenFile)
{
    if (chosenFile.getFullPathName().isEmpty())
    {
        presetManager.rescan();
        return false;
    }

    const auto file = presets::PresetFileWriter::withPresetExtension (chosenFile);

    if (! presets::PresetFileWriter::write (*createPresetXml(), file))
        return false;

    // Only a file in the User pack's own folder becomes a User preset. A file saved elsewhere is
    // not listed, and selecting the User preset that happens to share its name would replace the
    // sound just saved by another one.
    if (isInUserPresetFolder (file))
        presetManager.rescanOnDiskPresets ({ presets::PresetKind::OnDisk, "User", file.getFileNameWithoutExtension() });
    else
        presetManager.rescan();

    return true;
}

void StateManager::applyLoadedPreset (const juce::XmlElement& preset)
{
    juce::XmlElement copy (preset);

    const auto parametersTag = parameterState.state.getType().toString();
    auto* parameters = copy.getFirstChildElement();

    while (parameters != nullptr && parameters->getTagName() != parametersTag)
        parameters = parameters->getNextElement();

    if (parameters != nullptr)
    {
        if (auto* hostSync = parameterState.getParameter (syncTransportWithHostId))
        {
            auto* keptValue = new juce::XmlElement ("PARAM");
            keptValue->setAttribute ("id", syncTransportWithHostId);
            keptValue->setAttribute ("value", static_cast<double> (hostSync->getValue()));
            parameters->insertChildElement (keptValue, 0);
        }
    }

    replaceState (copy);
}

} // namespace orbo::vintor
