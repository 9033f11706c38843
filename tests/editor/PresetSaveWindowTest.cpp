// Saving a preset from a real window under X (xvfb-run) with the real file chooser, as a user on a
// desktop without zenity or kdialog does: JUCE then shows its own file browser.

#include "EditorFixture.h"
#include "MessageBoxes.h"
#include "core/DataPaths.h"
#include "editor/FindDescendant.h"
#include "ui/GuiTest.h"

using orbo::test::EditorFixture;

using orbo::vintor::findDescendant;

namespace
{
    struct PresetSaveWindowTest : EditorFixture
    {
        void SetUp() override
        {
            ORBO_REQUIRE_DISPLAY();
            if (juce::FileChooser::isPlatformDialogAvailable())
                GTEST_SKIP() << "a native file dialog is installed; this test drives JUCE's own";

            folder.deleteRecursively(); // the save must create it
            window = std::make_unique<orbo::test::TestWindow> (*editor);
        }

        void TearDown() override
        {
            orbo::test::closeMessageBoxes();
            window.reset();
            folder.deleteRecursively();
        }

        /** Clicks the save button and returns the file browser that opens, or null. */
        juce::FileChooserDialogBox* openSaveDialog()
        {
            window->click (presetLoader().getSaveButton(), { 14.0f, 14.0f });
            orbo::test::runMessageLoopUntil ([this] { return findDescendant<juce::FileChooserDialogBox> (content()) != nullptr; });
            return findDescendant<juce::FileChooserDialogBox> (content());
        }

        /** Types the text and presses Return, as a user does once the dialog is open. */
        void typeName (const juce::String& name)
        {
            window->typeText (name);
            window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
            runPendingMessages();
        }

        void clickButton (juce::FileChooserDialogBox& dialog, const juce::String& text)
        {
            for (auto* child : dialog.getContentComponent()->getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*> (child); button != nullptr && button->getButtonText() == text)
                    return window->click (*button, button->getLocalBounds().getCentre().toFloat());

            ADD_FAILURE() << "no button " << text;
        }

        bool dialogIsOpen() { return findDescendant<juce::FileChooserDialogBox> (content()) != nullptr; }

        void awaitScan()
        {
            orbo::test::runMessageLoopUntil ([this] { return ! deps.presetManager.getOnDiskPacks().isScanPending(); });
            runPendingMessages();
        }

        const juce::File folder = orbo::vintor::userPresetFolder;
        std::unique_ptr<orbo::test::TestWindow> window;
    };
}

TEST_F (PresetSaveWindowTest, ATypedNameIsSavedInTheUserFolderListedAndCurrent)
{
    deps.settings.uiScale = 0.8f; // the dialog follows the editor's zoom
    runPendingMessages();

    auto* dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);

    // A dialog over the editor's content, large enough for a file list and a name field: not
    // squeezed into the preset strip that holds the button.
    EXPECT_EQ (dialog->getParentComponent(), &content());
    EXPECT_GE (dialog->getWidth(), 600);
    EXPECT_GE (dialog->getHeight(), 400);
    EXPECT_TRUE (content().getLocalBounds().contains (dialog->getBounds()));
    EXPECT_NEAR (editor->getLocalArea (dialog, dialog->getLocalBounds()).getWidth(), dialog->getWidth() * 0.8f, 1.0f);

    auto* browser = findDescendant<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), folder);

    typeName ("Groove");
    EXPECT_FALSE (dialogIsOpen());
    awaitScan();

    EXPECT_TRUE (folder.getChildFile ("Groove.xml").existsAsFile());
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), "OnDisk/User/Groove");
    EXPECT_EQ (presetLoader().getNameLabel().getText(), "Groove");
    EXPECT_NE (orbo::test::findMenuItem (presetLoader().createPresetMenu(), "User/Groove"), nullptr);
    EXPECT_EQ (orbo::test::findMessageBox(), nullptr);

    deps.settings.uiScale = 1.0f;
    runPendingMessages();
}

TEST_F (PresetSaveWindowTest, ACancelledSaveWritesNothingAndRescans)
{
    auto* dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);

    // A preset that arrives while the dialog is open is found by the rescan that cancelling starts.
    folder.getChildFile ("Arrived.xml").replaceWithText ("<VINTOR schemaVersion=\"1.2.0\"/>");
    const auto currentBefore = deps.presetManager.currentlySelectedPreset.get().toString();

    clickButton (*dialog, "Cancel");
    runPendingMessages();
    EXPECT_FALSE (dialogIsOpen());
    awaitScan();

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 1);
    EXPECT_NE (orbo::test::findMenuItem (presetLoader().createPresetMenu(), "User/Arrived"), nullptr);
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), currentBefore);
}

TEST_F (PresetSaveWindowTest, ANameLeadingOutOfTheUserFolderIsRefusedWithAMessage)
{
    auto* dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);

    // JUCE's browser follows a typed path: the first Return goes up a folder, the second saves there.
    typeName ("../Escaped");
    if (dialogIsOpen())
        window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
    runPendingMessages();
    EXPECT_FALSE (dialogIsOpen());

    auto* message = orbo::test::awaitMessageBox();
    ASSERT_NE (message, nullptr);
    EXPECT_TRUE (message->getDescription().contains (folder.getFullPathName())) << message->getDescription();

    juce::Array<juce::File> written;
    folder.getParentDirectory().findChildFiles (written, juce::File::findFiles, true, "*.xml");
    EXPECT_TRUE (written.isEmpty()) << written[0].getFullPathName();
}

// Typed as a user types them: a dot and a "/" stay in the name, each name gets a file of its own,
// and typing an existing name asks about that name and its file before anything is replaced.
TEST_F (PresetSaveWindowTest, NamesWithDotsAndSlashesAreKeptWholeAndReplacingIsAskedByName)
{
    const std::pair<const char*, const char*> saves[] { { "Verse 1.5", "Verse 1.5.xml" },
                                                        { "a/b", "a%2Fb.xml" },
                                                        { "Verse 1.6", "Verse 1.6.xml" } };

    for (const auto& [typed, fileName] : saves)
    {
        ASSERT_NE (openSaveDialog(), nullptr) << typed;
        typeName (typed);

        // JUCE's browser follows a typed path: the first Return goes to the folder "a", which does
        // not exist, and leaves "b" in the name field; the second saves.
        if (dialogIsOpen())
            window->pressKey (juce::KeyPress (juce::KeyPress::returnKey));
        runPendingMessages();
        EXPECT_FALSE (dialogIsOpen()) << typed;
        awaitScan();

        EXPECT_TRUE (folder.getChildFile (fileName).existsAsFile()) << typed;
        EXPECT_EQ (presetLoader().getNameLabel().getText(), typed);
        EXPECT_EQ (orbo::test::findMessageBox(), nullptr) << typed;
    }

    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), 3);

    const auto verse = folder.getChildFile ("Verse 1.5.xml");
    const auto before = verse.loadFileAsString();
    ASSERT_NE (openSaveDialog(), nullptr);
    typeName ("Verse 1.5");

    auto* question = orbo::test::awaitMessageBox();
    ASSERT_NE (question, nullptr);
    EXPECT_TRUE (question->getDescription().contains ("\"Verse 1.5\"")) << question->getDescription();
    EXPECT_TRUE (question->getDescription().contains (verse.getFullPathName())) << question->getDescription();

    orbo::test::closeMessageBoxes(); // unanswered, as Cancel
    runPendingMessages();
    EXPECT_EQ (verse.loadFileAsString(), before);
    EXPECT_EQ (presetLoader().getNameLabel().getText(), "Verse 1.6");
}
