// cereal's JSON archive must come before any RapidJSON header: it makes RapidJSON's assertions
// throw cereal exceptions instead of aborting, so a malformed document is a caught error. This is
// the only unit that includes either library.
#include <cereal/archives/json.hpp>

#include "step_sequencer/Condition.h"

#include "core/ApproximatelyEqual.h"
#include "core/NumberText.h"

#include <cmath>
#include <sstream>

namespace orbo::step_sequencer
{
namespace
{
    struct JsonEach
    {
        const Condition::Each& each;

        template <class Archive>
        void save (Archive& archive) const
        {
            archive (cereal::make_nvp ("each.when", each.when), cereal::make_nvp ("each.of", each.of));
        }
    };

    struct JsonCondition
    {
        const Condition& condition;

        template <class Archive>
        void save (Archive& archive) const
        {
            archive (cereal::make_nvp ("condition.kind", condition.kind),
                     cereal::make_nvp ("condition.probability", (double) condition.probability),
                     cereal::make_nvp ("condition.each", JsonEach { condition.each }));
        }
    };

    /** One pass over at most `maximumJsonBytes` bytes that counts the nesting of objects and
        arrays outside strings. RapidJSON's iterative parser takes any depth without recursion,
        but builds the whole nesting before it finds that the members are missing. */
    bool isWithinBounds (const char* text) noexcept
    {
        int depth = 0;
        bool inString = false;

        for (int length = 0; text[length] != 0; ++length)
        {
            if (length >= Condition::maximumJsonBytes)
                return false;

            const auto character = text[length];

            if (inString)
            {
                if (character == '\\' && text[length + 1] != 0)
                    ++length;
                else if (character == '"')
                    inString = false;
            }
            else if (character == '"')
            {
                inString = true;
            }
            else if (character == '{' || character == '[')
            {
                if (++depth > Condition::maximumJsonDepth)
                    return false;
            }
            else if ((character == '}' || character == ']') && depth > 0)
            {
                --depth;
            }
        }

        return true;
    }

    /** A member of an object, or null when the value is not an object or lacks the member. */
    const rapidjson::Value* findMember (const rapidjson::Value& object, const char* name)
    {
        if (! object.IsObject())
            return nullptr;

        const auto member = object.FindMember (name);
        return member == object.MemberEnd() ? nullptr : &member->value;
    }

    bool readInt (const rapidjson::Value* value, int& target)
    {
        if (value == nullptr || ! value->IsInt())
            return false;

        target = value->GetInt();
        return true;
    }

    /** Reads the members in the writer's order and stops at the first failure. */
    void readCondition (const rapidjson::Value& root, Condition& condition)
    {
        const auto* body = findMember (root, "condition");
        if (body == nullptr)
            return;

        if (! readInt (findMember (*body, "condition.kind"), condition.kind))
            return;

        const auto* probability = findMember (*body, "condition.probability");
        if (probability == nullptr || ! probability->IsNumber() || std::isnan (probability->GetDouble()))
            return;

        // A damaged file's probability beyond 0..1 (infinity included) means never or always.
        condition.probability = (float) juce::jlimit (0.0, 1.0, probability->GetDouble());

        const auto* each = findMember (*body, "condition.each");
        if (each == nullptr)
            return;

        if (readInt (findMember (*each, "each.when"), condition.each.when))
            readInt (findMember (*each, "each.of"), condition.each.of);
    }
}

bool Condition::operator== (const Condition& other) const noexcept
{
    return kind == other.kind
        && each.when == other.each.when
        && each.of == other.each.of
        && orbo::approximatelyEqual (probability, other.probability);
}

bool Condition::playsOnPass (std::int64_t pass) const noexcept
{
    switch (kind)
    {
        case firstPass:     return pass == 0;
        case notFirstPass:  return pass != 0;
        case everyNth:
        {
            if (each.of <= 0)
                return false;

            const auto of = (std::int64_t) each.of;
            const auto remainder = ((pass % of) + of) % of;
            return remainder == (std::int64_t) each.when - 1;
        }
        default:            return true;
    }
}

juce::String Condition::toJson() const
{
    std::ostringstream stream;
    {
        cereal::JSONOutputArchive archive (stream);
        archive (cereal::make_nvp ("condition", JsonCondition { *this }));
    }
    return juce::String::fromUTF8 (stream.str().c_str());
}

bool Condition::isWithinParseBounds (const juce::String& text) noexcept
{
    return isWithinBounds (text.toRawUTF8());
}

Condition Condition::fromJson (const juce::String& text)
{
    Condition condition;
    const auto* raw = text.toRawUTF8();

    if (! isWithinBounds (raw))
        return condition;

    try
    {
        // The iterative parser keeps its nesting on the heap: a text of a million "[" from a
        // damaged file is just unreadable, where the recursive parser would overflow the stack.
        rapidjson::Document document;
        document.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseFullPrecisionFlag
                       | rapidjson::kParseNanAndInfFlag> (raw);

        if (! document.HasParseError())
            readCondition (document, condition);
    }
    catch (const std::exception&)
    {
        // A document RapidJSON rejects by assertion reads like any other unreadable one.
    }

    return condition;
}

juce::String Condition::getName() const
{
    switch (kind)
    {
        case probabilityKind:   return "PROB";
        case firstPass:         return "1st";
        case notFirstPass:      return "! 1st";
        case everyNth:          return juce::String (each.when) + ":" + juce::String (each.of);
        default:                return {};
    }
}

Condition Condition::fromName (const juce::String& name, Condition current)
{
    if (name == "PROB")
        current.kind = probabilityKind;
    else if (name == "1st")
        current.kind = firstPass;
    else if (name == "! 1st")
        current.kind = notFirstPass;
    else if (name.contains (":"))
    {
        current.kind = everyNth;
        current.each.when = number_text::readLeadingInteger (name.upToFirstOccurrenceOf (":", false, false));
        current.each.of = number_text::readLeadingInteger (name.fromFirstOccurrenceOf (":", false, false));
    }
    else
        current.kind = always;

    return current;
}

} // namespace orbo::step_sequencer
