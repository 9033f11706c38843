/*
 * Tests for the tool bar's settings menu, Documentation item and undo/redo buttons, each run on an
 * EditorFixture instance. Most tests build the settings menu with createSettingsMenu, look items
 * up by a slash-separated path such as "Zoom/140%", and run the item's action. They then check the
 * live settings, the defaults, the editor size or the folder opener. One test opens the menu in a
 * real window and drives it with key presses, reading the message box it leads to. The defaults
 * outlive an instance, so tests that change them put them back.
 */
#include "EditorFixture.h"
#include "MessageBoxes.h"
#include "RecordingFolderOpener.h"
#include "core/DataPaths.h"
#include "ui/GuiTest.h"

using orbo::test::EditorFixture;
using orbo::test::findMenuItem;
using orbo::test::menuTexts;

TEST_F (EditorFixture, TheSettingsMenuShowsZoomAndOversamplingWithTheirDefaults)
{
    // The current and default values are set equal, so "(Default)" and the "*" tick land on the
    // same entry. An oversampling factor of 1 is expected to read as "2x", the second entry after
    // "Off".
    deps.settings.uiScale = 1.0f;
    deps.defaultSettings.uiScale = 1.0f;
    deps.settings.oversamplingFactor = orbo::AtomicWrapper<int> (1);
    deps.defaultSettings.oversamplingFactor = orbo::AtomicWrapper<int> (1);

    const auto menu = toolBar().createSettingsMenu();
    EXPECT_EQ (menuTexts (*findMenuItem (menu, "Zoom")->subMenu).joinIntoString (","),
               "50%,70%,80%,90%,100% (Default) *,110%,120%,140%,180%,200%,Save current as default");
    EXPECT_EQ (menuTexts (*findMenuItem (menu, "Oversampling")->subMenu).joinIntoString (","),
               "Off,2x (Default) *,4x,Save current as default");
    EXPECT_EQ (menuTexts (menu).joinIntoString (","), "Zoom,Oversampling,Enable tooltips *,Documentation...");
}

TEST_F (EditorFixture, SettingsChangesAreNeverUndone)
{
    deps.undoManager.clearUndoHistory();

    findMenuItem (toolBar().createSettingsMenu(), "Zoom/140%")->action();
    EXPECT_FLOAT_EQ (deps.settings.uiScale.get(), 1.4f);
    // The 1049 x 720 content is scaled by 1.4: 1049 * 1.4 = 1468.6, which rounds to 1469, and 720
    // * 1.4 = 1008.
    EXPECT_EQ (editor->getWidth(), 1469);
    EXPECT_EQ (editor->getHeight(), 1008);

    findMenuItem (toolBar().createSettingsMenu(), "Zoom/Save current as default")->action();
    EXPECT_FLOAT_EQ (deps.defaultSettings.uiScale.get(), 1.4f);
    EXPECT_NE (findMenuItem (toolBar().createSettingsMenu(), "Zoom/140% (Default)"), nullptr);

    findMenuItem (toolBar().createSettingsMenu(), "Oversampling/4x")->action();
    // "4x" stores 2, its position in Off, 2x, 4x.
    EXPECT_EQ (deps.settings.oversamplingFactor.get().get(), 2);

    findMenuItem (toolBar().createSettingsMenu(), "Enable tooltips")->action();
    // Tooltips start enabled, so this action turns them off. The change is written to
    // defaultSettings, not to settings, and the tooltip window goes away at once.
    EXPECT_FALSE (deps.defaultSettings.tooltipsEnabled.get());
    EXPECT_EQ (content().getTooltipWindow().getWindow(), nullptr);

    // None of the four changes entered the undo history. Pending messages are run before the
    // button is checked, so any queued update has already reached it.
    EXPECT_FALSE (deps.undoManager.canUndo());
    runPendingMessages();
    EXPECT_FALSE (toolBar().getUndoRedoButtons().getUndoButton().isEnabled());

    // The defaults file outlives this instance: leave it as later tests expect it.
    deps.defaultSettings.tooltipsEnabled = true;
    deps.defaultSettings.uiScale = 1.0f;
    runPendingMessages();
}

TEST_F (EditorFixture, DocumentationOpensTheUsersGuideFolder)
{
    orbo::test::RecordingFolderOpener opener;
    toolBar().setFolderOpener (opener);
    // With the folder present, the action opens that folder itself, and the opener records the one
    // path it was given.
    ASSERT_TRUE (orbo::vintor::documentationFolder.createDirectory());

    findMenuItem (toolBar().createSettingsMenu(), "Documentation...")->action();
    EXPECT_EQ (opener.opened, juce::StringArray (orbo::vintor::documentationFolder.getFullPathName()));
    orbo::vintor::documentationFolder.deleteRecursively();
}

TEST_F (EditorFixture, InARealWindowDocumentationSaysWhereTheGuideIsWhenItCannotBeShown)
{
    ORBO_REQUIRE_DISPLAY();
    const auto guide = orbo::vintor::documentationFolder;

    // No program to show folders with: starting it would fail unseen, so nothing starts.
    orbo::vintor::SystemFolderOpener noOpener ({ "vintor-test-no-such-folder-opener" });
    toolBar().setFolderOpener (noOpener);

    struct Case { bool installed; const char* says; };
    // One case has the guide folder present and expects the hint to open guide.md there. The other
    // has no folder and expects "not installed".
    const Case cases[] { { true, "open guide.md there" }, { false, "not installed" } };

    orbo::test::TestWindow window (*editor);
    auto& desktop = juce::Desktop::getInstance();

    for (const auto& [installed, says] : cases)
    {
        // The absent case is skipped when the guide is installed under the prefix, because the
        // guide would then be found there.
        if (installed)
            ASSERT_TRUE (guide.createDirectory());
        else if (orbo::vintor::installedDocumentationFolder.isDirectory())
            continue; // this machine has the guide installed into the prefix

        // The settings menu opens as a window of its own; its last item is "Documentation...".
        const auto windowsBefore = desktop.getNumComponents();
        // The point 14, 14 is the centre of the 28 x 28 settings button.
        window.click (toolBar().getSettingsButton(), { 14.0f, 14.0f });
        ASSERT_TRUE (orbo::test::runMessageLoopUntil ([&] { return desktop.getNumComponents() > windowsBefore; }));
        // The newest desktop component is taken to be the menu window that the click opened.
        auto* menuPeer = desktop.getComponent (desktop.getNumComponents() - 1)->getPeer();
        ASSERT_NE (menuPeer, nullptr);
        // A single Up press highlights the last item, and Return triggers it.
        menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::upKey));
        menuPeer->handleKeyPress (juce::KeyPress (juce::KeyPress::returnKey));

        auto* message = orbo::test::awaitMessageBox();
        ASSERT_NE (message, nullptr) << says;
        EXPECT_TRUE (message->getDescription().contains (guide.getFullPathName())) << message->getDescription();
        EXPECT_TRUE (message->getDescription().contains (says)) << message->getDescription();

        if (! installed)
        {
            // Whoever has the plug-in alone learns every folder searched and what belongs there;
            // a build script of the source is no help to them.
            EXPECT_TRUE (message->getDescription().contains (orbo::vintor::installedDocumentationFolder.getFullPathName()));
            EXPECT_TRUE (message->getDescription().contains ("guide.md"));
            EXPECT_FALSE (message->getDescription().contains ("scripts/")) << message->getDescription();
        }

        // Both the box and the guide folder are removed, so the next case starts from neither.
        orbo::test::closeMessageBoxes();
        guide.deleteRecursively();
    }
}

TEST_F (EditorFixture, UndoAndRedoAreEnabledByTheHistory)
{
    deps.undoManager.clearUndoHistory();
    runPendingMessages();
    auto& buttons = toolBar().getUndoRedoButtons();
    // The string holds the undo button's state and then the redo button's, for example "10" when
    // only undo is enabled.
    const auto enablement = [&] { return juce::String ((int) buttons.getUndoButton().isEnabled()) + juce::String ((int) buttons.getRedoButton().isEnabled()); };
    EXPECT_EQ (enablement(), "00");

    auto tree = deps.sequencerState.sequenceTree.getChild (0);
    const auto edit = [&] (double tempo)
    {
        deps.undoManager.beginNewTransaction();
        tree.setProperty ("bpm", tempo, &deps.undoManager);
        runPendingMessages();
    };

    edit (99.0);
    // After an edit only undo is enabled. Undoing enables only redo, and a new edit clears redo
    // again.
    EXPECT_EQ (enablement(), "10");

    buttons.getUndoButton().triggerClick();
    runPendingMessages();
    EXPECT_EQ (enablement(), "01");

    edit (98.0);
    EXPECT_EQ (enablement(), "10");

    // Loading a preset clears the history, which leaves both buttons disabled.
    loadPreset (2);
    EXPECT_EQ (enablement(), "00");
}
