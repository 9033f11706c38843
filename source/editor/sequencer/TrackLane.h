#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace orbo::vintor
{
    /** The lane that the sequencer editor shows under the steps. Stored in the editor's state tree
        as its integer value. */
    enum class TrackLane : int
    {
        stepGrid = 0,
        velocity = 1,
        conditions = 2,
        rolls = 3,
        modulation1 = 4,
        modulation2 = 5,
        modulation3 = 6,
        modulation4 = 7
    };

    /** A track parameter selected in the sequencer editor; kept and restored with the state, but
        only its default occurs so far. Stored as its integer value. */
    enum class TrackParameter : int
    {
        none = 0
    };
}

namespace juce
{
    template <>
    struct VariantConverter<orbo::vintor::TrackLane>
    {
        static orbo::vintor::TrackLane fromVar (const var& v) { return static_cast<orbo::vintor::TrackLane> ((int) v); }
        static var toVar (orbo::vintor::TrackLane lane) { return static_cast<int> (lane); }
    };

    template <>
    struct VariantConverter<orbo::vintor::TrackParameter>
    {
        static orbo::vintor::TrackParameter fromVar (const var& v) { return static_cast<orbo::vintor::TrackParameter> ((int) v); }
        static var toVar (orbo::vintor::TrackParameter parameter) { return static_cast<int> (parameter); }
    };
}
