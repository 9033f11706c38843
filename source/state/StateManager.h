#pragma once

#include "core/CallbackGate.h"
#include "core/Signal.h"
#include "state/PublishedModel.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace orbo
{
class AudioProcessorValueTreeState;
}

namespace orbo::presets
{
class PresetManager;
}

namespace orbo::vintor
{

class SequencerState;
class SequencerGUIState;
class Settings;
class StateLoader;

/** The one road by which a state tree becomes the current state: a state block restored by the
    host and every loaded preset. It migrates an older tree, hands each child to the object that
    owns that part of the state (parameters, sequence, settings, current preset, editor selection),
    leaves parts the tree does not hold as they are, and then emits `stateReplaced`.

    A state is adopted only when the state block that the plug-in would then write loads again:
    the owners complete what they adopt (a lane's identity, the fourth pattern, a parameter the
    tree lacks), which can carry a file just within a limit of the untrusted-XML gate beyond it,
    and the next load would then ignore the whole session. Such a state is refused before
    anything changes, with one line in the host's log; the instance stays as it was.

    A loaded preset never changes `syncTransportWithHost`: the host-sync switch belongs to the
    session, not to the sound.

    A host thread that cannot hold off the message thread (it waits for that thread) replaces the
    state "later": what the audio thread and the host read (the parameters, the compiled patterns,
    the current program) is finished on the calling thread, and the model the editor shows (the
    sequence, settings, current preset and selection trees) follows on the message thread. Until
    then the model is pending, and the state written without the message thread is the pending
    one, byte for byte what the instance writes once it has settled.

    Every save writes one whole state, whichever thread saves while whichever other sets one: the
    parameters and the model of a state become the instance's (the model as pending) together,
    under `stateMutex`, under which every save reads both; a model stays pending until the
    editor's model and its published copy hold it. A preset load holds the lock throughout.

    The undo history, the selection and the editor's model are the message thread's. A set later
    reads the model from the published copy, hands the sequence to the audio thread
    (`SequencerState::playFromNextBlock`) and replaces the parameters leaving the undo history
    alone: its parameter steps set nothing from then on, and the message thread clears it when it
    applies the model. An undo or redo of a parameter step runs under `stateMutex`, so no set
    comes between its check and its change.

    A state set from inside a callback of another state's application on the same thread (a
    host's parameter listener, a settings signal, a listener of the model) waits for that
    application's end and then runs as a set of its own, so the last set ends whole: the
    application of a state is never interleaved with another's on one thread. */
class StateManager
{
public:
    /** Connects to the preset manager's loads, then loads its current preset (the Init preset
        when that is not listed), so a new instance starts from the default sound. */
    StateManager (presets::PresetManager& presetManagerToUse,
                  AudioProcessorValueTreeState& parameterStateToUse,
                  Settings& settingsToUse,
                  SequencerState& sequencerStateToUse,
                  SequencerGUIState& sequencerGUIStateToUse,
                  CallbackGate& gate = CallbackGate::alwaysOpen());

    ~StateManager();

    /** Makes `state` current and returns true. A root other than VINTOR, or a state whose saved
        block would be refused (logged as coming from `source`), changes nothing, emits nothing and
        returns false. Runs on the calling thread, which finishes there everything the audio
        thread plays: the next block plays the new state, whether or not the message loop runs.
        Only the sequence model that the editor works on is rebuilt later, on the message thread.
        Message thread, or a thread that holds it off. Called inside a callback of a state's
        application on the same thread, it runs once that application has ended, and returns true. */
    bool replaceState (const juce::XmlElement& state, const juce::String& source = "a state");

    /** As `replaceState`, from a host thread that could not hold off the message thread: the
        parameters and the compiled patterns are replaced here, the model is posted to the message
        thread, which then emits `stateReplaced` and clears the undo history; until it runs, the
        model is pending. */
    bool replaceStateLater (const juce::XmlElement& state, const juce::String& source = "a state");

    /** As the preset manager's `loadPresetAtIndex`, replacing the state later (see above). An index
        outside the list, or a preset that cannot be read or is refused, changes nothing. */
    bool loadPresetLater (int index);

    /** Makes a pending model the editor's model, clears the undo history that a set later left,
        and emits `stateReplaced`; nothing when none is pending (then false). Message thread, or a
        thread that holds it off. */
    bool applyPendingModel();

    /** The host's program change: the preset at `index` as the preset manager loads it, a pending
        model first. Message thread, or a thread that holds it off. */
    void loadPresetAtIndex (int index);

    /** The whole state: VINTOR with its schemaVersion and the five parts, each when valid, a
        model still pending included. Message thread, or a thread that holds it off. */
    std::unique_ptr<juce::XmlElement> createStateXml() const;

    /** The same text as `createStateXml` for the state the instance plays, from any thread but
        the audio thread, without the message thread: the parameters, and the model as pending or
        as last published. */
    std::unique_ptr<juce::XmlElement> createStateXmlWithoutMessageThread() const;

    /** What a preset file holds: the parameters (without the host-sync switch) and the sequence. */
    std::unique_ptr<juce::XmlElement> createPresetXml() const;

    /** Writes the current sound as a preset file (the extension becomes ".xml") and, when the file
        lies in the User pack's folder, makes it the current preset once a rescan lists it; a file
        saved elsewhere selects nothing. An empty path (a cancelled dialog) only rescans.
        Returns false when the file could not be written, or would not load again (logged); then
        nothing is loaded, so an older file of the same name never replaces the unsaved sound. */
    bool savePresetFile (const juce::File& chosenFile);

    /** The owners of the five parts of the state. */
    presets::PresetManager& presetManager;
    AudioProcessorValueTreeState& parameterState;
    SequencerState& sequencerState;
    Settings& settings;
    SequencerGUIState& sequencerGUIState;

    Signal<> stateReplaced;

private:
    /** The indices of the model's parts in `PublishedModel::Trees`. */
    static constexpr std::size_t sequencePart = 0, settingsPart = 1, presetManagerPart = 2, sequencerGUIStatePart = 3;

    /** A state as its owners will hold it: the parameters and the model's parts, each invalid
        where the state leaves the held part as it is. */
    struct Prepared
    {
        juce::ValueTree parameters;
        PublishedModel::Trees model;
    };

    /** Reads, migrates and completes a state against the `held` model; nothing for a state that
        is refused (logged as coming from `source`). Changes nothing. */
    std::optional<Prepared> prepare (const juce::XmlElement& state, const juce::String& source, const PublishedModel::Trees& held);

    bool replaceStateNow (const juce::XmlElement& state, const juce::String& source);
    bool replaceStateLaterNow (const juce::XmlElement& state, const juce::String& source);
    bool loadPresetLaterNow (int index);
    bool applyPendingModelNow();

    /** Runs `apply` as a state's application on this thread (or as part of the one running), then
        the sets that its callbacks made meanwhile, each in turn. */
    void runApplication (const std::function<void()>& apply);

    /** True while this thread runs a state's application of this manager: a set made now comes
        from one of its callbacks, and is kept for its end (`keepForTheApplicationsEnd`). */
    bool isApplyingOnThisThread() const;
    void keepForTheApplicationsEnd (std::function<void()> set);

    /** Runs a preset manager's load under `stateMutex`, as an application. */
    void loadPresetInScope (const std::function<void()>& load);

    /** Replaces the parameters (clearing the undo history when this thread holds off the message
        thread, else leaving it to the model's application) and announces them; under `stateMutex`. */
    void applyParameters (const juce::ValueTree& parametersTree, bool holdsOffTheMessageThread);
    void applyModel (const PublishedModel::Trees& parts);
    PublishedModel::Trees modelTrees() const;

    /** Puts the pending parts over `held` (copies of them where asked); under `stateMutex`. */
    void overlayPendingLocked (PublishedModel::Trees& held, bool copies) const;

    /** Makes `model`'s valid parts pending, over what was pending, and hands its sequence to the
        audio thread; under `stateMutex`. */
    void addPendingLocked (const PublishedModel::Trees& model, const juce::ValueTree& heldPresetManagerTree);

    /** What of a preset's XML is applied, with the session's host-sync switch. */
    juce::XmlElement soundOfPreset (const juce::XmlElement& preset) const;

    bool applyLoadedPreset (const juce::XmlElement& preset);
    bool isInUserPresetFolder (const juce::File& file) const;

    /** Why the state block written after adopting the loader's parts (the others as held) would
        be refused, or nothing. */
    std::optional<juce::String> findProblemOnSave (const StateLoader& loader, const PublishedModel::Trees& held) const;

    /** Counts, in the XML of loaded parameters, what the parameter state will add once it holds
        them: a value on each child bound to a parameter, a child for each parameter not named. */
    void reserveParameterValues (juce::XmlElement& parameters) const;

    PublishedModel publishedModel;

    /** Held while a state's parameters and model become the instance's, while a preset loads
        and while a state is read to be saved. Recursive: a load applies a state in turn. */
    mutable std::recursive_mutex stateMutex;
    std::optional<PublishedModel::Trees> pending;
    std::uint64_t pendingGeneration = 0; // counts the models made pending
    bool historyToClear = false;         // a set later left the undo history to the application

    CallbackGate::AsyncUpdater pendingApplication;

    JUCE_DECLARE_NON_COPYABLE (StateManager)
};

} // namespace orbo::vintor
