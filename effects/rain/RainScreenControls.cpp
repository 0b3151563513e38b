// The rain style's "Adjust" page, its brush strip and what their controls change.

#include "effects/rain/RainScreen.h"

#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxColorChipSelectionSlider.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelSlider.h"
#include "ui/controls/SxLabelTwoSliders.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"

namespace
{
// A colour chip row bound to a colour and a strength.
SxColorChipSelectionSlider* chipRow(Layer& layer, const juce::String& name, const juce::String& label,
                                    uint32_t& colour, float& value, const juce::String& sliderTooltip,
                                    const juce::String& chipTooltip)
{
    auto* row = new SxColorChipSelectionSlider(name, nullptr, label, &colour, false, false);
    row->setValuePointer(&value);
    row->addLayerListener(&layer);
    row->controlCallback = &layer;
    row->slider->setTooltip(sliderTooltip);
    row->colourPicker->setTooltip(chipTooltip);
    return row;
}

SxLabelTwoSliders* twoSliderRow(Layer& layer, const juce::String& name, const juce::String& first,
                                const juce::String& second, float& firstValue, float& secondValue,
                                const juce::String& firstTooltip, const juce::String& secondTooltip)
{
    auto* row = new SxLabelTwoSliders(name, nullptr, first, second);
    row->setValuePointer(&firstValue);
    row->setSecondValuePointer(&secondValue);
    row->addLayerListener(&layer);
    row->slider->setTooltip(firstTooltip);
    row->secondSlider->setTooltip(secondTooltip);
    return row;
}

SxLabelSlider* sliderRow(Layer& layer, const juce::String& name, const juce::String& label, float& value,
                         const juce::String& tooltip)
{
    auto* row = new SxLabelSlider(name, nullptr, label, 0);
    row->setValuePointer(&value);
    row->addLayerListener(&layer);
    row->slider->setTooltip(tooltip);
    return row;
}

constexpr const char* saturationTooltip =
    "Move this slider right to add more of the original color back into the image.";
}

void RainScreen::buildAdjustPage(const std::function<void(SxMainTabComponent& page)>& extraRow,
                                 bool vignetteBesideTone,
                                 const std::function<void(SxMainTabComponent& page)>& lastRows)
{
    Layer::buildControls();
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("drizzlonAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("drizzlonAdjustTab"), pressed, pressed);
    page->reset(5, 3);

    const auto vignetteRow = [this] {
        return chipRow(*this, "spotlightStrengthSlider", "Vignette", vingetteColor, spotlightStrength,
                       "Shades off the edges of your image with the chosen color. Use the color box to choose a "
                       "custom color.",
                       "Choose a color to use for the Vignette.");
    };
    page->addControlPair(
        chipRow(*this, "toneStrengthSlider", "Tone", toneColor, toneColorStrength,
                "Add a color tone to your image by moving the slider right. Use the color box to choose a custom "
                "color.",
                "Choose a color tone to add to your image."),
        vignetteBesideTone ? (juce::Component*) vignetteRow()
                           : sliderRow(*this, "saturationSlider", "Saturation", saturationStrength, saturationTooltip),
        false);
    page->addControl(twoSliderRow(*this, "contrastAndBrightnessSliders", "Contrast", "Darken Scene",
                                  contrastStrength, brightnessStrength, saturationTooltip,
                                  "Adds a dark rainy day feel to your picture."));
    if (extraRow)
        extraRow(*page);
    if (! vignetteBesideTone)
        page->addControl(vignetteRow());
    page->addControl(chipRow(*this, "rainColorChip", "Rain Strength", rainColor, strength,
                             "Increase the rains opacity by moving the slider right. Move the slider left to create "
                             "a light drizzle.",
                             "Choose a color of rain."));
    auto* lengthAndAngle = twoSliderRow(
        *this, "lengthAndAngleSliders", "Rain Length", "Rain Direction", rainLength, rainAngle,
        "Move the slider right to make the drops long and streaky.",
        "Use this slider to rotate the rain drops right, left or straight down with several variations in between.");
    lengthAndAngle->secondSlider->setRange(-0.5, 0.5, 0.01);
    lengthAndAngle->secondSlider->setScrollWheelEnabled(false);
    lengthAndAngle->secondSlider->setValue(0.0, juce::dontSendNotification);
    page->addControl(lengthAndAngle);

    fadeSlider = sliderRow(*this, "fadeStrengthSlider", "Fade", rainFade,
                           "Choose how much of your image is covered by rain. Move the slider right to bring the "
                           "rain closer to the ground.");
    page->addControlPair(sliderRow(*this, "thicknessSlider", "Rain Thickness", rainThickness,
                                   "Move this slider right to add more rain drops to the image."),
                         fadeSlider, false);

    cloudImageListSlider = new SxLabelImageListSlider("canvasStrengthColorImageList", nullptr, "Cloud Strength",
                                                      cloudThumbnailsGroup, "Rain", false, false,
                                                      "0, 0, left + parent.width, top + parent.height", true, true,
                                                      false);
    cloudImageListSlider->setValuePointer(&textureStrength);
    cloudImageListSlider->addLayerListener(this);
    cloudImageListSlider->imageList->listener = this;
    cloudImageListSlider->slider->setTooltip("Adjusts the opacity of the clouds.");
    if (auto* toggle = cloudImageListSlider->imageList->getToggleButton())
        toggle->setTooltip("Choose a cloud style to use on your image.");
    page->addControl(cloudImageListSlider);
    if (lastRows)
        lastRows(*page);

    page->layoutControls();
    syncControls();
}

void RainScreen::buildControls()
{
    buildAdjustPage({});
}

juce::Component* RainScreen::buildToolPanel()
{
    return brushPanel.build(*this, *this);
}

void RainScreen::releaseControls()
{
    brushPanel.rememberCurrentTool();
    brushPanel.destroyTools();
    Layer::releaseControls();
    brushPanel.forget();
    fadeSlider = nullptr;
    cloudImageListSlider = nullptr;
}

void RainScreen::syncControls()
{
    Layer::syncControls();
    if (! mainTabs.isEmpty() && cloudImageListSlider != nullptr)
        cloudImageListSlider->selectImageByName(grungeFileName);
}

void RainScreen::controlChanged(juce::Component* control)
{
    if (brushPanel.handleControl(control))
        return;
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

bool RainScreen::handleKeyPress(const juce::KeyPress& key)
{
    return brushPanel.handleKey(key, *this);
}

void RainScreen::imageListItemChosen(GenericImageList* list, int index)
{
    if (list != nullptr && cloudImageListSlider != nullptr && list == cloudImageListSlider->imageList)
    {
        const juce::StringArray names = resourceEntryNames(cloudGroup, false);
        if (index < 0 || index >= names.size())
            return;
        freeCloudTexture();
        grungeFileName = names[index];
    }
    notifyOwnerComponent();
    parametersChanged(nullptr);
}
