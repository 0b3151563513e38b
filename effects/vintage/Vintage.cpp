#include "effects/vintage/Vintage.h"

#include "effects/vintage/VintageStyleMethods.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Vintage);

using vintageparts::Kind;

Vintage::Vintage() { resetParameters(); }
Vintage::~Vintage() { vintagestyle::destroy(*this); }

vintageparts::Fields Vintage::fields()
{
    return { ageColor,  paperColor, paperStrength, textureStrength, strength,   imageFadeOut, outlineStrength,
             imageFade, mergeStyle, contrast,      overlayName,     borderName, nullptr, nullptr };
}

vintageparts::Textures Vintage::textures() { return { overlayImage, borderImage, grainMask }; }

Layer* Vintage::newInstance() { return new Vintage(); }
juce::String Vintage::getStyleName() const { return "Yesterview"; }
juce::String Vintage::getStyleLongName() const { return "Yesterview"; }
int Vintage::getMainTabCount() const { return 0; }
juce::Component* Vintage::buildToolPanel() { return Layer::buildToolPanel(); }
void Vintage::installFactoryPresets() { FactoryPresets::install(*this); }
void Vintage::resetParameters() { vintagestyle::resetParameters(*this, Kind::vintage); }
void Vintage::randomizeParameters() { vintagestyle::randomizeParameters(*this, Kind::vintage); }
void Vintage::buildControls() { vintagestyle::buildControls(*this, Kind::vintage); }
void Vintage::releaseControls() { vintagestyle::releaseControls(*this); }
void Vintage::syncControls() { vintagestyle::syncControls(*this); }
void Vintage::controlChanged(juce::Component*) { vintagestyle::controlChanged(*this); }
void Vintage::imageListItemChosen(GenericImageList* list, int index) { vintagestyle::imageListItemChosen(*this, list, index); }

void Vintage::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    vintagestyle::saveParameters(*this, set, options);
}

void Vintage::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    vintagestyle::loadParameters(*this, set, options);
}

void Vintage::loadLegacyParameters(const juce::StringArray& lines) { vintagestyle::loadLegacyParameters(*this, lines, Kind::vintage); }
void Vintage::releaseRenderCaches(SxImageRgbaBytes* image, bool flag) { vintagestyle::releaseRenderCaches(*this, image, flag); }
void Vintage::sourceImageChanged() { vintagestyle::sourceImageChanged(*this); }
void Vintage::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}
void Vintage::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}
void Vintage::loadTextures(float) { vintagestyle::loadTextures(*this); }
void Vintage::render(LayerRenderContext* context) { vintagestyle::render(*this, context, Kind::vintage); }
SxImageRgbaBytes* Vintage::getRenderedImage(LayerRenderContext* context) { return vintagestyle::getRenderedImage(*this, context); }
