#pragma once

#include "core/SxPlacement.h"

#include <juce_graphics/juce_graphics.h>

#include <vector>

class SxDocumentViewServices;
class SxFunItem;
class SxFunStuffPlacementTool;

// The effect that owns the fun items a fun-stuff placement tool arranges: it
// keeps the list, which the tool edits in place, and hears of every change.
class SxFunStuffPlacementToolCallback
{
public:
    // The item's placement changed from start; dirtyRect (image pixels, left,
    // top, right, bottom) covers the change; finished is false for the steps of
    // a drag and true at its release and after a duplicate.
    virtual void funItemChanged(SxFunStuffPlacementTool* tool, SxFunItem* item, const SxPlacement& start,
                                const float* dirtyRect, bool finished) = 0;
    // The owner's items in drawing order (later ones over earlier ones). The tool
    // reorders the list and appends duplicates; the owner keeps the items.
    virtual std::vector<SxFunItem*>& getFunItems(SxFunStuffPlacementTool* tool) = 0;
    // The owner removes the item from its list and deletes its edit panel and the
    // item, selects the first remaining item through the tool's selectFunItem,
    // renders the region of the deleted item's bounds and repaints the view.
    virtual void deleteFunItem(SxFunItem* item) = 0;
    // The item (or null) is now the tool's selection; also sent after a
    // duplicate was appended. The owner may reorder its list here.
    virtual void funItemAdded(SxFunStuffPlacementTool* tool, SxFunItem* item) = 0;
    // The reset button was clicked.
    virtual void resetFunItem(SxFunItem* item) = 0;
    // True: the tool asks for region renders while moving and transforming;
    // false: only at the release, repainting the view during drags.
    virtual bool canEditFunItems() = 0;
    // Called at the end of every overlay paint.
    virtual void paintFunItemOverlay(SxFunStuffPlacementTool* tool, juce::Graphics& g,
                                     SxDocumentViewServices* document) = 0;

protected:
    ~SxFunStuffPlacementToolCallback() = default;
};
