#pragma once

#include "editor/FolderOpener.h"
#include "editor/TrackFillComponent.h"
#include "editor/UndoRedoButtons.h"
#include "ui/Button.h"
#include "ui/DesiredSize.h"
#include "ui/themes/vintor/PopupMenuLookAndFeel.h"

namespace orbo::vintor
{

class Settings;
class DefaultSettings;

/** The right end of the top bar: undo and redo, a separator and the settings button, whose menu
    sets this instance's zoom and oversampling, stores either as the default for new instances,
    switches tooltips for every instance and opens the documentation. Settings are never undone. */
class ToolBar : public juce::Component,
                public ui::DesiredSize
{
public:
    ToolBar (Settings& settings, DefaultSettings& defaultSettings, juce::UndoManager& undoManager);
    ~ToolBar() override;

    void resized() override;
    juce::Rectangle<float> getDesiredSize() override;

    /** The settings menu as it stands now (rebuilt at every opening). */
    juce::PopupMenu createSettingsMenu();
    void showSettingsMenu();

    /** Where "Documentation..." opens the folder; the desktop's opener unless a test gives one. */
    void setFolderOpener (FolderOpener& opener) noexcept { folderOpener = &opener; }

    /** Opens the user guide's folder; when it is not installed, or nothing can show folders,
        says so, and where the guide is or belongs, in a message box near `nearComponent`. */
    static void openDocumentation (FolderOpener& opener, juce::Component* nearComponent);

    /** The menu's zoom factors, in menu order. */
    static constexpr std::array<float, 10> zoomFactors { 0.5f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.4f, 1.8f, 2.0f };

    UndoRedoButtons& getUndoRedoButtons() noexcept { return undoRedoButtons; }
    ui::Button& getSettingsButton() noexcept { return settingsButton; }

private:
    Settings& settings;
    DefaultSettings& defaultSettings;
    UndoRedoButtons undoRedoButtons;
    TrackFillComponent separator;
    ui::Button settingsButton;
    ui::themes::vintor::PopupMenuLookAndFeel menuLook;
    FolderOpener* folderOpener = &SystemFolderOpener::getInstance();

    const juce::String defaultMark;
    const juce::String saveAsDefaultText;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ToolBar)
};

} // namespace orbo::vintor
