#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <cstdint>

namespace orbo::vintor
{
    /** The column arithmetic of the sequencer grid. A track's `stepNudge` rotates its steps through
        the columns: column k shows the step (k - nudge) mod n. Presets may hold any integer, so
        the remainder is taken in 64 bits and is never negative; the results always lie in 0..n-1
        (0 for a track without steps). */
    namespace step_columns
    {
        /** `value` mod `count`, in 0..count-1; 0 when count is not positive. */
        inline int wrap (std::int64_t value, std::int64_t count) noexcept
        {
            if (count <= 0)
                return 0;

            const auto remainder = value % count;
            return (int) (remainder < 0 ? remainder + count : remainder);
        }

        /** The column in which the step with this index is shown. */
        inline int displayColumn (int stepIndex, int stepNudge, std::int64_t stepsPerTrack) noexcept
        {
            return wrap ((std::int64_t) stepIndex + (std::int64_t) stepNudge, stepsPerTrack);
        }

        /** The index of the step shown in this column. */
        inline int stepIndexForColumn (int column, int stepNudge, std::int64_t stepsPerTrack) noexcept
        {
            return wrap ((std::int64_t) column - (std::int64_t) stepNudge, stepsPerTrack);
        }

        /** The last step a track plays: -1 stands for all of them. */
        inline int effectiveLastStep (int lastStep, std::int64_t stepsPerTrack) noexcept
        {
            return lastStep == -1 ? (int) stepsPerTrack - 1 : lastStep;
        }

        /** The position of a step tree among the `STEP` children of its parent (other children
            not counted), or -1 without a parent. */
        int stepIndexOf (const juce::ValueTree& stepTree);
    }
}
