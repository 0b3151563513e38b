#pragma once

#include "core/SxPlacement.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class SxDocumentViewServices;
class SxPlacementTool;

// The owner of a placement tool: it keeps the placements that the tool selects
// and transforms in place, and hears of every change.
class SxPlacementToolCallback
{
public:
    // A placement (or, at the end of a group drag, the selection box) was
    // moved; previous is its state before, final marks the end of a drag or of
    // an arrow-key sequence.
    virtual void placementMoved(SxPlacementTool* tool, SxPlacement* placement, const SxPlacement& previous,
                                bool final) = 0;
    // The placements in stacking order, last on top.
    virtual std::vector<SxPlacement*> getPlacements(SxPlacementTool* tool) = 0;
    // The selection changed; the one placement selected, or null.
    virtual void placementSelectionChanged(SxPlacementTool* tool, SxPlacement* placement) = 0;
    // Whether the tool re-renders the touched region after each drag event.
    virtual bool shouldRenderWhileDragging(SxPlacementTool* tool) = 0;
    // Paints last in the tool's overlay while the owner has placements.
    virtual void paintPlacementOverlay(SxPlacementTool* tool, juce::Graphics& g,
                                       SxDocumentViewServices* document) = 0;
    // The Delete or Backspace key.
    virtual void deleteSelectedPlacements(SxPlacementTool* tool) = 0;
    // Releases after a press on the edit, delete (null with several selected)
    // or duplicate button.
    virtual void editPlacementRequested(SxPlacementTool* tool, SxPlacement* placement) = 0;
    virtual void deletePlacementRequested(SxPlacementTool* tool, SxPlacement* placement) = 0;
    virtual void duplicatePlacementRequested(SxPlacementTool* tool, SxPlacement* placement) = 0;
    // The smallest size (x = width, y = height) an edge drag may leave.
    virtual SxStrokePoint getMinimumPlacementSize() = 0;

protected:
    ~SxPlacementToolCallback() = default;
};
