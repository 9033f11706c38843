/*
 * Drives the preset loader of an open editor: its previous and next buttons, the preset menu with
 * its Init item, and saving through a scripted dialog. ScriptedSaveDialog stands in for the file
 * chooser and the replace question, answering at once from its fields. It writes each question or
 * problem into asked, so a test can check exactly what the user would have been asked. After a
 * save, awaitScan waits for the on-disk pack scan and delivers the posted messages before files,
 * the selected preset, the name label or the menu are checked. Several save tests empty the user
 * preset folder first and remove what they wrote at the end.
 */
#include "EditorFixture.h"
#include "presets/FullDisk.h"
#include "RecordingFolderOpener.h"
#include "core/DataPaths.h"
#include "ui/GuiTest.h"

using orbo::test::EditorFixture;

namespace
{
    /** Answers the save dialog's questions as a user would, without a window. */
    struct ScriptedSaveDialog : orbo::vintor::PresetSaveDialog
    {
        // The file the chooser hands back; a path below the user folder stands for what the user
        // typed.
        juce::File fileToChoose;
        // The answer to every replace question; false keeps the existing file.
        bool replace = false;
        // Set on each chooser call: whether the user folder already existed when the chooser
        // opened.
        bool folderExistedWhenAsked = false;
        // Replace questions and reported problems, in the order they came, as plain text.
        juce::StringArray asked;

        void chooseFile (std::function<void (const juce::File&)> onChosen) override
        {
            folderExistedWhenAsked = orbo::vintor::userPresetFolder.isDirectory();
            // Calls back before returning, so a replace question that follows reaches asked within
            // the same savePresetAs call, as the checks right after that call rely on.
            onChosen (fileToChoose);
        }
        void confirmReplace (const juce::String& presetName, const juce::File& file, std::function<void (bool)> onAnswer) override
        {
            // The text names the file and the preset, e.g. "replace Groove.xml with Groove".
            asked.add ("replace " + file.getFileName() + " with " + presetName);
            onAnswer (replace);
        }
        void reportProblem (const juce::String& message) override { asked.add (message); }
    };

    struct PresetLoaderTest : EditorFixture
    {
        PresetLoaderTest()
        {
            // The loader takes ownership; the fixture keeps a raw pointer to set answers and read
            // asked.
            auto owned = std::make_unique<ScriptedSaveDialog>();
            dialog = owned.get();
            presetLoader().setSaveDialog (std::move (owned));
        }

        void awaitScan()
        {
            // Waits until no rescan of the on-disk packs is pending, then delivers what the scan
            // posted.
            orbo::test::runMessageLoopUntil ([this] { return ! deps.presetManager.getOnDiskPacks().isScanPending(); });
            runPendingMessages();
        }

        // -1 when no preset index is current.
        int currentIndex() { return deps.presetManager.getCurrentPresetIndex().value_or (-1); }

        ScriptedSaveDialog* dialog = nullptr;
    };
}

TEST_F (PresetLoaderTest, PreviousAndNextAreEnabledWhereTheyLead)
{
    const auto count = deps.presetManager.getNumPresets();
    // Index, then whether previous and next should be enabled: there is nothing before the first
    // preset and nothing after the last.
    const std::tuple<int, bool, bool> cases[] { { 0, false, true }, { 1, true, true }, { count - 1, true, false } };

    for (const auto& [index, previous, next] : cases)
    {
        loadPreset (index);
        EXPECT_EQ (presetLoader().getPreviousButton().isEnabled(), previous) << index;
        EXPECT_EQ (presetLoader().getNextButton().isEnabled(), next) << index;
    }

    loadPreset (0);
    // The click loads index 1, and the label follows the newly loaded preset.
    presetLoader().getNextButton().triggerClick();
    runPendingMessages();
    EXPECT_EQ (currentIndex(), 1);
    EXPECT_EQ (presetLoader().getNameLabel().getText(), deps.presetManager.getPresetName (1)->presetName);
}

TEST_F (PresetLoaderTest, InitLoadsTheInitialPresetAndCentresAllSixteenControllers)
{
    loadPreset (3);
    // Emptied first, so that only what Init queues is counted.
    drainPadQueue();

    const auto menu = presetLoader().createPresetMenu();
    const auto* init = orbo::test::findMenuItem (menu, "Init");
    ASSERT_NE (init, nullptr);
    init->action();
    runPendingMessages();

    EXPECT_EQ (currentIndex(), 0);
    const auto queued = drainPadQueue();
    EXPECT_EQ (queued.size(), 16);
    // B9 is a control change on MIDI channel 10, and 3F is 63, the middle of the 0-127 controller
    // range.
    for (const auto& message : queued)
        EXPECT_TRUE (message.startsWith ("B9") && message.endsWith ("3F")) << message;

    // Stepping back to the initial preset resets nothing.
    loadPreset (1);
    // Reaching index 0 with the previous button loads the same preset but, unlike Init, queues no
    // controller messages.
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
    // A factory item's ID is the preset's index in the list.
    EXPECT_EQ (item->itemID, 1);

    const auto* open = orbo::test::findMenuItem (menu, "Open folder...");
    ASSERT_NE (open, nullptr);
    open->action();
    // The action opens the user preset folder through the opener the loader was given.
    EXPECT_EQ (opener.opened, juce::StringArray (orbo::vintor::userPresetFolder.getFullPathName()));
    EXPECT_NE (orbo::test::findMenuItem (menu, "Rescan folders"), nullptr);
}

TEST_F (PresetLoaderTest, SavingGrooveWritesThePresetFileAndSelectsIt)
{
    // Removed first, so the check below shows that the loader creates the folder before the
    // chooser opens.
    orbo::vintor::userPresetFolder.deleteRecursively();
    dialog->fileToChoose = orbo::vintor::userPresetFolder.getChildFile ("Groove");
    presetLoader().savePresetAs();
    awaitScan();

    EXPECT_TRUE (dialog->folderExistedWhenAsked) << "the dialog must start inside the user folder";
    const auto file = orbo::vintor::userPresetFolder.getChildFile ("Groove.xml");
    ASSERT_TRUE (file.existsAsFile());
    const auto text = file.loadFileAsString();
    // An XML declaration, a blank line with CRLF breaks, then the root element with its schema
    // version.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<VINTOR schemaVersion=\"1.2.0\">\r\n"));

    const auto xml = juce::parseXML (text);
    ASSERT_NE (xml, nullptr);
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "PARAMETERS");
    // The syncTransportWithHost parameter is not written into a preset.
    EXPECT_EQ (xml->getChildElement (0)->getChildByAttribute ("id", "syncTransportWithHost"), nullptr);
    EXPECT_EQ (xml->getChildElement (1)->getTagName(), "SEQUENCE");

    EXPECT_EQ (presetLoader().getNameLabel().getText(), "Groove");
    // The selection reads as kind, pack and name joined by slashes.
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), "OnDisk/User/Groove");
    EXPECT_NE (orbo::test::findMenuItem (presetLoader().createPresetMenu(), "User/Groove"), nullptr);

    // Saving again over it asks first; a "no" writes nothing.
    file.replaceWithText ("kept");
    presetLoader().savePresetAs();
    EXPECT_EQ (dialog->asked, juce::StringArray ("replace Groove.xml with Groove"));
    EXPECT_EQ (file.loadFileAsString(), "kept");
    file.deleteFile();
}

TEST_F (PresetLoaderTest, AFailedSaveSaysSoAndLoadsNothing)
{
    // A folder that holds something, where the file would be: it cannot be replaced.
    const auto blocked = orbo::vintor::userPresetFolder.getChildFile ("Mine.xml");
    // Mine.xml is a non-empty folder, so the write the save needs fails.
    ASSERT_TRUE (blocked.getChildFile ("kept").create());
    dialog->fileToChoose = orbo::vintor::userPresetFolder.getChildFile ("Mine");

    const auto before = currentIndex();
    presetLoader().savePresetAs();
    awaitScan();

    ASSERT_EQ (dialog->asked.size(), 1);
    EXPECT_TRUE (dialog->asked[0].contains ("could not be saved")) << dialog->asked[0];
    // A failed save selects nothing new.
    EXPECT_EQ (currentIndex(), before);
    blocked.deleteRecursively();
}

// The name typed is the preset's name, whole: the part after a dot was taken for an extension and
// dropped ("Verse 1.5" became "Verse 1", and "Verse 1.6" then replaced it). Only ".xml" itself, as
// a file chosen in the list has it, is the file's extension.
TEST_F (PresetLoaderTest, ATypedNameIsKeptWholeAndNoOtherNameSharesItsFile)
{
    const auto folder = orbo::vintor::userPresetFolder;
    folder.deleteRecursively();

    // Each row gives the path the chooser returns, the preset name expected and the file the
    // preset must land in. Characters that cannot stand in a file name, a leading dot and leading
    // or trailing spaces are written as %XX, and only a trailing lower-case ".xml" is taken off.
    const struct
    {
        const char* typed;
        const char* presetName;
        const char* fileName;
    } cases[] {
        { "Night Drive", "Night Drive", "Night Drive.xml" },
        { "Verse 1.5", "Verse 1.5", "Verse 1.5.xml" },
        { "Groove v2.1", "Groove v2.1", "Groove v2.1.xml" },
        { "Name.xml.bak", "Name.xml.bak", "Name.xml.bak.xml" },
        { "Bass.txt", "Bass.txt", "Bass.txt.xml" },
        { "Loud.XML", "Loud.XML", "Loud.XML.xml" },
        { "a/b", "a/b", "a%2Fb.xml" },            // a path below the user folder, as JUCE's browser gives it
        { "What?", "What?", "What%3F.xml" },
        { " Kick ", " Kick ", "%20Kick%20.xml" },
        { "...", "...", "%2E...xml" },
        { "Verse 1.6", "Verse 1.6", "Verse 1.6.xml" },
        { "Kept.xml", "Kept", "Kept.xml" },
    };

    for (const auto& c : cases)
    {
        // getChildFile splits "a/b" into a folder a with b in it, which the loader still reads as
        // the name "a/b".
        dialog->fileToChoose = folder.getChildFile (c.typed);
        presetLoader().savePresetAs();
        awaitScan();

        EXPECT_TRUE (folder.getChildFile (c.fileName).existsAsFile()) << c.typed;
        EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().presetName, c.presetName) << c.typed;
        EXPECT_EQ (presetLoader().getNameLabel().getText(), c.presetName) << c.typed;
        EXPECT_TRUE (deps.presetManager.indexOf ({ orbo::presets::PresetKind::OnDisk, "User", c.presetName }).has_value()) << c.typed;
    }

    // Nothing was asked: every name had a file of its own.
    EXPECT_TRUE (dialog->asked.isEmpty()) << dialog->asked.joinIntoString ("; ");
    // Twelve names give twelve files: no case overwrote another.
    EXPECT_EQ (folder.findChildFiles (juce::File::findFiles, false).size(), (int) std::size (cases));

    // The same name again asks about that name and its file; "no" keeps the file.
    const auto verse = folder.getChildFile ("Verse 1.5.xml");
    const auto before = verse.loadFileAsString();
    // replace is still false, so the question is answered no.
    dialog->fileToChoose = folder.getChildFile ("Verse 1.5");
    presetLoader().savePresetAs();
    EXPECT_EQ (dialog->asked, juce::StringArray ("replace Verse 1.5.xml with Verse 1.5"));
    EXPECT_EQ (verse.loadFileAsString(), before);

    // The state keeps the name typed with "/" as well.
    dialog->replace = true;
    dialog->fileToChoose = folder.getChildFile ("a/b");
    presetLoader().savePresetAs();
    awaitScan();
    // The stored selection keeps the slash as typed, though the file is a%2Fb.xml.
    EXPECT_EQ (deps.stateManager.createStateXml()->getChildByName ("PRESET_MANAGER")->getStringAttribute ("currentlySelectedPreset"),
               "OnDisk/User/a/b");

    folder.deleteRecursively();
}

// A preset saved before names were mapped keeps its file: saving its name again asks about that
// file and replaces it, instead of adding a second file of the same name.
TEST_F (PresetLoaderTest, SavingTheNameOfAnOlderFileOfAnotherSpellingReplacesThatFile)
{
    const auto folder = orbo::vintor::userPresetFolder;
    folder.deleteRecursively();
    // Written directly, with the "?" that the mapping would turn into %3F.
    const auto older = folder.getChildFile ("What?.xml");
    ASSERT_TRUE (older.create().wasOk());
    ASSERT_TRUE (older.replaceWithText ("<VINTOR schemaVersion=\"1.2.0\" older=\"1\"/>"));
    deps.presetManager.rescan();
    awaitScan();

    dialog->replace = true;
    dialog->fileToChoose = folder.getChildFile ("What?");
    presetLoader().savePresetAs();
    awaitScan();

    EXPECT_EQ (dialog->asked, juce::StringArray ("replace What?.xml with What?"));
    // No escaped twin appears and the older file's content is gone: the save went into What?.xml.
    EXPECT_FALSE (folder.getChildFile ("What%3F.xml").exists());
    EXPECT_FALSE (older.loadFileAsString().contains ("older"));
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), "OnDisk/User/What?");

    folder.deleteRecursively();
}

TEST_F (PresetLoaderTest, AnEmptyNameOrOneLeavingTheUserFolderIsRefusedAndWritesNothing)
{
    const auto folder = orbo::vintor::userPresetFolder;
    ASSERT_TRUE (folder.getChildFile ("Sub/Deeper").createDirectory());

    // A blank name (nothing typed, spaces only, or just ".xml") is reported one way; any path
    // through a folder, whether existing or outside the user folder, is reported another. Unlike
    // "a/b" above, whose a did not exist, Sub and Sub/Deeper are created first.
    const std::pair<juce::File, const char*> cases[] {
        { folder, "Type a name" },                               // nothing typed: the folder itself
        { folder.getChildFile ("   "), "Type a name" },
        { folder.getChildFile (".xml"), "Type a name" },
        { folder.getChildFile ("../Escaped"), "Type a name without a folder" },
        { folder.getChildFile ("Sub/Groove"), "Type a name without a folder" }, // a folder that exists
        { folder.getChildFile ("Sub/Deeper/Groove"), "Type a name without a folder" },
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
    // Searches recursively from the user folder's parent, so a file escaping to ../Escaped or to
    // Elsewhere would be found too.
    folder.getParentDirectory().findChildFiles (written, juce::File::findFiles, true, "*.xml");
    EXPECT_TRUE (written.isEmpty()) << written[0].getFullPathName();
    EXPECT_EQ (deps.presetManager.getNumPresets(), presetsBefore);
    EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), currentBefore);
    folder.getChildFile ("Sub").deleteRecursively();
}

// A new preset saved on a full disk was reported as failed, but left an empty file that was
// listed as a preset and refused when chosen.
TEST_F (PresetLoaderTest, ASaveOnAFullDiskSaysSoAndLeavesNoFile)
{
    const auto folder = orbo::vintor::userPresetFolder;
    folder.deleteRecursively();
    ASSERT_TRUE (folder.createDirectory());

    const auto presetsBefore = deps.presetManager.getNumPresets();
    const auto currentBefore = deps.presetManager.currentlySelectedPreset.get().toString();

    {
        // Fills the folder's storage, as a full tmpfs or through a file size limit (SCOPED_TRACE
        // reports which), so that the write fails.
        orbo::test::FullDisk disk (folder);
        disk.fill();
        SCOPED_TRACE (disk.isRealFileSystem() ? "a full tmpfs" : "a file size limit");

        dialog->fileToChoose = folder.getChildFile ("Verse 1.5");
        presetLoader().savePresetAs();
        awaitScan();

        ASSERT_EQ (dialog->asked.size(), 1);
        // The problem names the file that could not be written.
        EXPECT_TRUE (dialog->asked[0].contains ("could not be saved") && dialog->asked[0].contains ("Verse 1.5.xml")) << dialog->asked[0];

        juce::StringArray left;
        for (const auto& file : folder.findChildFiles (juce::File::findFilesAndDirectories, false))
            if (file.getFileName() != "filler")
                left.add (file.getFileName());
        EXPECT_TRUE (left.isEmpty()) << left.joinIntoString (", ");

        // A rescan lists no new preset, so no empty file was picked up.
        deps.presetManager.rescan();
        awaitScan();
        EXPECT_EQ (deps.presetManager.getNumPresets(), presetsBefore);
        EXPECT_EQ (deps.presetManager.currentlySelectedPreset.get().toString(), currentBefore);
    }

    folder.deleteRecursively();
}

// A name of 200 characters: the file and the state keep all of it; the top bar shows as much as
// fits, ending in "...", and the preset menu stays at its maximum width with the item's end in
// "..." as well.
TEST_F (PresetLoaderTest, ALongNameIsShortenedWhereShownAndKeptWholeInTheFileAndTheState)
{
    // 5 + 195 = 200 characters.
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
    // The last 4 pixel columns of the painted text: the dots of an ellipsis fill less than half
    // the text's height, where a W would fill all of it.
    const auto end = orbo::test::paintedBounds (image.getClippedImage (painted.withLeft (painted.getRight() - 4)));
    EXPECT_LT (end.getHeight() * 2, painted.getHeight()) << "ends in the dots of an ellipsis";

    const auto menu = presetLoader().createPresetMenu();
    const auto* item = orbo::test::findMenuItem (menu, "User/" + name);
    ASSERT_NE (item, nullptr);
    orbo::ui::themes::vintor::PopupMenuLookAndFeel look (orbo::ui::themes::vintor::PopupMenuKind::PresetMenu, presetLoader());
    int width = 0, height = 0;
    // Ideal size of the item at a standard item height of 17; 320 is the menu's widest, so the
    // long name does not widen it.
    look.getIdealPopupMenuItemSize (item->text, false, 17, width, height);
    EXPECT_EQ (width, 320);

    orbo::vintor::userPresetFolder.getChildFile (name + ".xml").deleteFile();
}
