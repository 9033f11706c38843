/*
 * Lays out the top strip. The preset loader is centred in the strip at its desired size, and the
 * tool bar sits flush right at its desired width and full height. Both are built from the shared
 * state references, and the menu-bar theme set here is what they draw in.
 */
#include "editor/TopBarPanel.h"
#include "core/Texts.h"
#include "ui/themes/vintor/hardware/MenuBarTheme.h"

#include <cmath>

namespace orbo::vintor
{

TopBarPanel::TopBarPanel (Settings& settings, DefaultSettings& defaultSettings, presets::PresetManager& presetManager,
                          StateManager& stateManager, AdHocMidiMessageQueue& padQueue, juce::UndoManager& undoManager)
    : presetLoader (presetManager, stateManager, padQueue),
      toolBar (settings, defaultSettings, undoManager)
{
    presetLoader.setTooltip (texts::presetSelectorTooltip);

    addAndMakeVisible (presetLoader);
    addAndMakeVisible (toolBar);

    setTheme (new ui::themes::vintor::hardware::MenuBarTheme());
}

TopBarPanel::~TopBarPanel() = default;

void TopBarPanel::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();

    // The size is rounded up to whole pixels; a loader wider than the strip gets a negative x and
    // overflows both sides evenly.
    const auto loaderSize = presetLoader.getDesiredSize().getSmallestIntegerContainer();
    presetLoader.setBounds ((width - loaderSize.getWidth()) / 2, (height - loaderSize.getHeight()) / 2,
                            loaderSize.getWidth(), loaderSize.getHeight());

    // The width is capped at the strip's width so the tool bar never starts left of 0.
    const auto toolWidth = juce::jmin (width, (int) std::ceil (toolBar.getDesiredSize().getWidth()));
    toolBar.setBounds (width - toolWidth, 0, toolWidth, height);
}

} // namespace orbo::vintor
