/*
 * Tests of the conditions lane and the roll lane in the sequencer editor. They are built on
 * SequencerEditorFixture, whose patterns start empty. Each test builds a lane for track 0 and
 * edits its step components or the step model. It then checks visibility, texts, the stored state
 * and the undo history. A separate test covers the mapping from a condition to its menu index and
 * the JSON a condition writes.
 */
#include "SequencerEditorFixture.h"
#include "editor/EditorConstants.h"
#include "editor/sequencer/SequencerConditionsTrackLane.h"
#include "editor/sequencer/SequencerGUIState.h"
#include "editor/sequencer/SequencerRollTrackLane.h"
#include "ui/GuiTest.h"

namespace orbo
{
namespace
{
    using step_sequencer::Condition;

    struct Lanes : orbo::test::SequencerEditorFixture
    {
        template <typename Lane>
        std::unique_ptr<Lane> build()
        {
            // Each lane is built on track 0 with the fixture's GUI state and undo manager, and
            // sized 680 x 120.
            auto lane = std::make_unique<Lane> (track (0), guiState(), undoManager());
            lane->setBounds (0, 0, 680, 120);
            return lane;
        }

        template <typename Lane>
        auto& cell (Lane& lane, int column) { return **std::next (lane.getStepComponents().begin(), column); }
    };

    Condition condition (int kind, float probability, int when, int of)
    {
        Condition c;
        c.kind = kind;
        c.probability = probability;
        c.each = { when, of };
        return c;
    }
}

TEST (ConditionChoices, EachConditionFindsItsChoiceAndTheJsonIsTheEnginesText)
{
    // There are 12 choices, the last being "4:4".
    EXPECT_EQ (vintor::conditionChoices.size(), 12);
    EXPECT_EQ (vintor::conditionChoices[11], "4:4");

    struct Case { Condition condition; int index; };
    // Kind 1 maps to index 0 whatever its probability, and kinds 2 and 3 map to indices 1 and 2.
    // Kind 4 maps by its pair: 1 of 2 is 3, and 3 of 4 is 10. A pair not on the menu, kind 0 or a
    // negative "when" gives -1.
    for (const auto& c : { Case { condition (1, 0.3f, 0, 0), 0 }, Case { condition (2, 1.0f, 0, 0), 1 }, Case { condition (3, 1.0f, 0, 0), 2 },
                           Case { condition (4, 1.0f, 1, 2), 3 }, Case { condition (4, 1.0f, 3, 4), 10 }, Case { condition (4, 1.0f, 5, 8), -1 },
                           Case { condition (0, 1.0f, 0, 0), -1 }, Case { condition (4, 1.0f, -1, 2), -1 } })
        EXPECT_EQ (vintor::conditionToChoiceIndex (c.condition), c.index) << c.condition.getName();

    // The probability is written as the double of the float, in digits that read back to it
    // exactly (this machine's writer gives ...898 where the shortest form is ...896).
    const auto json = condition (4, 0.3f, 3, 4).toJson();
    // The probability digits are cut out between the key and the next comma. Swapping them for "P"
    // lets the rest of the JSON be compared exactly.
    const auto probability = json.fromFirstOccurrenceOf ("\"condition.probability\": ", false, false).upToFirstOccurrenceOf (",", false, false);
    EXPECT_EQ (probability.getDoubleValue(), (double) 0.3f);
    EXPECT_EQ (json.replace (probability, "P"),
               "{\n    \"condition\": {\n        \"condition.kind\": 4,\n        \"condition.probability\": P,\n"
               "        \"condition.each\": {\n            \"each.when\": 3,\n            \"each.of\": 4\n        }\n    }\n}");
    // A whole probability is written with a decimal point.
    EXPECT_TRUE (condition (1, 1.0f, 0, 0).toJson().contains ("\"condition.probability\": 1.0,"));
}

TEST_F (Lanes, ChoosingAConditionKeepsTheProbabilityAndShowsTheBarOnlyForProb)
{
    auto lane = build<vintor::SequencerConditionsTrackLane>();
    auto& component = cell (*lane, 2);
    // Cell 2's step starts switched off, because the fixture's patterns are empty.
    EXPECT_FALSE (component.conditionChooser.isVisible()) << "the step is off";

    step (0, 2)->isEnabled = true;
    EXPECT_TRUE (component.conditionChooser.isVisible());
    EXPECT_EQ (component.conditionChooser.getValueText(), "PROB");
    EXPECT_TRUE (component.probabilityBar.isVisible());
    EXPECT_EQ (component.probabilityBar.getValue(), 1.0f);

    // The condition is set with a probability of 0.4 and then closed into its own transaction. The
    // single undo further down then reverts only the two chooser edits.
    step (0, 2)->condition.setValue (condition (1, 0.4f, 0, 0), &undoManager());
    undoManager().beginNewTransaction();
    const auto before = sequenceXml();

    component.conditionChooser.setValue (1.0, juce::sendNotificationSync); // "1st"
    // Index 1 changes the kind only and keeps 0.4. The bar is shown only for the probability kind.
    EXPECT_EQ (step (0, 2)->condition.get(), condition (2, 0.4f, 0, 0));
    EXPECT_FALSE (component.probabilityBar.isVisible());

    component.conditionChooser.setValue (10.0, juce::sendNotificationSync); // "3:4"
    EXPECT_EQ (step (0, 2)->condition.get(), condition (4, 0.4f, 3, 4));
    // The step's state stores the condition as JSON text.
    EXPECT_TRUE (step (0, 2)->state[ids::condition].toString().contains ("\"each.when\": 3"));

    undoManager().undo(); // both choices were made outside a gesture: one transaction
    EXPECT_EQ (sequenceXml(), before);
    EXPECT_EQ (component.conditionChooser.getValueText(), "PROB") << "the chooser follows the undo";

    // Setting the last step to 1 puts column 2 beyond it, which hides both controls.
    track (0)->lastStep = 1;
    EXPECT_FALSE (component.conditionChooser.isVisible()) << "beyond the last step";
    EXPECT_FALSE (component.probabilityBar.isVisible());
}

TEST_F (Lanes, RollControlsShowTheirTextsAndAppearWithTheRoll)
{
    auto lane = build<vintor::SequencerRollTrackLane>();
    auto& roll = cell (*lane, 5);
    step (0, 5)->isEnabled = true;

    // Only the length control shows at first, reading "LEN". The stroke length and ramp controls
    // appear once a length is set.
    EXPECT_TRUE (roll.durationSpinner.isVisible());
    EXPECT_EQ (roll.durationSpinner.getValueText(), "LEN");
    EXPECT_FALSE (roll.strokeLengthChooser.isVisible());
    EXPECT_FALSE (roll.rampSpinner.isVisible());

    for (const auto& [length, text] : { std::pair { 0.25, "0.25" }, std::pair { 0.5, "0.50" }, std::pair { 2.0, "2.0" } })
    {
        step (0, 5)->rollDurationPPQ = length;
        EXPECT_EQ (roll.durationSpinner.getValueText(), juce::String (text)) << length;
    }

    EXPECT_TRUE (roll.strokeLengthChooser.isVisible());
    EXPECT_EQ (roll.strokeLengthChooser.getText(), "1/32");
    EXPECT_EQ (roll.rampSpinner.getValueText(), "RAMP");

    // A ramp of 0.02 reads "2.0%", so ramp texts use the three-digit form with a percent sign.
    // That differs from the grid percentage, which would give "2%".
    for (const auto& [ramp, text] : { std::pair { -0.25f, "-25%" }, std::pair { 0.02f, "2.0%" }, std::pair { 0.5f, "50%" } })
    {
        step (0, 5)->rollVelocityRamp = ramp;
        EXPECT_EQ (roll.rampSpinner.getValueText(), juce::String (text)) << ramp;
    }

    EXPECT_EQ (roll.durationSpinner.getMaximum(), 4.0);
}

TEST_F (Lanes, AStrokeLengthChoiceIsAnUndoStepOfItsOwn)
{
    auto lane = build<vintor::SequencerRollTrackLane>();
    auto& roll = cell (*lane, 1);
    step (0, 1)->isEnabled = true;
    step (0, 1)->rollDurationPPQ = 1.0;
    const auto before = sequenceXml();

    // The chooser writes its text to the step as it is shown, including "1/16 T".
    roll.strokeLengthChooser.setText ("1/16 T", juce::sendNotificationSync);
    EXPECT_EQ (step (0, 1)->state[ids::rollStrokeLength].toString(), "1/16 T");
    // The length was set before `before` was taken, so one undo removes only the stroke length.
    expectOneUndoRestores (before);
    EXPECT_DOUBLE_EQ (step (0, 1)->rollDurationPPQ.get(), 1.0) << "the edit before it stays";
}

TEST_F (Lanes, BuildingRollControlsWritesNothingAndKeepsLongRolls)
{
    // The step length is 0.0625 and the roll is 3.0 long. The ramp of 0.123456 is stored without
    // snapping. Building the lane must keep all of these as they are and record nothing.
    track (0)->stepLengthPPQ = 0.0625;
    step (0, 3)->isEnabled = true;
    step (0, 3)->rollDurationPPQ = 3.0;
    step (0, 3)->state.setProperty (ids::rollVelocityRamp, 0.123456, nullptr);
    undoManager().clearUndoHistory();
    const auto before = sequenceXml();

    auto lane = build<vintor::SequencerRollTrackLane>();
    orbo::test::runPendingMessages();
    EXPECT_EQ (sequenceXml(), before);
    EXPECT_FALSE (undoManager().canUndo());

    // Zero, negative or NaN step lengths must still leave the length spinner with a maximum above
    // its minimum.
    for (const auto badLength : { 0.0, -1.0, std::numeric_limits<double>::quiet_NaN() })
    {
        track (0)->stepLengthPPQ = badLength;
        auto other = build<vintor::SequencerRollTrackLane>();
        EXPECT_GT (cell (*other, 3).durationSpinner.getMaximum(), cell (*other, 3).durationSpinner.getMinimum()) << badLength;
    }
}

} // namespace orbo
