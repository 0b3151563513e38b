#include "effects/vintage/Antique.h"

#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"

VARN_REGISTER_EFFECT_STYLE(Antique);

Antique::Antique()
{
    resetParameters();
}

Antique::~Antique()
{
    vintageparts::releaseTextures(textures());
    if (grainMask != nullptr)
        grainMask->release();
}

vintageparts::Fields Antique::fields()
{
    return { ageColor,    paperColor, paperStrength, textureStrength, strength,   imageFadeOut, outlineStrength,
             imageFade,   mergeStyle, contrast,      overlayName,     borderName, &paperAgeColor, &paperAge };
}

vintageparts::Textures Antique::textures()
{
    return { overlayImage, borderImage, grainMask };
}

Layer* Antique::newInstance()
{
    return new Antique();
}

juce::String Antique::getStyleName() const
{
    return "Antique Photo";
}

int Antique::getMainTabCount() const
{
    return 0;
}

juce::Component* Antique::buildToolPanel()
{
    return nullptr;
}

void Antique::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Antique::resetParameters()
{
    vintageparts::releaseTextures(textures());
    vintageparts::setDefaults(fields(), vintageparts::Kind::antique);
    randomizeParameters();
}

void Antique::randomizeParameters()
{
    vintageparts::releaseTextures(textures());
    vintageparts::randomize(fields(), vintageparts::Kind::antique);
    if (! mainTabs.isEmpty())
        syncControls();
}

void Antique::buildControls()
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
    vintageparts::buildPage(*this, *page, fields(), vintageparts::Kind::antique, overlayList, borderList);
    page->layoutControls();
    syncControls();
}

void Antique::releaseControls()
{
    Layer::releaseControls();
    overlayList = nullptr;
    borderList = nullptr;
}

void Antique::syncControls()
{
    Layer::syncControls();
    if (! mainTabs.isEmpty())
        vintageparts::syncChoosers(fields(), overlayList, borderList);
}

void Antique::controlChanged(juce::Component*)
{
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Antique::imageListItemChosen(GenericImageList* list, int index)
{
    // A pick outside its group is ignored.
    if (! vintageparts::pickTexture(list, index, fields(), textures(), overlayList, borderList))
        return;
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Antique::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    vintageparts::saveKeys(set, fields());
}

void Antique::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    vintageparts::releaseTextures(textures());
    vintageparts::loadKeys(set, fields());
    syncControls();
    Layer::loadParameters(set, options);
}

void Antique::loadLegacyParameters(const juce::StringArray& lines)
{
    vintageparts::releaseTextures(textures());
    vintageparts::loadLegacyLines(lines, fields(), vintageparts::Kind::antique);
    if (! mainTabs.isEmpty())
        syncControls();
    Layer::loadLegacyParameters(lines);
}

void Antique::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    sourceImageChanged();
}

void Antique::sourceImageChanged()
{
    Layer::sourceImageChanged();
    vintageparts::releaseTextures(textures());
}

void Antique::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Antique::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Antique::loadTextures(float)
{
    const SxImageRgbaBytes* output = outputImage;
    vintageparts::loadTextures(fields(), textures(), output != nullptr ? output->width : 0,
                               output != nullptr ? output->height : 0);
}

void Antique::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr || outputImage == nullptr)
        return;
    loadTextures(context->scale);
    vintageparts::render(*outputImage, *source, context->scale, fields(), textures(), vintageparts::Kind::antique);
}

SxImageRgbaBytes* Antique::getRenderedImage(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (! needsRender() && outputImage != nullptr && source != nullptr && outputImage->width == source->width
        && outputImage->height == source->height)
        return outputImage;
    render(context);
    setNeedsRender(false);
    return outputImage;
}
