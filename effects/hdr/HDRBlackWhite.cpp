#include "effects/hdr/HDRBlackWhite.h"

#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxRGBSlider.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(HDRBlackWhite);

namespace
{
constexpr const char* kWeightSliders = "BlackAndWhitecolorStrengthSliders";

// a's part of a + b, at least 0.01 (also when the quotient is no number).
float share(float a, float b)
{
    const float part = a / (a + b);
    return part >= 0.01f ? part : 0.01f;
}

// The other two weights take 1 - moved between them, twice over.
void shareTheRest(float moved, float& x, float& y)
{
    for (int pass = 0; pass < 2; ++pass)
    {
        const float nx = share(x, y) * (1.0f - moved);
        const float ny = share(y, x) * (1.0f - moved);
        x = nx;
        y = ny;
    }
}
}

HDRBlackWhite::HDRBlackWhite()
{
    resetParameters();
}

Layer* HDRBlackWhite::newInstance()
{
    return new HDRBlackWhite();
}

juce::String HDRBlackWhite::getStyleName() const
{
    return "Black And White";
}

void HDRBlackWhite::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void HDRBlackWhite::resetParameters()
{
    SingleHDR::resetParameters();
    red = 0.2f;
    green = 0.7f;
    blue = 0.1f;
    randomizeParameters();
}

void HDRBlackWhite::randomizeParameters()
{
    red = 0.6f * randomFloat();
    green = (1.0f - red) * randomFloat();
    blue = 1.0f - (red + green);
    SingleHDR::randomizeParameters();
}

void HDRBlackWhite::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    SingleHDR::saveParameters(set, options);
    set.setFloat("red", red);
    set.setFloat("green", green);
    set.setFloat("blue", blue);
}

void HDRBlackWhite::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    red = (float) set.getDoubleValue("red", 0.0);
    green = (float) set.getDoubleValue("green", 0.0);
    blue = (float) set.getDoubleValue("blue", 0.0);
    SingleHDR::loadParameters(set, options);
}

void HDRBlackWhite::buildControls()
{
    auto* page = buildAdjustPage(
        [this](SxMainTabComponent& p) {
            addAreaAndStrengthRows(p);
            colorStrengthSliders = new SxRGBSlider(kWeightSliders, nullptr, "RGB", false);
            colorStrengthSliders->setValuePointer(&red);
            // The second slider of the row is the blue one, the third the green one.
            colorStrengthSliders->setSecondValuePointer(&blue);
            colorStrengthSliders->setThirdValuePointer(&green);
            colorStrengthSliders->addLayerListener(this);
            p.addControl(colorStrengthSliders);
        },
        vignetteFadeTooltip);
    if (page != nullptr)
        finishAdjustPage(*page, false);
}

void HDRBlackWhite::releaseControls()
{
    releaseControlsKeepingToolFlags();
    colorStrengthSliders = nullptr;
}

void HDRBlackWhite::controlChanged(juce::Component* control)
{
    const juce::String name = control != nullptr ? control->getName() : juce::String();
    if (name == kWeightSliders)
        shareTheRest(red, green, blue);
    else if (name == juce::String(kWeightSliders) + "Green")
        shareTheRest(green, red, blue);
    else if (name == juce::String(kWeightSliders) + "Blue")
        shareTheRest(blue, red, green);
    SingleHDR::controlChanged(control);
}

void HDRBlackWhite::render(LayerRenderContext* context)
{
    renderSkeleton(context, [this, context](SxImageRgbaBytes& picture, const SxImageRgbaBytes& source) {
        mixToGrey(picture, source, nullptr, red, green, blue, 1.0f);
        if (plainResult != nullptr)
            plainResult->copyPixelsFrom(picture);
        applyHdr(context, picture, source);
    });
}
