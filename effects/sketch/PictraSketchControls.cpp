// The "Adjust" page of the sketch style and what its controls change.

#include "effects/sketch/PictraSketch.h"

#include "effects/shared/StyleEntryNames.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelDualImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

namespace
{
constexpr int kRowWidth = 230;

// A missing list or toggle button just leaves the tooltip unset, so buildControls can pass its
// lists without checks.
void setListTooltip(GenericImageList* list, const char* tooltip)
{
    if (list != nullptr)
        if (auto* button = list->getToggleButton())
            button->setTooltip(tooltip);
}
}

// Fills the first main tab with rows bound to this object's setting fields, so the controls edit
// the live values and not the copy a render holds. When the first tab is not an SxMainTabComponent
// nothing is built, paperControl and shadeEdgeControl stay as they were, and the other methods
// have to cope with them being null.
void PictraSketch::buildControls()
{
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    const juce::Image selected = BuiltInArtwork::getImage("sketchTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("sketchTabNormal"), selected, selected);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());

    auto* style = new SxLabelSegmentController("brushStyleSegmentControl", "Sketch Style", &brushStyle, 0, false);
    style->callback = this;
    sxSetSize(*style, kRowWidth, 53);
    // The position of a segment is the value brushStyle takes: "Accurate" has to stay first (0)
    // and "Loose" second (1), because the render tests for 1.
    style->addSegments("Accurate", 1);
    style->addSegments("Loose", 1);
    style->setSegmentsTooltip("Style of sketch.");
    style->buildSegments();
    const char* const segmentTooltips[2] = { "More accurate pencil detail.", "Looser outlines with more shaded areas." };
    for (int i = 0; i < 2; ++i)
        if (auto* button = style->getSegmentController()->getSegmentButton(i))
            button->setTooltip(segmentTooltips[i]);
    page->addControl(style);

    // The keys select rows of settingsTable(), and their order here is the order on the page.
    // Renaming a key in the table means renaming it here too.
    PictraSketchSettings& settings = *this;
    for (const char* key : { "mOutline", "mOutlineDetail", "mOutlineStrength", "mShadeVariation", "mShadows" })
        page->addControl(stylesettings::sliderRow(*this, settingsTable(), key, settings));

    auto* pencil = new SxColorChipSelectionSlider("sepiaStrengthSlider", nullptr, "Pencil Color", &sepiaColor, false,
                                                  false);
    pencil->setValuePointer(&sepiaStrength);
    pencil->addLayerListener(this);
    pencil->controlCallback = this;
    pencil->slider->setTooltip("Move right to increase shadow strength color.");
    pencil->colourPicker->setTooltip("Change the color of the pencil outline and shadow strength.");
    page->addControl(pencil);

    // Kept in a member, unlike the pencil row, because syncControls selects the paper in it and
    // imageListItemChosen compares the sending list with its imageList.
    paperControl = new SxColorChipImageListSlider("canvasStrengthColorImageList", page, "Paper Tint", &canvasColor,
                                                  paperThumbnailsGroup, "Canvas", false);
    paperControl->setValuePointer(&canvasColorStrength);
    paperControl->addLayerListener(this);
    paperControl->controlCallback = this;
    paperControl->imageList->listener = this;
    paperControl->slider->setTooltip("Change the paper color by tinting it.");
    paperControl->colourPicker->setTooltip("Select a tint color.");
    setListTooltip(paperControl->imageList, "Select a sketch paper.");
    page->addControl(paperControl);

    // The first list picks the shade pattern and the second the edge; syncControls and
    // imageListItemChosen rely on the same order.
    shadeEdgeControl = new SxLabelDualImageList("edgeImageList", "Shade", strokeThumbnailsGroup, "Shade Pattern",
                                                "Edge", edgeThumbnailsGroup, "Edge Style", false, false,
                                                "0, 0, left + parent.width, top + parent.height");
    shadeEdgeControl->imageList->listener = this;
    shadeEdgeControl->secondImageList->listener = this;
    setListTooltip(shadeEdgeControl->imageList, "Change the shade pattern.");
    setListTooltip(shadeEdgeControl->secondImageList, "Add an edge.");
    page->addControl(shadeEdgeControl);

    page->layoutControls();
    // Runs last because it selects the stored names in the two list controls made above.
    syncControls();
}

// The two members are plain pointers that this class never deletes. Clearing them makes
// syncControls and imageListItemChosen skip the rows once the page is released.
void PictraSketch::releaseControls()
{
    Layer::releaseControls();
    paperControl = nullptr;
    shadeEdgeControl = nullptr;
}

// Goes from settings to controls only. Both pointers are tested because the settings can be synced
// while no page is built.
void PictraSketch::syncControls()
{
    Layer::syncControls();
    if (paperControl != nullptr)
        paperControl->selectImageByName(paperFileName);
    if (shadeEdgeControl != nullptr)
    {
        shadeEdgeControl->setFirstSelectedName(strokeFileName);
        shadeEdgeControl->setSecondSelectedName(edgeFileName);
    }
}

// "Outline Strength", the shading and the colours are applied at render time
// and keep the outline.
void PictraSketch::controlChanged(juce::Component* control)
{
    if (control != nullptr)
    {
        // These three change what outlineFor builds: the style alters both the strength formula
        // and the picture the outline is drawn from. The cached mask is matched by size alone, so
        // without the drop the old outline would be used again.
        const juce::String name = control->getName();
        if (name == "brushSizeSlider" || name == "depthSlider" || name == "brushStyleSegmentControl")
            dropOutlineCache();
    }
    // Publishing comes before the notifications, so that a render started by them takes the new
    // values.
    publishSettings();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

// Finds out which list sent the choice by comparing pointers, then stores the name of the entry at
// that index. The lists show the thumbnail groups while the name is looked up in the full-size
// group, so both groups must hold their entries in the same order.
void PictraSketch::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    if (shadeEdgeControl != nullptr && list == shadeEdgeControl->secondImageList)
    {
        // With the slot empty, the next loadTextures loads the mask for the new name. An empty
        // name from the lookup keeps the previous edge.
        dropSlot(edgeTexture);
        if (const juce::String name = entryNameAt(edgesGroup, index); name.isNotEmpty())
            edgeFileName = name;
    }
    else if (shadeEdgeControl != nullptr && list == shadeEdgeControl->imageList)
    {
        // No slot is dropped here because the render loads the shade pattern by name each time.
        if (const juce::String name = entryNameAt(strokesGroup, index); name.isNotEmpty())
            strokeFileName = name;
    }
    else if (paperControl != nullptr && list == paperControl->imageList)
    {
        dropSlot(paperTexture);
        if (const juce::String name = entryNameAt(papersGroup, index); name.isNotEmpty())
            paperFileName = name;
    }
    else
        return;
    // Reached only for one of the three known lists; a choice from another list returns above
    // without a notification.
    publishSettings();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}
