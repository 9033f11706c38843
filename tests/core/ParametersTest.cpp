/*
 * Builds the plug-in's parameters as a processor holds them, with their groups handed into a
 * parameter state, and checks what a host sees. A table gives each host index its id, name, group,
 * label, range, default and default text, and later tests cover step counts and kinds, the raw
 * pointers Parameters keeps, modulation scaling, destination choices, and how typed text becomes a
 * value. The fixture's member order matters: members are built in declaration order, and state
 * needs processor, undoManager and parameters already built.
 */
#include <gtest/gtest.h>
#include "core/AudioProcessorValueTreeState.h"
#include "core/Identifiers.h"
#include "core/ParameterInfo.h"
#include "core/Parameters.h"
#include "TestProcessor.h"

using orbo::vintor::Parameters;

namespace
{
    /** The parameters as a plug-in holds them: moved into the parameter state of a processor. */
    struct ParameterFixture
    {
        orbo::test::TestProcessor processor;
        juce::UndoManager undoManager;
        Parameters parameters;
        // moveGroupsToLayout hands the groups over, which leaves Parameters' own group holders
        // empty, as checked below, while its raw parameter pointers still reach the processor's
        // parameters.
        orbo::AudioProcessorValueTreeState state { processor, &undoManager, orbo::vintor::ids::PARAMETERS, parameters.moveGroupsToLayout() };

        juce::RangedAudioParameter& parameter (int index) const
        {
            // index is a host index into the processor's flat list; the cast assumes the parameter
            // there is ranged, as every row of the host table is.
            return *dynamic_cast<juce::RangedAudioParameter*> (processor.getParameters()[index]);
        }

        juce::String groupName (juce::AudioProcessorParameter& p) const
        {
            // The last group on a parameter's path is its innermost group; a parameter outside any
            // group gives an empty name.
            const auto path = processor.getParameterTree().getGroupsForParameter (&p);
            return path.isEmpty() ? juce::String() : path.getLast()->getName();
        }
    };

    // One host-visible parameter: minimum, maximum and defaultValue are in the parameter's own
    // units, not 0..1, and defaultText is what getText shows for the default.
    struct HostRow
    {
        const char* id;
        const char* name;
        const char* group;
        const char* label;
        float minimum, maximum, defaultValue;
        const char* defaultText;
    };

    // What a host sees, in host order (the row number is the parameter index).
    const HostRow hostTable[] = {
        { "masterVolume", "Master Volume", "Master", "dB", -100.0f, 0.0f, 0.0f, "0.0 dB" },
        { "syncTransportWithHost", "Master Host Sync", "Master", "", 0.0f, 1.0f, 0.0f, "Off" },
        { "activePattern", "Sequencer Pattern", "Sequencer", "", 0.0f, 3.0f, 0.0f, "A" },
        { "kickProbabilityStyle", "Sequencer Kick Probability Style", "Sequencer", "", 0.0f, 1.0f, 0.0f, "Random" },
        { "kickMod1Destination", "Sequencer Kick Mod 1 Destination", "Sequencer", "", 0.0f, 7.0f, 0.0f, "Decay" },
        { "kickMod2Destination", "Sequencer Kick Mod 2 Destination", "Sequencer", "", 0.0f, 7.0f, 1.0f, "Pitch" },
        { "kickMod3Destination", "Sequencer Kick Mod 3 Destination", "Sequencer", "", 0.0f, 7.0f, 2.0f, "Bend" },
        { "kickMod4Destination", "Sequencer Kick Mod 4 Destination", "Sequencer", "", 0.0f, 7.0f, 3.0f, "Time" },
        { "kickMod1Intensity", "Sequencer Kick Mod 1 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "kickMod2Intensity", "Sequencer Kick Mod 2 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "kickMod3Intensity", "Sequencer Kick Mod 3 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "kickMod4Intensity", "Sequencer Kick Mod 4 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "drumProbabilityStyle", "Sequencer Drum Probability Style", "Sequencer", "", 0.0f, 1.0f, 0.0f, "Random" },
        { "drumMod1Destination", "Sequencer Drum Mod 1 Destination", "Sequencer", "", 0.0f, 7.0f, 0.0f, "Decay" },
        { "drumMod2Destination", "Sequencer Drum Mod 2 Destination", "Sequencer", "", 0.0f, 7.0f, 1.0f, "Pitch" },
        { "drumMod3Destination", "Sequencer Drum Mod 3 Destination", "Sequencer", "", 0.0f, 7.0f, 2.0f, "Bend" },
        { "drumMod4Destination", "Sequencer Drum Mod 4 Destination", "Sequencer", "", 0.0f, 7.0f, 3.0f, "FM Intensity" },
        { "drumMod1Intensity", "Sequencer Drum Mod 1 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "drumMod2Intensity", "Sequencer Drum Mod 2 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "drumMod3Intensity", "Sequencer Drum Mod 3 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "drumMod4Intensity", "Sequencer Drum Mod 4 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "snareProbabilityStyle", "Sequencer Snare Probability Style", "Sequencer", "", 0.0f, 1.0f, 0.0f, "Random" },
        { "snareMod1Destination", "Sequencer Snare Mod 1 Destination", "Sequencer", "", 0.0f, 7.0f, 0.0f, "Noise" },
        { "snareMod2Destination", "Sequencer Snare Mod 2 Destination", "Sequencer", "", 0.0f, 7.0f, 1.0f, "Noise Decay" },
        { "snareMod3Destination", "Sequencer Snare Mod 3 Destination", "Sequencer", "", 0.0f, 7.0f, 2.0f, "Reverb" },
        { "snareMod4Destination", "Sequencer Snare Mod 4 Destination", "Sequencer", "", 0.0f, 7.0f, 3.0f, "Reverb Decay" },
        { "snareMod1Intensity", "Sequencer Snare Mod 1 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "snareMod2Intensity", "Sequencer Snare Mod 2 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "snareMod3Intensity", "Sequencer Snare Mod 3 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "snareMod4Intensity", "Sequencer Snare Mod 4 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "cymbalProbabilityStyle", "Sequencer Cymbal Probability Style", "Sequencer", "", 0.0f, 1.0f, 0.0f, "Random" },
        { "cymbalMod1Destination", "Sequencer Cymbal Mod 1 Destination", "Sequencer", "", 0.0f, 7.0f, 0.0f, "Decay" },
        { "cymbalMod2Destination", "Sequencer Cymbal Mod 2 Destination", "Sequencer", "", 0.0f, 7.0f, 1.0f, "Pitch" },
        { "cymbalMod3Destination", "Sequencer Cymbal Mod 3 Destination", "Sequencer", "", 0.0f, 7.0f, 2.0f, "Mix: Noise / Tone" },
        { "cymbalMod4Destination", "Sequencer Cymbal Mod 4 Destination", "Sequencer", "", 0.0f, 7.0f, 3.0f, "Strike" },
        { "cymbalMod1Intensity", "Sequencer Cymbal Mod 1 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "cymbalMod2Intensity", "Sequencer Cymbal Mod 2 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "cymbalMod3Intensity", "Sequencer Cymbal Mod 3 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "cymbalMod4Intensity", "Sequencer Cymbal Mod 4 Intensity", "Sequencer", "%", 0.0f, 1.0f, 0.5f, "50%" },
        { "kickDecay", "Kick Decay", "Kick", "ms", 0.04f, 2.7f, 0.04f, "40 ms" },
        { "kickPitch", "Kick Pitch", "Kick", "Hz", 22.0f, 380.0f, 22.0f, "22 Hz" },
        { "kickBend", "Kick Bend", "Kick", "", 0.0f, 1.0f, 0.0f, "0" },
        { "kickTime", "Kick Time", "Kick", "ms", 0.1f, 1.0f, 0.1f, "100 ms" },
        { "kickShape", "Kick Shape", "Kick", "", 0.0f, 1.0f, 0.0f, "0" },
        { "kickClick", "Kick Click", "Kick", "", 0.0f, 1.0f, 0.0f, "0" },
        { "kickClickType", "Kick Click: Soft / Hard", "Kick", "%", -1.0f, 1.0f, 0.0f, "0" },
        { "kickPan", "Kick Pan", "Kick", "%", -1.0f, 1.0f, 0.0f, "C" },
        { "kickVolume", "Kick Volume", "Kick", "dB", -96.0f, 0.0f, 0.0f, "0.0 dB" },
        { "drumDecay", "Drum Decay", "Drum", "ms", 0.04f, 2.7f, 0.04f, "40 ms" },
        { "drumPitch", "Drum Pitch", "Drum", "Hz", 22.0f, 380.0f, 22.0f, "22 Hz" },
        { "drumBend", "Drum Bend", "Drum", "", -1.0f, 1.0f, 0.0f, "0" },
        { "drumFMInt", "Drum FM Intensity", "Drum", "", 0.0f, 1.0f, 0.0f, "0" },
        { "drumFMFreq", "Drum FM Frequency", "Drum", "hz", 1.25f, 550.0f, 1.25f, "1.2 Hz" },
        { "drumShape", "Drum Shape", "Drum", "", 0.0f, 1.0f, 0.0f, "0" },
        { "drumClick", "Drum Click", "Drum", "", 0.0f, 1.0f, 0.0f, "0" },
        { "drumPan", "Drum Pan", "Drum", "%", -1.0f, 1.0f, 0.0f, "C" },
        { "drumVolume", "Drum Volume", "Drum", "dB", -96.0f, 0.0f, 0.0f, "0.0 dB" },
        { "snareNoise", "Snare Noise", "Snare", "", 0.0f, 1.0f, 0.0f, "0" },
        { "snareNoiseDecay", "Snare Noise Decay", "Snare", "ms", 0.05f, 0.35f, 0.05f, "50 ms" },
        { "snareReverb", "Snare Reverb", "Snare", "", 0.0f, 1.0f, 0.0f, "0" },
        { "snareReverbDecay", "Snare Reverb Decay", "Snare", "ms", 0.25f, 1.4f, 0.25f, "250 ms" },
        { "snareFrequency", "Snare Frequency", "Snare", "Hz", 80.0f, 1600.0f, 80.0f, "80 Hz" },
        { "snareResonance", "Snare Resonance", "Snare", "", 0.0f, 0.5f, 0.0f, "0" },
        { "snareBody", "Snare Body", "Snare", "", 0.0f, 1.0f, 0.0f, "0" },
        { "snarePan", "Snare Pan", "Snare", "%", -1.0f, 1.0f, 0.0f, "C" },
        { "snareVolume", "Snare Volume", "Snare", "dB", -96.0f, 0.0f, 0.0f, "0.0 dB" },
        { "cymbalDecay", "Cymbal Decay", "Cymbal", "ms", 0.01f, 4.0f, 0.01f, "10 ms" },
        { "cymbalPitch", "Cymbal Pitch", "Cymbal", "Hz", 550.0f, 2000.0f, 550.0f, "550 Hz" },
        { "cymbalMix", "Cymbal Mix: Noise / Tone", "Cymbal", "", -1.0f, 1.0f, 0.0f, "0" },
        { "cymbalStrike", "Cymbal Strike", "Cymbal", "", 0.0f, 1.0f, 0.0f, "0" },
        { "cymbalFilterCutoff", "Cymbal Filter", "Cymbal", "Hz", 550.0f, 9000.0f, 550.0f, "550 Hz" },
        { "cymbalResonance", "Cymbal Resonance", "Cymbal", "", 0.0f, 0.8f, 0.0f, "0" },
        { "cymbalBend", "Cymbal Bend", "Cymbal", "", -1.0f, 1.0f, 0.0f, "0" },
        { "cymbalPan", "Cymbal Pan", "Cymbal", "%", -1.0f, 1.0f, 0.0f, "C" },
        { "cymbalVolume", "Cymbal Volume", "Cymbal", "dB", -96.0f, 0.0f, 0.0f, "0.0 dB" },
    };
}

TEST (Parameters, HostSeesSeventyFiveParametersInSixGroups)
{
    ParameterFixture fixture;
    // The table has one row per host parameter, so adding or removing a parameter needs a matching
    // row here.
    ASSERT_EQ (fixture.processor.getParameters().size(), (int) std::size (hostTable));
    // getSubgroups (false) lists only the direct children of the tree's root, here the six groups
    // in host order.
    const auto groups = fixture.processor.getParameterTree().getSubgroups (false);
    const char* groupIds[] = { "masterGroup", "sequencerGroup", "kickGroup", "drumGroup", "snareGroup", "cymbalGroup" };
    ASSERT_EQ (groups.size(), 6);

    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (groups[i]->getID(), juce::String (groupIds[i]));
        EXPECT_EQ (groups[i]->getSeparator(), ">");
    }

    for (int index = 0; index < (int) std::size (hostTable); ++index)
    {
        const auto& row = hostTable[index];
        auto& parameter = fixture.parameter (index);
        const auto& range = parameter.getNormalisableRange();
        // Tags every failure in this iteration with the host index and id, since one loop checks
        // all 75 rows.
        SCOPED_TRACE (juce::String (index) + " " + row.id);

        EXPECT_EQ (parameter.getParameterID(), juce::String (row.id));
        EXPECT_EQ (parameter.getVersionHint(), 1);
        // 1024 characters is well above any name here, so the full name is compared, not a
        // shortened one.
        EXPECT_EQ (parameter.getName (1024), juce::String (row.name));
        EXPECT_EQ (fixture.groupName (parameter), juce::String (row.group));
        EXPECT_EQ (parameter.getLabel(), juce::String (row.label));
        EXPECT_EQ (range.start, row.minimum);
        EXPECT_EQ (range.end, row.maximum);
        // Defaults are compared after conversion out of 0..1, where float rounding calls for
        // FLOAT_EQ; kickDecay's 0.04 with label ms shows as 40 ms, so decay values are held in
        // seconds and shown in milliseconds.
        EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getDefaultValue()), row.defaultValue);
        EXPECT_EQ (parameter.getText (parameter.getDefaultValue(), 1024), juce::String (row.defaultText));
        // The state finds each parameter by id and returns the very object the processor lists at
        // that index.
        EXPECT_EQ (fixture.state.getParameter (row.id), &parameter);
    }
}

// Steps and kind as the wrappers pass them on (VST3's step count, LV2's enumerations and toggles).
TEST (Parameters, HostSeesStepsAndKinds)
{
    ParameterFixture fixture;
    const auto& p = fixture.parameters;

    for (auto* parameter : fixture.processor.getParameters())
    {
        const auto id = dynamic_cast<juce::RangedAudioParameter&> (*parameter).paramID;
        // Host sync is a two-step toggle, the pattern A to D has four steps, each probability
        // style two and each destination eight; every other parameter reports JUCE's default step
        // count.
        const auto steps = parameter == p.syncTransportWithHost ? 2
                         : parameter == p.activePattern ? 4
                         : id.endsWith ("ProbabilityStyle") ? 2
                         : id.endsWith ("Destination") ? 8
                         : juce::AudioProcessor::getDefaultNumParameterSteps();
        // A parameter must be discrete exactly when it is not the project's own float type, so
        // choices and the toggle report discrete steps.
        const auto isFloat = dynamic_cast<orbo::parameters::AudioParameterFloat*> (parameter) != nullptr;

        EXPECT_EQ (parameter->getNumSteps(), steps) << id;
        EXPECT_EQ (parameter->isDiscrete(), ! isFloat) << id;
        // Host sync is the only boolean parameter.
        EXPECT_EQ (parameter->isBoolean(), parameter == p.syncTransportWithHost) << id;
        EXPECT_EQ (parameter->getCategory(), juce::AudioProcessorParameter::genericParameter) << id;
        EXPECT_TRUE (parameter->isAutomatable()) << id;
    }
}

TEST (Parameters, PointersReachTheHostsParameters)
{
    ParameterFixture fixture;
    const auto& p = fixture.parameters;
    const auto& hostParameters = fixture.processor.getParameters();

    // The master pair and the pattern take host indices 0 to 2, ahead of the sequencer tracks.
    EXPECT_EQ (hostParameters[0], p.masterVolume);
    EXPECT_EQ (hostParameters[1], p.syncTransportWithHost);
    EXPECT_EQ (hostParameters[2], p.activePattern);

    for (int track = 0; track < 4; ++track)
    {
        const auto& controls = p.trackControls[(size_t) track];
        // Each track takes nine host slots from index 3: style, four destinations, then four
        // intensities; cymbal (track 3) starts at 3 + 27 = 30.
        const auto first = 3 + 9 * track;
        EXPECT_EQ (hostParameters[first], controls.probabilityStyle);

        for (int lane = 0; lane < 4; ++lane)
        {
            EXPECT_EQ (hostParameters[first + 1 + lane], controls.modDestinations[(size_t) lane]);
            EXPECT_EQ (hostParameters[first + 5 + lane], controls.modIntensities[(size_t) lane]);
        }

        const auto voice = p.getVoiceParameters (track);
        // Voice parameters follow the 36 track slots from index 39; snare's first is 39 + 18 = 57,
        // snareNoise in the host table.
        for (int i = 0; i < 9; ++i)
            EXPECT_EQ (hostParameters[39 + 9 * track + i], voice[(size_t) i]);
    }

    // The indexed trackControls and the named snare member reach the same intensity parameter.
    EXPECT_EQ (p.trackControls[2].modIntensities[3], p.snareTrackControls.modIntensities[3]);

    // After moveGroupsToLayout each group holder is null, the groups now living in the parameter
    // state.
    for (auto* group : { &p.masterGroup, &p.sequencerGroup, &p.kickGroup, &p.drumGroup, &p.snareGroup, &p.cymbalGroup })
        EXPECT_EQ (group->get(), nullptr);   // handed over to the parameter state
}

TEST (Parameters, FloatParametersCarryTheirModulationScaling)
{
    ParameterFixture fixture;
    const auto& p = fixture.parameters;
    // The six frequency parameters, whose ranges are not linear in their units.
    const orbo::parameters::AudioParameterFloat* logarithmic[] = { p.kickPitch, p.drumPitch, p.drumFMFreq, p.snareFrequency, p.cymbalPitch, p.cymbalFilterCutoff };

    for (auto* parameter : fixture.processor.getParameters())
        if (auto* floatParameter = dynamic_cast<orbo::parameters::AudioParameterFloat*> (parameter))
        {
            const auto isLogarithmic = std::find (std::begin (logarithmic), std::end (logarithmic), floatParameter) != std::end (logarithmic);
            // modulationScaling is 1 for the six listed frequency parameters and 0 for every other
            // float parameter.
            EXPECT_EQ (floatParameter->modulationScaling, isLogarithmic ? 1 : 0) << floatParameter->paramID;
            // Before any modulation the target's value is 0, and an offset asked for at 0 is 0.
            EXPECT_EQ (floatParameter->modulationTarget.value, 0.0f);
            EXPECT_EQ (floatParameter->getModulationOffset (0.0f), 0.0f);
        }
}

TEST (Parameters, ModulationDestinationChoicesSelectTheVoicesRows)
{
    ParameterFixture fixture;
    const auto& p = fixture.parameters;
    // The cymbal track's first lane; the next two lanes default to rows 1 and 2, as the host
    // table's defaults show.
    auto* lane1 = p.trackControls[3].modDestinations[0];

    EXPECT_EQ (lane1->choices.size(), 8);
    EXPECT_EQ (p.trackControls[3].modDestinations[1]->getIndex(), 1);
    EXPECT_EQ (p.trackControls[3].modDestinations[2]->getCurrentChoiceName(), "Mix: Noise / Tone");

    *lane1 = 5;
    // Choosing index 5 selects cymbal row 5, named Bend, which is the voice's seventh host
    // parameter (index 6), since host order puts Filter and Resonance before Bend.
    const auto& chosen = orbo::vintor::modulationDestinations[3][(size_t) lane1->getIndex()];
    EXPECT_EQ (lane1->getCurrentChoiceName(), "Bend");
    EXPECT_EQ (chosen.parameter->id.toString(), p.getVoiceParameters (3)[6]->paramID);   // the group's seventh
    EXPECT_EQ (p.getVoiceParameters (3)[6], p.cymbalBend);
}

TEST (Parameters, TypedAndShownValuesAtTheEdges)
{
    ParameterFixture fixture;
    const auto& p = fixture.parameters;

    const auto typed = [] (orbo::parameters::AudioParameterFloat* parameter, const char* text)
    {
        // Calls getValueForText through the AudioProcessorParameter interface a host uses, then
        // maps the 0..1 result back into the parameter's units.
        const juce::AudioProcessorParameter& hostView = *parameter;
        return parameter->convertFrom0to1 (hostView.getValueForText (text));
    };

    // A bare "1" reads as 1 ms and is clamped up to 0.04, while "1.0" reads as 1 s and "250 ms"
    // gives 0.25.
    EXPECT_FLOAT_EQ (typed (p.kickDecay, "1"), 0.04f);        // 1 ms, clamped to the range
    EXPECT_FLOAT_EQ (typed (p.kickDecay, "1.0"), 1.0f);
    EXPECT_FLOAT_EQ (typed (p.kickDecay, "250 ms"), 0.25f);
    // A Khz suffix scales by 1000, so 1.60 Khz gives 1600.
    EXPECT_FLOAT_EQ (typed (p.snareFrequency, "1.60 Khz"), 1600.0f);
    // Minus infinity maps to the bottom of the master range, -100 dB.
    EXPECT_EQ (typed (p.masterVolume, "-inf dB"), -100.0f);
    // L50 is halfway to the left, -0.5 on the -1 to 1 pan range.
    EXPECT_FLOAT_EQ (typed (p.kickPan, "L50"), -0.5f);
    EXPECT_FLOAT_EQ (typed (p.kickPan, "C"), 0.0f);
    // Text with no number leaves the master at its current value, 0 dB.
    EXPECT_FLOAT_EQ (typed (p.masterVolume, "abc"), 0.0f);     // no value typed: stays at 0 dB
    EXPECT_FLOAT_EQ (typed (p.trackControls[0].modIntensities[0], "75%"), 0.75f);

    const juce::AudioProcessorParameter& master = *p.masterVolume;
    const juce::AudioProcessorParameter& kickVolume = *p.kickVolume;
    // Both volumes default to the top of their ranges, so their normalised value is 1.
    EXPECT_EQ (master.getValue(), 1.0f);
    EXPECT_EQ (kickVolume.getValue(), 1.0f);
    EXPECT_EQ (master.getText (0.0f, 0), "-100.0 dB");
    // Halfway in normalised terms reads -6.0 dB rather than -50, as a range linear in gain gives:
    // 20 × log10 (0.5) ≈ -6.02.
    EXPECT_EQ (master.getText (0.5f, 0), "-6.0 dB");

    const juce::AudioProcessorParameter& kickPitch = *p.kickPitch;
    // Pitch runs 22 to 380 Hz, and 0.5 gives 91.433, the geometric mean √(22 × 380) ≈ 91.43, so
    // the mapping is logarithmic; the text rounds it to 91 Hz.
    EXPECT_EQ (p.kickPitch->convertFrom0to1 (0.5f), 91.433f);
    EXPECT_EQ (kickPitch.getText (0.5f, 0), "91 Hz");
    const juce::AudioProcessorParameter& snareFrequency = *p.snareFrequency;
    // The top of the snare range, 1600 Hz, is shown in Khz with two decimals.
    EXPECT_EQ (snareFrequency.getText (1.0f, 0), "1.60 Khz");
}

TEST (Parameters, TypedTextWithoutAValueKeepsChoicesAndHostSync)
{
    ParameterFixture fixture;
    const auto& p = fixture.parameters;

    *p.activePattern = 2;
    *p.syncTransportWithHost = true;
    // Starting from pattern C (2) with host sync on, so a value kept by unreadable text differs
    // from the defaults.
    const juce::AudioProcessorParameter& pattern = *p.activePattern;
    const juce::AudioProcessorParameter& hostSync = *p.syncTransportWithHost;

    struct Case { const juce::AudioProcessorParameter& parameter; const char* text; float expected; };
    // The pattern accepts its own choice name D, and unreadable or empty text returns its current
    // value; host sync reads off and 0 as 0, while abc and yes both give 1, which is also its
    // current value.
    const Case cases[] {
        { pattern, "D", p.activePattern->convertTo0to1 (3.0f) },
        { pattern, "xyz", pattern.getValue() },
        { pattern, "", pattern.getValue() },
        { hostSync, "off", 0.0f },
        { hostSync, "0", 0.0f },
        { hostSync, "abc", 1.0f },
        { hostSync, "yes", 1.0f },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.parameter.getValueForText (c.text), c.expected) << c.parameter.getName (64) << " <- \"" << c.text << "\"";
}
