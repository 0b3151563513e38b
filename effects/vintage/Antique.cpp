#include "effects/vintage/Antique.h"

#include "effects/vintage/VintageStyleMethods.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(Antique);

using vintageparts::Kind;

Antique::Antique() { resetParameters(); }
Antique::~Antique() { vintagestyle::destroy(*this); }

vintageparts::Fields Antique::fields()
{
    return { ageColor,  paperColor, paperStrength, textureStrength, strength,   imageFadeOut, outlineStrength,
             imageFade, mergeStyle, contrast,      overlayName,     borderName, &paperAgeColor, &paperAge };
}

vintageparts::Textures Antique::textures() { return { overlayImage, borderImage, grainMask }; }

Layer* Antique::newInstance() { return new Antique(); }
juce::String Antique::getStyleName() const { return "Antique Photo"; }
int Antique::getMainTabCount() const { return 0; }
juce::Component* Antique::buildToolPanel() { return nullptr; }
void Antique::installFactoryPresets() { FactoryPresets::install(*this); }
void Antique::resetParameters() { vintagestyle::resetParameters(*this, Kind::antique); }
void Antique::randomizeParameters() { vintagestyle::randomizeParameters(*this, Kind::antique); }
void Antique::buildControls() { vintagestyle::buildControls(*this, Kind::antique); }
void Antique::releaseControls() { vintagestyle::releaseControls(*this); }
void Antique::syncControls() { vintagestyle::syncControls(*this); }
void Antique::controlChanged(juce::Component*) { vintagestyle::controlChanged(*this); }
void Antique::imageListItemChosen(GenericImageList* list, int index) { vintagestyle::imageListItemChosen(*this, list, index); }

void Antique::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    vintagestyle::saveParameters(*this, set, options);
}

void Antique::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    vintagestyle::loadParameters(*this, set, options);
}

void Antique::loadLegacyParameters(const juce::StringArray& lines) { vintagestyle::loadLegacyParameters(*this, lines, Kind::antique); }
void Antique::releaseRenderCaches(SxImageRgbaBytes* image, bool flag) { vintagestyle::releaseRenderCaches(*this, image, flag); }
void Antique::sourceImageChanged() { vintagestyle::sourceImageChanged(*this); }
void Antique::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}
void Antique::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}
void Antique::loadTextures(float) { vintagestyle::loadTextures(*this); }
void Antique::render(LayerRenderContext* context) { vintagestyle::render(*this, context, Kind::antique); }
SxImageRgbaBytes* Antique::getRenderedImage(LayerRenderContext* context) { return vintagestyle::getRenderedImage(*this, context); }
