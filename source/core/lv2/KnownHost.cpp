/*
 * Sorts a recorded position shape into a host by tests in a fixed order, and the first test that
 * passes wins: a ticksPerBeat key, an ardourScale key, frame then framesPerSecond as the first two
 * keys, and last an ordered match, atom types included, against an eight-key table.
 */
#include "core/lv2/KnownHost.h"

#include <array>

namespace orbo::lv2
{

namespace
{
    using WrittenKey = PositionShape::WrittenKey;

    /** Whether every key lies in `order`, in that order, with its atom type. */
    template <std::size_t n>
    bool keysFollow (const PositionShape& shape, const std::array<WrittenKey, n>& order) noexcept
    {
        std::size_t next = 0;

        for (std::size_t i = 0; i < shape.size; ++i)
        {
            // next only moves forward, so a key that is repeated or written out of table order
            // fails: {speed, beat} matches, while {beat, speed} runs off the end.
            while (next < n && order[next].key != shape.keys[i].key)
                ++next;

            if (next == n || order[next].atom != shape.keys[i].atom)
                return false;

            ++next;
        }

        return true;
    }

    bool isJucesHosting (const PositionShape& shape) noexcept
    {
        using K = PositionKey;
        using A = PositionAtom;
        static constexpr std::array<WrittenKey, 8> jucesOrder {
            WrittenKey { K::speed, A::Float }, { K::frame, A::Long }, { K::bar, A::Long }, { K::barBeat, A::Float },
            { K::beat, A::Double }, { K::beatUnit, A::Int }, { K::beatsPerBar, A::Float }, { K::beatsPerMinute, A::Float }
        };

        // Without its beat a position tells no musical position, nor the host (mod-host starts alike).
        return ! shape.blank && shape.size > 0 && shape.keys[0].key == K::speed && shape.has (K::beat)
            && keysFollow (shape, jucesOrder);
    }
}

KnownHost hostOfShape (const PositionShape& shape) noexcept
{
    // This is the first test, so a shape with both ticksPerBeat and ardourScale counts as carla.
    if (shape.has (PositionKey::ticksPerBeat))
        return KnownHost::carla;

    if (shape.has (PositionKey::ardourScale))
        return KnownHost::ardour;

    if (shape.size >= 2 && shape.keys[0].key == PositionKey::frame && shape.keys[1].key == PositionKey::framesPerSecond)
        return KnownHost::muse;

    if (isJucesHosting (shape))
        return KnownHost::jucesHosting;

    // An empty shape also ends here, since every test needs at least one key.
    return KnownHost::unknown;
}

} // namespace orbo::lv2
