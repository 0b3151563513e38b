// The HDR style's "Adjust" page, its brush strip and what their controls change.

#include "effects/hdr/SingleHDR.h"

#include "core/ResourceArchive.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelImageListTwoSliders.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

SxSlider* SingleHDR::addSliderRow(SxMainTabComponent& page, const juce::String& name, const juce::String& label,
                                  float& value, const juce::String& tooltip)
{
    auto* row = new SxLabelSlider(name, nullptr, label, 0);
    row->setValuePointer(&value);
    row->addLayerListener(this);
    row->slider->setTooltip(tooltip);
    page.addControl(row);
    return row;
}

SxMainTabComponent* SingleHDR::buildAdjustPage(const std::function<void(SxMainTabComponent& page)>& rowsBefore,
                                               const juce::String& vignetteFadeTooltip)
{
    Layer::buildControls();
    auto* page = dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return nullptr;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("toneforgeAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("toneforgeAdjustTab"), pressed, pressed);

    rowsBefore(*page);
    addSliderRow(*page, "vignetteFadeSlider", "Vignette Fade", vignette, vignetteFadeTooltip);
    addSliderRow(*page, "vignetteStrengthSlider", "Vignette Strength", vignetteStrength,
                 "Change the opacity of the Vignette.");

    grainList = new SxLabelImageListSlider("grainImageListSlider", nullptr, "Grain Strength", grainThumbnailsGroup,
                                           "Grain", false, false, "0, 0, left + parent.width, top + parent.height",
                                           true, true, false);
    grainList->setValuePointer(&textureStrength);
    grainList->addLayerListener(this);
    grainList->imageList->listener = this;
    grainList->slider->setTooltip("Change the opacity of the chosen grain effect.");
    if (auto* toggle = grainList->imageList->getToggleButton())
        toggle->setTooltip("This opens a content panel with other grain choices.");
    page->addControl(grainList);

    colorList = new SxLabelImageListTwoSliders("colorImageListSlider", nullptr, "Color Shift", "Strength",
                                               colorThumbnailsGroup, "Colors", false);
    colorList->setValuePointer(&colorShift);
    colorList->setSecondValuePointer(&colorStrength);
    colorList->addLayerListener(this);
    colorList->imageList->listener = this;
    colorList->slider->setTooltip("Increase the visibility of the colors in the chosen Wash.");
    colorList->secondSlider->setTooltip("Move the slider right to increase the amount of  Tint added to the image or "
                                        "move it left to add the original color back into the image.");
    if (auto* toggle = colorList->imageList->getToggleButton())
        toggle->setTooltip("This opens a content panel with other tint colors.");
    colorList->selectImageByName(colorFileName);
    page->addControl(colorList);
    return page;
}

void SingleHDR::finishAdjustPage(SxMainTabComponent& page, bool makePanToolCurrent)
{
    if (makePanToolCurrent)
    {
        auto& tools = SxToolServices::get();
        tools.setActiveTool(tools.getPanTool());
    }
    page.layoutControls();
    syncControls();
}

void SingleHDR::addAreaAndStrengthRows(SxMainTabComponent& page)
{
    addSliderRow(page, "radiusSlider", "Area", radius, "Changes HDR between the light and dark area.");
    addSliderRow(page, "strengthSlider", "Strength", strength, "Adjust the opacity of the HDR effect.");
}

void SingleHDR::buildControls()
{
    auto* page = buildAdjustPage([this](SxMainTabComponent& p) { addAreaAndStrengthRows(p); }, vignetteFadeTooltip);
    if (page != nullptr)
        finishAdjustPage(*page, true);
}

juce::Component* SingleHDR::buildToolPanel()
{
    return brushPanel.build(*this, *this);
}

void SingleHDR::releaseControlsKeepingToolFlags()
{
    Layer::releaseControls();
    grainList = nullptr;
    colorList = nullptr;
    brushPanel.forget();
}

void SingleHDR::releaseControls()
{
    brushPanel.rememberCurrentTool();
    releaseControlsKeepingToolFlags();
}

void SingleHDR::syncControls()
{
    Layer::syncControls();
    if (mainTabs.isEmpty())
        return;
    if (colorList != nullptr)
        colorList->selectImageByName(colorFileName);
    if (grainList != nullptr)
        grainList->selectImageByName(backGroundFileName);
}

void SingleHDR::controlChanged(juce::Component* control)
{
    syncControls();
    if (brushPanel.handleControl(control))
        return;
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

bool SingleHDR::handleKeyPress(const juce::KeyPress& key)
{
    return brushPanel.handleKey(key, *this);
}

void SingleHDR::imageListItemChosen(GenericImageList* list, int index)
{
    if (list == nullptr)
        return;
    const bool grain = grainList != nullptr && list == grainList->imageList;
    const bool colour = colorList != nullptr && list == colorList->imageList;
    if (! grain && ! colour)
        return;
    const juce::StringArray names = resourceEntryNames(grain ? grainsGroup : colorsGroup, false);
    if (index < 0 || index >= names.size())
        return;
    if (grain)
    {
        freeUnderRenderLock(grainTexture);
        backGroundFileName = names[index];
    }
    else
    {
        freeUnderRenderLock(colorTexture);
        colorFileName = names[index];
    }
    notifyOwnerComponent();
    parametersChanged(nullptr);
}
