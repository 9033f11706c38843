/*
 * Checks that a file read accepts regular files and symbolic links to them, refuses special files
 * and devices as not regular, and reports a missing file, each with a matching reason from the two
 * find-why helpers. A read is given a byte limit. A file at the limit reads whole, and a larger
 * one is refused as too large while the result still carries its first limit-plus-one bytes.
 */
#include <gtest/gtest.h>

#include "core/RegularFile.h"
#include "core/SpecialFiles.h"

namespace regular_file = orbo::regular_file;

namespace
{
    struct RegularFileFixture : orbo::test::TemporaryFolderFixture {};
}

TEST_F (RegularFileFixture, ReadsRegularFilesAndLinksToThemAndRefusesAnythingElseWithoutWaiting)
{
    const auto regular = folder.getChildFile ("Regular.xml");
    ASSERT_TRUE (regular.replaceWithText ("<VINTOR/>"));
    const auto link = folder.getChildFile ("Link.xml");
    ASSERT_TRUE (regular.createSymbolicLink (link, false));

    for (const auto& file : { regular, link })
    {
        // The link is read through to its target, so both give the same contents and empty
        // reasons.
        const auto contents = regular_file::read (file, 100);
        EXPECT_TRUE (contents.wasRead()) << file.getFileName();
        EXPECT_EQ (contents.data.toString(), "<VINTOR/>");
        EXPECT_EQ (regular_file::findWhyUnreadable (file), "");
        EXPECT_EQ (regular_file::findWhyNotRegular (file), "");
    }

    // In scope for the special-file and device reads below, which the test name requires to be
    // refused without waiting.
    const orbo::test::EndsTheRunIfBlocked watchdog;

    for (const auto kind : orbo::test::allSpecialFiles)
    {
        const auto description = orbo::test::describeSpecialFile (kind);
        const auto file = orbo::test::makeSpecialFileName (folder, kind);
        ASSERT_TRUE (orbo::test::makeSpecialFile (file, kind)) << description;

        const auto contents = regular_file::read (file, 100);
        EXPECT_EQ (contents.outcome, regular_file::Outcome::notRegular) << description;
        EXPECT_EQ (contents.data.getSize(), 0u) << description;
        EXPECT_EQ (contents.problem, orbo::test::describeRefusal (kind));
        EXPECT_EQ (regular_file::findWhyUnreadable (file), contents.problem) << description;
        EXPECT_EQ (regular_file::findWhyNotRegular (file), contents.problem) << description;
    }

    // A device that never ends.
    const auto device = regular_file::read (juce::File ("/dev/zero"), 100);
    // Refused by its kind before any reading, so the endless content never meets the limit of 100
    // and the outcome is not too large.
    EXPECT_EQ (device.outcome, regular_file::Outcome::notRegular);
    EXPECT_EQ (device.problem, "a character device, not a regular file");

    for (const auto& missing : { folder.getChildFile ("Missing.xml"), juce::File() })
    {
        EXPECT_EQ (regular_file::read (missing, 100).outcome, regular_file::Outcome::missing);
        EXPECT_EQ (regular_file::findWhyUnreadable (missing), "no such file");
    }
}

TEST_F (RegularFileFixture, ReadsUpToTheLimitAndOneByteBeyondIt)
{
    const auto file = folder.getChildFile ("Sized.xml");

    for (const int size : { 0, 1, 4095, 4096, 4097, 100000 })
    {
        juce::MemoryBlock bytes ((size_t) size);
        for (int i = 0; i < size; ++i)
            bytes[i] = (char) ('a' + i % 26);
        // JUCE deletes a file that is to hold nothing.
        ASSERT_TRUE (size == 0 ? file.deleteFile() && file.create().wasOk() : file.replaceWithData (bytes.getData(), bytes.getSize()));

        const auto whole = regular_file::read (file, (size_t) size);
        EXPECT_TRUE (whole.wasRead()) << size;
        // JUCE compares two empty blocks by a memcmp of null pointers, which is undefined.
        EXPECT_TRUE (whole.data.getSize() == bytes.getSize() && (size == 0 || whole.data == bytes)) << size;

        if (size > 0)
        {
            // With size 4097 the limit is 4096: the outcome is too large, the problem reads larger
            // than 4096 bytes, and the data holds all 4097 bytes, one past the limit.
            const auto cut = regular_file::read (file, (size_t) size - 1);
            EXPECT_EQ (cut.outcome, regular_file::Outcome::tooLarge) << size;
            EXPECT_EQ (cut.problem, "larger than " + juce::String (size - 1) + " bytes");
            EXPECT_EQ (cut.data, bytes) << "the first bytes, up to one beyond the limit";
        }
    }
}
