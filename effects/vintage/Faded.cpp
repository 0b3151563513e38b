#include "effects/vintage/Faded.h"

#include "effects/vintage/VintageStyleMethods.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Faded);

using vintageparts::Kind;

Faded::Faded() { resetParameters(); }
Faded::~Faded() { vintagestyle::destroy(*this); }

vintageparts::Fields Faded::fields()
{
    return { ageColor,  paperColor, paperStrength, textureStrength, strength,   imageFadeOut, outlineStrength,
             imageFade, mergeStyle, contrast,      overlayName,     borderName, &paperAgeColor, &paperAge };
}

vintageparts::Textures Faded::textures() { return { overlayImage, borderImage, grainMask }; }

Layer* Faded::newInstance() { return new Faded(); }
juce::String Faded::getStyleName() const { return "Faded Time"; }
int Faded::getMainTabCount() const { return 0; }
juce::Component* Faded::buildToolPanel() { return nullptr; }
void Faded::installFactoryPresets() { FactoryPresets::install(*this); }
void Faded::resetParameters() { vintagestyle::resetParameters(*this, Kind::faded); }
void Faded::randomizeParameters() { vintagestyle::randomizeParameters(*this, Kind::faded); }
void Faded::buildControls() { vintagestyle::buildControls(*this, Kind::faded); }
void Faded::releaseControls() { vintagestyle::releaseControls(*this); }
void Faded::syncControls() { vintagestyle::syncControls(*this); }
void Faded::controlChanged(juce::Component*) { vintagestyle::controlChanged(*this); }
void Faded::imageListItemChosen(GenericImageList* list, int index) { vintagestyle::imageListItemChosen(*this, list, index); }

void Faded::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    vintagestyle::saveParameters(*this, set, options);
}

void Faded::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    vintagestyle::loadParameters(*this, set, options);
}

void Faded::loadLegacyParameters(const juce::StringArray& lines) { vintagestyle::loadLegacyParameters(*this, lines, Kind::faded); }
void Faded::releaseRenderCaches(SxImageRgbaBytes* image, bool flag) { vintagestyle::releaseRenderCaches(*this, image, flag); }
void Faded::sourceImageChanged() { vintagestyle::sourceImageChanged(*this); }
void Faded::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}
void Faded::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}
void Faded::loadTextures(float) { vintagestyle::loadTextures(*this); }
void Faded::render(LayerRenderContext* context) { vintagestyle::render(*this, context, Kind::faded); }
SxImageRgbaBytes* Faded::getRenderedImage(LayerRenderContext* context) { return vintagestyle::getRenderedImage(*this, context); }
