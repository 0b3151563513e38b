#pragma once

#include "core/SxPlacement.h"
#include "core/SxSmartPtr.h"
#include "tools/SxPlacementToolCallback.h"
#include "ui/GenericAppDocumentPaintCallback.h"
#include "ui/SegmentControllerCallback.h"
#include "ui/SxComponent.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxCustomImageComponentCallback.h"
#include "ui/SxSlideInComponentCallback.h"
#include "ui/SxUIComponentCallback.h"

#include <memory>

class SelectSourceDelegate;
class SxCustomImageComponent;
class SxImageRgbaBytes;
class SxPlacementTool;

// The slide-in panel "Source Wizard" in which the user loads a custom source
// image and positions it over the photograph: the image is drawn at 75 %
// opacity through a rotated-box placement, which the wizard's own placement
// tool (the current tool while the panel is open) moves, scales and turns.
// "Apply" and dismissal both end it; nothing is handed over. Created by a
// layer row and owned from then on by its slide-in panel.
class SelectSourceWizard : public SxComponent,
                           public juce::Button::Listener,
                           public SxControlChangedCallback,
                           public SegmentControllerCallback,
                           public SxUIComponentCallback,
                           public SxSlideInComponentCallback,
                           public GenericAppDocumentPaintCallback,
                           public juce::MultiTimer,
                           public SxCustomImageComponentCallback,
                           public SxPlacementToolCallback
{
public:
    explicit SelectSourceWizard(SelectSourceDelegate* delegate);
    ~SelectSourceWizard() override;

    // Shows the panel with container's width, draws over the document and makes
    // the placement tool current. image: an initial custom image (copied) or null.
    void open(juce::Component* container, SxImageRgbaBytes* image);

    // Escape without modifiers takes the wizard out of its parent.
    bool keyPressed(const juce::KeyPress& key) override;

    void buttonClicked(juce::Button* button) override {}
    void timerCallback(int timerId) override {}

    // No tool, no drawing, a repaint posted.
    void slideInApplied(SxSlideInComponent* panel = nullptr) override;
    void slideInCancelled(SxSlideInComponent* panel = nullptr) override;
    // The custom image through its placement at 75 % opacity.
    void paintOverDocument(juce::Component* document, juce::Graphics& g) override;
    // The one placement.
    std::vector<SxPlacement*> getPlacements(SxPlacementTool* tool) override;
    // Copies the image and fits it into the working image, centred, in integers.
    virtual void customImageLoaded(SxImageRgbaBytes* image);
    // Drops the custom image; the placement stays.
    virtual void discardCustomImage();

    void customImageChanged(SxImageRgbaBytes* image, const juce::String& path) override;
    void customImageChooserCancelled() override { discardCustomImage(); }

    void placementMoved(SxPlacementTool*, SxPlacement*, const SxPlacement&, bool) override {}
    void placementSelectionChanged(SxPlacementTool*, SxPlacement*) override {}
    bool shouldRenderWhileDragging(SxPlacementTool*) override { return true; }
    void paintPlacementOverlay(SxPlacementTool*, juce::Graphics&, SxDocumentViewServices*) override {}
    void deleteSelectedPlacements(SxPlacementTool*) override {}
    void editPlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    void deletePlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    void duplicatePlacementRequested(SxPlacementTool*, SxPlacement*) override {}
    // 50 x 50.
    SxStrokePoint getMinimumPlacementSize() override;

    // Not owned.
    SelectSourceDelegate* delegate;
    SxRef<SxImageRgbaBytes> customImage;
    // customImage's own (premultiplied) pixels as a framework image.
    juce::Image customImageForDrawing;
    // Not a child component: the wizard deletes it.
    std::unique_ptr<SxPlacementTool> placementTool;
    SxPlacement placement;
    // A child component of the panel.
    SxCustomImageComponent* customImageComponent = nullptr;

private:
    void close();
};
