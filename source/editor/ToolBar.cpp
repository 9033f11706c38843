/*
 * Builds the tool bar at the right of the top bar and its settings menu. The settings button calls
 * showSettingsMenu, which builds a new menu from createSettingsMenu on every click, so ticks and
 * default marks reflect the settings at the moment of opening. The menu's actions capture only the
 * Settings and DefaultSettings references, never the tool bar itself. resized places the undo/redo
 * pair, a 6-pixel gap, a 1-pixel separator, another gap and the settings button from left to right
 * inside 4-pixel margins, each piece shrunk to whatever width is still left.
 */
#include "editor/ToolBar.h"
#include "core/DataPaths.h"
#include "editor/UserMessage.h"
#include "state/DefaultSettings.h"
#include "state/Settings.h"
#include "ui/FiniteInRange.h"

#include <cmath>

namespace orbo::vintor
{

namespace
{
    /** A zoom factor as the menu's whole percentage, the way it was always computed: single
        precision, truncated. A stored factor beyond any zoom (NaN: 0) matches no item. */
    int toPercent (float factor) { return (int) (ui::finiteInRange (factor, 0.0f, 100.0f, 0.0f) * 100.0f); }

    // The factor is a power-of-two exponent: 0 reads "Off", 1 gives "2x" and 2 gives "4x".
    juce::String oversamplingLabel (int factor)
    {
        return factor == 0 ? juce::translate ("Off") : juce::String (1 << factor) + "x";
    }

    /** The folder holding the user guide: the user's own, else the installation's; a null File
        when neither exists. */
    juce::File findDocumentationFolder()
    {
        // The user's folder is tried first, so a guide copied there is found before the installed
        // one.
        for (const auto& folder : { documentationFolder, installedDocumentationFolder })
            if (folder.isDirectory())
                return folder;

        // A default-constructed File, which openDocumentation compares against juce::File() to
        // detect that no guide was found.
        return {};
    }
}

void ToolBar::openDocumentation (FolderOpener& opener, juce::Component* nearComponent)
{
    const auto title = juce::translate ("Documentation");
    const auto folder = findDocumentationFolder();

    if (folder == juce::File())
    {
        // Whoever sees this may have the plug-in alone, without the source it was built from:
        // the message names the folders searched and what belongs there, not a build step.
        auto searched = documentationFolder.getFullPathName();
        // When both paths are the same folder, the message names it only once.
        if (installedDocumentationFolder != documentationFolder)
            searched << " " << juce::translate ("or") << " " << installedDocumentationFolder.getFullPathName();

        // The second sentence names only the user's folder, because copying the guide there is
        // what makes it found by this menu.
        showUserMessage (juce::MessageBoxIconType::InfoIcon, title,
                         juce::translate ("The user guide is not installed: Vintor looks for it in FLDR.").replace ("FLDR", searched)
                             + "\n\n"
                             + juce::translate ("The guide is the file guide.md with its folder \"pictures\", both in the folder \"docs\" "
                                                "that comes with Vintor; copied into FLDR, they open from this menu.")
                                   .replace ("FLDR", documentationFolder.getFullPathName()),
                         nearComponent);
        return;
    }

    // A false result means nothing could show the folder, so the message gives the found folder's
    // path and the user can open guide.md by hand.
    if (! opener.openFolder (folder))
        showUserMessage (juce::MessageBoxIconType::InfoIcon, title,
                         juce::translate ("No program to show folders was found. The user guide is in FLDR: open guide.md there.")
                             .replace ("FLDR", folder.getFullPathName()),
                         nearComponent);
}

// settingsButton is declared before menuLook, so it is already constructed when menuLook receives
// it; the two translated strings are made once here and reused by every menu built later.
ToolBar::ToolBar (Settings& settingsToUse, DefaultSettings& defaultSettingsToUse, juce::UndoManager& undoManager)
    : settings (settingsToUse),
      defaultSettings (defaultSettingsToUse),
      undoRedoButtons (undoManager),
      settingsButton (ui::ButtonKind::Toggle, {}, ui::IconKind::Gear),
      menuLook (ui::themes::vintor::PopupMenuKind::SettingsMenu, settingsButton),
      defaultMark (" (" + juce::translate ("Default") + ")"),
      saveAsDefaultText (juce::translate ("Save current as default"))
{
    // Each click builds the menu afresh rather than reusing an old one.
    settingsButton.onClick = [this] { showSettingsMenu(); };

    addAndMakeVisible (undoRedoButtons);
    addAndMakeVisible (settingsButton);
    addAndMakeVisible (separator);
}

ToolBar::~ToolBar() = default;

// Width is the undo/redo width plus 8 for the two 4-pixel margins, plus 6 + 1 + 6 for the
// separator and its gaps, plus the settings button; the height is the strip's fixed 28.
juce::Rectangle<float> ToolBar::getDesiredSize()
{
    return { 0.0f, 0.0f, undoRedoButtons.getDesiredSize().getWidth() + 8.0f + 6.0f + 1.0f + 6.0f
                             + settingsButton.getDesiredSize().getWidth(),
             28.0f };
}

void ToolBar::resized()
{
    const auto width = getWidth();
    const auto height = getHeight();
    // rest is the width inside the two 4-pixel margins and is clamped to 0 on narrow bars; for
    // example, width 100 leaves 92 to share out in order.
    auto rest = width >= 9 ? width - 8 : 0;
    // Negative heights are treated as 0 for the buttons.
    const auto h = juce::jmax (height, 0);

    // Each piece takes its desired width, rounded up, but never more than what is left, so on a
    // narrow bar the later pieces shrink to zero first.
    const auto u = juce::jmin (rest, (int) std::ceil (undoRedoButtons.getDesiredSize().getWidth()));
    undoRedoButtons.setBounds (4, 0, u, h);
    rest -= u;

    const auto gap1 = juce::jmin (rest, 6);
    rest -= gap1;

    const auto separatorWidth = juce::jmin (rest, 1);
    // The separator is inset 4 pixels at top and bottom; a height under 9 gives it no height at
    // all.
    separator.setBounds (4 + u + gap1, 4, separatorWidth, height >= 9 ? height - 8 : 0);
    rest -= separatorWidth;

    const auto gap2 = juce::jmin (rest, 6);
    rest -= gap2;

    // The settings button takes what remains, up to its desired width; any extra width stays empty
    // at the right.
    settingsButton.setBounds (4 + u + gap1 + separatorWidth + gap2, 0,
                              juce::jmin (rest, (int) std::ceil (settingsButton.getDesiredSize().getWidth())), h);
}

// Zoom items are compared as whole percentages rather than floats, so for example a stored 2.0 and
// the item 2.0 both read 200; the current value gets a tick and the default value gets
// defaultMark.
juce::PopupMenu ToolBar::createSettingsMenu()
{
    // The actions reach only the settings, which outlive the editor, never the tool bar: a menu
    // may still be open when the editor closes.
    auto& instanceSettings = settings;
    auto& defaults = defaultSettings;

    juce::PopupMenu zoom;
    const auto currentPercent = toPercent (settings.uiScale.get());
    const auto defaultPercent = toPercent (defaultSettings.uiScale.get());

    for (const auto factor : zoomFactors)
    {
        const auto percent = toPercent (factor);
        const auto text = juce::String (percent) + "%" + (percent == defaultPercent ? defaultMark : juce::String());
        // The lambda holds the Settings reference and the factor by value, so choosing an item
        // writes the zoom straight to this instance's settings.
        zoom.addItem (text, true, percent == currentPercent, [&instanceSettings, factor] { instanceSettings.uiScale = factor; });
    }

    zoom.addSeparator();
    // Copies the instance's current zoom into the defaults, which new instances start from.
    zoom.addItem (saveAsDefaultText, [&instanceSettings, &defaults] { defaults.uiScale = instanceSettings.uiScale.get(); });

    juce::PopupMenu oversampling;
    // The range 0 to 2 matches oversamplingLabel's "Off", "2x" and "4x".
    for (int factor = 0; factor <= 2; ++factor)
    {
        // The stored value is an AtomicWrapper<int>, so the first get returns the wrapper and the
        // second returns the int.
        const auto isDefault = defaultSettings.oversamplingFactor.get().get() == factor;
        const auto isCurrent = settings.oversamplingFactor.get().get() == factor;
        oversampling.addItem (oversamplingLabel (factor) + (isDefault ? defaultMark : juce::String()), true, isCurrent,
                              [&instanceSettings, factor] { instanceSettings.oversamplingFactor = AtomicWrapper<int> (factor); });
    }

    oversampling.addSeparator();
    oversampling.addItem (saveAsDefaultText, [&instanceSettings, &defaults]
    {
        defaults.oversamplingFactor = AtomicWrapper<int> (instanceSettings.oversamplingFactor.get().get());
    });

    juce::PopupMenu menu;
    menu.setLookAndFeel (&menuLook);
    menu.addSubMenu (juce::translate ("Zoom"), zoom);
    menu.addSubMenu (juce::translate ("Oversampling"), oversampling);
    // Both the tick and the toggle use the defaults, not this instance, so the change reaches
    // every editor through the defaults' tooltipsEnabledChanged signal.
    menu.addItem (juce::translate ("Enable tooltips"), true, defaultSettings.tooltipsEnabled.get(),
                  [&defaults] { defaults.tooltipsEnabled = ! defaults.tooltipsEnabled.get(); });
    menu.addSeparator();
    // The opener pointer is copied into the lambda and the tool bar is held by a SafePointer; if
    // the tool bar is gone, openDocumentation receives null and the message box centres on the
    // screen.
    menu.addItem (juce::translate ("Documentation..."), [opener = folderOpener, self = juce::Component::SafePointer<ToolBar> (this)]
    {
        openDocumentation (*opener, self.getComponent());
    });

    return menu;
}

void ToolBar::showSettingsMenu()
{
    // The callback may run after the tool bar has been deleted; the SafePointer then reads null
    // and the repaint is skipped.
    juce::Component::SafePointer<ui::Button> button (&settingsButton);

    // The chosen item's number is ignored, because each item runs its own action; the callback
    // only repaints the toggle button once the menu closes.
    createSettingsMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (this), [button] (int)
    {
        if (button != nullptr)
            button->repaint();
    });
}

} // namespace orbo::vintor
