// The rain style's "Adjust" page and what its controls change.

#include "effects/rain/RainScreen.h"

#include "effects/shared/ResourceEntryNames.h"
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
    // The row gets the addresses of the style's own fields, not copies, so the style must outlive
    // it. The caller puts the returned row on the page.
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
    // Both sliders work on fields of the style through their addresses, as in chipRow. There is no
    // colour here, so no colour picker to set up.
    auto* row = new SxLabelTwoSliders(name, nullptr, first, second);
    row->setValuePointer(&firstValue);
    row->setSecondValuePointer(&secondValue);
    row->addLayerListener(&layer);
    row->slider->setTooltip(firstTooltip);
    row->secondSlider->setTooltip(secondTooltip);
    return row;
}

// The table's slider row of a rain setting.
template <typename Owner>
SxLabelSlider* tableRow(RainScreen& style, float Owner::*field)
{
    // Owner is deduced because a pointer to an inherited field has the type of the class that
    // declares it, which may be a base of RainSettings. The field needs a table row with a slider
    // part, since name, label and tooltip come from there.
    const stylesettings::Row& row = precipitation::rowOf(RainScreen::settingsTable(), field);
    return stylesettings::makeSliderRow(style, row.name, row.label, &(style.*field), row.tooltip);
}
}

// Rows are added in the order they appear: tone with its partner, contrast and darkening, the
// extra rows, the vignette, rain colour, length and direction, thickness and fade, clouds, then
// the last rows. Derived styles change the page through the two callbacks and the flag instead of
// building their own.
void RainScreen::buildAdjustPage(const std::function<void(SxMainTabComponent& page)>& extraRow,
                                 bool vignetteBesideTone,
                                 const std::function<void(SxMainTabComponent& page)>& lastRows)
{
    SxMainTabComponent* page = beginAdjustPage("drizzlonAdjustTab", "drizzlonAdjustTabSelected");
    // Without a page nothing is built, and the control pointers stay as they were.
    if (page == nullptr)
        return;
    // A lambda, so that the row is created only where it is used: beside the tone or further down,
    // once in either case.
    const auto vignetteRow = [this] {
        return chipRow(*this, "spotlightStrengthSlider", "Vignette", vingetteColor, spotlightStrength,
                       "Shades off the edges of your image with the chosen color. Use the color box to choose a "
                       "custom color.",
                       "Choose a color to use for the Vignette.");
    };
    const stylesettings::Row& saturationRow = precipitation::rowOf(settingsTable(), &RainSettings::saturationStrength);
    // The two branches make different control types, so one is cast to their common base. With
    // vignetteBesideTone set, the page has no saturation slider.
    page->addControlPair(
        chipRow(*this, "toneStrengthSlider", "Tone", toneColor, toneColorStrength,
                "Add a color tone to your image by moving the slider right. Use the color box to choose a custom "
                "color.",
                "Choose a color tone to add to your image."),
        vignetteBesideTone ? (juce::Component*) vignetteRow() : tableRow(*this, &RainSettings::saturationStrength),
        false);
    // The "Darken Scene" slider drives brightnessStrength: toneDown multiplies it by -0.25, so a
    // higher value gives a darker picture.
    page->addControl(twoSliderRow(*this, "contrastAndBrightnessSliders", "Contrast", "Darken Scene",
                                  contrastStrength, brightnessStrength, saturationRow.tooltip,
                                  "Adds a dark rainy day feel to your picture."));
    // An empty std::function throws when called, hence the test; the plain rain page passes none.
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
    // The slider takes its limits from the table, -0.5 to 0.5, so that page and settings agree on
    // the range.
    const auto& angle = precipitation::settingOf(settingsTable(), &RainSettings::rainAngle);
    lengthAndAngle->secondSlider->setRange(angle.low, angle.high, 0.01);
    lengthAndAngle->secondSlider->setScrollWheelEnabled(false);
    // Sent without notification, so that building the page does not count as an edit.
    lengthAndAngle->secondSlider->setValue(0.0, juce::dontSendNotification);
    page->addControl(lengthAndAngle);

    fadeSlider = tableRow(*this, &RainSettings::rainFade);
    page->addControlPair(tableRow(*this, &RainSettings::rainThickness), fadeSlider, false);

    // The list shows the thumbnails group, but a pick is looked up by its index in cloudGroup. The
    // entries of both groups must therefore stand in the same order.
    cloudImageListSlider = textureRow("canvasStrengthColorImageList", "Cloud Strength", textureStrength,
                                      cloudThumbnailsGroup, "Rain", "Adjusts the opacity of the clouds.",
                                      "Choose a cloud style to use on your image.");
    page->addControl(cloudImageListSlider);
    if (lastRows)
        lastRows(*page);

    page->layoutControls();
    // Comes last because selecting the current cloud needs cloudImageListSlider to be set.
    syncControls();
}

void RainScreen::buildControls()
{
    buildAdjustPage({});
}

void RainScreen::releaseControls()
{
    // The base tears the controls down first; the pointers are then cleared, because loading,
    // syncing and list picks test them for null before use.
    PrecipitationStyle::releaseControls();
    fadeSlider = nullptr;
    cloudImageListSlider = nullptr;
}

void RainScreen::syncControls()
{
    Layer::syncControls();
    // Loading a preset calls this whether or not the page exists, hence both tests.
    if (! mainTabs.isEmpty() && cloudImageListSlider != nullptr)
        cloudImageListSlider->selectImageByName(grungeFileName);
}

void RainScreen::imageListItemChosen(GenericImageList* list, int index)
{
    // Picks from another list skip this block but still notify the owner and report the change
    // below.
    if (list != nullptr && cloudImageListSlider != nullptr && list == cloudImageListSlider->imageList)
    {
        const juce::String name = resourcenames::entryAt(cloudGroup, index);
        // A pick outside the group is ignored.
        if (name.isEmpty())
            return;
        grungeFileName = name;
        // Published before the texture is freed: a render that starts right after the free then
        // loads the new name. In the other order it could load the old cloud again and keep it.
        publishSettings();
        freeCloudTexture();
    }
    notifyOwnerComponent();
    parametersChanged(nullptr);
}
