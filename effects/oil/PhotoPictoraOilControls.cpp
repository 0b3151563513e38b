// The "Adjust" page of the oil styles.

#include "effects/oil/PhotoPictoraOil.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

// The controls are bound to this layer's own setting fields and change them directly;
// controlChanged then publishes the result to the renders. The layer must therefore outlive its
// controls.
void PhotoPictoraOil::buildAdjustPage(bool brushStyleAndCanvasRows)
{
    Layer::buildControls();
    // A first tab of another type gives null here, and then no rows are built and
    // canvasTextureControl is not set.
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image selected = BuiltInArtwork::getImage("oilTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("oilTabNormal"), selected, selected);

    // The key must be that of a settingsTable entry with a slider rule, which supplies the title
    // and tooltip: "mDepth" gives the "Bristle Depth" row.
    const auto addSlider = [this, page](const char* key)
    { page->addControl(stylesettings::sliderRow(*this, settingsTable(), key, settings())); };

    if (brushStyleAndCanvasRows)
    {
        auto* row = new SxLabelSegmentController("brushStyleSegmentControl", "Brush Style", &brushStyle, 0, false);
        row->callback = this;
        // At least 230 wide: a controller width of 180 gives 230, one of 300 stays 300.
        sxSetSize(*row, juce::jmax(page->getController()->getWidth(), 230), 53);
        // The segments follow the brushStyle values 0, 1 and 2, which tipName in the render turns
        // into brush tips, so their order must not change.
        row->addSegments("Straight", 1);
        row->addSegments("Soft Curve", 1);
        row->addSegments("Circular", 1);
        row->buildSegments();
        row->setTitle("These are bristle patterns seen in the painting. Control the amount seen using the bristle "
                      "depth slider.");
        page->addControl(row);
    }
    addSlider("mBrushSize");
    addSlider("mDepth");
    if (brushStyleAndCanvasRows)
        addSlider("mCanvas");
    addSlider("mVariation");

    // One row edits two settings, the colour through its chip and sepiaStrength through its
    // slider.
    auto* tone = new SxColorChipSelectionSlider("toneStrengthColorSlider", nullptr, "Tone", &sepiaColor, false, false);
    tone->setValuePointer(&sepiaStrength);
    tone->addLayerListener(this);
    tone->controlCallback = this;
    tone->slider->setTooltip("Create mood or add depth with tone.");
    tone->colourPicker->setTooltip("Select a tone color.");
    page->addControl(tone);

    addSlider("contrast");
    auto* hue = stylesettings::sliderRow(*this, settingsTable(), "hueShift", settings());
    // Random settings and presets shift the paint colour both ways.
    hue->slider->setRange(-0.5, 0.5, 0.01);
    page->addControl(hue);
    addSlider("mEdgeZoom");

    // This row edits three settings: canvasColor with the picker, edgeCanvasTexture with the
    // slider and the edge name through imageListItemChosen. The pointer is kept so that
    // syncControls can select the current edge.
    canvasTextureControl = new SxColorChipImageListSlider("canvasTextureImageSlider", page, "Canvas Texture",
                                                          &canvasColor, edgeThumbnailsGroup, "Edge", false);
    canvasTextureControl->setValuePointer(&edgeCanvasTexture);
    canvasTextureControl->addLayerListener(this);
    canvasTextureControl->controlCallback = this;
    canvasTextureControl->imageList->listener = this;
    canvasTextureControl->slider->setTooltip("Add or decrease the texture around the outside of the edge.");
    canvasTextureControl->colourPicker->setTooltip("Change the color of the canvas.");
    if (auto* button = canvasTextureControl->imageList->getToggleButton())
        button->setTooltip("Add a painted edge.");
    page->addControl(canvasTextureControl);

    page->layoutControls();
    // Comes last, since the edge list must exist before its entry can be selected.
    syncControls();
}

void PhotoPictoraOil::buildControls()
{
    buildAdjustPage(true);
}
