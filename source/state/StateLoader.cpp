/*
 * Splits a loaded XML state into five ValueTree slots and brings them up to the current layout.
 * The constructor registers the migrations; the caller then calls readChildren, so that the slots
 * are filled, and runMigrations, which edits those slots in place. Each migration reports Applied
 * or Skipped, and may also read the XML that the loader holds by reference, so that XML must
 * outlive the loader.
 */
#include "state/StateLoader.h"
#include "core/Identifiers.h"
#include "core/NumberText.h"
#include "core/ParameterInfo.h"
#include "presets/PresetManager.h"

namespace orbo::vintor
{

namespace
{
    const juce::Identifier paramType ("PARAM");
    const juce::Identifier idProperty ("id");
    const juce::Identifier valueProperty ("value");
    const juce::String presetMetadataTag ("PRESET_METADATA");
}

StateLoader::StateLoader (const juce::XmlElement& stateToLoad, presets::PresetManager& presetManagerToUse)
    : state (stateToLoad), presetManager (presetManagerToUse)
{
    addMigrations();
}

StateLoader::Version StateLoader::parseVersion (const juce::String& text)
{
    juce::StringArray tokens;
    tokens.addTokens (text, ".", {});

    const auto number = [&tokens] (int index)
    {
        return static_cast<std::int32_t> (number_text::readLeadingInteger (tokens[index]));
    };

    return { number (0), number (1), number (2) };
}

// Children with any other tag are ignored and leave their slot invalid.
void StateLoader::readChildren()
{
    for (auto* child : state.getChildIterator())
    {
        const auto tag = child->getTagName();

        if (tag == ids::PRESET_MANAGER.toString())            presetManagerTree = juce::ValueTree::fromXml (*child);
        else if (tag == ids::SETTINGS.toString())             settingsTree = juce::ValueTree::fromXml (*child);
        else if (tag == ids::PARAMETERS.toString())           parametersTree = juce::ValueTree::fromXml (*child);
        else if (tag == ids::SEQUENCE.toString())             sequenceTree = juce::ValueTree::fromXml (*child);
        else if (tag == ids::SEQUENCER_GUI_STATE.toString())  sequencerGUIStateTree = juce::ValueTree::fromXml (*child);
    }
}

// The comparison is strict: a state saved at 1.2.0 runs neither migration, 1.1.9 runs both, and a
// missing attribute parses as 0.0.0, so every migration runs.
void StateLoader::runMigrations()
{
    const auto loadedVersion = parseVersion (state.getStringAttribute (ids::schemaVersion));

    for (const auto& migration : migrations)
        if (loadedVersion < migration.version && migration.migrate)
            migration.migrate();
}

void StateLoader::addMigrations()
{
    // Both migrations share one version and touch different slots, so they run independently in
    // this order.
    migrations.push_back ({ "MoveHostSyncSettingToParameterState", { 1, 2, 0 },
                            [this] { return moveHostSyncSettingToParameterState(); } });

    migrations.push_back ({ "SetCurrentlyLoadedFQPNFromPresetMetadata", { 1, 2, 0 },
                            [this] { return setCurrentlyLoadedPresetFromPresetMetadata(); } });
}

StateLoader::Result StateLoader::moveHostSyncSettingToParameterState()
{
    // The setting's old property name is the parameter's id.
    const auto& syncTransportWithHostProperty = parameterInfo::syncTransportWithHost.id;
    const auto syncTransportWithHostId = syncTransportWithHostProperty.toString();

    const auto value = settingsTree.getProperty (syncTransportWithHostProperty);
    // No old property means nothing to move, and the settings are left untouched.
    if (value.isVoid())
        return Result::Skipped;

    // Removed before the parameter is looked up, so with no PARAMETERS tree the value is dropped
    // and the result is still Applied.
    settingsTree.removeProperty (syncTransportWithHostProperty, nullptr);

    // Only the first child with a matching id gets the value.
    auto parameter = parametersTree.getChildWithProperty (idProperty, syncTransportWithHostId);

    if (parameter.isValid())
    {
        parameter.setProperty (valueProperty, value, nullptr);
    }
    else if (parametersTree.isValid())
    {
        juce::ValueTree newParameter (paramType);
        newParameter.setProperty (idProperty, syncTransportWithHostId, nullptr);
        newParameter.setProperty (valueProperty, value, nullptr);
        parametersTree.appendChild (newParameter, nullptr);
    }

    return Result::Applied;
}

StateLoader::Result StateLoader::setCurrentlyLoadedPresetFromPresetMetadata()
{
    // A state that already names its preset keeps it; only a missing PRESET_MANAGER is rebuilt.
    if (presetManagerTree.isValid())
        return Result::Skipped;

    const juce::XmlElement* metadata = nullptr;

    // The first PRESET_METADATA child is used, unlike readChildren, where the last child of a tag
    // wins.
    for (auto* child : state.getChildIterator())
    {
        if (child->getTagName() == presetMetadataTag)
        {
            metadata = child;
            break;
        }
    }

    if (metadata == nullptr)
        return Result::Skipped;

    const auto name = metadata->getStringAttribute ("name");
    if (name.isEmpty())
        return Result::Skipped;

    const auto preset = presetManager.findPresetByName (name);

    // The new tree holds only the current preset, whatever findPresetByName returned.
    presetManagerTree = juce::ValueTree (ids::PRESET_MANAGER);
    presetManagerTree.setProperty (ids::currentlySelectedPreset, presets::FullyQualifiedPresetName::toString (preset), nullptr);
    return Result::Applied;
}

} // namespace orbo::vintor
