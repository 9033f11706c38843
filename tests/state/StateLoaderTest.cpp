/*
 * Tests the loader that reads a parsed state tree: parseVersion and the ordering of Version, the
 * migrations registered for 1.2.0, the filling of named tree slots from the root's children, and
 * what the migrations make of trees older than 1.2.0. The fixture builds a preset manager with an
 * Init preset, one in-memory factory pack holding Trap, and a User pack in a temporary folder, and
 * waits for its disk scan to finish. Its load helper parses the XML, builds a StateLoader over it,
 * fills the slots with readChildren and then calls runMigrations.
 */
#include <gtest/gtest.h>

#include "MessageLoop.h"
#include "presets/PresetManager.h"
#include "state/StateLoader.h"

namespace orbo::vintor
{
namespace
{
    using presets::InMemoryPreset, presets::InMemoryPresetPack, presets::InitPreset, presets::PresetKind, presets::PresetManager;

    // Minimal preset bodies; only the presets' names and packs matter to the migration that
    // resolves PRESET_METADATA names.
    const std::string initPresetXml = "<VINTOR><PARAMETERS/><SEQUENCE/></VINTOR>";
    const std::string trapXml = "<VINTOR><PARAMETERS/></VINTOR>";

    juce::String singleLineXml (const juce::ValueTree& tree)
    {
        // An invalid tree prints as "<invalid>", so a missing slot is compared as text just like a
        // present one.
        return tree.isValid() ? tree.createXml()->toString (juce::XmlElement::TextFormat().singleLine().withoutHeader())
                              : juce::String ("<invalid>");
    }

    struct StateLoaderFixture : ::testing::Test
    {
        // Only its path is used, as the User pack's folder.
        juce::TemporaryFile temporaryFolder;
        // The last argument names the default preset, Trap.
        PresetManager presetManager { InitPreset { "Init", initPresetXml.data(), initPresetXml.size() },
                                      { InMemoryPresetPack { PresetKind::InMemory, "Factory",
                                                             { { "Trap", InMemoryPreset { "Trap", trapXml.data(), trapXml.size() } } } } },
                                      { { "User", temporaryFolder.getFile() } },
                                      "Trap" };

        /** Loads `xml` and returns the loader after the migrations ran. */
        std::unique_ptr<StateLoader> load (const juce::String& xml)
        {
            // The parsed element is kept in the fixture, so the tree the loader was built from
            // lives as long as the test.
            loaded = juce::parseXML (xml);
            auto loader = std::make_unique<StateLoader> (*loaded, presetManager);
            // The slots are filled first and then migrated.
            loader->readChildren();
            loader->runMigrations();
            return loader;
        }

        void SetUp() override
        {
            // Waiting here means every test starts with the User pack's scan finished.
            ASSERT_TRUE (orbo::test::runMessageLoopUntil ([this] { return ! presetManager.getOnDiskPacks().isScanPending(); }));
        }

        std::unique_ptr<juce::XmlElement> loaded;
    };
}

TEST (StateLoaderVersion, ReadsTheLeadingNumberOfEachPart)
{
    const struct
    {
        const char* text;
        StateLoader::Version expected;
    } cases[] = {
        { "1.2.0", { 1, 2, 0 } },
        { "1.2.0-beta.2", { 1, 2, 0 } },
        { "1.2", { 1, 2, 0 } },
        { "1.1.9", { 1, 1, 9 } },
        { "", { 0, 0, 0 } },
        { "1..3", { 1, 0, 3 } },
        { "2.0.1.7", { 2, 0, 1 } },
        { "v1.2.0", { 0, 2, 0 } },
        { "banana", { 0, 0, 0 } },
    };

    // Each dot-separated part gives its leading digits or 0: "v1" reads 0, a missing part reads 0,
    // and a fourth part or a suffix such as "-beta.2" is ignored.
    for (const auto& c : cases)
        EXPECT_EQ (StateLoader::parseVersion (c.text), c.expected) << c.text;
}

TEST (StateLoaderVersion, ComparesMajorThenMinorThenPatch)
{
    using V = StateLoader::Version;
    // The first part that differs decides, so 1.1.9 < 1.2.0 and 0.9.9 < 1.0.0; equal versions are
    // not less than each other.
    EXPECT_TRUE ((V { 1, 1, 9 } < V { 1, 2, 0 }));
    EXPECT_TRUE ((V { 0, 9, 9 } < V { 1, 0, 0 }));
    EXPECT_FALSE ((V { 1, 2, 0 } < V { 1, 2, 0 }));
    EXPECT_FALSE ((V { 1, 3, 0 } < V { 1, 2, 9 }));
}

TEST_F (StateLoaderFixture, RegistersTheTwoMigrationsOf120InOrder)
{
    // An empty root still registers both migrations, so the list does not depend on what the tree
    // holds.
    auto loader = load ("<VINTOR/>");
    const auto& migrations = loader->getMigrations();

    ASSERT_EQ (migrations.size(), 2u);
    EXPECT_EQ (migrations[0].name, "MoveHostSyncSettingToParameterState");
    EXPECT_EQ (migrations[1].name, "SetCurrentlyLoadedFQPNFromPresetMetadata");
    EXPECT_EQ (migrations[0].version, (StateLoader::Version { 1, 2, 0 }));
    EXPECT_EQ (migrations[1].version, (StateLoader::Version { 1, 2, 0 }));
}

TEST_F (StateLoaderFixture, FillsTheSlotsByTagNameTheLaterChildWinning)
{
    // OTHER is ignored; of the two SETTINGS the second, with uiScale 1.4, fills the slot, and the
    // absent PARAMETERS and PRESET_MANAGER leave their slots invalid.
    auto loader = load ("<VINTOR schemaVersion=\"1.2.0\"><SEQUENCE/><SETTINGS uiScale=\"1.1\"/><OTHER/>"
                        "<SETTINGS uiScale=\"1.4\"/><SEQUENCER_GUI_STATE selectedTrackIndex=\"2\"/></VINTOR>");

    EXPECT_EQ (singleLineXml (loader->settingsTree), "<SETTINGS uiScale=\"1.4\"/>");
    EXPECT_EQ (singleLineXml (loader->sequenceTree), "<SEQUENCE/>");
    EXPECT_EQ (singleLineXml (loader->sequencerGUIStateTree), "<SEQUENCER_GUI_STATE selectedTrackIndex=\"2\"/>");
    EXPECT_FALSE (loader->parametersTree.isValid());
    EXPECT_FALSE (loader->presetManagerTree.isValid());
}

TEST_F (StateLoaderFixture, MigratesTreesOlderThan120)
{
    const struct
    {
        const char* description;
        const char* xml;
        const char* parameters;
        const char* settings;
        const char* presetManager;
    } cases[] = {
        { "host sync moved into a new PARAM",
          "<VINTOR><SETTINGS uiScale=\"1.0\" syncTransportWithHost=\"1\"/><PARAMETERS><PARAM id=\"kickDecay\" value=\"0.3\"/></PARAMETERS></VINTOR>",
          "<PARAMETERS><PARAM id=\"kickDecay\" value=\"0.3\"/><PARAM id=\"syncTransportWithHost\" value=\"1\"/></PARAMETERS>",
          "<SETTINGS uiScale=\"1.0\"/>", "<invalid>" },
        { "host sync overwrites the existing PARAM",
          "<VINTOR schemaVersion=\"1.1.9\"><SETTINGS syncTransportWithHost=\"1\"/><PARAMETERS><PARAM id=\"syncTransportWithHost\" value=\"0\"/></PARAMETERS></VINTOR>",
          "<PARAMETERS><PARAM id=\"syncTransportWithHost\" value=\"1\"/></PARAMETERS>",
          "<SETTINGS/>", "<invalid>" },
        { "host sync without PARAMETERS is dropped",
          "<VINTOR><SETTINGS syncTransportWithHost=\"1\"/></VINTOR>",
          "<invalid>", "<SETTINGS/>", "<invalid>" },
        { "current layout: no migration",
          "<VINTOR schemaVersion=\"1.2.0-beta.2\"><SETTINGS syncTransportWithHost=\"1\"/><PRESET_METADATA name=\"Trap\"/></VINTOR>",
          "<invalid>", "<SETTINGS syncTransportWithHost=\"1\"/>", "<invalid>" },
        { "version 1.2 reads as 1.2.0",
          "<VINTOR schemaVersion=\"1.2\"><PRESET_METADATA name=\"Trap\"/></VINTOR>",
          "<invalid>", "<invalid>", "<invalid>" },
        { "the Init preset's name",
          "<VINTOR><PRESET_METADATA name=\"Init\"/></VINTOR>",
          "<invalid>", "<invalid>", "<PRESET_MANAGER currentlySelectedPreset=\"InMemory//Init\"/>" },
        { "a factory preset's name",
          "<VINTOR schemaVersion=\"1.1.0\"><PRESET_METADATA name=\"Trap\"/></VINTOR>",
          "<invalid>", "<invalid>", "<PRESET_MANAGER currentlySelectedPreset=\"InMemory/Factory/Trap\"/>" },
        { "an unknown name is a user preset",
          "<VINTOR><PRESET_METADATA name=\"Mine\"/></VINTOR>",
          "<invalid>", "<invalid>", "<PRESET_MANAGER currentlySelectedPreset=\"OnDisk/User/Mine\"/>" },
        { "an empty name changes nothing",
          "<VINTOR><PRESET_METADATA name=\"\"/></VINTOR>",
          "<invalid>", "<invalid>", "<invalid>" },
        { "PRESET_MANAGER wins over PRESET_METADATA",
          "<VINTOR><PRESET_MANAGER currentlySelectedPreset=\"OnDisk/User/Kept\"/><PRESET_METADATA name=\"Trap\"/></VINTOR>",
          "<invalid>", "<invalid>", "<PRESET_MANAGER currentlySelectedPreset=\"OnDisk/User/Kept\"/>" },
        { "nothing to migrate",
          "<VINTOR/>",
          "<invalid>", "<invalid>", "<invalid>" },
    };

    // A missing schemaVersion counts as older than 1.2.0, as does 1.1.9, while 1.2 and
    // 1.2.0-beta.2 read as 1.2.0 and are left alone, host sync and PRESET_METADATA included. Init
    // maps to the in-memory name with an empty pack, "InMemory//Init", Trap to the Factory pack,
    // and any other name to the User pack.
    for (const auto& c : cases)
    {
        auto loader = load (c.xml);
        // Each case compares three slots as single-line XML.
        EXPECT_EQ (singleLineXml (loader->parametersTree), c.parameters) << c.description;
        EXPECT_EQ (singleLineXml (loader->settingsTree), c.settings) << c.description;
        EXPECT_EQ (singleLineXml (loader->presetManagerTree), c.presetManager) << c.description;
    }
}

} // namespace orbo::vintor
