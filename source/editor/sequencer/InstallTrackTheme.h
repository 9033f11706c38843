#pragma once

#include "editor/TrackTheme.h"
#include "ui/theme_system/ThemeHolder.h"

namespace orbo::vintor
{
    /** Gives a component the track theme of the track at `trackIndex` in its pattern; a track
        outside the pattern's tracks (no pattern, or a stored index beyond them) leaves the
        component's theme as it is. */
    inline void installTrackTheme (ui::theme_system::ThemeHolder& holder, int trackIndex)
    {
        if (trackIndex >= 0 && trackIndex < (int) trackColourKinds.size())
            holder.setTheme (makeTrackTheme ((std::size_t) trackIndex));
    }
}
