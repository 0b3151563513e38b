// The "Adjust" page of the ink-wash styles and which rows the colour area shows.

#include "effects/inkwash/StylizedWatercolor.h"

#include "effects/inkwash/PaperChoiceUI.h"
#include "effects/shared/StyleControlRows.h"
#include "ui/BuiltInArtwork.h"
#include "ui/PackedColour.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxLayoutController.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxColorPicker.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxLabelImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

// Gives null both when no tab exists and when the first tab is of another type, so each caller
// tests the result before using it.
SxMainTabComponent* StylizedWatercolor::adjustPage() const
{
    return mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
}

// Adds the rows in the order they appear, each bound to a field of this layer. vibrancyRow decides
// only the partner of the mVariation row: the saturation slider when true, the hue shift slider
// when false.
void StylizedWatercolor::buildAdjustPage(bool vibrancyRow)
{
    Layer::buildControls();
    auto* page = adjustPage();
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image selected = BuiltInArtwork::getImage("inkWashTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("inkWashTabNormal"), selected, selected);
    const int width = juce::jmax(page->getController()->getWidth(), 230);

    const auto slider = [this](const char* key)
    {
        // "saturation" is looked up in inkSettingsTable(); the other keys go to the table
        // settingsTable() returns.
        const auto& table = settingsTable();
        return stylesettings::sliderRow<InkWashSettings>(*this, juce::String(key) == "saturation" ? inkSettingsTable()
                                                                                                   : table,
                                                         key, *this);
    };

    page->addControl(slider("overallStrength"));

    auto* area = new SxLabelSegmentController("insideColorSegmentControl", "Color Area", &mInsideColor, 0, false);
    area->callback = this;
    sxSetSize(*area, width, 53);
    area->setTitle({});
    // The order of these names is the meaning of mInsideColor: Dark is 0, Mid 1, Light 2, Full 3
    // and Mask 4. buildAreaMask() and updateControlVisibility() test those numbers, so a segment
    // moved or inserted here has to be followed there.
    for (const char* segment : { "Dark", "Mid", "Light", "Full", "Mask" })
        area->addSegments(segment, 1);
    area->buildSegments();
    area->setTitle("Choose where the watercolor appears on the image.");
    page->addControl(area);
    page->setSpaceAfter(area, -10);

    // The button sits inside a holder as wide as the page, and updateControlVisibility() finds the
    // holder by its name to show or hide the whole row. At a width of 230 the button starts at
    // (230 - 150) / 2 = 40 and ends at 190.
    auto* holder = new SxComponent("maskHolder");
    sxSetSize(*holder, width, 40);
    sxSetBounds(*holder, "0, 0, parent.width, 40");
    auto* maskButton = new SxRoundRectangleButton(
        "selectiveMaskButton", "Selective Mask", {}, 3, packedFromChannels(0x45, 0x45, 0x45, 0xFF),
        packedFromChannels(0x81, 0x81, 0x81, 0xFF), packedFromChannels(0x4F, 0xC3, 0xD4, 0xFF),
        packedFromChannels(0x3B, 0x3B, 0x3B, 0xFF));
    holder->addAndMakeVisible(maskButton);
    sxSetBounds(*maskButton, "(parent.width - 150) / 2, 5, left + 150, top + 30");
    maskButton->addListener(this);
    page->addControl(holder);

    page->addControl(slider("mEdge"));
    page->addControl(slider("mStrength"));
    page->addControlPair(slider("paintFill"), slider("paintSize"), false);
    SxLabelSlider* ninth = nullptr;
    if (vibrancyRow)
        ninth = slider("saturation");
    else
    {
        ninth = makeLabelSlider(*this, "hueShiftSlider", "Paint Color Shift", &hueShift,
                                "Change the color of the watercolor.");
        // paintMarks() multiplies this value by 0.01, so the ends of the slider reach shiftHue()
        // as -0.5 and 0.5.
        ninth->slider->setRange(-50.0, 50.0, 0.0);
    }
    page->addControlPair(slider("mVariation"), ninth, false);
    page->addControl(slider("mWetEdge"));
    page->addControlPair(slider("mOutline"), slider("mOutlineDetail"), false);
    page->addControl(slider("mOutlineThreshold"));

    // One row edits two fields: the chip sets sepiaColor and the slider sepiaStrength. applyInk()
    // joins them into a single colour with alpha.
    auto* ink = new SxColorChipSelectionSlider("sepiaStrengthSlider", nullptr, "Ink Color", &sepiaColor, false, false);
    ink->setValuePointer(&sepiaStrength);
    ink->addLayerListener(this);
    ink->controlCallback = this;
    ink->slider->setTooltip("Change the ink color for Ink Outline, Ink Outline Detail and Ink Fill. Move slider right "
                            "to increase ink strength.");
    ink->colourPicker->setTooltip("Select a new color.");
    page->addControl(ink);

    // The panel is kept in a member because syncControls() selects the paper in it later. Its
    // style segment and modePointer share backgroundStyleMode, where 0 means plain colour to
    // paintBackground() and other values mean paper.
    paperChoicePanel = new PaperChoiceUI();
    paperChoicePanel->colorPicker->boundValue = &backgroundColor;
    paperChoicePanel->styleSegment->setValuePointer(&backgroundStyleMode);
    paperChoicePanel->tintColorPicker->boundValue = &backgroundPaperColor;
    paperChoicePanel->tintSlider->setValuePointer(&backgroundPaperTintStrength);
    paperChoicePanel->modePointer = &backgroundStyleMode;
    paperChoicePanel->ownerCallback = this;
    page->addControl(paperChoicePanel);
    page->setSpaceAfter(paperChoicePanel, -20);

    borderList = new SxLabelImageList("edgeImageList", "Border", borderThumbnailsGroup, "Border", false, false,
                                      "0, 0, left + parent.width, top + parent.height", true, true);
    borderList->imageList->listener = this;
    if (auto* button = borderList->imageList->getToggleButton())
        button->setTooltip("Choose a border. Borders blend with ink outlines and changes when adjustments are made to "
                           "ink sliders.");
    page->addControl(borderList);

    // The layout needs the complete set of rows. Visibility is then settled without animation, so
    // the page opens in its final state before syncControls() makes its own animated pass.
    page->layoutControls();
    updateControlVisibility(true);
    syncControls();
}

void StylizedWatercolor::buildControls()
{
    buildAdjustPage(false);
}

// Shows the rows that suit the chosen colour area. Mid (1) shows both size sliders, Mask (4) the
// mask button and the wet edge slider, and Full (3) none of the three. Rows are looked up by name,
// and a name the page lacks is skipped.
void StylizedWatercolor::updateControlVisibility(bool immediate)
{
    auto* page = adjustPage();
    if (page == nullptr)
        return;
    auto* controller = page->getController();
    controller->clearVisibilityRequests();
    // buildAreaMask() reads mEdge only for these three tonal bands.
    const bool band = mInsideColor >= 0 && mInsideColor <= 2;
    const bool mask = mInsideColor == 4;
    const auto show = [controller](const char* name, bool visible)
    {
        if (auto* row = controller->findControlByName(name))
            controller->setControlVisible(row, visible);
    };
    show("maskHolder", mask);
    show("wetEdgeSizeSlider", band || mask);
    show("edgeSizeSlider", band);
    page->relayout(immediate ? 0 : 400, false);
    if (immediate)
        controller->finishAnimations();
}

// Brings the lists in line with the stored names, for instance after settings change from outside
// the page. Without tabs only the base class is synchronised.
void StylizedWatercolor::syncControls()
{
    Layer::syncControls();
    if (mainTabs.isEmpty())
        return;
    if (borderList != nullptr)
        borderList->setSelectedName(borderFileName);
    // edgeFileName names the paper here, while the border has borderFileName; loadTextureSlot()
    // reads them the same way.
    if (paperChoicePanel != nullptr && paperChoicePanel->paperList != nullptr)
        paperChoicePanel->paperList->setSelectedName(edgeFileName);
    updateControlVisibility(false);
}
