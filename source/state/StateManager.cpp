#include "state/StateManager.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/Identifiers.h"
#include "core/NumberText.h"
#include "core/ParameterInfo.h"
#include "core/ProductInfo.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "presets/PresetFileName.h"
#include "presets/PresetFileWriter.h"
#include "presets/PresetManager.h"
#include "state/ReloadCheck.h"
#include "state/Settings.h"
#include "state/StateLoader.h"
#include "state/ValueTreeXml.h"
#include "step_sequencer/PatternList.h"
#include "step_sequencer/SequencerState.h"

#include <cmath>
#include <set>
#include <vector>

namespace orbo::vintor
{

namespace
{
    std::unique_ptr<juce::XmlElement> createRoot()
    {
        auto root = std::make_unique<juce::XmlElement> (ids::VINTOR);
        root->setAttribute (ids::schemaVersion, juce::String (getVersionString()));
        return root;
    }

    void appendIfValid (juce::XmlElement& root, const juce::ValueTree& tree)
    {
        if (auto xml = createXml (tree))
            root.addChildElement (xml.release());
    }

    /** The five parts of a whole state, each written when valid. */
    struct StateParts
    {
        juce::ValueTree parameters, sequence, settings, presetManager, sequencerGUIState;
    };

    std::unique_ptr<juce::XmlElement> writeStateParts (const StateParts& parts)
    {
        auto root = createRoot();

        for (const auto* part : { &parts.parameters, &parts.sequence, &parts.settings, &parts.presetManager, &parts.sequencerGUIState })
            appendIfValid (*root, *part);

        return root;
    }

    /** The text of a state block: what juce::AudioProcessor::copyXmlToBinary writes. */
    juce::String writeStateBlockText (const juce::XmlElement& state)
    {
        return state.toString (juce::XmlElement::TextFormat().singleLine());
    }

    /** Completes a restored SEQUENCE tree now, as the sequence model completes it when the state
        rebuilds it later (SequencerState::makeSequence): four patterns at least, each playable
        pattern with four tracks of sixteen steps and the default controller lanes, every lane with
        an identity, stored numbers beyond their ranges corrected. The model's objects, made here
        once and dropped, change only the tree; the rebuild then finds nothing left to complete,
        so the tree saved from then on is the one checked here. */
    void completeAsTheSequenceModelWill (juce::ValueTree& sequenceTree)
    {
        SequencerState::ensurePatternCount (sequenceTree);
        SequencerState::addDefaultLanes (step_sequencer::PatternList (sequenceTree, step_sequencer::PatternSpec {}, nullptr));
    }

    /** True when a stored value is a whole number text that a float parameter can hold: no
        "nan", "inf", empty or trailing text, nothing beyond the float range. Read with a decimal
        point whatever the host's locale is. */
    bool isFiniteNumber (const juce::var& stored)
    {
        if (stored.isInt() || stored.isInt64() || stored.isBool())
            return true;

        if (stored.isDouble())
            return std::isfinite ((float) (double) stored);

        const auto value = number_text::parse (stored.toString());
        return value.has_value() && std::isfinite ((float) *value);
    }

    /** A parameter whose stored value is not a finite number takes its default instead, so
        that nothing non-finite ever reaches a parameter, its smoothing or the audio. */
    void replaceNonFiniteValuesByDefaults (juce::ValueTree& parametersTree, AudioProcessorValueTreeState& parameterState)
    {
        static const juce::Identifier idProperty ("id"), valueProperty ("value");

        for (auto child : parametersTree)
        {
            if (! child.hasProperty (valueProperty) || isFiniteNumber (child[valueProperty]))
                continue;

            if (auto* parameter = parameterState.getParameter (child[idProperty].toString()))
                child.setProperty (valueProperty, parameter->convertFrom0to1 (parameter->getDefaultValue()), nullptr);
            else
                child.removeProperty (valueProperty, nullptr);
        }
    }

    /** What of a preset file is applied: the last PARAMETERS and the last SEQUENCE child, under a
        root with the file's schema version. A file written from a whole state also holds the
        settings, the current preset and the editor's selection; they belong to the session, not
        to the sound. */
    juce::XmlElement keepOnlyTheSound (const juce::XmlElement& preset)
    {
        juce::XmlElement sound (preset.getTagName());
        if (preset.hasAttribute (ids::schemaVersion))
            sound.setAttribute (ids::schemaVersion, preset.getStringAttribute (ids::schemaVersion));

        const juce::XmlElement* parameters = nullptr;
        const juce::XmlElement* sequence = nullptr;

        for (auto* child : preset.getChildIterator())
        {
            if (child->getTagName() == ids::PARAMETERS.toString())
                parameters = child;
            else if (child->getTagName() == ids::SEQUENCE.toString())
                sequence = child;
        }

        for (const auto* child : { parameters, sequence })
            if (child != nullptr)
                sound.addChildElement (new juce::XmlElement (*child));

        return sound;
    }

    /** A state's application running on this thread for one state manager, with the sets that its
        callbacks made meanwhile on this thread: they wait for its end. */
    struct Application
    {
        const void* manager;
        Application* enclosing;
        std::vector<std::function<void()>> setsMadeMeanwhile;
    };

    thread_local Application* innermostApplication = nullptr;

    Application* findApplication (const void* manager)
    {
        for (auto* application = innermostApplication; application != nullptr; application = application->enclosing)
            if (application->manager == manager)
                return application;

        return nullptr;
    }
}

StateManager::StateManager (presets::PresetManager& presetManagerToUse,
                            AudioProcessorValueTreeState& parameterStateToUse,
                            Settings& settingsToUse,
                            SequencerState& sequencerStateToUse,
                            SequencerGUIState& sequencerGUIStateToUse,
                            CallbackGate& gate)
    : presetManager (presetManagerToUse),
      parameterState (parameterStateToUse),
      sequencerState (sequencerStateToUse),
      settings (settingsToUse),
      sequencerGUIState (sequencerGUIStateToUse),
      pendingApplication (gate, [this] { applyPendingModel(); })
{
    presetManager.setPresetApplier ([this] (const juce::XmlElement& preset) { return applyLoadedPreset (preset); });

    // A preset load makes the preset current and then applies its sound: a save from a host
    // thread waits for the whole of it rather than write the new name with the old sound. One that
    // a callback of an application starts waits for that application's end, as any state set does.
    presetManager.setLoadScope ([this] (const std::function<void()>& load)
    {
        if (isApplyingOnThisThread())
            keepForTheApplicationsEnd ([this, load] { loadPresetInScope (load); });
        else
            loadPresetInScope (load);
    });

    // An undo or redo of a parameter step checks and sets its value while no thread replaces the
    // values.
    parameterState.setUndoStepScope ([this] (const std::function<void()>& step)
    {
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);
        step();
    });

    publishedModel.follow (modelTrees());
    presetManager.loadPresetAtIndex (presetManager.getCurrentPresetIndex().value_or (0));
}

StateManager::~StateManager()
{
    parameterState.setUndoStepScope ({});
    presetManager.setPendingCurrentPreset (std::nullopt);
    presetManager.setLoadScope ({});
    presetManager.setPresetApplier ({});
}

bool StateManager::isApplyingOnThisThread() const
{
    return findApplication (this) != nullptr;
}

void StateManager::keepForTheApplicationsEnd (std::function<void()> set)
{
    if (auto* running = findApplication (this))
        running->setsMadeMeanwhile.push_back (std::move (set));
}

void StateManager::runApplication (const std::function<void()>& apply)
{
    // A part of the application that runs already (a preset load applies a state in turn).
    if (isApplyingOnThisThread())
    {
        apply();
        return;
    }

    Application application { this, innermostApplication, {} };

    {
        struct Entered
        {
            explicit Entered (Application& a) : entered (a) { innermostApplication = &entered; }
            ~Entered() { innermostApplication = entered.enclosing; }
            Application& entered;
        } entered (application);

        apply();
    }

    // Each set made meanwhile, in the order made, as a set of its own: its callbacks' sets follow it.
    for (auto& set : application.setsMadeMeanwhile)
        set();
}

void StateManager::loadPresetInScope (const std::function<void()>& load)
{
    runApplication ([&]
    {
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);
        load();
    });
}

std::optional<StateManager::Prepared> StateManager::prepare (const juce::XmlElement& state, const juce::String& source,
                                                             const PublishedModel::Trees& held)
{
    // Tag names are compared exactly (XmlElement::hasTagName ignores case).
    if (state.getTagName() != ids::VINTOR.toString())
        return std::nullopt;

    StateLoader loader (state, presetManager);
    loader.readChildren();
    loader.runMigrations();

    // Each part as its owner will hold it, so that the check below sees what will be saved.
    if (loader.parametersTree.isValid() && loader.parametersTree.hasType (parameterState.state.getType()))
        replaceNonFiniteValuesByDefaults (loader.parametersTree, parameterState);
    else
        loader.parametersTree = {};

    if (loader.sequenceTree.isValid())
        completeAsTheSequenceModelWill (loader.sequenceTree);

    if (loader.settingsTree.isValid() && loader.settingsTree != held[settingsPart] && loader.settingsTree.hasType (ids::SETTINGS))
        settings.correctTree (loader.settingsTree);
    else
        loader.settingsTree = {};

    if (! (loader.presetManagerTree.isValid() && loader.presetManagerTree != held[presetManagerPart]
           && loader.presetManagerTree.hasType (ids::PRESET_MANAGER)))
        loader.presetManagerTree = {};

    if (! (loader.sequencerGUIStateTree.isValid() && loader.sequencerGUIStateTree != held[sequencerGUIStatePart]
           && loader.sequencerGUIStateTree.hasType (ids::SEQUENCER_GUI_STATE)))
        loader.sequencerGUIStateTree = {};

    // Nothing has changed yet: a refused state leaves the instance, its undo history and its
    // current preset exactly as they were, and nobody hears of it.
    if (const auto problem = findProblemOnSave (loader, held))
    {
        reload_check::logIgnored (source, *problem);
        return std::nullopt;
    }

    return Prepared { loader.parametersTree,
                      { loader.sequenceTree, loader.settingsTree, loader.presetManagerTree, loader.sequencerGUIStateTree } };
}

void StateManager::applyParameters (const juce::ValueTree& parametersTree, bool holdsOffTheMessageThread)
{
    if (! parametersTree.isValid())
        return;

    const juce::ScopedLock parameterLock (parameterState.lock);

    // Swaps the tree under the parameter state's own value-tree lock. The undo history belongs to
    // the message thread: cleared here only by a thread that holds it off, else when the message
    // thread applies the model (its parameter steps set nothing meanwhile).
    if (holdsOffTheMessageThread)
    {
        parameterState.replaceState (parametersTree);
    }
    else
    {
        parameterState.replaceStateLeavingHistory (parametersTree);
        historyToClear = true;
    }

    parameterState.alignAndAnnounceParameters();
    parameterState.stateReplaced.emit();
}

void StateManager::applyModel (const PublishedModel::Trees& parts)
{
    if (parts[sequencePart].isValid())
        sequencerState.replaceState (parts[sequencePart]);

    if (parts[settingsPart].isValid())
        settings.replaceTree (parts[settingsPart]);

    if (parts[presetManagerPart].isValid())
    {
        presetManager.presetManagerTree = parts[presetManagerPart];
        presetManager.refreshCachedValues();
    }

    if (parts[sequencerGUIStatePart].isValid())
    {
        sequencerGUIState.state = parts[sequencerGUIStatePart];
        sequencerGUIState.refreshCachedValues();
    }

    publishedModel.follow (modelTrees());
}

PublishedModel::Trees StateManager::modelTrees() const
{
    return { sequencerState.sequenceTree, settings.settings, presetManager.presetManagerTree, sequencerGUIState.state };
}

bool StateManager::replaceState (const juce::XmlElement& state, const juce::String& source)
{
    if (isApplyingOnThisThread())
    {
        keepForTheApplicationsEnd ([this, copy = std::make_shared<const juce::XmlElement> (state), source] { replaceState (*copy, source); });
        return true;
    }

    bool replaced = false;
    runApplication ([&] { replaced = replaceStateNow (state, source); });
    return replaced;
}

bool StateManager::replaceStateNow (const juce::XmlElement& state, const juce::String& source)
{
    {
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);

        // Against the model held, a state set earlier and still pending included.
        auto held = modelTrees();
        overlayPendingLocked (held, false);

        const auto prepared = prepare (state, source, held);

        if (! prepared.has_value())
            return false;

        // The model and the parameters become the instance's state, for every thread that saves,
        // before anyone hears of the parameters: a save from inside a parameter's callback writes
        // the new state, whole. The editor's model then takes the model over.
        addPendingLocked (prepared->model, held[presetManagerPart]);
        applyParameters (prepared->parameters, true);
    }

    applyPendingModel();
    return true;
}

bool StateManager::replaceStateLater (const juce::XmlElement& state, const juce::String& source)
{
    if (isApplyingOnThisThread())
    {
        keepForTheApplicationsEnd ([this, copy = std::make_shared<const juce::XmlElement> (state), source] { replaceStateLater (*copy, source); });
        return true;
    }

    bool replaced = false;
    runApplication ([&] { replaced = replaceStateLaterNow (state, source); });
    return replaced;
}

bool StateManager::replaceStateLaterNow (const juce::XmlElement& state, const juce::String& source)
{
    {
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);
        auto held = publishedModel.read();
        overlayPendingLocked (held, true);

        const auto prepared = prepare (state, source, held);

        if (! prepared.has_value())
            return false;

        addPendingLocked (prepared->model, held[presetManagerPart]);
        applyParameters (prepared->parameters, false);
    }

    pendingApplication.trigger();
    return true;
}

void StateManager::addPendingLocked (const PublishedModel::Trees& model, const juce::ValueTree& heldPresetManagerTree)
{
    // The model to come: what it replaces now, over what was pending already.
    auto merged = pending.has_value() ? *pending : PublishedModel::Trees {};

    for (std::size_t i = 0; i < merged.size(); ++i)
        if (model[i].isValid())
            merged[i] = model[i];

    pending = merged;
    ++pendingGeneration;

    // The audio thread plays the sequence from the next block, and the host reads the current
    // program from the preset manager, at once.
    if (model[sequencePart].isValid())
        sequencerState.playFromNextBlock (model[sequencePart]);

    const auto presetTree = merged[presetManagerPart].isValid() ? merged[presetManagerPart] : heldPresetManagerTree;
    presetManager.setPendingCurrentPreset (juce::VariantConverter<presets::FullyQualifiedPresetName>::fromVar (presetTree[ids::currentlySelectedPreset]));
}

bool StateManager::loadPresetLater (int index)
{
    if (isApplyingOnThisThread())
    {
        keepForTheApplicationsEnd ([this, index] { loadPresetLater (index); });
        return true;
    }

    bool loaded = false;
    runApplication ([&] { loaded = loadPresetLaterNow (index); });
    return loaded;
}

bool StateManager::loadPresetLaterNow (int index)
{
    auto loaded = presetManager.readPresetAtIndex (index);

    if (! loaded.has_value())
        return false;

    // The preset becomes current with its sound, in the preset part as the model holds it. (The
    // parameter state's tree, which the sound is read against, changes under the lock too.)
    std::optional<juce::XmlElement> sound;
    juce::ValueTree presetTree;
    {
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);
        sound = soundOfPreset (*loaded->second);
        auto held = publishedModel.read();
        overlayPendingLocked (held, true);
        presetTree = held[presetManagerPart];
    }

    presetTree.setProperty (ids::currentlySelectedPreset, presets::FullyQualifiedPresetName::toString (loaded->first), nullptr);

    if (auto xml = createXml (presetTree))
        sound->addChildElement (xml.release());

    return replaceStateLaterNow (*sound, "the preset \"" + presets::FullyQualifiedPresetName::toString (loaded->first) + "\"");
}

void StateManager::loadPresetAtIndex (int index)
{
    if (isApplyingOnThisThread())
    {
        keepForTheApplicationsEnd ([this, index] { loadPresetAtIndex (index); });
        return;
    }

    // A preset that loads applies a pending model first (`applyLoadedPreset`); one that does not
    // leaves it to be applied here.
    presetManager.loadPresetAtIndex (index);
    applyPendingModel();
}

bool StateManager::applyPendingModel()
{
    bool applied = false;
    runApplication ([&] { applied = applyPendingModelNow(); });
    return applied;
}

bool StateManager::applyPendingModelNow()
{
    PublishedModel::Trees model;
    std::uint64_t generation = 0;

    {
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);

        if (! pending.has_value())
            return false;

        model = *pending;
        generation = pendingGeneration;
    }

    // The model stays pending until the editor's model and its published copy hold it: a save
    // from a host thread meanwhile writes it over the published copy, never the copy alone.
    applyModel (model);

    bool clearHistory = false;

    {
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);

        // A state set meanwhile stays pending, over this one, for the next application, which
        // clears the history it left.
        if (pendingGeneration == generation)
        {
            pending.reset();
            presetManager.setPendingCurrentPreset (std::nullopt);
            clearHistory = std::exchange (historyToClear, false);
        }
    }

    if (clearHistory)
        parameterState.clearUndoHistory();

    stateReplaced.emit();
    return true;
}

void StateManager::overlayPendingLocked (PublishedModel::Trees& held, bool copies) const
{
    if (pending.has_value())
        for (std::size_t i = 0; i < held.size(); ++i)
            if ((*pending)[i].isValid())
                held[i] = copies ? (*pending)[i].createCopy() : (*pending)[i];
}

std::unique_ptr<juce::XmlElement> StateManager::createStateXmlWithoutMessageThread() const
{
    StateParts parts;

    {
        // The parameters and the model of one state: a setter changes both under this lock.
        const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);
        auto held = publishedModel.read();
        overlayPendingLocked (held, true);
        parts = { parameterState.copyState(), held[sequencePart], held[settingsPart], held[presetManagerPart], held[sequencerGUIStatePart] };
    }

    return writeStateParts (parts);
}

std::optional<juce::String> StateManager::findProblemOnSave (const StateLoader& loader, const PublishedModel::Trees& held) const
{
    const auto either = [] (const juce::ValueTree& loaded, const juce::ValueTree& heldPart) { return loaded.isValid() ? loaded : heldPart; };

    auto state = writeStateParts ({ loader.parametersTree.isValid() ? loader.parametersTree : parameterState.copyState(),
                                    either (loader.sequenceTree, held[sequencePart]),
                                    either (loader.settingsTree, held[settingsPart]),
                                    either (loader.presetManagerTree, held[presetManagerPart]),
                                    either (loader.sequencerGUIStateTree, held[sequencerGUIStatePart]) });

    // The parameter state adds what the loaded parameters lack and writes values of its own.
    if (loader.parametersTree.isValid())
        if (auto* parameters = state->getFirstChildElement())
            reserveParameterValues (*parameters);

    return reload_check::findProblem (writeStateBlockText (*state));
}

void StateManager::reserveParameterValues (juce::XmlElement& parameters) const
{
    static const juce::Identifier idAttribute ("id"), valueAttribute ("value");

    // Once adopted, a child whose id names a parameter is bound to it and gets the parameter's
    // value (the last of several with one id; counting each is the larger count), and a
    // parameter that no child names gets a PARAM child of its own.
    std::set<juce::String> named;

    for (auto* child : parameters.getChildIterator())
    {
        const auto id = child->getStringAttribute (idAttribute);

        if (parameterState.getParameter (id) == nullptr)
            continue;

        named.insert (id);
        reload_check::reserveNumber (*child, valueAttribute);
    }

    for (auto* processorParameter : parameterState.processor.getParameters())
    {
        const auto* parameter = dynamic_cast<juce::RangedAudioParameter*> (processorParameter);

        if (parameter == nullptr || parameterState.getParameter (parameter->paramID) == nullptr || named.count (parameter->paramID) > 0)
            continue;

        auto* added = parameters.createNewChildElement ("PARAM");
        added->setAttribute (idAttribute, parameter->paramID);
        reload_check::reserveNumber (*added, valueAttribute);
    }
}

std::unique_ptr<juce::XmlElement> StateManager::createStateXml() const
{
    // Nothing else changes the editor's model meanwhile, but a host thread that could not hold
    // off the message thread may set a state: its parameters and its pending model go together.
    const std::lock_guard<std::recursive_mutex> stateLock (stateMutex);
    auto held = modelTrees();
    overlayPendingLocked (held, false);

    return writeStateParts ({ parameterState.copyState(), held[sequencePart], held[settingsPart], held[presetManagerPart], held[sequencerGUIStatePart] });
}

std::unique_ptr<juce::XmlElement> StateManager::createPresetXml() const
{
    auto root = createRoot();

    const auto syncTransportWithHostId = parameterInfo::syncTransportWithHost.id.toString();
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
    const auto preset = createPresetXml();

    // A file that the preset scan would refuse to load is not written: the sound it would hold
    // would be lost the moment it is chosen. (The product's own sounds lie far below the limits;
    // only a state near them, restored from a hand-made file, can come here.)
    if (const auto problem = reload_check::findProblem (preset->toString())) // the text PresetFileWriter writes
    {
        juce::Logger::writeToLog ("Vintor: did not save the preset " + file.getFullPathName() + ": it would be refused when loaded ("
                                  + *problem + ")");
        return false;
    }

    if (! presets::PresetFileWriter::write (*preset, file))
        return false;

    // Only a file in the User pack's own folder becomes a User preset. A file saved elsewhere is
    // not listed, and selecting the User preset that happens to share its name would replace the
    // sound just saved by another one.
    if (isInUserPresetFolder (file))
        presetManager.rescanOnDiskPresets ({ presets::PresetKind::OnDisk, "User", presets::PresetFileName::toPresetName (file) });
    else
        presetManager.rescan();

    return true;
}

juce::XmlElement StateManager::soundOfPreset (const juce::XmlElement& preset) const
{
    auto copy = keepOnlyTheSound (preset);

    const auto parametersTag = parameterState.state.getType().toString();
    auto* parameters = copy.getChildByName (parametersTag);

    if (parameters != nullptr)
    {
        const auto syncTransportWithHostId = parameterInfo::syncTransportWithHost.id.toString();

        // The host-sync switch of the session stays, whatever the file holds.
        while (auto* stored = parameters->getChildByAttribute ("id", syncTransportWithHostId))
            parameters->removeChildElement (stored, true);

        if (auto* hostSync = parameterState.getParameter (syncTransportWithHostId))
        {
            auto* keptValue = new juce::XmlElement ("PARAM");
            keptValue->setAttribute ("id", syncTransportWithHostId);
            keptValue->setAttribute ("value", number_text::write (static_cast<double> (hostSync->getValue())));
            parameters->insertChildElement (keptValue, 0);
        }
    }

    return copy;
}

bool StateManager::applyLoadedPreset (const juce::XmlElement& preset)
{
    // The preset manager has made the preset current already: a model still pending comes first
    // and must not take that back.
    const auto loading = presetManager.currentlySelectedPreset.get();

    if (applyPendingModel())
        presetManager.currentlySelectedPreset = loading;

    return replaceStateNow (soundOfPreset (preset), "the preset \"" + presets::FullyQualifiedPresetName::toString (presetManager.currentlySelectedPreset.get()) + "\"");
}

} // namespace orbo::vintor
