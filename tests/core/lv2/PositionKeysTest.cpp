/*
 * Checks that PositionKeys, built from a URI-mapping callback, turns the IDs it was given back
 * into the time keys and atom types it reads positions with. The test's map hands out IDs in order
 * of first request, so each URI gets its own ID, which the checks then look up by URI. A key's ID
 * asked as an atom type, and a map that returns 0 for every URI, both come back as other.
 */
#include "core/lv2/PositionKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

// A host's URID map names each key and atom type its positions are read with; anything else is
// another key or type, and so is a URI the host maps to 0.
TEST (PositionKeys, NameTheKeysAndAtomTypesAsTheHostMapsThem)
{
    std::map<std::string, std::uint32_t> uris;
    const orbo::lv2::PositionKeys keys ([&uris] (const char* uri)
    {
        // IDs start at 7, so none is 0; for example, the third new URI gets 9.
        const auto id = (std::uint32_t) uris.size() + 7;
        // emplace keeps an existing entry, so a URI asked for twice gets its first ID again.
        return uris.emplace (uri, id).first->second;
    });

    using K = orbo::lv2::PositionKey;
    using A = orbo::lv2::PositionAtom;
    const std::pair<const char*, K> named[] {
        { "http://lv2plug.in/ns/ext/time#frame", K::frame }, { "http://lv2plug.in/ns/ext/time#framesPerSecond", K::framesPerSecond },
        { "http://lv2plug.in/ns/ext/time#speed", K::speed }, { "http://lv2plug.in/ns/ext/time#bar", K::bar },
        { "http://lv2plug.in/ns/ext/time#beat", K::beat }, { "http://lv2plug.in/ns/ext/time#barBeat", K::barBeat },
        { "http://lv2plug.in/ns/ext/time#beatUnit", K::beatUnit }, { "http://lv2plug.in/ns/ext/time#beatsPerBar", K::beatsPerBar },
        { "http://lv2plug.in/ns/ext/time#beatsPerMinute", K::beatsPerMinute }, { "http://ardour.org/lv2/time#scale", K::ardourScale },
        { "http://kxstudio.sf.net/ns/lv2ext/props#TimePositionTicksPerBeat", K::ticksPerBeat }
    };
    // uris.at throws for a URI that was never mapped, so this also checks that the constructor
    // asked for each one.
    for (const auto& [uri, key] : named)
        EXPECT_EQ (keys.keyOf (uris.at (uri)), key) << uri;

    const std::pair<const char*, A> types[] {
        { "http://lv2plug.in/ns/ext/atom#Int", A::Int }, { "http://lv2plug.in/ns/ext/atom#Long", A::Long },
        { "http://lv2plug.in/ns/ext/atom#Float", A::Float }, { "http://lv2plug.in/ns/ext/atom#Double", A::Double }
    };
    for (const auto& [uri, type] : types)
        EXPECT_EQ (keys.atomOf (uris.at (uri)), type) << uri;

    EXPECT_EQ (keys.keyOf (1000), K::other);
    // The map knows this ID, but as a key, not as an atom type.
    EXPECT_EQ (keys.atomOf (uris.at ("http://lv2plug.in/ns/ext/time#frame")), A::other);

    // When every URI maps to 0, an ID of 0 must match no key or type.
    const orbo::lv2::PositionKeys unmapped ([] (const char*) { return 0u; });
    EXPECT_EQ (unmapped.keyOf (0), K::other);
    EXPECT_EQ (unmapped.atomOf (0), A::other);
}
