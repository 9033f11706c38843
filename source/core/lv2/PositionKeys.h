#pragma once

#include "core/lv2/TimePosition.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace orbo::lv2
{

/** The URIDs of the `time:Position` keys and atom types that tell hosts apart, as one host's URID
    map gives them, and the shape of a position read with them. */
class PositionKeys
{
public:
    /** `map` takes a URI (a C string) and returns its URID, as the host's `urid:map` does. */
    template <typename Map>
    explicit PositionKeys (Map&& map)
    {
        for (std::size_t i = 0; i < keyUris.size(); ++i)
            keys[i] = (std::uint32_t) map (keyUris[i]);

        for (std::size_t i = 0; i < atomUris.size(); ++i)
            atoms[i] = (std::uint32_t) map (atomUris[i]);
    }

    /** The key a URID names; `other` for any other. */
    PositionKey keyOf (std::uint32_t urid) const noexcept
    {
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (keys[i] == urid && urid != 0)
                return (PositionKey) i;

        return PositionKey::other;
    }

    /** The atom type a URID names; `other` for any other. */
    PositionAtom atomOf (std::uint32_t urid) const noexcept
    {
        for (std::size_t i = 0; i < atoms.size(); ++i)
            if (atoms[i] == urid && urid != 0)
                return (PositionAtom) i;

        return PositionAtom::other;
    }

private:
    // In the order of PositionKey and PositionAtom.
    static constexpr std::array<const char*, (std::size_t) PositionKey::other> keyUris {
        "http://lv2plug.in/ns/ext/time#frame",
        "http://lv2plug.in/ns/ext/time#framesPerSecond",
        "http://lv2plug.in/ns/ext/time#speed",
        "http://lv2plug.in/ns/ext/time#bar",
        "http://lv2plug.in/ns/ext/time#beat",
        "http://lv2plug.in/ns/ext/time#barBeat",
        "http://lv2plug.in/ns/ext/time#beatUnit",
        "http://lv2plug.in/ns/ext/time#beatsPerBar",
        "http://lv2plug.in/ns/ext/time#beatsPerMinute",
        "http://ardour.org/lv2/time#scale",
        "http://kxstudio.sf.net/ns/lv2ext/props#TimePositionTicksPerBeat"
    };

    static constexpr std::array<const char*, (std::size_t) PositionAtom::other> atomUris {
        "http://lv2plug.in/ns/ext/atom#Int",
        "http://lv2plug.in/ns/ext/atom#Long",
        "http://lv2plug.in/ns/ext/atom#Float",
        "http://lv2plug.in/ns/ext/atom#Double"
    };

    std::array<std::uint32_t, keyUris.size()> keys {};
    std::array<std::uint32_t, atomUris.size()> atoms {};
};

} // namespace orbo::lv2
