#pragma once

#include "core/SxPlacement.h"

#include <vector>

class SxPlacementTool;

// An observer of a placement tool's transformations, registered with
// SxPlacementTool::addListener. The tool asks its listeners in order and stops
// at the first that answers true. Previous states are copies taken before the
// event.
class SxPlacementToolListener
{
public:
    // After a corner or edge drag event on one placement.
    virtual bool placementTransformed(SxPlacement* placement, const SxPlacement& previous) { return false; }
    // After a move event, and for each placement after each arrow-key step.
    virtual bool placementTranslated(SxPlacement* placement, const SxPlacement& previous) { return false; }
    // After a corner or edge event on a group.
    virtual bool placementsTransformed(const std::vector<SxPlacement*>& placements,
                                       const std::vector<SxPlacement>& previous, SxPlacement* box,
                                       const SxPlacement& previousBox)
    {
        return false;
    }
    // After a move event on a group.
    virtual bool placementsTranslated(const std::vector<SxPlacement*>& placements,
                                      const std::vector<SxPlacement>& previous, SxPlacement* box,
                                      const SxPlacement& previousBox)
    {
        return false;
    }

    // The tool this listener is registered with; set by addListener.
    SxPlacementTool* tool = nullptr;

protected:
    ~SxPlacementToolListener() = default;
};
