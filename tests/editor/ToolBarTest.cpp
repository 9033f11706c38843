#include "EditorFixture.h"
#include "core/DataPaths.h"

using orbo::test::EditorFixture;
using orbo::test::findMenuItem;
using orbo::test::menuTexts;

namespace
{
    struct RecordingOpener : orbo::vintor::FolderOpener
    {
        bool openFolder (const juce::File& folder) override { opened.add (folder.getFullPathName()); return true; }
        juce::StringArray opened;
    };
}

TEST_F (EditorFixture, TheSettingsMenuShowsZoomAndOversamplingWithTheirDefaults)
{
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
    EXPECT_EQ (editor->getWidth(), 1469);
    EXPECT_EQ (editor->getHeight(), 1008);

    findMenuItem (toolBar().createSettingsMenu(), "Zoom/Save current as default")->action();
    EXPECT_FLOAT_EQ (deps.defaultSettings.uiScale.get(), 1.4f);
    EXPECT_NE (findMenuItem (toolBar().createSettingsMenu(), "Zoom/140% (Default)"), nullptr);

    findMenuItem (toolBar().createSettingsMenu(), "Oversampling/4x")->action();
    EXPECT_EQ (deps.settings.oversamplingFactor.get().get(), 2);

    findMenuItem (toolBar().createSettingsMenu(), "Enable tooltips")->action();
    EXPECT_FALSE (deps.defaultSettings.tooltipsEnabled.get());
    EXPECT_EQ (content().getTooltipWindow().getWindow(), nullptr);

    EXPECT_FALSE (deps.undoManager.canUndo());
    runPendingMessages();
    EXPECT_FALSE (toolBar().getUndoRedoButtons().getUndoButton().isEnabled());

    // The defaults file outlives this instance: leave it as later tests expect it.
    deps.defaultSettings.tooltipsEnabled = true;
    deps.defaultSettings.uiScale = 1.0f;
    runPendingMessages();
}

TEST_F (EditorFixture, DocumentationOpensTheDocumentationFolder)
{
    RecordingOpener opener;
    toolBar().setFolderOpener (opener);

    findMenuItem (toolBar().createSettingsMenu(), "Documentation...")->action();
    EXPECT_EQ (opener.opened, juce::StringArray (orbo::vintor::documentationFolder.getFullPathName()));
}

TEST_F (EditorFixture, UndoAndRedoAreEnabledByTheHistory)
{
    deps.undoManager.clearUndoHistory();
    runPendingMessages();
    auto& buttons = toolBar().getUndoRedoButtons();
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
    EXPECT_EQ (enablement(), "10");

    buttons.getUndoButton().triggerClick();
    runPendingMessages();
    EXPECT_EQ (enablement(), "01");

    edit (98.0);
    EXPECT_EQ (enablement(), "10");

    loadPreset (2);
    EXPECT_EQ (enablement(), "00");
}
