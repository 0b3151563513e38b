/*
 * Sets up a slide-in panel for loading a custom source image and keeps that image, its placement
 * and the tool that edits the placement together. A loaded image is copied, fitted into the
 * working image as a starting placement, and wrapped as a JUCE image for drawing. From then on the
 * placement tool asks for the placement through getPlacements, while paintOverDocument turns the
 * same placement into a transform on each paint. The drawing image shares the pixels of
 * customImage, so the two are replaced in a fixed order: the wrapper goes first and comes back
 * last.
 */
#include "tools/SelectSourceWizard.h"

#include "core/ImageBridges.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/LayerAppServices.h"
#include "tools/RepaintDocumentCallback.h"
#include "layers/SelectSourceDelegate.h"
#include "tools/SxPlacementTool.h"
#include "tools/WizardSupport.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxLabel.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxSlideInComponentDocumentActive.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxImageButton.h"
#include "ui/lists/SxCustomImageComponent.h"

// Runs on the message thread when the posted message is delivered. JUCE releases the message
// object afterwards, so a caller posts a new one and keeps no pointer to it.
void RepaintDocumentCallback::messageCallback()
{
    SxDocumentViewServices::get().repaint();
}

// Starts with an unselected, unrotated 1 x 1 placement at the origin, so that the tool has a
// complete record to work on before an image is loaded. The corners are updated last because the
// other fields must be set first.
SelectSourceWizard::SelectSourceWizard(SelectSourceDelegate* owner) : SxComponent(juce::String()), delegate(owner)
{
    placement.center = SxStrokePoint(0.0f, 0.0f);
    placement.scale = SxStrokePoint(1.0f, 1.0f);
    placement.orientation = 0.0;
    placement.isSelected = false;
    placement.updateCorners();
}

SelectSourceWizard::~SelectSourceWizard()
{
    // Another panel may have registered its own paint callback since, so the pointer is cleared
    // only while it still refers to this wizard.
    auto& document = SxDocumentViewServices::get();
    if (document.paintCallback == this)
        document.paintCallback = nullptr;
    deleteAllChildren();
    // The tool services may still hold this tool as the active one; they must drop the pointer
    // before the tool is destroyed.
    if (placementTool != nullptr)
        SxToolServices::get().forgetTool(placementTool.get());
    placementTool.reset();
    // The framework image wraps the buffer's pixels: it goes first.
    customImageForDrawing = juce::Image();
    customImage.reset();
}

void SelectSourceWizard::open(juce::Component* container, SxImageRgbaBytes* image)
{
    // The wrapper refers to the old buffer's pixels, so it is dropped before that buffer is
    // replaced.
    customImageForDrawing = juce::Image();
    customImage.reset(image != nullptr ? image->clone() : nullptr);
    SxDocumentViewServices::get().paintCallback = this;
    sxSetBounds(*this, "0, 0, " + juce::String(container != nullptr ? container->getWidth() : 0) + ", parent.height");

    auto* layout = new SxLayoutComponent(true, false);
    layout->reset(-2, 3);
    addAndMakeVisible(layout);
    sxSetBounds(*layout, "0, 0, left + parent.width, top + parent.height");

    auto* row = new SxComponent(juce::String());
    sxSetBounds(*row, "0, 0, left + parent.width, top + 60");

    customImageComponent = new SxCustomImageComponent("customImageComponent", "Source Image");
    customImageComponent->setName("customImageComponent");
    customImageComponent->setComponentID("customImageComponent");
    customImageComponent->callbacks.push_back(this);
    customImageComponent->caption->setVisible(true);
    sxSetBounds(*customImageComponent->imageButton, "0, 0, left + parent.width, top + parent.height");
    row->addAndMakeVisible(customImageComponent);
    // In a row 300 wide the image component runs from 240 to 290, which leaves a margin of 10 on
    // the right and keeps it clear of the label, which ends at 190.
    sxSetBounds(*customImageComponent, "parent.width - 60, 0, left + 50, top + 49");

    auto* label = new SxLabel("imageLabel", "Load Custom Image");
    label->setComponentID("imageLabel");
    label->setFont(juce::Font(12.0f, juce::Font::plain));
    label->setColour(juce::Label::textColourId, juce::Colour(250, 250, 250));
    label->setJustificationType(juce::Justification::right);
    row->addAndMakeVisible(label);
    sxSetBounds(*label, "0, 15, left + 190, top + 20");

    layout->addControl(row, false);
    layout->layoutControls();

    auto& tools = SxToolServices::get();
    // Deactivates whichever tool was current before this panel's own tool takes over.
    tools.setActiveTool(nullptr);
    const juce::Image face = BuiltInArtwork::getImage("sourcePlacementTool");
    // If the panel is opened a second time, the assignment below destroys the earlier tool, so the
    // services have to forget it first.
    if (placementTool != nullptr)
        SxToolServices::get().forgetTool(placementTool.get());
    placementTool = std::make_unique<SxPlacementTool>("placementTool", face, face,
                                                      BuiltInArtwork::getImage("sourcePlacementToolPressed"));
    sxSetBounds(*placementTool, "0, 0, left + 50, top + 27");
    placementTool->callback = this;
    placementTool->setTooltip("Use this to move around your source image.");
    placementTool->toggleSelectionOnEmptyClick = 1;
    placementTool->document = &SxDocumentViewServices::get();
    // Made current only after its callback and document are set, so that activation finds a tool
    // that is ready for use.
    tools.setActiveTool(placementTool.get());

    auto* slideIn = new SxSlideInComponentDocumentActive("maskSlideinComponent", this);
    slideIn->showSlideIn("Source Wizard", this, "Apply", true);
}

void SelectSourceWizard::customImageChanged(SxImageRgbaBytes* image, const juce::String& path)
{
    // The close button reports that no image is left: the custom image goes.
    if (image == nullptr)
        discardCustomImage();
    else
        customImageLoaded(image);
}

// Takes a new image in three steps: copy the pixels, compute the centred fit, then publish the
// copy and tell the delegate. A null image changes nothing.
void SelectSourceWizard::customImageLoaded(SxImageRgbaBytes* image)
{
    if (image == nullptr)
        return;
    // The copy is made before the old buffer is released, so the call also works when image is the
    // buffer held in customImage.
    SxRef<SxImageRgbaBytes> copy(new SxImageRgbaBytes(image->width, image->height));
    copy->copyPixelsFrom(*image);
    customImageForDrawing = juce::Image();
    customImage.reset();

    // 64-bit integers, because the products below can exceed 32 bits: 50000 * 50000 is already 2.5
    // billion. Without a working image the target is the image's own size, so it keeps that size
    // at the origin.
    const juce::int64 w = copy->width, h = copy->height;
    juce::int64 W = w, H = h;
    if (auto* working = LayerAppServices::get().getWorkingImage())
    {
        W = working->width;
        H = working->height;
    }
    const juce::int64 cw = w - 1, ch = h - 1, dw = W - 1, dh = H - 1;
    juce::int64 sizeX = w, sizeY = h, offsetX = 0, offsetY = 0;
    // An image one pixel wide or high would cause a division by zero below, so it skips the fit
    // and keeps its own size at the top-left corner.
    if (cw != 0 && ch != 0)
    {
        // Tries the full width first, measuring from first to last pixel. A 201 x 101 image in a
        // 101 x 101 target gives fw = 100 and fh = 100 * 100 / 200 = 50, hence offsets 0 and 25
        // and a size of 101 x 51.
        juce::int64 fw = dw, fh = dw * ch / cw;
        if (fh > dh)
        {
            // Too tall at full width, so the height decides. A 101 x 201 image in the same target
            // gives fw = 100 * 100 / 200 = 50 and fh = 100, hence a size of 51 x 101 at x offset
            // 25.
            fw = dh * cw / ch;
            fh = dh;
        }
        offsetX = (dw - fw) / 2;
        offsetY = (dh - fh) / 2;
        sizeX = fw + 1;
        sizeY = fh + 1;
    }
    // The scale holds the box's width and height in pixels here, not a factor, and the centre is
    // the offset plus half of that size.
    placement.scale = SxStrokePoint((float) sizeX, (float) sizeY);
    placement.center = SxStrokePoint((float) offsetX + (float) sizeX / 2.0f, (float) offsetY + (float) sizeY / 2.0f);
    placement.orientation = 0.0;
    placement.updateCorners();
    placement.isSelected = true;

    customImage = std::move(copy);
    // The wrapper is made only once the buffer is in its final owner, which keeps the pixels alive
    // for as long as they are drawn.
    wrapAsJuceImageNoCopy(*customImage, customImageForDrawing);
    if (delegate != nullptr)
        delegate->customSourceImageLoaded();
    SxDocumentViewServices::get().repaint();
}

void SelectSourceWizard::discardCustomImage()
{
    customImageForDrawing = juce::Image();
    customImage.reset();
}

// Hands out the member's address, so the tool edits the wizard's own placement and the next paint
// shows the change. The pointer is valid only as long as the wizard.
std::vector<SxPlacement*> SelectSourceWizard::getPlacements(SxPlacementTool*)
{
    return { &placement };
}

SxStrokePoint SelectSourceWizard::getMinimumPlacementSize()
{
    return SxStrokePoint(50.0f, 50.0f);
}

void SelectSourceWizard::paintOverDocument(juce::Component* document, juce::Graphics& g)
{
    // Both are needed: the buffer for the transform and the wrapper for the drawing.
    if (customImage == nullptr || ! customImageForDrawing.isValid())
        return;
    // Uses the view that is being painted if it offers the services itself, otherwise the
    // registered one.
    auto* services = dynamic_cast<SxDocumentViewServices*>(document);
    const auto transform = (services != nullptr ? *services : SxDocumentViewServices::get())
                               .getPlacementTransform(placement, *customImage);
    g.setOpacity(0.75f);
    g.drawImageTransformed(customImageForDrawing, transform, false);
}

bool SelectSourceWizard::keyPressed(const juce::KeyPress& key)
{
    return wizardsupport::detachOnEscape(*this, key);
}

void SelectSourceWizard::close()
{
    // The paint callback is released before the repaint is posted, so the later repaint shows the
    // document without the custom image.
    wizardsupport::releaseDocument(this);
    (new RepaintDocumentCallback())->post();
    wizardsupport::deleteLaterWhenDetached(this);
}

void SelectSourceWizard::slideInApplied(SxSlideInComponent*)
{
    close();
}

void SelectSourceWizard::slideInCancelled(SxSlideInComponent*)
{
    close();
}
