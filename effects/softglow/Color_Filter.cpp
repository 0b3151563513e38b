/*
 * Keeps the colours near one chosen hue while the rest of the picture is greyed and toned.
 * applyLook() finds those pixels with a mask, treats the whole image, and joins the result with an
 * untouched copy through the mask. The hue comes from the slider, the saved keys or a random pick.
 * That pick prefers the palette which releaseRenderCaches() takes from the picture it is given, so
 * its outcome depends on whether that call came first.
 */
#include "effects/softglow/Color_Filter.h"

#include "effects/shared/StyleColours.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Palette.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/PackedColour.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxHueSelectionSlider.h"
#include "ui/controls/SxSliderBase.h"

VARN_REGISTER_EFFECT_STYLE(Color_Filter);

Color_Filter::Color_Filter()
{
    resetParameters();
}

Layer* Color_Filter::newInstance()
{
    return new Color_Filter();
}

void Color_Filter::resetParameters()
{
    Sepia_Overlay::resetParameters();
    // Set after the base reset, so that these values stand whatever the base chose.
    strength = 0.2f;
    hueColor = 252.0f / 255.0f;
    hueVariance = 0.25f;
    softness = 0.125f;
    sepiaColor = SxImageRgbaBytes::packPixel(255, 170, 130, 0);
}

void Color_Filter::randomizeParameters()
{
    Sepia_Overlay::randomizeParameters();
    strength = randomFloat();
    softness = randomFloat() * 0.5f;
    hueVariance = randomFloat() * 0.5f + 0.5f;
    // Picks a slot from 0 to 5: 0.5 gives 3, and the limit catches a draw of exactly 1. A palette
    // with only three colours leaves slots 3 to 5 without one, and those picks fall through to a
    // free random hue.
    const int i = juce::jmin((int) (randomFloat() * 6.0f), 5);
    if ((int) palette.size() > i)
    {
        const uint32_t colour = palette[(size_t) i];
        int r = packedRed(colour), g = packedGreen(colour), b = packedBlue(colour);
        // The conversion overwrites its arguments, so r now holds the hue in degrees; 120 becomes
        // a hueColor of about 0.333.
        rgbToHsv(r, g, b);
        hueColor = (float) r / 360.0f;
    }
    else
        hueColor = randomFloat();
    sepiaColor = randomStyleColour(SxImageRgbaBytes::packPixel(255, 0, 0, 0), 55.0f, 25.0f);
    if (! mainTabs.isEmpty())
        syncControls();
}

juce::String Color_Filter::getStyleName() const
{
    return "Romantic Colors";
}

bool Color_Filter::hasSaturationControl() const
{
    return true;
}

int Color_Filter::getMainTabCount() const
{
    return 0;
}

void Color_Filter::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Color_Filter::buildControls()
{
    auto* page = beginAdjustPage();
    if (page == nullptr)
        return;
    auto* hue = new SxHueSelectionSlider("hueColorSlider", nullptr, "Select Color");
    // The slider works on hueColor itself, as a fraction of the full turn that applyLook()
    // multiplies by 360.
    hue->setValuePointer(&hueColor);
    hue->addLayerListener(this);
    hue->controlCallback = this;
    hue->slider->setTooltip("Use this for selective colorization in the image. To select a color move the slider along "
                            "the color picker and release. If you stopped under red then only the red areas in the "
                            "image will be seen.");
    page->addControl(hue);
    addSliderRow(*page, "hueVarianceSlider", "Color Variance", hueVariance,
                 "Move the slider right to bring out more of the selected color. If you notice too much color, move "
                 "the slider left to reduce the amount.");
    strengthSlider = addChipRow(*page, "strengthSlider", "Tone", sepiaColor, strength,
                                "Create a mood or add depth using the tone slider. Select a color then move slider "
                                "right to tone the image.",
                                "Select a tone color");
    addSliderRow(*page, "softnessSlider", "Color Strength", softness,
                 "Blend the original color with the selective one. Move slider right to increase the original color "
                 "or left to remove it.");
    addVignetteRow(*page);
    finishAdjustPage(*page);
}

void Color_Filter::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    set.setFloat("hueColor", hueColor);
    set.setFloat("hueVariance", hueVariance);
    set.setFloat("softness", softness);
    saveDottedColourKeys(set, "sepiaColor", sepiaColor);
    Sepia_Overlay::saveParameters(set, options);
}

void Color_Filter::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // A missing key gives 0, not the value resetParameters() would set.
    hueColor = (float) set.getDoubleValue("hueColor", 0.0);
    hueVariance = (float) set.getDoubleValue("hueVariance", 0.0);
    softness = (float) set.getDoubleValue("softness", 0.0);
    sepiaColor = loadDottedColourKeys(set, "sepiaColor");
    Sepia_Overlay::loadParameters(set, options);
}

void Color_Filter::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Sepia_Overlay::releaseRenderCaches(image, flag);
    // Cleared even when no image follows, so that a random pick can't use a colour of the former
    // picture.
    palette.clear();
    if (image != nullptr && image->data != nullptr)
        extractPalette(palette, *image, 6, false, 3);
}

void Color_Filter::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    SxImageAlphaByte mask(image.width, image.height);
    // Copy and mask are both taken before the greying below, which weakens the very colours they
    // depend on.
    SxImageRgbaBytes copy(image);
    // Both values become whole degrees: a hueColor of 0.5 gives 180, and a hueVariance of 0.25
    // gives 10.
    maskPixelsNearHue(image, mask, (int) (hueColor * 360.0f), (int) (hueVariance * 40.0f), 0, 255);
    // Softens the mask's edge so kept and toned areas merge; the radius follows the render scale.
    blurAlphaFractional(mask, mask, s * 5.0f);
    // Softness can at most halve the greying: 0 gives 1, 0.125 gives 0.9375 and 1 gives 0.5.
    mixToGrey(image, image, nullptr, 0.25f, 0.5f, 0.25f, 1.0f - softness * 0.5f);
    toneWithColor(image, sepiaColor, nullptr, strength * 0.6f);
    image.compositeOverThroughMask(copy, mask);
}
