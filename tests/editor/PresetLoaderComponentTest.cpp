#include "EditorFixture.h"
#include "RecordingFolderOpener.h"
#include "core/DataPaths.h"
#include "ui/GuiTest.h"

using orbo::test::EditorFixture;

namespace
{
    /** Answers the save dialog's questions as a user would, without a window. */
    struct ScriptedSaveDialog : orbo::vintor::PresetSaveDialog
    {
        juce::File fileToChoose;
        bool replace = false;
        bool folderExistedWhenAsked = false;
        juce::StringArray asked;

        void chooseFile (std::function<void (const juce::File&)> onChosen) override
        {
            folderExistedWhenAsked = orbo::vintor::userPresetFolder.isDirectory();
            onChosen (fileToChoose);
        }
        void confirmReplace (const juce::File& file, std::function<void (bool)> onAnswer) override
        {
            asked.add ("replace " + file.getFileName());
            onAnswer (replace);
        }
        void reportProblem (const juce::String& message) override { asked.add (message); }
    };

    struct PresetLoaderTest : EditorFixture
    {
        PresetLoaderTest()
        {
            auto owned = std::make_unique<ScriptedSaveDialog>();
            dialog = owned.get();
            presetLoader().setSaveDialog (std::move (owned));
        }

        void awaitScan()
        {
            orbo::test::runMessageLoopUntil ([this] { return ! deps.presetManager.getOnDiskPacks().isScanPending(); });
            runPendingMessages();
        }

        int currentIndex() { return deps.presetManager.getCurrentPresetIndex().value_or (-1); }

        ScriptedSaveDialog* dialog = nullptr;
    };
}

TEST_F (PresetLoaderTest, PreviousAndNextAreEnabledWhereTheyLead)
{
    const auto count = deps.presetManager.getNumPresets();
    const std::tuple<int, bool, bool> cases[] { { 0, false, true }, { 1, true, true }, { count - 1, true, false } };

    for (const auto& [index, previous, next] : cases)
    {
        loadPreset (index);
        EXPECT_EQ (presetLoader().getPreviousButton().isEnabled(), previous) << index;
        EXPECT_EQ (presetLoader().getNextButton().isEnabled(), next) << index;
    }

    loadPreset (0);
    presetLoader().getNextButton().triggerClick();
    runPendingMessages();
    EXPECT_EQ (currentIndex(), 1);
    EXPECT_EQ (presetLoader().getNameLabel().getText(), deps.presetManager.getPresetName (1)->presetName);
}

TEST_F (PresetLoaderTest, InitLoadsTheInitialPresetAndCentresAllSixteenControllers)
{
    loadPreset (3);
    drainPadQueue();

    const auto menu = presetLoader().createPresetMenu();
    const auto* init = orbo::test::findMenuItem (menu, "Init");
    ASSERT_NE (init, nullptr);
    init->action();
    runPendingMessages();

    EXPECT_EQ (currentIndex(), 0);
    const auto queued = drainPadQueue();
    EXPECT_EQ (queued.size(), 16);
    for (const auto& message : queued)
        EXPECT_TRUE (message.startsWith ("B9") && message.endsWith ("3F")) << message;

    // Stepping back to the initial preset resets nothing.
    loadPreset (1);
    presetLoader().getPreviousButton().triggerClick();
    runPendingMessages();
    EXPECT_EQ (currentIndex(), 0);
    EXPECT_TRUE (drainPadQueue().isEmpty());
}

TEST_F (PresetLoaderTest, TheMenuListsTheFactoryPresetsByIndexAndOpensTheUserFolder)
{
    orbo::test::RecordingFolderOpener opener;
    presetLoader().setFolderOpener (opener);

    const auto menu = presetLoader().createPresetMenu();
    const auto first = deps.presetManager.getPresetName (1);
    ASSERT_TRUE (first.has_value());
    const auto* item = orbo::test::findMenuItem (menu, "Factory/" + first->presetName);
    ASSERT_NE (item, nullptr);
    EXPECT_EQ (item->itemID, 1);

    const auto* open = orbo::test::findMenuItem (menu, "Open folder...");
    ASSERT_NE (open, nullptr);
    open->action();
    EXPECT_EQ (opener.opened, juce::StringArray (orbo::vintor::userPresetFolder.getFullPathName()));
    EXPECT_NE (orbo::test::findMenuItem (menu, "Rescan folders"), nullptr);
}

TEST_F (PresetLoaderTest, SavingGrooveWritesThePresetFileAndSelectsIt)
{
    orbo::vintor::userPresetFolder.deleteRecursively();
    dialog->fileToChoose = orbo::vintor::userPresetFolder.getChildFile ("Groove");
    presetLoader().savePresetAs();
    awaitScan();

    EXPECT_TRUE (dialog->folderExistedWhenAsked) << "the dialog must start inside the user folder";
    const auto file = orbo::vintor::userPresetFolder.getChildFile ("Groove.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VINTOR schemaVersion=\"1.2.0\">\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAMETERS");
    EXPECT_EQ (xml->getChildElement (0)->getChildByAttribute ("id", "syncTransportWithHost"), nullptr);
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "SEQUENCE");

    EXPECT_EQ (presetLoader().getNameLabel().getText(), "Groove");
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), "OnDisk/User/Groove");
    EXPECT_NE (orbo::test::findMenuItem (presetLoader().createPresetMenu(), "User/Groove"), nullptr);

    // Saving again over it asks first; a "no" writes nothing.
    file.replaceWithText ("kept");
    presetLoader().savePresetAs();
    EXPECT_EQ (dialog->asked, juce::StringArray ("replace Groove.xml"));
    EXPECT_EQ (file.loadFileAsString(), "kept");
    file.deleteFile();
}

TEST_F (PresetLoaderTest, AFailedSaveSaysSoAndLoadsNothing)
{
    // A folder that holds something, where the file would be: it cannot be replaced.
    const auto blocked = orbo::vintor::userPresetFolder.getChildFile ("Mine.xml");
    ASSERT_TRUE (blocked.getChildFile ("kept").create());
    dialog->fileToChoose = orbo::vintor::userPresetFolder.getChildFile ("Mine");

    const auto before = currentIndex();
    presetLoader().savePresetAs();
    awaitScan();

    ASSERT_EQ (dialog->asked.size(), 1);
    EXPECT_TRUE (dialog->asked[0].contains ("could not be saved")) << dialog->asked[0];
    EXPECT_EQ (currentIndex(), before);
    blocked.deleteRecursively();
}

TEST_F (PresetLoaderTest, ATypedNameBecomesAnXmlFileInTheUserFolder)
{
    const auto folder = orbo::vintor::userPresetFolder;
    const std::pair<juce::File, const char*> cases[] {
        { folder.getChildFile ("Night Drive"), "Night Drive.xml" },
        { folder.getChildFile ("Bass.txt"), "Bass.xml" },
        { folder.getChildFile ("Loud.XML"), "Loud.xml" }, // listed only with the extension as the scan matches it
        { folder.getChildFile ("Kept.xml"), "Kept.xml" },
    };

    for (const auto& [chosen, expectedName] : cases)
    {
        dialog->fileToChoose = chosen;
        presetLoader().savePresetAs();
        awaitScan();

        const auto expected = folder.getChildFile (expectedName);
        EXPECT_TRUE (expected.existsAsFile()) << expectedName;
        EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(),
                   "OnDisk/User/" + expected.getFileNameWithoutExtension()) << expectedName;
        expected.deleteFile();
    }

    EXPECT_TRUE (dialog->asked.isEmpty()) << dialog->asked.joinIntoString ("; ");
}

TEST_F (PresetLoaderTest, AnEmptyNameOrOneLeavingTheUserFolderIsRefusedAndWritesNothing)
{
    const auto folder = orbo::vintor::userPresetFolder;
    ASSERT_TRUE (folder.createDirectory());

    const std::pair<juce::File, const char*> cases[] {
        { folder, "Type a name" },                               // nothing typed: the folder itself
        { folder.getChildFile ("   "), "Type a name" },
        { folder.getChildFile (".xml"), "Type a name" },
        { folder.getChildFile ("../Escaped"), "Type a name without a folder" },
        { folder.getChildFile ("Sub/Groove"), "Type a name without a folder" },
        { folder.getSiblingFile ("Elsewhere").getChildFile ("Groove"), "Type a name without a folder" },
    };

    const auto presetsBefore = deps.presetManager.getNumPresets();
    const auto currentBefore = deps.presetManager.currentlySelectedPreset.get().toString();

    for (const auto& [chosen, message] : cases)
    {
        dialog->asked.clear();
        dialog->fileToChoose = chosen;
        presetLoader().savePresetAs();
        awaitScan();

        ASSERT_EQ (dialog->asked.size(), 1) << chosen.getFullPathName();
        EXPECT_TRUE (dialog->asked[0].contains (message)) << dialog->asked[0];
    }

    juce::Array<juce::File> written;
    folder.getParentDirectory().findChildFiles (written, juce::File::findFiles, true, "*.xml");
    EXPECT_TRUE (written.isEmpty()) << written[0].getFullPathName();
    EXPECT_EQ (deps.presetManager.getNumPresets(), presetsBefore);
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), currentBefore);
}

// A name of 200 characters: the file and the state keep all of it; the top bar shows as much as
// fits, ending in "...", and the preset menu stays at its maximum width with the item's end in
// "..." as well.
TEST_F (PresetLoaderTest, ALongNameIsShortenedWhereShownAndKeptWholeInTheFileAndTheState)
{
    const auto name = "Long " + juce::String::repeatedString ("W", 195);
    dialog->fileToChoose = orbo::vintor::userPresetFolder.getChildFile (name);
    presetLoader().savePresetAs();
    awaitScan();

    EXPECT_TRUE (orbo::vintor::userPresetFolder.getChildFile (name + ".xml").existsAsFile());
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().presetName, name);
    EXPECT_TRUE (deps.stateManager.createStateXml()->getChildByName ("PRESET_MANAGER")
                     ->getStringAttribute ("currentlySelectedPreset").endsWith ("/User/" + name));

    auto& label = presetLoader().getNameLabel();
    EXPECT_EQ (label.getText(), name);
    ASSERT_GT (label.getWidth(), 0);
    const auto image = label.createComponentSnapshot (label.getLocalBounds());
    const auto painted = orbo::test::paintedBounds (image);
    ASSERT_FALSE (painted.isEmpty());
    const auto end = orbo::test::paintedBounds (image.getClippedImage (painted.withLeft (painted.getRight() - 4)));
    EXPECT_LT (end.getHeight() * 2, painted.getHeight()) << "ends in the dots of an ellipsis";

    const auto menu = presetLoader().createPresetMenu();
    const auto* item = orbo::test::findMenuItem (menu, "User/" + name);
    ASSERT_NE (item, nullptr);
    orbo::ui::themes::vintor::PopupMenuLookAndFeel look (orbo::ui::themes::vintor::PopupMenuKind::PresetMenu, presetLoader());
    int width = 0, height = 0;
    look.getIdealPopupMenuItemSize (item->text, false, 17, width, height);
    EXPECT_EQ (width, 320);

    orbo::vintor::userPresetFolder.getChildFile (name + ".xml").deleteFile();
}
