#include "EditorFixture.h"
#include "core/DataPaths.h"

using orbo::test::EditorFixture;

namespace
{
    /** Answers the save dialog's questions as a user would, without a window. */
    struct ScriptedSaveDialog : orbo::vintor::PresetSaveDialog
    {
        juce::File fileToChoose;
        bool replace = false;
        juce::StringArray asked;

        void chooseFile (std::function<void (const juce::File&)> onChosen) override { onChosen (fileToChoose); }
        void confirmReplace (const juce::File& file, std::function<void (bool)> onAnswer) override
        {
            asked.add ("replace " + file.getFileName());
            onAnswer (replace);
        }
        void reportWriteFailure (const juce::File& file) override { asked.add ("failed " + file.getFileName()); }
    };

    struct RecordingOpener : orbo::vintor::FolderOpener
    {
        bool openFolder (const juce::File& folder) override { opened.add (folder.getFullPathName()); return true; }
        juce::StringArray opened;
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
    RecordingOpener opener;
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
    dialog->fileToChoose = orbo::vintor::userPresetFolder.getChildFile ("Groove");
    presetLoader().savePresetAs();
    awaitScan();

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
    const auto blocked = orbo::vintor::userPresetFolder.getSiblingFile ("blocked");
    ASSERT_TRUE (blocked.getParentDirectory().createDirectory());
    blocked.replaceWithText ("a file where a folder would be");
    dialog->fileToChoose = blocked.getChildFile ("Mine.xml");

    const auto before = currentIndex();
    presetLoader().savePresetAs();
    awaitScan();

    EXPECT_EQ (dialog->asked, juce::StringArray ("failed Mine.xml"));
    EXPECT_EQ (currentIndex(), before);
    blocked.deleteFile();
}
