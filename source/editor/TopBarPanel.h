#pragma once

#include "editor/PresetLoaderComponent.h"
#include "editor/ToolBar.h"
#include "ui/DesiredSize.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

namespace orbo::vintor
{

/** The 28-pixel strip across the top of the editor: the preset loader in the middle and the tool
    bar at the right, in the menu-bar variant of the hardware theme. It paints nothing itself. */
class TopBarPanel : public ui::theme_system::ThemeHoldingComponent,
                    public ui::DesiredSize
{
public:
    TopBarPanel (Settings& settings, DefaultSettings& defaultSettings, presets::PresetManager& presetManager,
                 StateManager& stateManager, AdHocMidiMessageQueue& padQueue, juce::UndoManager& undoManager);
    ~TopBarPanel() override;

    void resized() override;
    juce::Rectangle<float> getDesiredSize() override { return { 0.0f, 0.0f, 1049.0f, 28.0f }; }

    PresetLoaderComponent& getPresetLoader() noexcept { return presetLoader; }
    ToolBar& getToolBar() noexcept { return toolBar; }

private:
    PresetLoaderComponent presetLoader;
    ToolBar toolBar;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TopBarPanel)
};

} // namespace orbo::vintor
