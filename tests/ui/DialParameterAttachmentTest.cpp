/*
 * Tests DialParameterAttachment, which binds a Dial to a float parameter of an
 * AudioProcessorValueTreeState. The dial takes the parameter's range, value and text. The
 * parameter's modulation amount is mapped into the dial's units and delivered on the message
 * thread. An optional external broadcaster adds its own value on top, and each drag becomes one
 * undo step. The fixture builds one state with three differently scaled float parameters and a
 * bool. Tests wait on the message loop for a condition rather than for a fixed time, because the
 * updates arrive through posted messages.
 */
#include "GuiTest.h"
#include "core/AudioProcessorValueTreeState.h"
#include "core/TestProcessor.h"
#include "ui/DialParameterAttachment.h"
#include "ui/themes/legacy/DefaultTheme.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <gtest/gtest.h>

#include <thread>

namespace orbo::ui
{
    namespace
    {
        using parameters::AudioParameterFloat;

        // Builds a float parameter over a linear range. Its text is the value with one decimal
        // plus " u", so the dial's text can be compared exactly. `scaling` is passed through, and
        // the three values used here give the three mappings tested below.
        std::unique_ptr<AudioParameterFloat> floatParameter (const char* id, float start, float end, float defaultValue, int scaling)
        {
            return std::make_unique<AudioParameterFloat> (juce::ParameterID (id, 1), id, juce::NormalisableRange<float> (start, end),
                                                          defaultValue, juce::AudioParameterFloatAttributes()
                                                              .withStringFromValueFunction ([] (float v, int) { return juce::String (v, 1) + " u"; }),
                                                          scaling);
        }

        /** A parameter state with a linear, a frequency, a squared and a plain JUCE parameter. */
        struct DialAttachment : ::testing::Test
        {
            // `state` is built from `processor` and `undoManager`, so both members must stay
            // declared before it, as they are; the undo manager is what the drag test undoes.
            DialAttachment()
                : state (processor, &undoManager, "PARAMETERS", makeLayout())
            {
            }

            static juce::AudioProcessorValueTreeState::ParameterLayout makeLayout()
            {
                juce::AudioProcessorValueTreeState::ParameterLayout layout;
                layout.add (floatParameter ("level", 0.0f, 100.0f, 0.0f, parameters::linearModulation));
                layout.add (floatParameter ("pitch", 20.0f, 20000.0f, 1000.0f, parameters::logarithmicModulation));
                layout.add (floatParameter ("shape", 0.0f, 100.0f, 50.0f, parameters::squaredModulation));
                // A bool parameter, so the tests can show that create refuses a parameter that is
                // not a float.
                layout.add (std::make_unique<juce::AudioParameterBool> (juce::ParameterID ("switch", 1), "switch", false));
                return layout;
            }

            // Only for the float ids: for any other parameter the dynamic_cast gives null before
            // the dereference.
            AudioParameterFloat& parameter (const char* id) { return *dynamic_cast<AudioParameterFloat*> (state.getParameter (id)); }

            /** Runs the loop until the dial's modulation heads for `target`. */
            bool modulationHeadsFor (Dial& d, double target, double tolerance = 1.0e-3)
            {
                // The result is false if the loop stops before the target comes within
                // `tolerance`, and callers assert on it.
                return test::runMessageLoopUntil ([&] { return std::abs (d.modulation.getTarget() - target) < tolerance; });
            }

            test::TestProcessor processor;
            juce::UndoManager undoManager;
            AudioProcessorValueTreeState state;
            Dial dial { DialKind::Medium, DialPolarity::Unipolar, {} };
        };
    }

    TEST_F (DialAttachment, BindsTheDialToTheParameterAndShowsItsText)
    {
        // std::nullopt means no external value is added.
        auto attachment = DialParameterAttachment::create (state, "pitch", std::nullopt, dial);
        ASSERT_NE (attachment, nullptr);
        EXPECT_EQ (dial.getMinimum(), 20.0);
        EXPECT_EQ (dial.getMaximum(), 20000.0);
        EXPECT_NEAR (dial.getValue(), 1000.0, 1.0e-3);
        EXPECT_EQ (dial.valueText.toString(), "1000.0 u");

        Dial other (DialKind::Medium, DialPolarity::Unipolar, {});
        auto level = DialParameterAttachment::create (state, "level", std::nullopt, other);
        // level sits at its default of 0, so its text must be written when the attachment is made,
        // not only on a later change.
        EXPECT_EQ (other.valueText.toString(), "0.0 u") << "the text of a value that did not change";

        // create returns null both for an unknown id and for a parameter that is not a float.
        EXPECT_EQ (DialParameterAttachment::create (state, "nothing", std::nullopt, dial), nullptr);
        EXPECT_EQ (DialParameterAttachment::create (state, "switch", std::nullopt, dial), nullptr) << "not a float parameter";
    }

    TEST_F (DialAttachment, MapsTheParametersAmountIntoItsUnits)
    {
        struct Case { const char* id; float amount; double expected; double tolerance; };
        // Each amount is emitted on the parameter, and the dial's target must reach the mapped
        // value. pitch gets a wider tolerance because its mapping is not linear.
        const Case cases[] = {
            { "level", 0.25f, 25.0, 1.0e-4 },
            { "shape", -0.5f, -0.25, 1.0e-6 },
            { "pitch", 0.1f, 995.26, 0.05 },
        };

        for (const auto& c : cases)
        {
            Dial d (DialKind::Medium, DialPolarity::Unipolar, {});
            auto attachment = DialParameterAttachment::create (state, c.id, std::nullopt, d);
            parameter (c.id).modulationTarget.changed.emit (c.amount);
            // This is checked straight after emit, before the loop has run, so the mapped value
            // can only arrive through a posted message.
            EXPECT_EQ (d.modulation.getTarget(), 0.0) << "nothing happens on the emitting thread";

            ASSERT_TRUE (modulationHeadsFor (d, c.expected, c.tolerance)) << c.id;
            // The attachment's own mapped amount must agree with what it sent to the dial.
            EXPECT_NEAR (attachment->getMappedAmount(), c.expected, c.tolerance) << c.id;
        }
    }

    TEST_F (DialAttachment, AddsTheExternalValueAndTakesAmountsFromAnotherThread)
    {
        RealtimeSafeValueBroadcaster<float> external;
        auto attachment = DialParameterAttachment::create (state, "level", std::ref (external), dial);

        // The emit comes from a second thread, and join makes sure it has finished before the loop
        // is run.
        std::thread audio ([&] { parameter ("level").modulationTarget.changed.emit (0.25f); });
        audio.join();
        ASSERT_TRUE (modulationHeadsFor (dial, 25.0));

        external.store (3.0f);
        // The external 3 is added to the mapped 25, which gives 28.
        ASSERT_TRUE (modulationHeadsFor (dial, 28.0));

        // Destroying the attachment must disconnect its slot and stop it following the
        // broadcaster, so the later store and emit leave the target at 28.
        attachment.reset();
        EXPECT_EQ (parameter ("level").modulationTarget.changed.getNumSlots(), 0u);
        external.store (10.0f);
        parameter ("level").modulationTarget.changed.emit (1.0f);
        test::runMessageLoop (60);
        EXPECT_EQ (dial.modulation.getTarget(), 28.0) << "no slot runs after the attachment is gone";
    }

    TEST_F (DialAttachment, EachDragIsOneUndoStep)
    {
        // Needs a display, because the drags go through a real window.
        ORBO_REQUIRE_DISPLAY();

        theme_system::ThemeHoldingComponent panel;
        panel.setTheme (new themes::legacy::DefaultTheme());
        panel.setSize (42, 42);
        panel.addAndMakeVisible (dial);
        dial.setBounds (0, 0, 42, 42);
        auto attachment = DialParameterAttachment::create (state, "level", std::nullopt, dial);

        // The parameter state writes its tree on a timer: a drag is recorded once the tree holds
        // the parameter's value, so wait for that rather than for a fixed time.
        const auto treeHoldsLevel = [this]
        {
            const auto value = (float) state.state.getChildWithProperty ("id", "level").getProperty ("value");
            return juce::approximatelyEqual (value, parameter ("level").get());
        };

        test::TestWindow window (panel);
        // Drags 10 units up from the lower half; the asserts below show that upward raises the
        // value.
        window.drag (dial, { 21.0f, 30.0f }, { 21.0f, 20.0f });
        ASSERT_TRUE (test::runMessageLoopUntil (treeHoldsLevel));
        const auto afterFirst = parameter ("level").get();
        // Drags 20 units from the same start, beginning at the first drag's value, so the result
        // must end higher.
        window.drag (dial, { 21.0f, 30.0f }, { 21.0f, 10.0f });
        ASSERT_TRUE (test::runMessageLoopUntil (treeHoldsLevel));
        const auto afterSecond = parameter ("level").get();
        ASSERT_GT (afterFirst, 0.0f);
        ASSERT_GT (afterSecond, afterFirst);

        // Each undo restores the value from before one drag, first to afterFirst and then to the
        // default of 0.
        undoManager.undo();
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return juce::approximatelyEqual (parameter ("level").get(), afterFirst); }))
            << "one undo takes back one whole drag";
        undoManager.undo();
        EXPECT_TRUE (test::runMessageLoopUntil ([&] { return juce::approximatelyEqual (parameter ("level").get(), 0.0f); }));
    }
}
