/*
 * Turns the inherited oil painting into a separate style that differs by data and not by a
 * pipeline of its own: render hands a constant recipe to the inherited renderWith, and the other
 * overrides mostly forward to the base or return fixed answers.
 */
#include "effects/oil/TexturedOil.h"

#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(TexturedOil);

TexturedOil::TexturedOil()
{
    // The base drew its random settings; this class draws them again, keeping
    // the base's edge zoom.
    const float edgeZoom = mEdgeZoom;
    resetParameters();
    mEdgeZoom = edgeZoom;
    // Published after the edge zoom is put back, so that the settings handed on hold the kept
    // value and not the one drawn by the reset.
    publishSettings();
}

Layer* TexturedOil::newInstance()
{
    return new TexturedOil();
}

juce::String TexturedOil::getStyleName() const
{
    return "Impressionism";
}

bool TexturedOil::usesScrollingTabPages() const
{
    return false;
}

int TexturedOil::getMainTabCount() const
{
    return 0;
}

void TexturedOil::buildControls()
{
    buildAdjustPage(false);
}

void TexturedOil::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void TexturedOil::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    PhotoPictoraOil::saveParameters(set, options);
    syncControls();
}

void TexturedOil::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    PhotoPictoraOil::releaseRenderCaches(image, flag);
}

void TexturedOil::render(LayerRenderContext* context)
{
    const RenderRecipe recipe { false, false, false, 0.65f, true };
    renderWith(context, recipe);
}
