#pragma once

#include "layers/LayerRowPanel.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxColorComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxPopoverComboBoxCallback.h"

#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

class Layer;
class LayerControllerDelegate;
class LayerItem;
class LayerManager;
class LayerSelectionListener;
class SubLayerItem;
class SxCallOutBox;
class SxPopoverComboBox;
class SxComponent;
class SxImageButton;
class SxScroller;

// The LAYERS panel of the layer-stack mode: one row per effect layer of the
// stack (the top of the stack at the top), the sub-layer rows nested in their
// layer's row, a title bar with the add-effect, add-layer, delete and layer-menu
// buttons, and drag reordering. It keeps its rows, the selection and the stack
// order in step and reports every stack change it makes to the application;
// the application calls updateFromModel after the changes it makes.
//
// rows[i] shows stack layer i + 1 outside a drag.
class LayerController : public SxColorComponent,
                        public juce::Button::Listener,
                        public SxControlChangedCallback,
                        public juce::MultiTimer,
                        public SxPopoverComboBoxCallback,
                        public LayerRowPanel
{
public:
    LayerController();
    ~LayerController() override;

    // Builds the panel the first time, then rebuilds the rows.
    void updateFromModel() override;
    // Scanning from the bottom, each row's sub-rows before the row: the first
    // whose layer is selected.
    virtual LayerItem* getSelectedRow();
    // Position -1: directly above the selection; otherwise on top. Selects it.
    virtual LayerItem* addLayer(Layer* layer, int position);
    virtual void selectAllLayers();
    virtual void clearSelection();
    virtual void selectLayer(Layer* layer, bool extend);
    void selectRow(LayerItem* row, bool extend, bool noScroll) override;
    virtual void removeRowAt(int index);
    virtual void removeRow(LayerItem* row);
    virtual void removeLayer(Layer* layer);
    void layoutRows() override;
    virtual LayerItem* findRowForLayer(Layer* layer);
    void popoverItemChosen(SxPopoverComboBox* box, int index) override;
    void popoverControlChanged(SxPopoverComboBox* box, juce::Component* control) override;
    // Button clicks go to controlChanged with the same button.
    void buttonClicked(juce::Button* button) override;
    // The toolbar buttons and the sub-layer effect call-out's entries.
    void controlChanged(juce::Component* control) override;
    virtual void updateAddLayerButton();
    // 100: the hold time is over; 150: rows fade in; 1000: re-render after a reorder.
    void timerCallback(int timerId) override;
    // The row index whose slot centre is nearest to the row's centre (the
    // higher slot on a tie).
    virtual int getDropIndex(LayerItem* row);
    // Holds a listener once, last in the order (an earlier entry is removed).
    virtual void addSelectionListener(LayerSelectionListener* listener);
    // Removes the listener's entry; the others keep their order.
    virtual void removeSelectionListener(LayerSelectionListener* listener);
    virtual void scrollToSelectedRow();
    virtual void rebuildRows();
    virtual void buildPanel();

    void resized() override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;

    LayerManager* getLayerManager() const override { return layerManager; }

    // Drag reordering: puts the moving rows at the target, the stack following.
    void moveDraggedRows(int targetIndex, const juce::Array<LayerItem*>& movingRows, LayerItem* draggedRow);
    // The order of a block drag: the selected rows as one block at the slot
    // nearest to its top; the rows and the stack take it.
    void reorderDraggedGroup(const juce::Array<LayerItem*>& movingRows, LayerItem* draggedRow);
    // The rows above (below) the dragged row whose layer is selected, top to bottom.
    juce::Array<LayerItem*> collectSelectedAbove(LayerItem* draggedRow);
    juce::Array<LayerItem*> collectSelectedBelow(LayerItem* draggedRow);

    // The one selected layer's row when it takes sub-layers, else null.
    LayerItem* getSubLayerTarget();
    // The add-effect button shows while sub-layer effects exist and works
    // while there is a target.
    void updateSubLayerButton();

    // Calls every selection listener, first added first.
    void notifySelectionListeners(Layer* layer);

    LayerControllerDelegate* delegate = nullptr;
    LayerManager* layerManager = nullptr;
    // Negative: no limit.
    int maxLayers;
    juce::Array<LayerItem*> rows;
    juce::Array<LayerSelectionListener*> selectionListeners;
    EaseComponentAnimator animator;
    SxImageButton* addSubLayerButton = nullptr;
    SxImageButton* addLayerButton = nullptr;
    SxImageButton* removeLayerButton = nullptr;
    SxImageButton* duplicateLayerButton = nullptr;
    SxComponent* rowContainer = nullptr;
    SxScroller* viewport = nullptr;
    SxCallOutBox* subLayerCallOut = nullptr;
    // The call-out's content, which the call-out does not own.
    juce::Component* subLayerCallOutContent = nullptr;
    // The add-layer list or the layer menu while one is open.
    SxPopoverComboBox* popover = nullptr;

    // Drag state, reset by a press.
    LayerItem* pressedRow = nullptr;
    SubLayerItem* pressedSubRow = nullptr;
    LayerItem* subRowParent = nullptr;
    int subRowStartIndex = 0;
    int subRowGrabOffset = 0;
    int lastDragY = 0;
    bool dragArmed = false;
    bool reorderActive = false;
    juce::Component* shadowHolder = nullptr;
    // Lowest row index moved since the press; 1000: none.
    int lowestChangedIndex = -1;

private:
    // Makes a row for the layer named "Layer" + number at y, as high as its
    // total or its own row height, in the container, built.
    LayerItem* makeRow(Layer* layer, int number, int y, bool totalHeight);
    // Lower rows end up in front.
    void bringRowsToFront();
    void animateToSlot(juce::Component* row, int y, float alpha);
    void showAddLayerList();
    void showSubLayerCallOut();
    void closeSubLayerCallOut();
    void pickSubLayerEffect(int index);
    // Makes the sub-layer's row in the target (deleting the sub-layer when the
    // target refuses it), selects it, renders and reports the change.
    void addSubLayerCopy(LayerItem* target, Layer* copy, int position);
    void showLayerMenu();
    void duplicateSelection();
    void askToResetLayers();
    void deleteSelection();
    void deleteShadowHolder();
    void dragSubRow(const juce::MouseEvent& e);
    void dragLayerRow(const juce::MouseEvent& e);
    void handToViewport(const juce::MouseEvent& e, int phase);
};
