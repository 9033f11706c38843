/*
 * Checks that a preset name, made of a kind, a pack and a name, turns into slash-joined text and
 * back, compares field by field with case mattering, and is stored as that text when held in a
 * juce::CachedValue on a ValueTree property. The read cases show how fromString splits the text:
 * the first slash ends the kind, the second ends the pack, and everything after it is the name,
 * slashes included.
 */
#include <gtest/gtest.h>

#include "presets/FullyQualifiedPresetName.h"

using orbo::presets::FullyQualifiedPresetName;
using orbo::presets::PresetKind;

TEST (FullyQualifiedPresetName, TextFormJoinsKindPackAndNameWithSlashes)
{
    EXPECT_EQ (FullyQualifiedPresetName::toString ({ PresetKind::InMemory, "Factory", "H 1 Easy 4-4" }), "InMemory/Factory/H 1 Easy 4-4");
    // An empty pack leaves two slashes side by side, which fromString reads back as an empty pack
    // (see "InMemory//Init" below).
    EXPECT_EQ (FullyQualifiedPresetName::toString ({ PresetKind::InMemory, {}, "Init" }), "InMemory//Init");
    EXPECT_EQ (FullyQualifiedPresetName::toString ({ PresetKind::OnDisk, "User", "Mine" }), "OnDisk/User/Mine");
}

TEST (FullyQualifiedPresetName, ReadsTextForms)
{
    // fromString returns this whenever the text lacks a kind, a pack part or a non-empty name.
    const FullyQualifiedPresetName defaultName;

    // The kind is matched case-sensitively, and any kind text other than "OnDisk" reads as
    // InMemory ("Foo", "ondisk"); fewer than two slashes, or nothing after the second, gives the
    // default name.
    const struct
    {
        const char* text;
        FullyQualifiedPresetName expected;
    } cases[] = {
        { "OnDisk/User/Mine", { PresetKind::OnDisk, "User", "Mine" } },
        { "InMemory//Init", { PresetKind::InMemory, {}, "Init" } },
        { "Foo/Factory/Trap", { PresetKind::InMemory, "Factory", "Trap" } },
        { "OnDisk/User/A/B", { PresetKind::OnDisk, "User", "A/B" } }, // a name typed with "/"
        { "OnDisk/User//", { PresetKind::OnDisk, "User", "/" } },
        { "ondisk/User/Mine", { PresetKind::InMemory, "User", "Mine" } },
        { "OnDisk/User", defaultName },
        { "OnDisk/User/", defaultName },
        { "OnDisk", defaultName },
        { "", defaultName },
    };

    for (const auto& c : cases)
        EXPECT_EQ (FullyQualifiedPresetName::fromString (c.text), c.expected) << c.text;
}

TEST (FullyQualifiedPresetName, EqualityNeedsAllThreeFieldsExactly)
{
    const FullyQualifiedPresetName name { PresetKind::OnDisk, "User", "Mine" };
    EXPECT_EQ (name, (FullyQualifiedPresetName { PresetKind::OnDisk, "User", "Mine" }));
    EXPECT_NE (name, (FullyQualifiedPresetName { PresetKind::InMemory, "User", "Mine" }));
    EXPECT_NE (name, (FullyQualifiedPresetName { PresetKind::OnDisk, "user", "Mine" }));
    EXPECT_NE (name, (FullyQualifiedPresetName { PresetKind::OnDisk, "User", "mine" }));
}

// The conversion runs both ways: assigning sets the property to "InMemory//Init", and a property
// set directly on the tree is parsed on the next get.
TEST (FullyQualifiedPresetName, CachedValueStoresTheTextForm)
{
    juce::ValueTree tree ("PRESET_MANAGER");
    juce::CachedValue<FullyQualifiedPresetName> cached (tree, "currentlySelectedPreset", nullptr);

    // With no property set yet, get gives a default-constructed name.
    EXPECT_EQ (cached.get(), FullyQualifiedPresetName {});

    cached = FullyQualifiedPresetName { PresetKind::InMemory, {}, "Init" };
    EXPECT_EQ (tree["currentlySelectedPreset"].toString(), "InMemory//Init");

    tree.setProperty ("currentlySelectedPreset", "OnDisk/User/Mine", nullptr);
    EXPECT_EQ (cached.get(), (FullyQualifiedPresetName { PresetKind::OnDisk, "User", "Mine" }));
}
