#include "effects/vintage/Faded.h"

#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/BuiltInArtwork.h"
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabComponent.h"

VARN_REGISTER_EFFECT_STYLE(Faded);

Faded::Faded()
{
    resetParameters();
}

Faded::~Faded()
{
    vintageparts::releaseTextures(textures());
    if (grainMask != nullptr)
        grainMask->release();
}

vintageparts::Fields Faded::fields()
{
    return { ageColor,    paperColor, paperStrength, textureStrength, strength,   imageFadeOut, outlineStrength,
             imageFade,   mergeStyle, contrast,      overlayName,     borderName, &paperAgeColor, &paperAge };
}

vintageparts::Textures Faded::textures()
{
    return { overlayImage, borderImage, grainMask };
}

Layer* Faded::newInstance()
{
    return new Faded();
}

juce::String Faded::getStyleName() const
{
    return "Faded Time";
}

int Faded::getMainTabCount() const
{
    return 0;
}

juce::Component* Faded::buildToolPanel()
{
    return nullptr;
}

void Faded::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Faded::resetParameters()
{
    vintageparts::releaseTextures(textures());
    vintageparts::setDefaults(fields(), vintageparts::Kind::faded);
    randomizeParameters();
}

void Faded::randomizeParameters()
{
    vintageparts::releaseTextures(textures());
    vintageparts::randomize(fields(), vintageparts::Kind::faded);
    if (! mainTabs.isEmpty())
        syncControls();
}

void Faded::buildControls()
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
    vintageparts::buildPage(*this, *page, fields(), vintageparts::Kind::faded, overlayList, borderList);
    page->layoutControls();
    syncControls();
}

void Faded::releaseControls()
{
    Layer::releaseControls();
    overlayList = nullptr;
    borderList = nullptr;
}

void Faded::syncControls()
{
    Layer::syncControls();
    if (! mainTabs.isEmpty())
        vintageparts::syncChoosers(fields(), overlayList, borderList);
}

void Faded::controlChanged(juce::Component*)
{
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Faded::imageListItemChosen(GenericImageList* list, int index)
{
    // A pick outside its group is ignored.
    if (! vintageparts::pickTexture(list, index, fields(), textures(), overlayList, borderList))
        return;
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Faded::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    vintageparts::saveKeys(set, fields());
}

void Faded::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    vintageparts::releaseTextures(textures());
    vintageparts::loadKeys(set, fields());
    syncControls();
    Layer::loadParameters(set, options);
}

void Faded::loadLegacyParameters(const juce::StringArray& lines)
{
    vintageparts::releaseTextures(textures());
    vintageparts::loadLegacyLines(lines, fields(), vintageparts::Kind::faded);
    if (! mainTabs.isEmpty())
        syncControls();
    Layer::loadLegacyParameters(lines);
}

void Faded::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    sourceImageChanged();
}

void Faded::sourceImageChanged()
{
    Layer::sourceImageChanged();
    vintageparts::releaseTextures(textures());
}

void Faded::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Faded::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Faded::loadTextures(float)
{
    const SxImageRgbaBytes* output = outputImage;
    vintageparts::loadTextures(fields(), textures(), output != nullptr ? output->width : 0,
                               output != nullptr ? output->height : 0);
}

void Faded::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr || outputImage == nullptr)
        return;
    loadTextures(context->scale);
    vintageparts::render(*outputImage, *source, context->scale, fields(), textures(), vintageparts::Kind::faded);
}

SxImageRgbaBytes* Faded::getRenderedImage(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (! needsRender() && outputImage != nullptr && source != nullptr && outputImage->width == source->width
        && outputImage->height == source->height)
        return outputImage;
    render(context);
    setNeedsRender(false);
    return outputImage;
}
