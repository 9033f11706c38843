/*
 * Builds the top bar's preset strip and sends every action to the preset manager or the state
 * manager. The constructor wires the buttons and subscribes refreshDisplay to state replacements
 * and pack rescans, so the name and the previous and next buttons follow any load, from here or
 * elsewhere. A mouse press builds the preset menu afresh and loads the chosen list index. Saving
 * runs through the save dialog in asynchronous steps: savePresetAs asks for a file, saveTo turns
 * it into a preset name with readChosenFile and a file with findFileFor, asks before replacing an
 * existing file, and writePreset saves and reports a failure.
 */
#include "editor/PresetLoaderComponent.h"
#include "core/DataPaths.h"
#include "core/Texts.h"
#include "editor/TrackControllerMessages.h"
#include "presets/PresetFileName.h"
#include "presets/PresetManager.h"
#include "state/StateManager.h"

#include <cmath>

namespace orbo::vintor
{

PresetLoaderComponent::PresetLoaderComponent (presets::PresetManager& presetManagerToUse, StateManager& stateManagerToUse,
                                              AdHocMidiMessageQueue& padQueueToUse)
    : presetManager (presetManagerToUse),
      stateManager (stateManagerToUse),
      padQueue (padQueueToUse),
      previousButton (ui::ButtonKind::Toggle, {}, ui::IconKind::CaretLeft),
      nextButton (ui::ButtonKind::Toggle, {}, ui::IconKind::CaretRight),
      nameLabel (ui::TypefaceKind::Heading4, {}, {}, juce::Justification::centredLeft),
      randomButton (ui::ButtonKind::Toggle, {}, ui::IconKind::DiceSix),
      saveButton (ui::ButtonKind::Toggle, {}, ui::IconKind::Save),
      saveDialog (std::make_unique<NativePresetSaveDialog> (*this, userPresetFolder)),
      menuLook (ui::themes::vintor::PopupMenuKind::PresetMenu, *this)
{
    // Both handlers call into this component, so the destructor disconnects them before its
    // members go away.
    loadedConnection = stateManager.stateReplaced.connect ([this] { refreshDisplay(); });
    scanConnection = presetManager.getOnDiskPacks().presetPacksChanged.connect ([this] { refreshDisplay(); });

    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    previousButton.setTooltip (texts::previousPresetTooltip);
    previousButton.onClick = [this] { presetManager.loadPreviousPreset(); };
    nextButton.setTooltip (texts::nextPresetTooltip);
    nextButton.onClick = [this] { presetManager.loadNextPreset(); };

    nameLabel.setJustification (juce::Justification::centred);
    nameLabel.shortensWithEllipsis = true;

    randomButton.setTooltip (texts::randomPresetTooltip);
    randomButton.onClick = [this] { presetManager.loadRandomPreset(); };
    saveButton.setTooltip (texts::savePresetTooltip);
    saveButton.onClick = [this] { savePresetAs(); };

    addAndMakeVisible (previousButton);
    addAndMakeVisible (nextButton);
    addAndMakeVisible (nameLabel);
    addAndMakeVisible (randomButton);
    addAndMakeVisible (saveButton);

    refreshDisplay();
}

PresetLoaderComponent::~PresetLoaderComponent()
{
    scanConnection.disconnect();
    loadedConnection.disconnect();
}

void PresetLoaderComponent::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    const auto desiredWidth = [] (ui::Button& button) { return (int) std::ceil (button.getDesiredSize().getWidth()); };

    // The strip keeps 8 pixels on each side; below 17 pixels wide nothing is left for the
    // children. Space is handed out in the order previous, next, save, random, so the last of
    // these are the first to shrink, and the name takes whatever remains, possibly nothing.
    auto rest = width >= 17 ? width - 16 : 0;

    const auto p = juce::jmin (rest, desiredWidth (previousButton));
    previousButton.setBounds (8, 0, p, height);
    rest -= p;

    const auto n = juce::jmin (rest, desiredWidth (nextButton));
    nextButton.setBounds (8 + p, 0, n, height);
    rest -= n;

    const auto s = juce::jmin (rest, desiredWidth (saveButton));
    saveButton.setBounds (8 + (width - 16) - s, 0, s, height);
    rest -= s;

    // Random sits just left of save. With a width of 440 and 28-pixel buttons, rest is 424;
    // previous is at 8, next at 36, save at 404, random at 8+28+28+340-28 = 376, and the name gets
    // 64 to 376.
    const auto r = juce::jmin (rest, desiredWidth (randomButton));
    randomButton.setBounds (8 + p + n + rest - r, 0, r, height);
    rest -= r;

    nameLabel.setBounds (8 + p + n, 0, rest, height);
}

void PresetLoaderComponent::refreshDisplay()
{
    const auto current = presetManager.currentlySelectedPreset.get();
    nameLabel.setText (current.presetName);

    const auto index = presetManager.indexOf (current);
    const auto count = presetManager.getNumPresets();

    previousButton.setEnabled (index.has_value() && *index > 0);
    // When the current preset is not in the list, it counts as coming before index 0: next is
    // enabled if the list has two or more presets, and previous is disabled.
    nextButton.setEnabled ((index.has_value() ? *index + 1 : 1) < count);
}

juce::PopupMenu PresetLoaderComponent::createPresetMenu()
{
    // The actions reach only objects that outlive the editor: a menu may still be open when the
    // editor closes.
    auto& manager = presetManager;
    auto& queue = padQueue;
    // The pointer is copied when the menu is built, so a later setFolderOpener does not change a
    // menu that is already open.
    auto* opener = folderOpener;

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook);

    menu.addItem (juce::translate ("Init"), [&manager, &queue]
    {
        manager.loadPresetAtIndex (0);
        for (unsigned long track = 0; track < 4; ++track)
            queueTrackControllerMessages (queue, track);
    });
    menu.addSeparator();

    // The list holds Init, then the factory packs, then the user packs, each pack in name order.
    const auto addPackMenu = [&menu, &manager] (presets::PresetKind kind, const juce::String& packName)
    {
        juce::PopupMenu pack;
        // Index 0 is Init and is skipped. Each item's ID is its list index, which mouseDown passes
        // straight to loadPresetAtIndex.
        for (int index = 1; index < manager.getNumPresets(); ++index)
        {
            const auto name = manager.getPresetName (index);
            if (name.has_value() && name->kind == kind && name->packName == packName)
                pack.addItem (index, name->presetName);
        }

        menu.addSubMenu (packName, pack);
    };

    juce::StringArray factoryPacks;
    // Pack names are kept in the order their first preset appears in the list, each only once;
    // addPackMenu then scans the whole list again for each pack.
    for (int index = 1; index < presetManager.getNumPresets(); ++index)
        if (const auto name = presetManager.getPresetName (index); name.has_value() && name->kind == presets::PresetKind::InMemory)
            factoryPacks.addIfNotAlreadyThere (name->packName);

    for (const auto& pack : factoryPacks)
        addPackMenu (presets::PresetKind::InMemory, pack);

    // Each on-disk pack gets its submenu followed by its own "Open folder..." item. The folder is
    // copied into the action.
    for (const auto& folder : presetManager.getOnDiskPacks().getPackFolders())
    {
        addPackMenu (presets::PresetKind::OnDisk, folder.name);
        menu.addSeparator();
        menu.addItem (juce::translate ("Open folder..."), [opener, location = folder.folder]
        {
            opener->openFolder (location);
        });
    }

    menu.addSeparator();
    menu.addItem (juce::translate ("Rescan folders"), [&manager] { manager.rescan(); });

    return menu;
}

void PresetLoaderComponent::mouseDown (const juce::MouseEvent&)
{
    auto& manager = presetManager;

    createPresetMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&nameLabel), [&manager] (int result)
    {
        // JUCE reports a dismissed menu as 0, which never clashes with an item here because Init
        // at index 0 has its own action.
        if (result > 0)
            manager.loadPresetAtIndex (result);
    });
}

void PresetLoaderComponent::savePresetAs()
{
    // The dialog opens in the user folder only when that exists; otherwise it would open in the
    // folder above and offer the folder's own name as the file name.
    userPresetFolder.createDirectory();

    // The dialog answers later; if the strip has been deleted by then, the SafePointer is null and
    // the answer is ignored.
    juce::Component::SafePointer<PresetLoaderComponent> self (this);

    saveDialog->chooseFile ([self] (const juce::File& file)
    {
        if (self != nullptr)
            self->saveTo (file);
    });
}

PresetLoaderComponent::ChosenName PresetLoaderComponent::readChosenFile (const juce::File& chosenFile)
{
    const auto folder = userPresetFolder;
    const auto typeAName = juce::translate ("Type a name for the preset.");

    // The folder itself carries no name, so the user is asked to type one.
    if (chosenFile == folder)
        return { {}, typeAName };

    // Only the folder's own files are listed under User. A name typed with "/" comes back as a
    // path through folders that do not exist, and stays a name; a folder that exists was gone
    // into (or ".." typed), and a preset saved there would not be listed.
    const auto parent = chosenFile.getParentDirectory();

    if (! chosenFile.isAChildOf (folder) || (parent != folder && parent.isDirectory()))
        return { {}, juce::translate ("Presets are saved in the user preset folder FLDR, where they are listed under User. Type a name without a folder.")
                         .replace ("FLDR", folder.getFullPathName()) };

    // A name ending in ".xml" is a file's name: one chosen in the list, or typed with its extension.
    const auto typed = chosenFile.getRelativePathFrom (folder);
    // The typed path is taken relative to the user folder. For example, "a/b" typed where "a" does
    // not exist comes back as folder/a/b, passes the check above, and stays the name "a/b".
    const auto presetName = typed.endsWith (presets::PresetFileName::extension) ? presets::PresetFileName::toPresetName (typed) : typed;

    // A name made only of spaces counts as empty.
    if (presetName.trim().isEmpty())
        return { {}, typeAName };

    return { presetName, {} };
}

juce::File PresetLoaderComponent::findFileFor (const juce::String& presetName) const
{
    // A preset saved before names were mapped may be listed from a file of another spelling
    // ("What?.xml"); saving that name again replaces it rather than adding a second file.
    if (const auto listed = presetManager.findFile ({ presets::PresetKind::OnDisk, "User", presetName });
        listed.has_value() && listed->getParentDirectory() == userPresetFolder)
        return *listed;

    return userPresetFolder.getChildFile (presets::PresetFileName::fromPresetName (presetName));
}

void PresetLoaderComponent::saveTo (const juce::File& chosenFile)
{
    // An empty File is the dialog's answer to a cancel.
    if (chosenFile == juce::File())
    {
        stateManager.savePresetFile ({}); // a cancelled dialog still rescans
        saveButton.repaint();
        return;
    }

    const auto chosen = readChosenFile (chosenFile);

    if (chosen.problem.isNotEmpty())
    {
        saveDialog->reportProblem (chosen.problem);
        saveButton.repaint();
        return;
    }

    const auto file = findFileFor (chosen.presetName);

    // A new file is written without asking; only an existing one goes through confirmReplace.
    if (! file.existsAsFile())
    {
        writePreset (file);
        return;
    }

    juce::Component::SafePointer<PresetLoaderComponent> self (this);
    // The file is captured by value, so a "replace" answer writes exactly the file that was found
    // to exist.
    saveDialog->confirmReplace (chosen.presetName, file, [self, file] (bool replace)
    {
        if (self == nullptr)
            return;

        if (replace)
            self->writePreset (file);
        else
            self->saveButton.repaint();
    });
}

void PresetLoaderComponent::writePreset (const juce::File& file)
{
    if (! stateManager.savePresetFile (file))
        saveDialog->reportProblem (juce::translate ("The preset could not be saved to FLNM").replace ("FLNM", file.getFullPathName()));

    saveButton.repaint();
}

} // namespace orbo::vintor
