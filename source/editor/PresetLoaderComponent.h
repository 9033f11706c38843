#pragma once

#include "core/AdHocMidiMessageQueue.h"
#include "core/Signal.h"
#include "editor/FolderOpener.h"
#include "editor/PresetSaveDialog.h"
#include "ui/Button.h"
#include "ui/DesiredSize.h"
#include "ui/Label.h"
#include "ui/theme_system/ThemeHoldingComponent.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"

namespace orbo::presets
{
    class PresetManager;
}

namespace orbo::vintor
{

class StateManager;

/** The preset strip of the top bar: the current preset's name between previous and next, a random
    and a save button; a press anywhere else opens the preset menu (Init, the packs, the user
    folder, rescan). Everything goes through the preset manager and the state manager. */
class PresetLoaderComponent : public ui::theme_system::ThemeHoldingComponent,
                              public ui::DesiredSize
{
public:
    PresetLoaderComponent (presets::PresetManager& presetManager, StateManager& stateManager, AdHocMidiMessageQueue& padQueue);
    ~PresetLoaderComponent() override;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;
    juce::Rectangle<float> getDesiredSize() override { return { 0.0f, 0.0f, 440.0f, 28.0f }; }

    /** Shows the current preset's name and enables previous and next where they lead somewhere. */
    void refreshDisplay();

    /** The preset menu as it stands now; a chosen preset item's result is its list index. */
    juce::PopupMenu createPresetMenu();

    /** Asks for a name and saves the current sound as a preset of that name in the user folder,
        which then becomes the current preset. */
    void savePresetAs();

    /** What a file chosen in the save dialog asks for: the preset name the user typed, or why
        it cannot be a user preset (an empty name, or a place outside the user folder). */
    struct ChosenName
    {
        juce::String presetName;
        juce::String problem;
    };

    static ChosenName readChosenFile (const juce::File& chosenFile);

    /** The file a user preset of this name is saved in: the file the preset list has under that
        name, or else the one the name maps to (see presets::PresetFileName). */
    juce::File findFileFor (const juce::String& presetName) const;

    void setFolderOpener (FolderOpener& opener) noexcept { folderOpener = &opener; }
    void setSaveDialog (std::unique_ptr<PresetSaveDialog> dialog) { saveDialog = std::move (dialog); }

    ui::Button& getPreviousButton() noexcept { return previousButton; }
    ui::Button& getNextButton() noexcept { return nextButton; }
    ui::Button& getRandomButton() noexcept { return randomButton; }
    ui::Button& getSaveButton() noexcept { return saveButton; }
    ui::Label& getNameLabel() noexcept { return nameLabel; }

private:
    void saveTo (const juce::File& chosenFile);
    void writePreset (const juce::File& file);

    presets::PresetManager& presetManager;
    StateManager& stateManager;
    AdHocMidiMessageQueue& padQueue;

    ui::Button previousButton;
    ui::Button nextButton;
    ui::Label nameLabel;
    ui::Button randomButton;
    ui::Button saveButton;
    std::unique_ptr<PresetSaveDialog> saveDialog;
    ui::themes::vintor::PopupMenuLookAndFeel menuLook;
    FolderOpener* folderOpener = &SystemFolderOpener::getInstance();

    Connection loadedConnection;
    Connection scanConnection;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetLoaderComponent)
};

} // namespace orbo::vintor
