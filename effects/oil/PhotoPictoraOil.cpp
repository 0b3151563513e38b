#include "effects/oil/PhotoPictoraOil.h"

#include "core/ResourceArchive.h"
#include "effects/shared/SharedOilStrokes.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxColorChipImageListSlider.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(PhotoPictoraOil);

const char* const PhotoPictoraOil::edgesGroup = "Oil_Edges";
const char* const PhotoPictoraOil::edgeThumbnailsGroup = "Oil_Thumbnail_Edges";
const char* const PhotoPictoraOil::generalGroup = "Oil_Effect_General";

int lastStrokeVariation = 0;
SxImageAlphaByte* oilCanvasTexture = nullptr;

void loadOilCanvasTexture()
{
    if (oilCanvasTexture != nullptr)
        return;
    oilCanvasTexture = loadResourceAlphaImage(PhotoPictoraOil::generalGroup, "Canvas");
    if (oilCanvasTexture == nullptr)
        return;
    const size_t n = oilCanvasTexture->byteCount();
    for (size_t i = 0; i < n; ++i)
        oilCanvasTexture->data[i] = (uint8_t) (255 - oilCanvasTexture->data[i]);
}

juce::String oilEdgeName(const juce::String& storedName)
{
    if (storedName.endsWithIgnoreCase(".jpg") || storedName.endsWithIgnoreCase(".png"))
        return storedName.dropLastCharacters(4);
    return storedName;
}

namespace
{
template <typename Image>
void dropImage(Image*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}
}

PhotoPictoraOil::PhotoPictoraOil()
{
    edgeFileName = {};
    edgeTexture = nullptr;
    canvasCache = nullptr;
    strokeCache = nullptr;
    canvasTextureControl = nullptr;
    canvasColor = 0;
    sepiaColor = 0;
    resetParameters();
}

PhotoPictoraOil::~PhotoPictoraOil()
{
    dropEdgeTexture();
    releaseStrokeCaches();
}

Layer* PhotoPictoraOil::newInstance()
{
    return new PhotoPictoraOil();
}

void PhotoPictoraOil::dropEdgeTexture()
{
    dropImage(edgeTexture);
}

void PhotoPictoraOil::releaseStrokeCaches()
{
    dropImage(canvasCache);
    dropImage(strokeCache);
}

void PhotoPictoraOil::loadEdgeTexture()
{
    if (edgeFileName.isEmpty() || edgeTexture != nullptr)
        return;
    edgeTexture = loadResourceAlphaImage(edgesGroup, edgeFileName);
    if (edgeTexture == nullptr)
        edgeFileName = {};
}

void PhotoPictoraOil::reservedOilOperation1() {}

void PhotoPictoraOil::reservedOilOperation2() {}

void PhotoPictoraOil::resetParameters()
{
    dropEdgeTexture();
    brushStyle = 0;
    sepiaColor = packedFromChannels(40, 15, 0, 255);
    canvasColor = packedFromChannels(255, 255, 255, 255);
    sepiaStrength = 0.75f;
    mBrushSize = 0.5f;
    mDepth = 0.5f;
    mVariation = 0.125f;
    mCanvas = 0.25f;
    contrast = 0.25f;
    hueShift = 0.0f;
    mEdgeZoom = 0.0f;
    edgeCanvasTexture = 0.5f;
    edgeFileName = "Pictora-01";
    randomizeParameters();
}

void PhotoPictoraOil::randomizeParameters()
{
    dropEdgeTexture();
    {
        const float r = randomFloat();
        const juce::StringArray entries = resourceEntryNames(edgesGroup, false);
        if (!entries.isEmpty())
            edgeFileName = entries[juce::jlimit(0, entries.size() - 1, (int) (r * (float) entries.size()))];
    }
    mBrushSize = randomFloat() * 0.35f + 0.25f;
    mDepth = randomFloat() * 0.35f + 0.25f;
    mVariation = randomFloat() * 0.35f + 0.25f;
    contrast = randomFloat() * 0.35f + 0.25f;
    mCanvas = randomFloat() * 0.35f + 0.25f;
    hueShift = randomFloat() * 0.15f - 0.075f;
    mEdgeZoom = randomFloat() * 0.35f;
    brushStyle = randomFloat() <= 0.5f ? 1 : 0;
    edgeCanvasTexture = randomFloat() * 0.35f + 0.25f;
    canvasColor = randomStyleColour(canvasColor, 25.0f, 200.0f);
    sepiaStrength = randomFloat() * 0.15f + 0.05f;
    sepiaColor = randomStyleColour(packedFromChannels(0, 0, 0, 255), 75.0f, 0.0f);
    if (!mainTabs.isEmpty())
        syncControls();
}

juce::String PhotoPictoraOil::getStyleName() const
{
    return "Oil";
}

bool PhotoPictoraOil::usesScrollingTabPages() const
{
    return true;
}

int PhotoPictoraOil::getMainTabCount() const
{
    return 0;
}

juce::Component* PhotoPictoraOil::buildToolPanel()
{
    return nullptr;
}

void PhotoPictoraOil::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void PhotoPictoraOil::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void PhotoPictoraOil::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void PhotoPictoraOil::controlChanged(juce::Component* control)
{
    if (control != nullptr && control->getName() == "brushSizeSlider")
    {
        // The render may be painting into the caches.
        LayerAppServices::get().waitForPreviewRender();
        releaseStrokeCaches();
    }
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void PhotoPictoraOil::imageListItemChosen(GenericImageList*, int index)
{
    LayerAppServices::get().waitForPreviewRender();
    dropEdgeTexture();
    const juce::StringArray entries = resourceEntryNames(edgeThumbnailsGroup, false);
    if (index >= 0 && index < entries.size())
        edgeFileName = entries[index];
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void PhotoPictoraOil::syncControls()
{
    Layer::syncControls();
    if (canvasTextureControl != nullptr)
        canvasTextureControl->selectImageByName(edgeFileName);
}

void PhotoPictoraOil::releaseControls()
{
    Layer::releaseControls();
    canvasTextureControl = nullptr;
}

void PhotoPictoraOil::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setFloat("edgeCanvasTexture", edgeCanvasTexture);
    if (edgeFileName.isNotEmpty())
        set.setString("edgeFileName", edgeFileName);
    set.setFloat("mBrushSize", mBrushSize);
    set.setFloat("mDepth", mDepth);
    set.setFloat("mVariation", mVariation);
    set.setFloat("contrast", contrast);
    set.setFloat("mCanvas", mCanvas);
    set.setFloat("hueShift", hueShift + 0.5f);
    set.setFloat("mEdgeZoom", mEdgeZoom);
    set.setInt("brushStyle", brushStyle);
    const auto saveColour = [&set](const juce::String& name, uint32_t colour)
    {
        set.setInt(name + ".red", packedRed(colour));
        set.setInt(name + ".green", packedGreen(colour));
        set.setInt(name + ".blue", packedBlue(colour));
        set.setInt(name + ".alpha", packedAlpha(colour));
    };
    saveColour("sepiaColor", sepiaColor);
    set.setFloat("sepiaStrength", sepiaStrength);
    saveColour("canvasColor", canvasColor);
}

void PhotoPictoraOil::finishLoad(float previousBrushSize)
{
    edgeFileName = oilEdgeName(edgeFileName);
    if (canvasTextureControl != nullptr)
        canvasTextureControl->selectImageByName(edgeFileName);
    if (!(mBrushSize == previousBrushSize))
    {
        LayerAppServices::get().waitForPreviewRender();
        releaseStrokeCaches();
    }
    syncControls();
}

void PhotoPictoraOil::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    const float previousBrushSize = mBrushSize;
    dropEdgeTexture();
    const auto number = [&set](const char* key) { return (float) set.getDoubleValue(key, 0.0); };
    edgeCanvasTexture = number("edgeCanvasTexture");
    edgeFileName = set.getValue("edgeFileName", juce::String());
    mBrushSize = number("mBrushSize");
    mDepth = number("mDepth");
    mVariation = number("mVariation");
    contrast = number("contrast");
    mCanvas = number("mCanvas");
    hueShift = number("hueShift") - 0.5f;
    mEdgeZoom = number("mEdgeZoom");
    brushStyle = set.getIntValue("brushStyle", 0);
    sepiaColor = loadColourKeys(set, "sepiaColor", ColourKeyForm::dotted);
    sepiaStrength = number("sepiaStrength");
    canvasColor = loadColourKeys(set, "canvasColor", ColourKeyForm::dotted);
    finishLoad(previousBrushSize);
    Layer::loadParameters(set, options);
}

void PhotoPictoraOil::loadLegacyParameters(const juce::StringArray& lines)
{
    const float previousBrushSize = mBrushSize;
    dropEdgeTexture();
    const auto value = [&lines](int i) { return i < lines.size() ? lines[i].trim().getDoubleValue() : 0.0; };
    const auto number = [&value](int i) { return (float) value(i); };
    mBrushSize = number(0);
    mDepth = number(1);
    mVariation = number(2);
    contrast = number(3);
    mCanvas = number(4);
    hueShift = number(5) - 0.5f;
    brushStyle = (int) value(6);
    const auto colour = [&value](int first)
    {
        return packedFromChannels(lowByteOfTruncated(value(first)), lowByteOfTruncated(value(first + 1)),
                                  lowByteOfTruncated(value(first + 2)), lowByteOfTruncated(value(first + 3)));
    };
    sepiaColor = colour(7);
    sepiaStrength = number(11);
    edgeCanvasTexture = number(12);
    canvasColor = colour(13);
    edgeFileName = lines.size() > 17 ? lines[17].trim() : juce::String();
    finishLoad(previousBrushSize);
    Layer::loadLegacyParameters(lines);
}

void PhotoPictoraOil::sourceImageChanged()
{
    Layer::sourceImageChanged();
    dropEdgeTexture();
    releaseStrokeCaches();
}

void PhotoPictoraOil::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    sourceImageChanged();
    releaseStrokeCaches();
    sharedOilStrokes.clear();
}
