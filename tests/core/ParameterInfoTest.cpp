/*
 * Tests the static table of parameter records. The first six entries of all are group headers in a
 * fixed order, followed by 75 parameter records whose ids, groups, names and tooltips are checked
 * as a set. Positions in all are counted from the first parameter record so they compare directly
 * with host indices, and two spots where this descriptor order differs from the order a host sees
 * are pinned down. The modulation destination grid is checked to map each voice's eight rows to
 * that voice's own parameters in descriptor order.
 */
#include <gtest/gtest.h>
#include "core/ParameterInfo.h"

#include <map>
#include <set>

namespace orbo::vintor
{
TEST (ParameterInfo, GroupRecordsHaveNoTooltipAndNoGroup)
{
    const std::pair<const ParameterInfo*, const char*> groups[] = {
        { &parameterInfo::masterGroup, "Master" }, { &parameterInfo::sequencerGroup, "Sequencer" },
        { &parameterInfo::kickGroup, "Kick" }, { &parameterInfo::drumGroup, "Drum" },
        { &parameterInfo::snareGroup, "Snare" }, { &parameterInfo::cymbalGroup, "Cymbal" },
    };

    // Index i in groups is compared with index i in all, so this also fixes the order of the six
    // headers at the start of the table.
    for (size_t i = 0; i < std::size (groups); ++i)
    {
        const auto& [record, name] = groups[i];
        EXPECT_EQ (parameterInfo::all[i], record);
        EXPECT_EQ (record->name, name);
        EXPECT_EQ (record->shortName, name);
        EXPECT_TRUE (record->tooltip.isEmpty());
        EXPECT_EQ (record->group, nullptr);
        EXPECT_FALSE (record->isParameter);
    }
}

TEST (ParameterInfo, ParameterRecordsAreUniqueAndBelongToAGroup)
{
    std::set<juce::String> ids;
    std::map<const ParameterInfo*, int> perGroup;

    // Starting at 6 skips the group headers checked above; every later entry must be a real
    // parameter.
    for (size_t i = 6; i < parameterInfo::all.size(); ++i)
    {
        const auto& record = *parameterInfo::all[i];
        // A set drops duplicate ids, so the size check below fails if two records share an id.
        ids.insert (record.id.toString());
        ++perGroup[record.group];

        EXPECT_TRUE (record.isParameter);
        EXPECT_EQ (record.parameterID.getParamID(), record.id.toString());
        EXPECT_EQ (record.parameterID.getVersionHint(), 1);
        EXPECT_FALSE (record.shortName.isEmpty());

        // Sequencer records carry no tooltip, while every master and voice record must have one.
        if (record.group == &parameterInfo::sequencerGroup)
            EXPECT_TRUE (record.tooltip.isEmpty()) << record.id.toString();
        else
            EXPECT_FALSE (record.tooltip.isEmpty()) << record.id.toString();
    }

    // 75 = 2 master + 37 sequencer + 4 voices × 9.
    EXPECT_EQ (ids.size(), 75u);
    EXPECT_EQ (perGroup[&parameterInfo::masterGroup], 2);
    EXPECT_EQ (perGroup[&parameterInfo::sequencerGroup], 37);
    for (auto* voice : { &parameterInfo::kickGroup, &parameterInfo::drumGroup, &parameterInfo::snareGroup, &parameterInfo::cymbalGroup })
        EXPECT_EQ (perGroup[voice], 9);
}

TEST (ParameterInfo, DescriptorOrderDiffersFromHostOrderInTwoPlaces)
{
    // Subtracting 6 turns a position in all into a parameter index, so 0 is the first record after
    // the group headers.
    const auto position = [] (const ParameterInfo& record)
    {
        return (int) (std::find (parameterInfo::all.begin(), parameterInfo::all.end(), &record) - parameterInfo::all.begin()) - 6;
    };

    // In descriptor order the four probability styles come together, cymbal's at 6, followed by
    // the destinations and intensities from 7 to 38; host order instead keeps each track's style,
    // destinations and intensities together, with cymbalProbabilityStyle at 30.
    EXPECT_EQ (position (parameterInfo::cymbalProbabilityStyle), 6);
    EXPECT_EQ (position (parameterInfo::kickMod1Destination), 7);
    EXPECT_EQ (position (parameterInfo::kickMod1Intensity), 8);
    EXPECT_EQ (position (parameterInfo::cymbalMod4Intensity), 38);
    // The cymbal tail differs too: descriptor order has Bend at 71 and Resonance at 72, host order
    // Resonance at 71 and Bend at 72, while Filter (70) and Volume (74) agree.
    EXPECT_EQ (position (parameterInfo::cymbalFilterCutoff), 70);
    EXPECT_EQ (position (parameterInfo::cymbalBend), 71);
    EXPECT_EQ (position (parameterInfo::cymbalResonance), 72);
    EXPECT_EQ (position (parameterInfo::cymbalVolume), 74);
}

TEST (ParameterInfo, ComposedTooltipsAndShortNames)
{
    // Each voice tooltip names its own voice, while records of the same role in different voices,
    // such as Click or Resonance, share identical text.
    EXPECT_EQ (parameterInfo::kickShape.tooltip, "Adjust the amount of harmonic distortion in the Kick oscillator by driving its output through a transformer");
    EXPECT_EQ (parameterInfo::snarePan.tooltip, "Adjust the position of the Snare voice in the stereo field");
    EXPECT_EQ (parameterInfo::cymbalVolume.tooltip, "Adjust the volume of the Cymbal voice");
    EXPECT_EQ (parameterInfo::kickClick.tooltip, parameterInfo::drumClick.tooltip);
    EXPECT_EQ (parameterInfo::snareResonance.tooltip, parameterInfo::cymbalResonance.tooltip);

    // Short names leave out the group: masterVolume shortens to Master and kickDecay to Decay.
    EXPECT_EQ (parameterInfo::masterVolume.shortName, "Master");
    EXPECT_EQ (parameterInfo::kickClickType.shortName, "Soft / Hard");
    EXPECT_EQ (parameterInfo::kickDecay.shortName, "Decay");
    EXPECT_EQ (parameterInfo::kickMod3Destination.name, "Kick Mod 3 Destination");
}

TEST (ParameterInfo, ModulationDestinationsAreTheVoicesOwnParametersInDescriptorOrder)
{
    const ParameterInfo* groups[] = { &parameterInfo::kickGroup, &parameterInfo::drumGroup, &parameterInfo::snareGroup, &parameterInfo::cymbalGroup };

    for (int voice = 0; voice < 4; ++voice)
        for (int i = 0; i < 8; ++i)
        {
            const auto& destination = modulationDestinations[(size_t) voice][(size_t) i];
            // Rows run on across voices, so voice v lane i is row 8v + i; cymbal's lane 5 is row
            // 29.
            EXPECT_EQ (destination.row, 8 * voice + i);
            EXPECT_EQ (destination.parameter->group, groups[voice]);
            // Volume is never a destination, which leaves eight of each voice's nine parameters.
            EXPECT_NE (destination.parameter->name, "Volume");
        }

    // The grid follows descriptor order, so cymbal row 5 is Bend and row 6 Resonance, the swapped
    // pair above; kick's row 7 is Pan, the last before Volume.
    EXPECT_EQ (modulationDestinations[3][5].parameter, &parameterInfo::cymbalBend);
    EXPECT_EQ (modulationDestinations[3][6].parameter, &parameterInfo::cymbalResonance);
    EXPECT_EQ (modulationDestinations[0][7].parameter, &parameterInfo::kickPan);
}

} // namespace orbo::vintor
