#include "editor/PresetLoaderComponent.h"
#include "core/DataPaths.h"
#include "core/Texts.h"
#include "editor/TrackControllerMessages.h"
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
    nextButton.setEnabled ((index.has_value() ? *index + 1 : 1) < count);
}

juce::PopupMenu PresetLoaderComponent::createPresetMenu()
{
    // The actions reach only objects that outlive the editor: a menu may still be open when the
    // editor closes.
    auto& manager = presetManager;
    auto& queue = padQueue;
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
        for (int index = 1; index < manager.getNumPresets(); ++index)
        {
            const auto name = manager.getPresetName (index);
            if (name.has_value() && name->kind == kind && name->packName == packName)
                pack.addItem (index, name->presetName);
        }

        menu.addSubMenu (packName, pack);
    };

    juce::StringArray factoryPacks;
    for (int index = 1; index < presetManager.getNumPresets(); ++index)
        if (const auto name = presetManager.getPresetName (index); name.has_value() && name->kind == presets::PresetKind::InMemory)
            factoryPacks.addIfNotAlreadyThere (name->packName);

    for (const auto& pack : factoryPacks)
        addPackMenu (presets::PresetKind::InMemory, pack);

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
        if (result > 0)
            manager.loadPresetAtIndex (result);
    });
}

void PresetLoaderComponent::savePresetAs()
{
    // The dialog opens in the user folder only when that exists; otherwise it would open in the
    // folder above and offer the folder's own name as the file name.
    userPresetFolder.createDirectory();

    juce::Component::SafePointer<PresetLoaderComponent> self (this);

    saveDialog->chooseFile ([self] (const juce::File& file)
    {
        if (self != nullptr)
            self->saveTo (file);
    });
}

juce::String PresetLoaderComponent::findNameProblem (const juce::File& chosenFile)
{
    // The preset's name is the file name without ".xml" (JUCE would call ".xml" itself a name).
    const auto name = withPresetExtension (chosenFile).getFileName().dropLastCharacters (4);

    if (chosenFile == userPresetFolder || name.trim().isEmpty())
        return juce::translate ("Type a name for the preset.");

    // Only the folder's own files are listed under User; a name that leads elsewhere (another
    // folder chosen in the dialog, or "/" or ".." typed in the name) would save an unlisted file.
    if (chosenFile.getParentDirectory() != userPresetFolder)
        return juce::translate ("Presets are saved in the user preset folder FLDR, where they are listed under User. Type a name without a folder.")
            .replace ("FLDR", userPresetFolder.getFullPathName());

    return {};
}

juce::File PresetLoaderComponent::withPresetExtension (const juce::File& chosenFile)
{
    // Exactly ".xml": the scan matches "*.xml" as the file system compares names, so on a
    // case-sensitive one a file ending in ".XML" would never be listed.
    return chosenFile.getFileExtension() == ".xml" ? chosenFile : chosenFile.withFileExtension (".xml");
}

void PresetLoaderComponent::saveTo (const juce::File& chosenFile)
{
    if (chosenFile == juce::File())
    {
        stateManager.savePresetFile ({}); // a cancelled dialog still rescans
        saveButton.repaint();
        return;
    }

    if (const auto problem = findNameProblem (chosenFile); problem.isNotEmpty())
    {
        saveDialog->reportProblem (problem);
        saveButton.repaint();
        return;
    }

    const auto file = withPresetExtension (chosenFile);

    if (! file.existsAsFile())
    {
        writePreset (file);
        return;
    }

    juce::Component::SafePointer<PresetLoaderComponent> self (this);
    saveDialog->confirmReplace (file, [self, file] (bool replace)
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
