#pragma once

#include "layers/LayerCenterItemCallback.h"
#include "layers/SelectSourceDelegate.h"
#include "ui/EaseComponentAnimator.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"

#include <juce_events/juce_events.h>

class Layer;
class LayerCenterItem;
class LayerRowPanel;
class SubLayerDisclosureButton;
class SubLayerItem;
class SxImageButton;
class SxImageComponent;
class SxSliderBase;

// One row of the layers panel for one top-level layer: a background that shows
// whether the layer is selected, the name field, a visibility toggle, optional
// opacity slider, source-image button and lock, and the disclosure button with
// the container of the layer's sub-layer rows (the last sub-layer on top). The
// row turns its controls into changes of the layer and tells the panel, the
// layer manager and the application. The constructor creates no children;
// buildRow creates them all.
class LayerItem : public SxComponent,
                  public juce::Button::Listener,
                  public SxControlChangedCallback,
                  public juce::MultiTimer,
                  public LayerCenterItemCallback,
                  public juce::Slider::Listener,
                  public juce::ComboBox::Listener,
                  public SelectSourceDelegate
{
public:
    explicit LayerItem(Layer* layer);
    ~LayerItem() override;

    // Images, sub-rows and the name's editability from the layer.
    void updateFromModel() override;
    // Reacts to one of the row's controls, told apart by component name.
    virtual void handleRowControl(juce::Component* control);
    // 41.
    virtual int getRowHeight() const;
    // The row plus 26 per sub-layer row while the sub-layers are shown.
    virtual int getTotalHeight() const;
    virtual bool hasSelectedSubLayer();
    // Timer 150 fades the sub-rows in.
    void timerCallback(int timerId) override;
    virtual void buildRow();
    virtual juce::Image getRowBackground(bool selected);
    void buttonClicked(juce::Button* button) override;
    void sliderValueChanged(juce::Slider* slider) override;
    void comboBoxChanged(juce::ComboBox* box) override;
    // The layer's sub-layer count, or 0 when it supports none.
    virtual int getSubLayerRowCount() const;
    // Attaches the sub-layer (position -1: at the end of its group) and makes
    // its row; null, changing nothing, when the layer refuses it.
    virtual SubLayerItem* addSubLayerRow(Layer* subLayer, int position);
    // Moves the sub-row and its sub-layer to the index, kept inside its group.
    virtual void moveSubLayerRow(int targetIndex, SubLayerItem* row);
    // Animates the sub-rows to their slots and fades them in 175 ms later.
    virtual void layoutSubLayerRows();
    virtual void hideVisibilityToggle();
    virtual void openSourceWizard();
    // Stores the typed name as the layer's name.
    void layerNameChanged(const juce::String& name) override;

    void mouseDown(const juce::MouseEvent&) override {}
    void mouseDrag(const juce::MouseEvent&) override {}
    // Selects the row (Command extends the selection) unless it is dragged.
    void mouseUp(const juce::MouseEvent& e) override;

    void controlChanged(juce::Component* control) override { handleRowControl(control); }
    // A custom source image changes nothing in the row.
    void customSourceImageLoaded() override {}

    // The disclosure button's state and the container's visibility.
    void updateDisclosure();

    Layer* layer;
    LayerRowPanel* panel = nullptr;
    EaseComponentAnimator animator;
    bool dragging = false;
    bool isLockedBackground;
    LayerCenterItem* centreItem = nullptr;
    SxSliderBase* opacitySlider = nullptr;
    // In the order of the layer's sub-layer list; the container owns the rows.
    juce::Array<SubLayerItem*> subRows;
    SxImageComponent* background = nullptr;
    SxImageButton* visibilityToggle = nullptr;
    SubLayerDisclosureButton* disclosureButton = nullptr;
    SxImageButton* sourceButton = nullptr;
    SxComponent* subLayerContainer = nullptr;

protected:
    // Sets the height term of the last four-term bounds expression (the left
    // and top terms given, or kept when empty); nothing for another shape.
    void setHeightInBoundsExpression(const juce::String& top);
    // The pictures of a visibility toggle: normal and mouse-over, pressed.
    static void setToggleImages(SxImageButton& toggle, const juce::Image& normal, const juce::Image& pressed);

private:
    SubLayerItem* makeSubLayerRow(Layer* subLayer, int number, const juce::String& bounds);
    // Every sub-row but skip to its slot (the last one at the top) in 150 ms.
    void animateSubRowsToSlots(SubLayerItem* skip, bool fixedHeight);
};
