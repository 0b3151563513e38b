#include "effects/cartoon/Vectorize.h"

#include "core/Helpers.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Edges.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/RandomNumbers.h"
#include "imaging/TensorSmoothing.h"
#include "imaging/Tone.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/PackedColour.h"

#include <algorithm>
#include <cmath>
#include <cstring>

VARN_REGISTER_EFFECT_STYLE(Vectorize);

SxImageAlphaByte* Vectorize::brushMask = nullptr;
float Vectorize::brushSize = 50.0f;
float Vectorize::brushStrength = 1.0f;
bool Vectorize::brushOnToolWasActive = true;
bool Vectorize::brushOffToolWasActive = false;

namespace
{
template <typename Image>
void releaseImage(Image*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

// A render of the preview may be reading the family's images: it ends first.
void waitForPreviewRender()
{
    LayerAppServices::get().waitForPreviewRender();
}

bool sameSize(const SxImageAlphaByte* mask, const SxImageRgbaBytes& image)
{
    return mask != nullptr && mask->width == image.width && mask->height == image.height;
}
}

void Vectorize::saveColour(SxPropertySet& set, const juce::String& key, uint32_t colour)
{
    set.setInt(key + ".red", packedRed(colour));
    set.setInt(key + ".green", packedGreen(colour));
    set.setInt(key + ".blue", packedBlue(colour));
    set.setInt(key + ".alpha", packedAlpha(colour));
}

uint32_t Vectorize::loadColour(const SxPropertySet& set, const juce::String& key)
{
    return packedFromChannels(set.getIntValue(key + ".red", 0), set.getIntValue(key + ".green", 0),
                              set.getIntValue(key + ".blue", 0), set.getIntValue(key + ".alpha", 0));
}

// ---------------------------------------------------------------------------
// Life cycle and settings.

Vectorize::Vectorize()
{
    outlineColor = 0;
    outlineMode = 1;
    outlineStyle = 0;
    outlineMask = nullptr;
    cleanCopy = nullptr;
    randomizeParameters();
}

Vectorize::~Vectorize()
{
    deleteBrushTool(brushOnTool);
    deleteBrushTool(brushOffTool);
    releaseImage(outlineMask);
    releaseImage(cleanCopy);
}

void Vectorize::imageListItemChosen(GenericImageList*, int) {}

Layer* Vectorize::newInstance()
{
    return new Vectorize();
}

juce::String Vectorize::getStyleName() const
{
    return "Redarez";
}

int Vectorize::getMainTabCount() const
{
    return 0;
}

void Vectorize::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Vectorize::dropOutlineMask()
{
    if (outlineMask == nullptr)
        return;
    waitForPreviewRender();
    releaseImage(outlineMask);
}

void Vectorize::dropCleanCopy()
{
    if (cleanCopy == nullptr)
        return;
    waitForPreviewRender();
    releaseImage(cleanCopy);
}

void Vectorize::resetParameters()
{
    outlineMode = 1;
    outlineStyle = 0;
    randomizeParameters();
}

void Vectorize::randomizeParameters()
{
    dropOutlineMask();
    colorSmoothing = 0.125f + 0.45f * randomFloat();
    outlineWidth = 0.1f + 0.5f * randomFloat();
    outlineDetail = 0.125f + 0.375f * randomFloat();
    outlineStrength = 0.25f + 0.75f * randomFloat();
    const int red = (int) (45.0f * randomFloat());
    const int green = (int) (45.0f * randomFloat());
    const int blue = (int) (45.0f * randomFloat());
    outlineColor = packedFromChannels(red, green, blue, 255);
    outlineMode = (int) (2.0f * randomFloat());
    saturation = 0.15f + 0.55f * randomFloat();
    outlineStyle = (int) (2.0f * randomFloat());
    if (!mainTabs.isEmpty())
        syncControls();
}

void Vectorize::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setFloat("colorSmoothing", colorSmoothing);
    set.setFloat("outlineWidth", outlineWidth);
    set.setFloat("outlineDetail", outlineDetail);
    set.setFloat("outlineStrength", outlineStrength);
    saveColour(set, "outlineColor", outlineColor);
    set.setInt("outlineMode", outlineMode);
    set.setFloat("saturation", saturation);
    set.setInt("outlineStyle", outlineStyle);
}

void Vectorize::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    dropOutlineMask();
    colorSmoothing = (float) set.getDoubleValue("colorSmoothing", 0.0);
    outlineWidth = (float) set.getDoubleValue("outlineWidth", 0.0);
    outlineDetail = (float) set.getDoubleValue("outlineDetail", 0.125);
    outlineStrength = (float) set.getDoubleValue("outlineStrength", 0.0);
    outlineColor = loadColour(set, "outlineColor");
    outlineMode = set.getIntValue("outlineMode", 0);
    saturation = (float) set.getDoubleValue("saturation", 0.0);
    outlineStyle = set.getIntValue("outlineStyle", 0);
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Family images.

SxImageAlphaByte* Vectorize::getBrushMask()
{
    return brushMask;
}

SxImageAlphaByte* Vectorize::getFamilyBrushMask()
{
    return brushMask;
}

void Vectorize::spareHook() {}

void Vectorize::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    waitForPreviewRender();
    Layer::releaseRenderCaches(image, flag);
    releaseImage(brushMask);
    releaseImage(outlineMask);
    releaseImage(cleanCopy);
    if (image != nullptr && image->width > 0 && image->height > 0)
        brushMask = new SxImageAlphaByte(image->width, image->height);
}

void Vectorize::sourceImageChanged()
{
    waitForPreviewRender();
    Layer::sourceImageChanged();
    releaseImage(outlineMask);
    releaseImage(cleanCopy);
}

void Vectorize::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    waitForPreviewRender();
    if (brushMask != nullptr && settings != nullptr && settings->width > 0 && settings->height > 0)
        brushMask->resize(settings->width, settings->height, 1);
    releaseImage(outlineMask);
    juce::ignoreUnused(image);
}

void Vectorize::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    waitForPreviewRender();
    if (brushMask != nullptr && image != nullptr && image->width > 0 && image->height > 0)
        brushMask->resize(image->width, image->height, 1);
    releaseImage(outlineMask);
    juce::ignoreUnused(settings);
}

// ---------------------------------------------------------------------------
// Render.

void Vectorize::render(LayerRenderContext* context)
{
    releaseImage(cleanCopy);
    tic();
    renderDualCore(context);
    SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (outputImage != nullptr && outputImage->data != nullptr && source != nullptr)
    {
        SxImageRgbaBytes& out = *outputImage;
        cleanCopy = out.clone();
        renderOutline(context, out, context->sourceImage);

        out.multiplyAlphaByImage(*source);
        cleanCopy->multiplyAlphaByImage(*source);

        if (outlineMask != nullptr)
        {
            const int w = std::min(outlineMask->width, source->width);
            const int h = std::min(outlineMask->height, source->height);
            for (int y = 0; y < h; ++y)
            {
                uint8_t* m = outlineMask->rowPointer(y);
                const uint8_t* s = source->rowPointer(y);
                for (int x = 0; x < w; ++x)
                    m[x] = (uint8_t) (int) ((float) s[4 * x] / 255.0f * (float) m[x]);
            }
        }
    }
    tocLog("");
}

void Vectorize::preRender(LayerRenderContext* context)
{
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr)
        return;
    SxImageRgbaBytes& out = *outputImage;
    out.copyPixelsFrom(*context->inputImage);
    if (saturation != 0.0f)
    {
        adjustSaturation(out, out, saturation);
        adjustSaturation(out, out, saturation * 0.5f);
    }
}

void Vectorize::renderTopHalf(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView)
{
    filterBand(context, bandCopy, bandView);
}

void Vectorize::renderBottomHalf(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView)
{
    filterBand(context, bandCopy, bandView);
}

float Vectorize::getBandOverlap()
{
    return 140.0f;
}

float Vectorize::bandSampling(const SxImageRgbaBytes& band)
{
    const int side = std::min(band.width, band.height);
    return side <= 850 ? 18.0f : side <= 1500 ? 10.0f : 8.0f;
}

float Vectorize::smoothingFactor(float slope, float base) const
{
    return (colorSmoothing * slope + base) * 0.75f;
}

void Vectorize::smoothBand(LayerRenderContext* context, SxImageRgbaBytes& band, int passes, float factor)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    bilateralSmoothRgb(band, passes, 12.0f * factor * s, 8.4f * factor, bandSampling(band));
}

void Vectorize::filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView)
{
    if (bandCopy == nullptr || bandView == nullptr)
        return;
    const float s = context != nullptr ? context->scale : 1.0f;
    blurRgbaFractional(*bandView, *bandCopy, 0.25f * s);
    smoothBand(context, *bandCopy, 6, smoothingFactor(0.65f, 0.35f));
    blurRgba(*bandCopy, *bandCopy, 0.375f * s);
}

void Vectorize::renderOutline(LayerRenderContext*, SxImageRgbaBytes& image, SxImageRgbaBytes* baseImage)
{
    releaseImage(outlineMask);
    if (image.width <= 0 || image.height <= 0)
        return;
    if (outlineStyle != 0)
        renderCartoonOutline(image, baseImage);
    else
        renderSmoothOutline(image);

    if (outlineMask != nullptr && outlineMode >= 2)
    {
        uint8_t* m = outlineMask->data;
        for (size_t i = 0, n = outlineMask->byteCount(); i < n; ++i)
            m[i] = (uint8_t) (int) ((float) m[i] * outlineStrength);
    }
}

void Vectorize::renderCartoonOutline(SxImageRgbaBytes& image, SxImageRgbaBytes* baseImage)
{
    // The working size: the longer side becomes about 2251 pixels.
    const int W = image.width, H = image.height;
    const int E = H * 2250 / W >= 2251 ? W * 2250 / H : 2250;
    const float factor = (float) (E + 1) / (float) W;
    const int workWidth = std::max(1, (int) ((float) W * factor));
    const int workHeight = std::max(1, (int) ((float) H * factor));

    SxRef<SxImageAlphaByte> lines(new SxImageAlphaByte());
    copyGrayFromRgba(*lines, baseImage != nullptr ? *baseImage : image);
    lines->resize(workWidth, workHeight, 1);

    const float k = (float) std::max(workWidth, workHeight) / 1024.0f;
    outlineMask = new SxImageAlphaByte(workWidth, workHeight);
    adjustBrightnessContrastAlpha(*lines, *lines, 0.01f, 0.0f);
    buildLineMask(*lines, *outlineMask, nullptr, (outlineWidth * 0.85f + 0.05f) * 12.0f * k, 1.0f, 0.95f, 0.0f,
                  outlineDetail * 0.65f + 0.35f);
    blurAlpha(*outlineMask, *outlineMask, std::max(0.5f, 0.5f * k));
    outlineMask->resize(W, H, 1);
}

void Vectorize::renderSmoothOutline(SxImageRgbaBytes& image)
{
    // The fit into 2500 x 2500.
    const int w = std::max(1, image.width - 1), h = std::max(1, image.height - 1);
    int workWidth, workHeight;
    if (h * 2499 / w < 2500)
    {
        workWidth = 2500;
        workHeight = h * 2499 / w + 1;
    }
    else
    {
        workWidth = w * 2499 / h + 1;
        workHeight = 2500;
    }

    SxImageRgbaBytes* source = ownerCallback != nullptr ? ownerCallback->getSourceImage() : nullptr;
    if (source == nullptr || source->data == nullptr || source->width <= 0 || source->height <= 0)
        source = &image;

    SxRef<SxImageAlphaByte> mask(new SxImageAlphaByte());
    {
        SxRef<SxImageRgbaBytes> working(new SxImageRgbaBytes(workWidth, workHeight));
        const float from[4] = { 0.0f, 0.0f, (float) (source->width - 1), (float) (source->height - 1) };
        const float to[4] = { 0.0f, 0.0f, (float) (workWidth - 1), (float) (workHeight - 1) };
        working->copyScaledRegion(*source, from, to, 1);
        copyGrayFromRgba(*mask, *working);
    }
    smoothMaskAlongFlow(*mask, false, 1.0f - outlineDetail, outlineWidth * 12.5f, 12.5f);
    mask->resize(image.width, image.height, 1);
    outlineMask = mask.detach();
}

SxImageRgbaBytes* Vectorize::getRenderedImage(LayerRenderContext* context)
{
    SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    // The composite needs the clean colours of this very output.
    if (cleanCopy == nullptr || outputImage == nullptr || cleanCopy->width != outputImage->width
        || cleanCopy->height != outputImage->height)
        setNeedsRender(true);
    Layer::getRenderedImage(context);
    if (outputImage == nullptr || cleanCopy == nullptr || source == nullptr)
        return outputImage;

    SxImageRgbaBytes& out = *outputImage;
    float region[4] = { context->dirtyRect[0], context->dirtyRect[1], context->dirtyRect[2], context->dirtyRect[3] };
    const float bounds[4] = { 0.0f, 0.0f, (float) (out.width - 1), (float) (out.height - 1) };
    clipRectToBounds(region, bounds);

    const float at[2] = { region[0], region[1] };
    out.copyRegion(*cleanCopy, region, at);

    if (outlineMask == nullptr)
        return outputImage;
    const uint32_t colour = packedFromChannels(packedRed(outlineColor), packedGreen(outlineColor),
                                               packedBlue(outlineColor), (int) (outlineStrength * 255.0f));
    if (outlineMode <= 0)
        out.fillColorThroughMask(colour, *outlineMask, region);
    else if (outlineMode == 1)
        overlayColorThroughMask(out, out, *outlineMask, colour, region);
    else
        overlayThroughMask(out, out, *source, *outlineMask, region);

    // A mask of another size (no working image of this size was set) stays out.
    SxImageAlphaByte* mask = getFamilyBrushMask();
    if (sameSize(mask, out))
        out.compositeOverThroughMask(*cleanCopy, *mask, region);
    return outputImage;
}
