// Runs `vintor-host snapshot` as people and scripts do, without a display, and reads the PNG.

#include <gtest/gtest.h>
#include "MessageLoop.h"
#include "background-generator/BackgroundLayout.h"
#include "ui/GuiTest.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
    struct SnapshotRun
    {
        int exitCode = -1;
        juce::String output;
    };

    /** The X display that vintor-host sees, as /usr/bin/env's arguments: as a rule none, or the
        tests' own. */
    const juce::StringArray displayUnset { "-u", "DISPLAY" }, displayOfTheTests {};

    SnapshotRun runSnapshot (const juce::StringArray& arguments, const juce::StringArray& display = displayUnset)
    {
        juce::StringArray command { "/usr/bin/env" };
        command.addArray (display);
        command.add (VINTOR_HOST_PROGRAM);
        command.addArray (arguments);

        juce::ChildProcess process;
        if (! process.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
            return {};

        SnapshotRun result;
        result.output = process.readAllProcessOutput();
        process.waitForProcessToFinish (60000);
        result.exitCode = (int) process.getExitCode();
        return result;
    }

    juce::File makeFile (const juce::String& suffix)
    {
        return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getNonexistentChildFile ("snapshot-test", suffix);
    }

    /** The PNG that `vintor-host snapshot` paints with the given options, or an invalid image. */
    juce::Image takeSnapshot (const juce::StringArray& options, const juce::StringArray& display = displayUnset)
    {
        const auto png = makeFile (".png");
        juce::StringArray arguments { "snapshot", "--out", png.getFullPathName() };
        arguments.addArray (options);

        const auto result = runSnapshot (arguments, display);
        EXPECT_EQ (result.exitCode, 0) << result.output;
        const auto image = juce::ImageFileFormat::loadFrom (png).convertedToFormat (juce::Image::ARGB);
        png.deleteFile();
        return image;
    }

    int channelDistance (juce::Colour a, juce::Colour b)
    {
        return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                           std::abs (a.getBlue() - b.getBlue()));
    }

    /** The fraction of the image's pixels in `area` that differ between two images. */
    float fractionDiffering (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
    {
        int differing = 0;
        for (int y = area.getY(); y < area.getBottom(); ++y)
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (channelDistance (a.getPixelAt (x, y), b.getPixelAt (x, y)) > 8)
                    ++differing;

        return (float) differing / (float) juce::jmax (1, area.getWidth() * area.getHeight());
    }
}

TEST (VintorHostSnapshot, PaintsTheEditorWithoutADisplayAndLeavesTheStateAsItWas)
{
    const auto png = makeFile (".png");
    const auto savedBySnapshot = makeFile (".state");
    const auto savedByState = makeFile (".state");

    const auto result = runSnapshot ({ "snapshot", "--out", png.getFullPathName(), "--save-state",
                                                 savedBySnapshot.getFullPathName(), "--param", "masterVolume=-6" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 1049);
    EXPECT_EQ (image.getHeight(), 720);

    // Left of the pattern panel only the picture's LCD glass shows.
    EXPECT_EQ (image.getPixelAt (45, 180).getARGB(), 0xff003a3eu);

    ASSERT_EQ (runSnapshot ({ "state", "--out", savedByState.getFullPathName(), "--param", "masterVolume=-6" }).exitCode, 0);
    juce::MemoryBlock a, b;
    ASSERT_TRUE (savedBySnapshot.loadFileAsData (a));
    ASSERT_TRUE (savedByState.loadFileAsData (b));
    EXPECT_TRUE (a == b) << "the snapshot changed the state";

    for (const auto& file : { png, savedBySnapshot, savedByState })
        file.deleteFile();
}

TEST (VintorHostSnapshot, ScalePaintsTheEditorAtThatZoom)
{
    const auto png = makeFile (".png");
    const auto result = runSnapshot ({ "snapshot", "--out", png.getFullPathName(), "--scale", "2" });
    ASSERT_EQ (result.exitCode, 0) << result.output;

    const auto image = juce::ImageFileFormat::loadFrom (png);
    EXPECT_EQ (image.getWidth(), 2098);
    EXPECT_EQ (image.getHeight(), 1440);
    png.deleteFile();
}

TEST (VintorHostSnapshot, RejectsBadOptionsWithExitCodeTwo)
{
    const auto png = makeFile (".png").getFullPathName();

    const std::pair<juce::StringArray, const char*> cases[] {
        { { "snapshot" }, "snapshot needs --out" },
        { { "snapshot", "--out", png, "--scale", "3" }, "--scale" },
        { { "snapshot", "--out", png, "--scale", "0.4" }, "--scale" },
        { { "snapshot", "--out", png, "--scale", "big" }, "--scale" },
        { { "snapshot", "--out", png, "--seconds", "1" }, "does not apply" },
        { { "state", "--out", png, "--scale", "1" }, "does not apply" },
        { { "snapshot", "--out", png, "--lane", "tempo" }, "--lane" },
        { { "snapshot", "--out", png, "--track", "4" }, "--track" },
        { { "render", "--out", png, "--settings-menu" }, "does not apply" },
    };

    for (const auto& [arguments, message] : cases)
    {
        const auto result = runSnapshot (arguments);
        EXPECT_EQ (result.exitCode, 2) << arguments.joinIntoString (" ");
        EXPECT_TRUE (result.output.contains (message)) << arguments.joinIntoString (" ") << ": " << result.output;
    }

    EXPECT_FALSE (juce::File (png).exists());
}

TEST (VintorHostSnapshot, ShowsTheVoicesNamesOnThePadsAndTheProductsNameUnderTheTopBar)
{
    const auto lettering = orbo::vintor::background::collectLettering (orbo::vintor::background::collectLayoutOfNewEditor());
    orbo::test::runPendingMessages();
    ASSERT_EQ (lettering.size(), 5u);

    juce::StringArray texts;
    for (const auto& item : lettering)
        texts.add (item.text);
    EXPECT_EQ (texts.joinIntoString (","), "KICK,DRUM,SNARE,CYMBAL,VINTOR");

    // At 200 % the picture is shown pixel for pixel: the inside of every letter, as the typeface
    // draws it at that place, must be the letter colour, and the rest of its box must not be.
    constexpr float scale = 2.0f;
    const auto full = takeSnapshot ({ "--scale", "2" });
    ASSERT_TRUE (full.isValid());

    for (const auto& item : lettering)
    {
        const auto box = (item.area * scale).getSmallestIntegerContainer();
        juce::Image ink (juce::Image::SingleChannel, full.getWidth(), full.getHeight(), true);
        {
            juce::Graphics g (ink);
            g.setColour (juce::Colours::white);
            g.fillPath (orbo::vintor::background::letteringPath (item, scale));
        }

        int inside = 0, insideMatching = 0, outside = 0, outsideMatching = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto coverage = ink.getPixelAt (x, y).getAlpha();
                const auto matches = channelDistance (full.getPixelAt (x, y), item.colour) <= 24;
                if (coverage == 255)
                {
                    ++inside;
                    insideMatching += matches ? 1 : 0;
                }
                else if (coverage == 0)
                {
                    ++outside;
                    outsideMatching += matches ? 1 : 0;
                }
            }

        ASSERT_GT (inside, 100) << item.text;
        EXPECT_GT (insideMatching, inside * 9 / 10) << item.text;
        EXPECT_LT (outsideMatching, outside / 50) << item.text;
    }

    // At 50 % the letters still stand out from what is around them: the pixels richest in the
    // letter colour are well on their way from the surface's colour to it.
    const auto half = takeSnapshot ({ "--scale", "0.5" });
    ASSERT_TRUE (half.isValid());

    for (const auto& item : lettering)
    {
        const auto box = (item.area * 0.5f).getSmallestIntegerContainer();
        int nearest = 255, farthest = 0;
        for (int y = box.getY(); y < box.getBottom(); ++y)
            for (int x = box.getX(); x < box.getRight(); ++x)
            {
                const auto distance = channelDistance (half.getPixelAt (x, y), item.colour);
                nearest = juce::jmin (nearest, distance);
                farthest = juce::jmax (farthest, distance);
            }

        EXPECT_LT (nearest, farthest / 3) << item.text << ": nearest " << nearest << ", surface " << farthest;
    }
}

TEST (VintorHostSnapshot, PaintsTheChosenLane)
{
    const auto plain = takeSnapshot ({});
    const auto velocity = takeSnapshot ({ "--track", "snare", "--lane", "velocity" });
    ASSERT_TRUE (plain.isValid() && velocity.isValid());

    // The lane view changes the screen (73 to 296) and nothing of the synthesis panel below it.
    const juce::Rectangle<int> screen (38, 73, 973, 223), synthesis (38, 300, 973, 410);
    EXPECT_GT (fractionDiffering (plain, velocity, screen), 0.02f);
    EXPECT_EQ (fractionDiffering (plain, velocity, synthesis), 0.0f);

    // The selection travels with the state, as a host would carry it.
    const auto png = makeFile (".png");
    const auto state = makeFile (".state");
    ASSERT_EQ (runSnapshot ({ "snapshot", "--out", png.getFullPathName(), "--track", "snare", "--lane", "m3",
                                        "--save-state", state.getFullPathName() }).exitCode, 0);
    const auto printed = runSnapshot ({ "state", "--print", state.getFullPathName() }).output;
    EXPECT_TRUE (printed.contains ("selectedTrackIndex=\"2\"")) << printed.fromFirstOccurrenceOf ("SEQUENCER_GUI_STATE", true, false);
    EXPECT_TRUE (printed.contains ("selectedTrackLane=\"6\"")) << printed.fromFirstOccurrenceOf ("SEQUENCER_GUI_STATE", true, false);
    png.deleteFile();
    state.deleteFile();
}

// Without DISPLAY, JUCE would open ":0": whatever X server runs there (a desktop, a test's) got
// the menu painted, and the run said nothing of a missing display.
TEST (VintorHostSnapshot, PaintsTheSettingsMenuOpenOnADisplayAndSaysSoWithoutOne)
{
    const auto png = makeFile (".png");

    const juce::StringArray withoutDisplay[] {
        displayUnset,
        { "DISPLAY=" },
        { "DISPLAY=no-such-display" }, // no ":", so no X server can be there
    };

    for (const auto& display : withoutDisplay)
    {
        const auto result = runSnapshot ({ "snapshot", "--out", png.getFullPathName(), "--settings-menu" }, display);
        EXPECT_EQ (result.exitCode, 2) << display.joinIntoString (" ") << ": " << result.output;
        EXPECT_TRUE (result.output.contains ("--settings-menu needs an X display")) << display.joinIntoString (" ") << ": " << result.output;
        EXPECT_FALSE (png.exists()) << display.joinIntoString (" ");
        png.deleteFile();
    }

    ORBO_REQUIRE_DISPLAY();
    const auto plain = takeSnapshot ({});
    const auto menu = takeSnapshot ({ "--settings-menu" }, displayOfTheTests);
    ASSERT_TRUE (plain.isValid() && menu.isValid());

    // The menu lies under the settings button at the right end of the top bar, over the screen.
    EXPECT_GT (fractionDiffering (plain, menu, { 900, 40, 100, 60 }), 0.3f);
    EXPECT_EQ (fractionDiffering (plain, menu, { 0, 300, 600, 400 }), 0.0f);
}
