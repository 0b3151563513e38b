/*
 * Gives the Heavenly Photo look, with applyLook() as its one image step and a single-slider page
 * built by buildSimplePage().
 */
#include "effects/softglow/CM_BLUR_OVERLAY.h"

#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(CM_BLUR_OVERLAY);

CM_BLUR_OVERLAY::CM_BLUR_OVERLAY()
{
    resetParameters();
}

Layer* CM_BLUR_OVERLAY::newInstance()
{
    return new CM_BLUR_OVERLAY();
}

juce::String CM_BLUR_OVERLAY::getStyleName() const
{
    return "Heavenly Photo";
}

bool CM_BLUR_OVERLAY::hasSaturationControl() const
{
    return false;
}

int CM_BLUR_OVERLAY::getMainTabCount() const
{
    return 0;
}

void CM_BLUR_OVERLAY::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void CM_BLUR_OVERLAY::buildControls()
{
    buildSimplePage("Renders a dark dreamy black and white effect to the image. Move right to increase effect strength and left to blend original color with the effect.");
}

void CM_BLUR_OVERLAY::applyLook(SxImageRgbaBytes& image, LayerRenderContext* context)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    SxImageRgbaBytes copy(image.width, image.height);
    // Strength moves the grey share from 0.6 to 1, so 0.5 gives 0.8 and even 0 leaves the picture
    // mostly grey.
    mixToGrey(copy, image, nullptr, 0.0f, 1.0f, 0.0f, strength * 0.4f + 0.6f);
    // The blurred grey replaces the colours in image, so the grey must be made first. At scale 0.5
    // the radius is 10.
    blurRgbaBox(copy, image, s * 20.0f);
    blendOverlay(image, copy, image);
}
