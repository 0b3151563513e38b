#include "effects/vintage/Vintage.h"

#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"

VARN_REGISTER_EFFECT_STYLE(Vintage);

Vintage::Vintage()
{
    resetParameters();
}

Vintage::~Vintage()
{
    vintageparts::releaseTextures(textures());
    if (grainMask != nullptr)
        grainMask->release();
}

vintageparts::Fields Vintage::fields()
{
    return { ageColor,    paperColor, paperStrength, textureStrength, strength,   imageFadeOut, outlineStrength,
             imageFade,   mergeStyle, contrast,      overlayName,     borderName, nullptr, nullptr };
}

vintageparts::Textures Vintage::textures()
{
    return { overlayImage, borderImage, grainMask };
}

Layer* Vintage::newInstance()
{
    return new Vintage();
}

juce::String Vintage::getStyleName() const
{
    return "Yesterview";
}

juce::String Vintage::getStyleLongName() const
{
    return "Yesterview";
}

int Vintage::getMainTabCount() const
{
    return 0;
}

juce::Component* Vintage::buildToolPanel()
{
    return Layer::buildToolPanel();
}

void Vintage::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Vintage::resetParameters()
{
    vintageparts::releaseTextures(textures());
    vintageparts::setDefaults(fields(), vintageparts::Kind::vintage);
    randomizeParameters();
}

void Vintage::randomizeParameters()
{
    vintageparts::releaseTextures(textures());
    vintageparts::randomize(fields(), vintageparts::Kind::vintage);
    if (! mainTabs.isEmpty())
        syncControls();
}

void Vintage::buildControls()
{
    Layer::buildControls();
    auto* page = mainTabs.isEmpty() ? nullptr : dynamic_cast<SxMainTabComponent*>(mainTabs[0]);
    if (page == nullptr)
        return;
    page->reset(5, 3);
    page->setName("Adjust");
    page->ownerCallback = dynamic_cast<SxMainTabComponentCallback*>(SxMainComponentServices::get().getMainComponent());
    const juce::Image pressed = BuiltInArtwork::getImage("yesterviewAdjustTabSelected");
    page->setTabImages(BuiltInArtwork::getImage("yesterviewAdjustTab"), pressed, pressed);
    vintageparts::buildPage(*this, *page, fields(), vintageparts::Kind::vintage, overlayList, borderList);
    page->layoutControls();
    syncControls();
}

void Vintage::releaseControls()
{
    Layer::releaseControls();
    overlayList = nullptr;
    borderList = nullptr;
}

void Vintage::syncControls()
{
    Layer::syncControls();
    if (! mainTabs.isEmpty())
        vintageparts::syncChoosers(fields(), overlayList, borderList);
}

void Vintage::controlChanged(juce::Component*)
{
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Vintage::imageListItemChosen(GenericImageList* list, int index)
{
    // A pick outside its group is ignored.
    if (! vintageparts::pickTexture(list, index, fields(), textures(), overlayList, borderList))
        return;
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Vintage::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    vintageparts::saveKeys(set, fields());
}

void Vintage::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    vintageparts::releaseTextures(textures());
    vintageparts::loadKeys(set, fields());
    syncControls();
    Layer::loadParameters(set, options);
}

void Vintage::loadLegacyParameters(const juce::StringArray& lines)
{
    vintageparts::releaseTextures(textures());
    vintageparts::loadLegacyLines(lines, fields(), vintageparts::Kind::vintage);
    if (! mainTabs.isEmpty())
        syncControls();
    Layer::loadLegacyParameters(lines);
}

void Vintage::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    sourceImageChanged();
}

void Vintage::sourceImageChanged()
{
    Layer::sourceImageChanged();
    vintageparts::releaseTextures(textures());
}

void Vintage::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Vintage::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Vintage::loadTextures(float)
{
    const SxImageRgbaBytes* output = outputImage;
    vintageparts::loadTextures(fields(), textures(), output != nullptr ? output->width : 0,
                               output != nullptr ? output->height : 0);
}

void Vintage::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr || outputImage == nullptr)
        return;
    loadTextures(context->scale);
    vintageparts::render(*outputImage, *source, context->scale, fields(), textures(), vintageparts::Kind::vintage);
}

SxImageRgbaBytes* Vintage::getRenderedImage(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (! needsRender() && outputImage != nullptr && source != nullptr && outputImage->width == source->width
        && outputImage->height == source->height)
        return outputImage;
    render(context);
    setNeedsRender(false);
    return outputImage;
}
