#pragma once

#include "core/Signal.h"
#include "editor/LayOutStepColumns.h"
#include "editor/sequencer/TrackLane.h"
#include "step_sequencer/Track.h"
#include "ui/theme_system/ThemeHoldingComponent.h"

#include <list>
#include <memory>

namespace orbo::vintor
{
    /** The grid of one step's cell in a lane: a single column of stretched rows 3 px apart. */
    juce::Grid makeStepCellGrid();

    class SequencerGUIState;

    /** The common base of the lanes: one row of sixteen per-step editors of one track, visible
        while its lane is the selected one. The lanes keep their step components in display order
        and re-sort them when the track's properties change (a new nudge moves every step to its
        new column; nothing is rebuilt). */
    class SequencerTrackLaneBase : public ui::theme_system::ThemeHoldingComponent
    {
    public:
        SequencerTrackLaneBase (TrackLane trackLane, std::shared_ptr<step_sequencer::Track> track, SequencerGUIState& guiState);
        ~SequencerTrackLaneBase() override;

        const std::shared_ptr<step_sequencer::Track> track;
        SequencerGUIState& guiState;
        const TrackLane trackLane;

    protected:
        /** The track's step shown in a column under the current nudge. */
        std::shared_ptr<step_sequencer::Step> stepForColumn (int column) const;

        /** Sorts components by display column (stable) and lays them out again. */
        template <typename Component>
        void reorder (std::list<std::unique_ptr<Component>>& components)
        {
            components.sort ([] (const auto& a, const auto& b) { return a->getDisplayColumn() < b->getDisplayColumn(); });
            resized();
        }

        template <typename Component>
        void layOut (std::list<std::unique_ptr<Component>>& components)
        {
            layOutStepColumns (components.begin(), components.end(), getWidth(), getHeight());
        }

        /** The first component whose column holds the x of the event (in this lane), or null. */
        template <typename Component>
        Component* componentAt (std::list<std::unique_ptr<Component>>& components, const juce::MouseEvent& event)
        {
            const auto x = event.getEventRelativeTo (this).getPosition().x;

            for (auto& component : components)
                if (x >= component->getX() && x < component->getRight())
                    return component.get();

            return nullptr;
        }

    private:
        Connection laneConnection;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SequencerTrackLaneBase)
    };
}
