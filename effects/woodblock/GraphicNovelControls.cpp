// The "Adjust" page of the woodblock styles.

#include "effects/woodblock/GraphicNovel.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

// Returns null when the first tab is not an SxMainTabComponent, and buildControls then has to give
// up without adding rows. The tab is read only after Layer::buildControls has run.
SxMainTabComponent* GraphicNovel::setUpAdjustPage()
{
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return nullptr;
    page->reset(5, 3);
    page->setName("Adjust");
    // The cast gives null when the main component does not implement the callback interface, so
    // ownerCallback may be null.
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image selected = BuiltInArtwork::getImage("carvoPrentTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("carvoPrentTabNormal"), selected, selected);
    return page;
}

// The key picks the row out of the settings table that fits this style, so the key has to exist in
// the table chosen by fiveColours.
void GraphicNovel::addSliderRow(SxMainTabComponent* page, const char* key)
{
    page->addControl(stylesettings::sliderRow<WoodblockSettings>(*this, settingsTable(fiveColours), key, *this));
}

void GraphicNovel::addColourRows(SxMainTabComponent* page)
{
    addSliderRow(page, "saturation");
    addSliderRow(page, "imageStrength");
}

void GraphicNovel::addOutlineRows(SxMainTabComponent* page)
{
    const auto& table = settingsTable(fiveColours);
    page->addControlPair(stylesettings::sliderRow<WoodblockSettings>(*this, table, "outlineSmoothing", *this),
                         stylesettings::sliderRow<WoodblockSettings>(*this, table, "outlineWidth", *this), false);
    addSliderRow(page, "outlineStrength");
}

// The control is given the address of blackStyle, the field that the render compares with 1 to
// choose the black boost.
void GraphicNovel::addBlackBoostRow(SxMainTabComponent* page)
{
    auto* row = new SxLabelSegmentController("blackBoostSegmentControl", "Black Boost", &blackStyle, 0, false);
    row->callback = this;
    // The row is as wide as the layout column but at least 230: a column of 180 gives 230, one of
    // 300 gives 300.
    sxSetSize(*row, juce::jmax(page->getController()->getWidth(), 230), 53);
    row->setTitle({});
    row->addSegments("Normal", 1);
    row->addSegments("Black Boost", 1);
    row->buildSegments();
    row->setTitle("Switching this to Black Boost will add black to the darker parts of the image.");
    page->addControl(row);
}

// One picker serves two settings, the tint colour and, through setValuePointer, its strength. Both
// image lists report to this object.
void GraphicNovel::addPaperAndEdgeRows(SxMainTabComponent* page)
{
    paperPicker = new SxColorChipImageListSlider("paperTintColorImageSlider", page, "Paper Tint", &paperTintColor,
                                                 backgroundThumbnailsGroup, "Paper", false);
    paperPicker->setValuePointer(&paperTintStrength);
    paperPicker->addLayerListener(this);
    paperPicker->controlCallback = this;
    paperPicker->imageList->listener = this;
    paperPicker->slider->setTooltip("Tint paper by choosing a color. Use slider to increase tint strength.");
    // A list may have no toggle button, so the tooltip is set only when there is one.
    if (auto* button = paperPicker->imageList->getToggleButton())
        button->setTooltip("Change the paper.");
    paperPicker->colourPicker->setTooltip("Change the tint color.");
    page->addControl(paperPicker);

    edgeList = new SxLabelImageList("edgeImageList", "Edge", edgeThumbnailsGroup, "Edge", false, false,
                                    "0, 0, left + parent.width, top + parent.height", true, true);
    edgeList->imageList->listener = this;
    if (auto* button = edgeList->imageList->getToggleButton())
        button->setTooltip("Change edge.");
    page->addControl(edgeList);
}

// Call this last: the layout needs every row in place, and syncControls then brings the finished
// controls into line with the settings.
void GraphicNovel::finishAdjustPage(SxMainTabComponent* page)
{
    page->layoutControls();
    syncControls();
}

// The order of these calls is the order in which rows are added to the page. PaletteColors builds
// its own page from the same helpers, so a change in a helper shows in both styles.
void GraphicNovel::buildControls()
{
    auto* page = setUpAdjustPage();
    if (page == nullptr)
        return;
    addColourRows(page);
    addSliderRow(page, "numberColors");
    addOutlineRows(page);
    addBlackBoostRow(page);
    addPaperAndEdgeRows(page);
    finishAdjustPage(page);
}
