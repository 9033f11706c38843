#include <gtest/gtest.h>
#include "core/AudioProcessorValueTreeState.h"
#include "core/Identifiers.h"
#include "core/Parameters.h"
#include "core/TestProcessor.h"

#include <FactoryPresetData.h>

#include <map>
#include <set>

// The factory presets as the plug-in embeds them: the files of resources/presets, written by
// tools/preset-designer. These checks hold the files to what the loader and the sequence model
// rely on, whatever the generator does.

namespace
{
    namespace ids = orbo::vintor::ids;

    const juce::StringArray factoryPresetNames {
        "Absolutely", "Alien Contact", "Caffeine", "Cantina", "Club Bathroom", "Divisions Of Joy",
        "Electro Pop", "H 1 Easy 4-4", "H Acid Machine", "H Android Break", "H Android House",
        "H Banger 1", "H Banger 2", "H Booty Melt", "H Booty Move", "H D&B Runner", "H D&B Tech",
        "H Electro Bot", "H Electro Break 1", "H Electro Break 2", "H Electro Mothership",
        "H Ethno Dance", "H Ethno Entrancer", "H Ethno Fire", "H Ethno Poly", "H Goa Acid Trip",
        "H Goa Bounce", "H House Beat 1", "H House Beat 2", "H House Beat 3", "H House Beat 4",
        "H House Beat 5", "H House Is Clean", "H Low Grind", "H Low Rider", "H Movie Ethno Action",
        "H Robotik", "H Synthetic Machine 1", "H Synthetic Machine 2", "H Techno Blip",
        "H Techno Dark", "H Techno FM", "H Techno Jerky", "H Techno Perx", "H Techno Tribe 1",
        "H Techno Tribe 2", "H Techno Tribe 3", "H Tiny House 1", "H Tiny House 2", "H Tiny House 3",
        "H Vintage Beat 1", "H Vintage Beat 2", "It Swings", "Jittery", "Modularish", "Poly Break",
        "Sewer Rave", "Trap", "Up Periscope"
    };

    // Per track position: name, note and the controller numbers of its four lanes.
    struct TrackLayout
    {
        const char* name;
        int note;
        std::array<int, 4> controllers;
    };

    const std::array<TrackLayout, 4> trackLayouts {{
        { "Kick", 36, { 102, 103, 112, 113 } },
        { "Drum", 38, { 104, 105, 114, 115 } },
        { "Snare", 40, { 106, 107, 116, 117 } },
        { "Cymbal", 41, { 108, 109, 118, 119 } },
    }};

    const juce::StringArray rollStrokeLengthNames { "1/1", "1/2", "1/4", "1/4 T", "1/8 .", "1/8", "1/8 T",
                                                    "1/16 .", "1/16", "1/16 T", "1/32 .", "1/32", "1/32 T", "1/64" };

    struct FactoryPreset
    {
        juce::String name;
        juce::String text;
        int size = 0;
        std::unique_ptr<juce::XmlElement> xml;
    };

    /** The embedded presets in the order of the resource list, read one byte per character as the
        in-memory presets read them. */
    const std::vector<FactoryPreset>& factoryPresets()
    {
        static const auto presets = []
        {
            std::vector<FactoryPreset> result;
            for (int i = 0; i < FactoryPresetData::namedResourceListSize; ++i)
            {
                int size = 0;
                const auto* data = FactoryPresetData::getNamedResource (FactoryPresetData::namedResourceList[i], size);
                FactoryPreset preset;
                preset.name = juce::String (FactoryPresetData::originalFilenames[i]).upToLastOccurrenceOf (".xml", false, false);
                preset.size = size;
                preset.text = juce::String (juce::CharPointer_ASCII (data), (size_t) size);
                preset.xml = juce::parseXML (preset.text);
                result.push_back (std::move (preset));
            }
            return result;
        }();
        return presets;
    }

    /** The parameters of a plug-in instance, to hold each PARAM to its parameter's range. */
    struct ParameterLayout
    {
        orbo::test::TestProcessor processor;
        orbo::vintor::Parameters parameters;
        orbo::AudioProcessorValueTreeState state { processor, nullptr, ids::PARAMETERS, parameters.moveGroupsToLayout() };

        juce::RangedAudioParameter* find (const juce::String& id) { return state.getParameter (id); }

        juce::StringArray idsOfPresetParameters() const
        {
            juce::StringArray result;
            for (auto* p : processor.getParameters())
                if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->paramID != "syncTransportWithHost")
                    result.add (ranged->paramID);
            return result;
        }
    };

    bool isLowerCaseHex32 (const juce::String& text)
    {
        return text.length() == 32 && text.containsOnly ("0123456789abcdef");
    }

    juce::String where (const FactoryPreset& preset, int pattern, int track, int step = -1)
    {
        auto text = preset.name + " pattern " + juce::String::charToString ((juce::juce_wchar) ('A' + pattern)) + " track " + juce::String (track);
        return step < 0 ? text : text + " step " + juce::String (step);
    }
}

TEST (FactoryPresets, TheResourceGroupHoldsTheFiftyNinePresetsInListOrder)
{
    ASSERT_EQ (factoryPresets().size(), 59u);
    for (size_t i = 0; i < factoryPresets().size(); ++i)
        EXPECT_EQ (factoryPresets()[i].name, factoryPresetNames[(int) i]);
}

TEST (FactoryPresets, EveryFileIsAnAsciiXmlDocumentWithLineFeedsAndTheRightSchemaVersion)
{
    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        EXPECT_TRUE (preset.text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        EXPECT_FALSE (preset.text.containsChar ('\r'));
        EXPECT_EQ (preset.text.length(), preset.size);   // no zero byte inside
        for (auto c : preset.text)
            ASSERT_LT ((int) c, 128);

        ASSERT_NE (preset.xml, nullptr);
        EXPECT_TRUE (preset.xml->hasTagName (ids::VINTOR.toString()));
        EXPECT_EQ (preset.xml->getStringAttribute (ids::schemaVersion.toString()),
                   preset.name == "H Banger 2" ? "1.2.0-beta.2" : "1.2.0");
        EXPECT_EQ (preset.xml->getNumChildElements(), 2);
    }
}

TEST (FactoryPresets, ParametersAreTheSeventyFourOfThePluginWithValuesInRange)
{
    ParameterLayout layout;
    const auto expectedIds = layout.idsOfPresetParameters();
    ASSERT_EQ (expectedIds.size(), 74);

    for (const auto& preset : factoryPresets())
    {
        SCOPED_TRACE (preset.name);
        auto* parameters = preset.xml->getChildByName (ids::PARAMETERS.toString());
        ASSERT_NE (parameters, nullptr);

        juce::StringArray found;
        for (auto* param : parameters->getChildWithTagNameIterator ("PARAM"))
        {
            const auto id = param->getStringAttribute ("id");
            found.add (id);
            auto* parameter = layout.find (id);
            ASSERT_NE (parameter, nullptr) << id;
            ASSERT_TRUE (param->hasAttribute ("value")) << id;

            const auto value = (float) param->getDoubleAttribute ("value");
            const auto& range = parameter->getNormalisableRange();
            EXPECT_GE (value, range.start) << id;
            EXPECT_LE (value, range.end) << id;
            if (dynamic_cast<juce::AudioParameterChoice*> (parameter) != nullptr)
                EXPECT_EQ (value, std::round (value)) << id;
        }
        EXPECT_EQ (parameters->getNumChildElements(), 74);
        found.sort (false);
        auto sortedExpected = expectedIds;
        sortedExpected.sort (false);
        EXPECT_EQ (found, sortedExpected);
    }
}

TEST (FactoryPresets, SequenceHoldsFourPatternsOfFourCompleteTracksInTheModelsLayout)
{
    for (const auto& preset : factoryPresets())
    {
        auto* sequence = preset.xml->getChildByName (ids::SEQUENCE.toString());
        ASSERT_NE (sequence, nullptr) << preset.name;
        ASSERT_EQ (sequence->getNumChildElements(), 4) << preset.name;

        for (int p = 0; p < 4; ++p)
        {
            auto* pattern = sequence->getChildElement (p);
            ASSERT_TRUE (pattern->hasTagName (ids::PATTERN.toString())) << preset.name;
            EXPECT_GT (pattern->getDoubleAttribute (ids::bpm.toString()), 40.0) << preset.name;
            ASSERT_EQ (pattern->getNumChildElements(), 4) << preset.name;

            for (int t = 0; t < 4; ++t)
            {
                const auto context = where (preset, p, t);
                const auto& layout = trackLayouts[(size_t) t];
                auto* track = pattern->getChildElement (t);
                ASSERT_TRUE (track->hasTagName (ids::TRACK.toString())) << context;
                EXPECT_EQ (track->getStringAttribute (ids::name.toString()), layout.name) << context;
                EXPECT_EQ (track->getIntAttribute (ids::midiChannel.toString()), 10) << context;
                EXPECT_EQ (track->getIntAttribute (ids::midiNoteNumber.toString()), layout.note) << context;
                EXPECT_FALSE (track->getBoolAttribute (ids::isMuted.toString())) << context;
                EXPECT_GT (track->getDoubleAttribute (ids::stepLengthPPQ.toString()), 0.0) << context;
                EXPECT_GE (track->getIntAttribute (ids::lastStep.toString()), 0) << context;
                EXPECT_LE (track->getIntAttribute (ids::lastStep.toString()), 15) << context;
                EXPECT_GE (track->getIntAttribute (ids::playbackDirection.toString()), 0) << context;
                EXPECT_LE (track->getIntAttribute (ids::playbackDirection.toString()), 2) << context;
                EXPECT_GE (track->getDoubleAttribute (ids::swing.toString()), 0.0) << context;
                EXPECT_LE (track->getDoubleAttribute (ids::swing.toString()), 1.0) << context;

                // The four lanes come first, then the sixteen steps.
                ASSERT_EQ (track->getNumChildElements(), 20) << context;
                std::set<juce::String> laneIds;
                for (int lane = 0; lane < 4; ++lane)
                {
                    auto* cc = track->getChildElement (lane);
                    ASSERT_TRUE (cc->hasTagName (ids::CC.toString())) << context;
                    EXPECT_EQ (cc->getIntAttribute (ids::controllerNumber.toString()), layout.controllers[(size_t) lane]) << context;
                    EXPECT_TRUE (isLowerCaseHex32 (cc->getStringAttribute (ids::controllerId.toString()))) << context;
                    laneIds.insert (cc->getStringAttribute (ids::controllerId.toString()));
                }
                EXPECT_EQ (laneIds.size(), 4u) << context;

                for (int s = 0; s < 16; ++s)
                {
                    const auto stepContext = where (preset, p, t, s);
                    auto* step = track->getChildElement (4 + s);
                    ASSERT_TRUE (step->hasTagName (ids::STEP.toString())) << stepContext;
                    const auto velocity = step->getDoubleAttribute (ids::velocity.toString(), 100.0 / 127.0);
                    EXPECT_GE (velocity, 0.0) << stepContext;
                    EXPECT_LE (velocity, 1.0) << stepContext;

                    if (step->hasAttribute (ids::condition.toString()))
                    {
                        const auto json = juce::JSON::parse (step->getStringAttribute (ids::condition.toString()));
                        const auto condition = json["condition"];
                        const int kind = condition["condition.kind"];
                        EXPECT_GE (kind, 1) << stepContext;
                        EXPECT_LE (kind, 4) << stepContext;
                        const double probability = condition["condition.probability"];
                        EXPECT_GT (probability, 0.0) << stepContext;
                        EXPECT_LE (probability, 1.0) << stepContext;
                        if (kind == 4)
                        {
                            const int when = condition["condition.each"]["each.when"];
                            const int of = condition["condition.each"]["each.of"];
                            EXPECT_GE (when, 1) << stepContext;
                            EXPECT_LE (when, of) << stepContext;
                        }
                    }
                    if (step->hasAttribute (ids::rollStrokeLength.toString()))
                        EXPECT_TRUE (rollStrokeLengthNames.contains (step->getStringAttribute (ids::rollStrokeLength.toString()))) << stepContext;

                    for (auto* value : step->getChildIterator())
                    {
                        ASSERT_TRUE (value->hasTagName (ids::CCVALUE.toString())) << stepContext;
                        EXPECT_EQ (laneIds.count (value->getStringAttribute (ids::controllerId.toString())), 1u) << stepContext;
                        EXPECT_GE (value->getDoubleAttribute (ids::controllerValue.toString()), -1.0) << stepContext;
                        EXPECT_LE (value->getDoubleAttribute (ids::controllerValue.toString()), 1.0) << stepContext;
                    }
                }
            }
        }
    }
}

TEST (FactoryPresets, EveryTrackOfEveryPatternHasAnEnabledStepItPlays)
{
    for (const auto& preset : factoryPresets())
    {
        auto* sequence = preset.xml->getChildByName (ids::SEQUENCE.toString());
        for (int p = 0; p < sequence->getNumChildElements(); ++p)
            for (int t = 0; t < sequence->getChildElement (p)->getNumChildElements(); ++t)
            {
                auto* track = sequence->getChildElement (p)->getChildElement (t);
                const auto lastStep = track->getIntAttribute (ids::lastStep.toString(), 15);
                int played = 0;
                for (int s = 0; s <= lastStep; ++s)
                    played += track->getChildElement (4 + s)->getBoolAttribute (ids::isEnabled.toString()) ? 1 : 0;
                EXPECT_GT (played, 0) << where (preset, p, t);
            }
    }
}

TEST (FactoryPresets, NoTwoPresetsAreAlike)
{
    std::map<juce::String, juce::String> seen;
    for (const auto& preset : factoryPresets())
    {
        const auto [existing, inserted] = seen.emplace (preset.text, preset.name);
        EXPECT_TRUE (inserted) << preset.name << " equals " << existing->second;
    }
}

TEST (FactoryPresets, TheDefaultPresetPlaysTheKickOnEveryBeatOfPatternA)
{
    const auto& presets = factoryPresets();
    const auto found = std::find_if (presets.begin(), presets.end(), [] (const auto& p) { return p.name == "H 1 Easy 4-4"; });
    ASSERT_NE (found, presets.end());

    auto* kick = found->xml->getChildByName (ids::SEQUENCE.toString())->getChildElement (0)->getChildElement (0);
    EXPECT_DOUBLE_EQ (kick->getDoubleAttribute (ids::stepLengthPPQ.toString()), 0.25);
    EXPECT_EQ (kick->getIntAttribute (ids::stepNudge.toString()), 0);
    EXPECT_EQ (kick->getIntAttribute (ids::playbackDirection.toString()), 0);
    for (int s = 0; s < 16; ++s)
    {
        auto* step = kick->getChildElement (4 + s);
        EXPECT_EQ (step->getBoolAttribute (ids::isEnabled.toString()), s % 4 == 0) << s;
        EXPECT_FALSE (step->hasAttribute (ids::condition.toString())) << s;
    }
}
