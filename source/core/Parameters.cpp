/*
 * Builds every plug-in parameter in six groups and keeps a typed pointer to each. The file-local
 * helpers wrap the shared factories with the range, texts and modulation kind of one parameter
 * kind. The constructor fills the groups, and each parameter is owned by its group.
 * moveGroupsToLayout then hands all six groups to a layout, and the raw pointers stay in use
 * afterwards. It should be called once only, because a second call finds every group holder empty.
 * getVoiceParameters gives a positional view of one voice's group for code that treats the four
 * voices alike.
 */
#include "core/Parameters.h"
#include "core/ParameterFactories.h"
#include "core/ValueRanges.h"
#include "core/ValueTexts.h"

namespace orbo::vintor
{
namespace
{
    namespace info = parameterInfo;
    using parameters::linearModulation;
    using parameters::logarithmicModulation;

    // The group takes the record's id as a string and the record's name, so the descriptor record
    // alone sets how the group is identified.
    std::unique_ptr<juce::AudioProcessorParameterGroup> createGroup (const ParameterInfo& record)
    {
        return createParameterGroup (record.id.toString(), record.name);
    }

    // Most voice parameters are times, frequencies or amounts, each kind with its own range and texts.
    parameters::AudioParameterFloat* createTimeParameter (juce::AudioProcessorParameterGroup& group, const ParameterInfo& record,
                                                          juce::NormalisableRange<float> range, float defaultValue)
    {
        // The label says "ms" although the values are seconds; the texts show the unit that fits.
        return createFloatParameter (group, record, std::move (range), "ms", stringFromValue::time<float>, valueFromString::time<float>,
                                     defaultValue, linearModulation);
    }

    // The range is logarithmic from start to end, and the default is always start, the lowest
    // frequency. For example, kickPitch runs from 22 to 380 and starts at 22 Hz. Modulation is
    // logarithmic to match the range.
    parameters::AudioParameterFloat* createFrequencyParameter (juce::AudioProcessorParameterGroup& group, const ParameterInfo& record,
                                                               float start, float end, const juce::String& label = "Hz")
    {
        return createFloatParameter (group, record, normalised_range::logarithmic (start, end), label, stringFromValue::hz<float>,
                                     valueFromString::hz<float>, start, logarithmicModulation);
    }

    // The range has a step of 0.001. The default is always 0, whatever the range: it is the centre
    // of a -1 to 1 range but the bottom of a 0 to 0.5 range.
    parameters::AudioParameterFloat* createAmountParameter (juce::AudioProcessorParameterGroup& group, const ParameterInfo& record,
                                                            float start, float end, const juce::String& label = {})
    {
        return createFloatParameter (group, record, { start, end, 0.001f }, label, stringFromValue::percentage<float, false>,
                                     valueFromString::percentage<float>, 0.0f, linearModulation);
    }
}

// Parameters are created in the order they appear within each group, and getVoiceParameters relies
// on that order.
Parameters::Parameters()
{
    masterGroup = createGroup (info::masterGroup);
    // The decibel range runs from -100 to 0, and the default is 0 dB, the top of the range.
    masterVolume = createFloatParameter (*masterGroup, info::masterVolume, normalised_range::decibels (-100.0f, 0.0f), "dB",
                                         stringFromValue::dB<float>, valueFromString::dB<float>, 0.0f, linearModulation);
    // The switch is built directly rather than through a factory. Its pointer must be taken before
    // ownership moves into the group.
    auto hostSync = std::make_unique<parameters::AudioParameterBool> (info::syncTransportWithHost.parameterID,
                                                                      makeParameterName (info::syncTransportWithHost), false);
    syncTransportWithHost = hostSync.get();
    masterGroup->addChild (std::move (hostSync));

    sequencerGroup = createGroup (info::sequencerGroup);
    // There are four choices, and index 0 ("A") is the default.
    activePattern = createChoiceParameter (*sequencerGroup, info::activePattern, { "A", "B", "C", "D" }, 0, {}, {}, {});

    // Each track's probability style and Mod 1 to Mod 4 destination and intensity records.
    const std::array<std::array<const ParameterInfo*, 9>, 4> trackRecords {{
        { &info::kickProbabilityStyle, &info::kickMod1Destination, &info::kickMod1Intensity, &info::kickMod2Destination, &info::kickMod2Intensity,
          &info::kickMod3Destination, &info::kickMod3Intensity, &info::kickMod4Destination, &info::kickMod4Intensity },
        { &info::drumProbabilityStyle, &info::drumMod1Destination, &info::drumMod1Intensity, &info::drumMod2Destination, &info::drumMod2Intensity,
          &info::drumMod3Destination, &info::drumMod3Intensity, &info::drumMod4Destination, &info::drumMod4Intensity },
        { &info::snareProbabilityStyle, &info::snareMod1Destination, &info::snareMod1Intensity, &info::snareMod2Destination, &info::snareMod2Intensity,
          &info::snareMod3Destination, &info::snareMod3Intensity, &info::snareMod4Destination, &info::snareMod4Intensity },
        { &info::cymbalProbabilityStyle, &info::cymbalMod1Destination, &info::cymbalMod1Intensity, &info::cymbalMod2Destination, &info::cymbalMod2Intensity,
          &info::cymbalMod3Destination, &info::cymbalMod3Intensity, &info::cymbalMod4Destination, &info::cymbalMod4Intensity },
    }};

    // Each pass rebuilds one track's nine Sequencer parameters into the matching member.
    for (auto* controls : { &kickTrackControls, &drumTrackControls, &snareTrackControls, &cymbalTrackControls })
    {
        // The index runs 0 for kick, 1 for drum, 2 for snare and 3 for cymbal. It picks the row of
        // trackRecords and the matching modulationDestinations entry.
        const auto track = (size_t) (controls - &kickTrackControls);
        *controls = createTrackModulationParameters (*sequencerGroup, createModDestinationChoices (modulationDestinations[track]),
                                                     trackRecords[track]);
    }

    kickGroup = createGroup (info::kickGroup);
    // Time ranges use a step of 0.0001 here, and the default is the range's start, so the kick's
    // decay begins at 0.04 s.
    kickDecay = createTimeParameter (*kickGroup, info::kickDecay, { 0.04f, 2.7f, 0.0001f }, 0.04f);
    kickPitch = createFrequencyParameter (*kickGroup, info::kickPitch, 22.0f, 380.0f);
    kickBend = createAmountParameter (*kickGroup, info::kickBend, 0.0f, 1.0f);
    kickTime = createTimeParameter (*kickGroup, info::kickTime, { 0.1f, 1.0f, 0.0001f }, 0.1f);
    kickShape = createAmountParameter (*kickGroup, info::kickShape, 0.0f, 1.0f);
    kickClick = createAmountParameter (*kickGroup, info::kickClick, 0.0f, 1.0f);
    // Unlike the other kick amounts, this one spans -1 to 1, so its default of 0 sits at the
    // centre.
    kickClickType = createAmountParameter (*kickGroup, info::kickClickType, -1.0f, 1.0f, "%");
    kickPan = createPanParameter (*kickGroup, info::kickPan);
    kickVolume = createVolumeParameter (*kickGroup, info::kickVolume);

    drumGroup = createGroup (info::drumGroup);
    drumDecay = createTimeParameter (*drumGroup, info::drumDecay, { 0.04f, 2.7f, 0.0001f }, 0.04f);
    drumPitch = createFrequencyParameter (*drumGroup, info::drumPitch, 22.0f, 380.0f);
    drumBend = createAmountParameter (*drumGroup, info::drumBend, -1.0f, 1.0f);
    drumFMInt = createAmountParameter (*drumGroup, info::drumFMInt, 0.0f, 1.0f);
    // This parameter passes its own label instead of the helper's default.
    drumFMFreq = createFrequencyParameter (*drumGroup, info::drumFMFreq, 1.25f, 550.0f, "hz");
    drumShape = createAmountParameter (*drumGroup, info::drumShape, 0.0f, 1.0f);
    drumClick = createAmountParameter (*drumGroup, info::drumClick, 0.0f, 1.0f);
    drumPan = createPanParameter (*drumGroup, info::drumPan);
    drumVolume = createVolumeParameter (*drumGroup, info::drumVolume);

    snareGroup = createGroup (info::snareGroup);
    snareNoise = createAmountParameter (*snareGroup, info::snareNoise, 0.0f, 1.0f);
    snareNoiseDecay = createTimeParameter (*snareGroup, info::snareNoiseDecay, { 0.05f, 0.35f, 0.001f }, 0.05f);
    snareReverb = createAmountParameter (*snareGroup, info::snareReverb, 0.0f, 1.0f);
    snareReverbDecay = createTimeParameter (*snareGroup, info::snareReverbDecay, { 0.25f, 1.4f, 0.001f }, 0.25f);
    snareFrequency = createFrequencyParameter (*snareGroup, info::snareFrequency, 80.0f, 1600.0f);
    // The resonance amount is limited to half the usual 0 to 1 span.
    snareResonance = createAmountParameter (*snareGroup, info::snareResonance, 0.0f, 0.5f);
    snareBody = createAmountParameter (*snareGroup, info::snareBody, 0.0f, 1.0f);
    snarePan = createPanParameter (*snareGroup, info::snarePan);
    snareVolume = createVolumeParameter (*snareGroup, info::snareVolume);

    // The Cymbal group holds Resonance before Bend, unlike the descriptor records.
    cymbalGroup = createGroup (info::cymbalGroup);
    // The fourth range value, 0.6, is a skew. Because it is below 1, more of the normalised range
    // goes to the shorter decay times.
    cymbalDecay = createTimeParameter (*cymbalGroup, info::cymbalDecay, { 0.01f, 4.0f, 0.001f, 0.6f }, 0.01f);
    cymbalPitch = createFrequencyParameter (*cymbalGroup, info::cymbalPitch, 550.0f, 2000.0f);
    cymbalMix = createAmountParameter (*cymbalGroup, info::cymbalMix, -1.0f, 1.0f);
    cymbalStrike = createAmountParameter (*cymbalGroup, info::cymbalStrike, 0.0f, 1.0f);
    cymbalFilterCutoff = createFrequencyParameter (*cymbalGroup, info::cymbalFilterCutoff, 550.0f, 9000.0f);
    cymbalResonance = createAmountParameter (*cymbalGroup, info::cymbalResonance, 0.0f, 0.8f);
    cymbalBend = createAmountParameter (*cymbalGroup, info::cymbalBend, -1.0f, 1.0f);
    cymbalPan = createPanParameter (*cymbalGroup, info::cymbalPan);
    cymbalVolume = createVolumeParameter (*cymbalGroup, info::cymbalVolume);

    // This line copies the four structs, which were filled by the loop above, into an array
    // indexed by track. It has to run after that loop, or the copies would hold null pointers.
    trackControls = { kickTrackControls, drumTrackControls, snareTrackControls, cymbalTrackControls };
}

// Destroys only the groups still held, that is, those not yet moved into a layout.
Parameters::~Parameters() = default;

// After this call every group holder is null. The parameter pointers remain usable because the
// groups, now in the layout, own them.
juce::AudioProcessorValueTreeState::ParameterLayout Parameters::moveGroupsToLayout()
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    layout.add (std::move (masterGroup), std::move (sequencerGroup), std::move (kickGroup),
                std::move (drumGroup), std::move (snareGroup), std::move (cymbalGroup));
    return layout;
}

// Each returned slot holds a different kind of control for each voice. For example, slot 0 is
// decay for the kick but noise amount for the snare.
Parameters::VoiceParameters Parameters::getVoiceParameters (int voiceIndex) const
{
    switch (voiceIndex)
    {
        case 0:  return { kickDecay, kickPitch, kickBend, kickTime, kickShape, kickClick, kickClickType, kickPan, kickVolume };
        case 1:  return { drumDecay, drumPitch, drumBend, drumFMInt, drumFMFreq, drumShape, drumClick, drumPan, drumVolume };
        case 2:  return { snareNoise, snareNoiseDecay, snareReverb, snareReverbDecay, snareFrequency, snareResonance, snareBody, snarePan, snareVolume };
        case 3:  return { cymbalDecay, cymbalPitch, cymbalMix, cymbalStrike, cymbalFilterCutoff, cymbalResonance, cymbalBend, cymbalPan, cymbalVolume };
        // Any index outside 0 to 3 asserts in debug builds and returns nine null pointers.
        default: jassertfalse; return {};
    }
}

} // namespace orbo::vintor
