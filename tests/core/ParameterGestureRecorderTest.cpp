// What a host automates is not the user's undo history: parameter changes made by a host through
// the parameter interface, as JUCE's plug-in wrappers make them (no gesture), never enter it; a
// gesture in the editor (a dial turned, a switch pressed, a pattern chosen) is one step of it, and
// undoing that step leaves what the host set since.

#include "MessageLoop.h"
#include "editor/EditorFixture.h"

#include "core/ParameterInfo.h"
#include "editor/FindDescendant.h"
#include "editor/sequencer/SequencerPatternSelector.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** As JUCE's VST3 wrapper applies a host's value inside its process call. */
    void automate (juce::AudioProcessorParameter& parameter, float value)
    {
        parameter.setValue (value);
        parameter.sendValueChangedMessageToListeners (value);
    }

    /** Eight parameters a host automates, none of them one the user's gestures below touch. */
    std::vector<juce::RangedAudioParameter*> automatedParameters (orbo::AudioProcessorValueTreeState& state)
    {
        using namespace orbo::vintor::parameterInfo;
        std::vector<juce::RangedAudioParameter*> parameters;
        for (const auto* info : { &kickDecay, &kickPitch, &drumDecay, &snareNoiseDecay, &cymbalDecay, &kickPan, &snarePan, &cymbalMix })
            parameters.push_back (state.getParameter (info->id.toString()));
        return parameters;
    }

    /** One turn of a song's automation: every automated parameter moves on the audio thread, and
        the parameter state's timer writes the values into its tree. */
    void automateOneTurn (orbo::AudioProcessorValueTreeState& state, const std::vector<juce::RangedAudioParameter*>& parameters, int turn)
    {
        std::thread audio ([&]
        {
            for (size_t i = 0; i < parameters.size(); ++i)
                automate (*parameters[i], (float) ((turn * 7 + (int) i * 3) % 17) / 16.0f);
        });
        audio.join();

        const auto treeHoldsValues = [&]
        {
            for (auto* parameter : parameters)
            {
                const auto stored = state.state.getChildWithProperty ("id", parameter->paramID).getProperty ("value");
                if ((float) stored != parameter->convertFrom0to1 (parameter->getValue()))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE (orbo::test::runMessageLoopUntil (treeHoldsValues));
    }

    std::vector<float> normalisedValuesOf (const std::vector<juce::RangedAudioParameter*>& parameters)
    {
        std::vector<float> values;
        for (auto* parameter : parameters)
            values.push_back (parameter->getValue());
        return values;
    }
}

// A song's automation of eight parameters, through many turns of the parameter state's timer and
// state saves, adds nothing to the history, not even to a transaction the user opened.
TEST (ParameterGestureRecorder, HostAutomationNeverEntersTheHistory)
{
    VintorPluginProcessor processor;
    orbo::test::runPendingMessages();
    auto& deps = processor.getDependencies();
    const auto parameters = automatedParameters (deps.parameterState);

    deps.undoManager.clearUndoHistory();
    deps.undoManager.beginNewTransaction();

    for (int turn = 0; turn < 40; ++turn)
    {
        automateOneTurn (deps.parameterState, parameters, turn);

        // The host's own generic controls set values from the message thread, without gestures.
        parameters[(size_t) turn % parameters.size()]->setValueNotifyingHost ((float) (turn % 5) / 4.0f);

        if (turn % 10 == 9)
        {
            juce::MemoryBlock saved;
            processor.getStateInformation (saved);
        }
    }

    EXPECT_FALSE (deps.undoManager.canUndo());
    EXPECT_EQ (deps.undoManager.getNumberOfUnitsTakenUpByStoredCommands(), 0);
}

namespace
{
    struct EditorGestures : orbo::test::EditorFixture
    {
        EditorGestures()
        {
            deps.parameterState.getParameter ("syncTransportWithHost")->setValueNotifyingHost (0.0f);
            runPendingMessages();
        }
    };
}

// Each kind of gesture through the editor's widgets, between turns of host automation: one undo
// takes back the gesture alone, the host's values stay, and redo brings the gesture back.
TEST_F (EditorGestures, AUserGestureIsOneStepAndItsUndoLeavesTheHostsValues)
{
    ORBO_REQUIRE_DISPLAY();
    orbo::test::TestWindow window (*editor);

    struct Case
    {
        const char* name;
        const char* parameterID;
        std::function<void()> gesture;
    };

    auto& masterDial = masterPanel().getMasterDial().dial;
    auto& syncButton = masterPanel().getSyncSwitch().button;
    auto* patternSelector = orbo::vintor::findDescendant<orbo::vintor::SequencerPatternSelector> (content());
    ASSERT_NE (patternSelector, nullptr);
    auto& patternC = *patternSelector->getButtons()[2];
    ASSERT_FALSE (patternC.getLocalBounds().isEmpty());

    const Case cases[] {
        { "a dial turned", "masterVolume", [&]
          {
              const auto centre = masterDial.getLocalBounds().getCentre().toFloat();
              window.drag (masterDial, centre, centre.translated (0.0f, 40.0f), 8);
          } },
        { "a switch pressed", "syncTransportWithHost", [&]
          { window.click (syncButton, syncButton.getLocalBounds().getCentre().toFloat()); } },
        { "a pattern chosen", "activePattern", [&]
          { window.click (patternC, patternC.getLocalBounds().getCentre().toFloat()); } },
    };

    const auto parameters = automatedParameters (deps.parameterState);
    int turn = 0;

    for (const auto& c : cases)
    {
        auto* touched = deps.parameterState.getParameter (c.parameterID);
        deps.undoManager.clearUndoHistory();

        for (int i = 0; i < 5; ++i)
            automateOneTurn (deps.parameterState, parameters, turn++);

        const auto before = touched->getValue();
        c.gesture();
        const auto after = touched->getValue();
        ASSERT_NE (before, after) << c.name;

        for (int i = 0; i < 5; ++i)
            automateOneTurn (deps.parameterState, parameters, turn++);
        const auto hostValues = normalisedValuesOf (parameters);

        ASSERT_TRUE (deps.undoManager.canUndo()) << c.name;
        ASSERT_TRUE (deps.undoManager.undo()) << c.name;
        runPendingMessages();
        EXPECT_EQ (touched->getValue(), before) << c.name;
        EXPECT_EQ (normalisedValuesOf (parameters), hostValues) << c.name << ": the undo took back what the host set";
        EXPECT_FALSE (deps.undoManager.canUndo()) << c.name << ": the gesture was more than one step";

        ASSERT_TRUE (deps.undoManager.redo()) << c.name;
        runPendingMessages();
        EXPECT_EQ (touched->getValue(), after) << c.name;
        EXPECT_EQ (normalisedValuesOf (parameters), hostValues) << c.name;
    }
}
