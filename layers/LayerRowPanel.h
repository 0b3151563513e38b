#pragma once

class LayerItem;
class LayerManager;

// What a layer row asks of the layers panel that holds it. The panel lives
// above the layer model and implements this.
class LayerRowPanel
{
public:
    virtual ~LayerRowPanel() = default;

    // Selects the row's layer (a sub-layer for a sub-layer row); extend adds it
    // to the selection; unless noScroll the selection is scrolled into view.
    virtual void selectRow(LayerItem* row, bool extend, bool noScroll) = 0;
    // Animates every row to its stacked position.
    virtual void layoutRows() = 0;
    // The panel's own resize handling (its row container follows the rows).
    virtual void resized() = 0;
    // The document's layer stack, or null.
    virtual LayerManager* getLayerManager() const = 0;
};
