#include "effects/watercolor/Watercolor.h"

#include "core/ResourceArchive.h"
#include "effects/shared/CacheSlots.h"
#include "effects/shared/StyleEntryNames.h"
#include "effects/watercolor/RinsewellImaging.h"
#include "imaging/BlendModes.h"
#include "imaging/ColorSpaces.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

VARN_REGISTER_EFFECT_STYLE(Watercolor);

namespace
{
constexpr uint32_t opaqueWhite = 0xFFFFFFFFu;

// A stored number as an int: truncated, with values no int can hold (from a
// damaged file) read as -1, which no setting accepts.
int storedInt(double value)
{
    return std::isfinite(value) && std::fabs(value) < 1.0e9 ? (int) value : -1;
}

bool hasSize(const SxImageRgbaBytes* image, int width, int height)
{
    return image != nullptr && image->width == width && image->height == height;
}

bool hasSize(const SxImageAlphaByte* mask, int width, int height)
{
    return mask != nullptr && mask->width == width && mask->height == height;
}

void flipMaskHorizontally(SxImageAlphaByte& mask)
{
    for (int y = 0; y < mask.height; ++y)
    {
        uint8_t* row = mask.rowPointer(y);
        std::reverse(row, row + mask.width);
    }
}

void flipMaskVertically(SxImageAlphaByte& mask)
{
    std::vector<uint8_t> swap((size_t) juce::jmax(0, mask.width));
    for (int i = 0; i < mask.height / 2; ++i)
    {
        uint8_t* a = mask.rowPointer(i);
        uint8_t* b = mask.rowPointer(mask.height - 1 - i);
        std::memcpy(swap.data(), a, swap.size());
        std::memcpy(a, b, swap.size());
        std::memcpy(b, swap.data(), swap.size());
    }
}

// A decoded entry resampled to the source size (type 4), or null (and
// released) when it did not decode to any pixels.
template <typename Image>
Image* fittedTo(Image* image, int width, int height)
{
    if (image == nullptr)
        return nullptr;
    if (image->data == nullptr || image->width <= 0 || image->height <= 0)
    {
        image->release();
        return nullptr;
    }
    image->resize(width, height, 4);
    return image;
}

// The alpha bytes of an image, to be put back after steps that change only colour.
std::vector<uint8_t> alphaPlane(const SxImageRgbaBytes& image)
{
    std::vector<uint8_t> alpha((size_t) image.width * (size_t) juce::jmax(0, image.height));
    for (size_t i = 0; i < alpha.size(); ++i)
        alpha[i] = image.data[4 * i];
    return alpha;
}

void restoreAlphaPlane(SxImageRgbaBytes& image, const std::vector<uint8_t>& alpha)
{
    if (alpha.size() != (size_t) image.width * (size_t) juce::jmax(0, image.height))
        return;
    for (size_t i = 0; i < alpha.size(); ++i)
        image.data[4 * i] = alpha[i];
}
}

Watercolor::Watercolor()
{
    resetParameters();
}

Watercolor::~Watercolor()
{
    dropCaches();
}

Layer* Watercolor::newInstance()
{
    return new Watercolor();
}

juce::String Watercolor::getStyleName() const
{
    return "Rinsewell";
}

bool Watercolor::usesScrollingTabPages() const
{
    return true;
}

int Watercolor::getMainTabCount() const
{
    return 0;
}

void Watercolor::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void Watercolor::beginFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

void Watercolor::endFullResolution(SxImageRgbaBytes*, SxImageRgbaBytes*) {}

// ---- caches ----------------------------------------------------------------

template <typename Image>
Image* Watercolor::retainCache(Image* const& slot, const uint32_t& generation, uint32_t& takenAt) const
{
    return cacheslots::retain(cacheLock, slot, generation, takenAt);
}

template <typename Image>
void Watercolor::dropCache(Image*& slot, uint32_t& generation)
{
    cacheslots::drop(cacheLock, slot, generation);
}

template <typename Image>
void Watercolor::publishCache(Image*& slot, const uint32_t& generation, uint32_t takenAt, Image* image)
{
    cacheslots::publish(cacheLock, slot, generation, takenAt, image);
}

void Watercolor::dropPaperImage()
{
    dropCache(paperImage, paperGeneration);
}

void Watercolor::dropWashImage()
{
    dropCache(washImage, washGeneration);
}

void Watercolor::dropBloomMask()
{
    dropCache(bloomMask, bloomGeneration);
}

void Watercolor::dropCaches()
{
    dropPaperImage();
    dropWashImage();
    dropBloomMask();
}

juce::String Watercolor::getWashFile() const
{
    const juce::SpinLock::ScopedLockType lock(cacheLock);
    return washFile;
}

juce::String Watercolor::getBloomFile() const
{
    const juce::SpinLock::ScopedLockType lock(cacheLock);
    return bloomFile;
}

void Watercolor::setWashFile(const juce::String& name)
{
    const juce::SpinLock::ScopedLockType lock(cacheLock);
    washFile = name;
}

void Watercolor::setBloomFile(const juce::String& name)
{
    const juce::SpinLock::ScopedLockType lock(cacheLock);
    bloomFile = name;
}

void Watercolor::sourceImageChanged()
{
    Layer::sourceImageChanged();
    dropCaches();
}

// ---- settings --------------------------------------------------------------

// Each of the three writes the settings first and then drops the caches, so
// that a render running meanwhile cannot keep a cache built from old values.
void Watercolor::resetParameters()
{
    overallStrength = 1.0f;
    paintAreaSize = 0.5f;
    saturation = 0.25f;
    wetEdgeStrength = 0.5f;
    wetEdgeDetail = 0.75f;
    textureStyle = 0;
    setWashFile("A10");
    washHueShift = 0.0f;
    washStrength = 0.25f;
    washFlippedHorizontal = false;
    washFlippedVerticle = false;
    setBloomFile("bloom-01");
    bloomStrength = 0.5f;
    bloomStyle = 0;
    bloomFlippedHorizontal = false;
    bloomFlippedVerticle = false;
    dropCaches();
}

void Watercolor::randomizeParameters()
{
    setWashFile(randomEntryName(washesGroup));
    setBloomFile(randomEntryName(bloomsGroup));
    textureStyle = (int) (6.0f * randomFloat());
    paintAreaSize = 0.25f + 0.5f * randomFloat();
    saturation = 0.125f + 0.5f * randomFloat();
    wetEdgeStrength = 0.35f + 0.55f * randomFloat();
    wetEdgeDetail = 0.35f + 0.4f * randomFloat();
    washHueShift = 0.5f * randomFloat();
    washStrength = 0.25f + 0.25f * randomFloat();
    bloomStrength = 0.25f + 0.5f * randomFloat();
    bloomStyle = randomFloat() >= 0.5f ? 1 : 0;
    dropCaches();
    syncControls();
}

void Watercolor::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setFloat("overallStrength", overallStrength);
    set.setFloat("paintAreaSize", paintAreaSize);
    set.setFloat("saturation", saturation);
    set.setFloat("wetEdgeStrength", wetEdgeStrength);
    set.setFloat("wetEdgeDetail", wetEdgeDetail);
    set.setInt("textureStyle", textureStyle);
    const juce::String wash = getWashFile(), bloom = getBloomFile();
    if (wash.isNotEmpty())
        set.setString("washFile", wash);
    set.setFloat("washHueShift", washHueShift);
    set.setFloat("washStrength", washStrength);
    set.setFloat("washFlippedHorizontal", washFlippedHorizontal ? 1.0f : 0.0f);
    set.setFloat("washFlippedVerticle", washFlippedVerticle ? 1.0f : 0.0f);
    if (bloom.isNotEmpty())
        set.setString("bloomFile", bloom);
    set.setFloat("bloomStrength", bloomStrength);
    set.setInt("bloomStyle", bloomStyle);
    set.setFloat("bloomFlippedHorizontal", bloomFlippedHorizontal ? 1.0f : 0.0f);
    set.setFloat("bloomFlippedVerticle", bloomFlippedVerticle ? 1.0f : 0.0f);
}

void Watercolor::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    const auto number = [&set](const char* key, double fallback = 0.0) { return set.getDoubleValue(key, fallback); };
    overallStrength = (float) number("overallStrength", 1.0);
    paintAreaSize = (float) number("paintAreaSize");
    saturation = (float) number("saturation");
    wetEdgeStrength = (float) number("wetEdgeStrength");
    wetEdgeDetail = (float) number("wetEdgeDetail");
    textureStyle = storedInt(number("textureStyle"));
    washHueShift = (float) number("washHueShift");
    washStrength = (float) number("washStrength");
    washFlippedHorizontal = number("washFlippedHorizontal") != 0.0;
    washFlippedVerticle = number("washFlippedVerticle") != 0.0;
    bloomStrength = (float) number("bloomStrength");
    bloomStyle = storedInt(number("bloomStyle"));
    bloomFlippedHorizontal = number("bloomFlippedHorizontal") != 0.0;
    bloomFlippedVerticle = number("bloomFlippedVerticle") != 0.0;
    setWashFile(normaliseEntryName(set.getValue("washFile", juce::String()), washesGroup));
    setBloomFile(normaliseEntryName(set.getValue("bloomFile", juce::String()), bloomsGroup));
    dropCaches();
    syncControls();
    Layer::loadParameters(set, options);
}

// ---- rendering -------------------------------------------------------------

void Watercolor::adjustColors(SxImageRgbaBytes& image)
{
    if (saturation > 0.0f)
        adjustSaturation(image, image, saturation * 0.75f);
}

SxImageRgbaBytes* Watercolor::loadPaper(int style, int width, int height) const
{
    if (style == 6)
    {
        auto* plain = new SxImageRgbaBytes(width, height);
        plain->fill(SxImageRgbaBytes::packPixel(255, 220, 220, 220));
        return plain;
    }
    if (style < 0 || style > 5)
        return nullptr;
    return fittedTo(loadResourceRgbaImage(texturesGroup, juce::String::formatted("paper-%02d", style + 1)), width, height);
}

SxImageRgbaBytes* Watercolor::loadWash(const juce::String& name, int width, int height) const
{
    SxImageRgbaBytes* wash = name.isEmpty() ? nullptr : fittedTo(loadResourceRgbaImage(washesGroup, name), width, height);
    if (wash != nullptr && washFlippedHorizontal)
        wash->flip(true);
    if (wash != nullptr && washFlippedVerticle)
        wash->flip(false);
    return wash;
}

SxImageAlphaByte* Watercolor::loadBloom(const juce::String& name, int width, int height) const
{
    SxImageAlphaByte* bloom = name.isEmpty() ? nullptr : fittedTo(loadResourceAlphaImage(bloomsGroup, name), width, height);
    if (bloom != nullptr && bloomFlippedHorizontal)
        flipMaskHorizontally(*bloom);
    if (bloom != nullptr && bloomFlippedVerticle)
        flipMaskVertically(*bloom);
    return bloom;
}

SxImageRgbaBytes* Watercolor::buildPaperImage(LayerRenderContext* context)
{
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (source == nullptr || source->data == nullptr || source->width <= 0 || source->height <= 0)
        return nullptr;
    const int width = source->width, height = source->height;

    uint32_t takenAt = 0;
    SxRef<SxImageRgbaBytes> paper(retainCache(paperImage, paperGeneration, takenAt));
    if (! hasSize(paper.get(), width, height))
    {
        paper.reset(loadPaper(textureStyle, width, height));
        if (! paper)
            return nullptr;
        publishCache(paperImage, paperGeneration, takenAt, paper.get());
    }
    SxImageRgbaBytes* result = paper->clone();

    SxRef<SxImageRgbaBytes> wash(retainCache(washImage, washGeneration, takenAt));
    if (! hasSize(wash.get(), width, height))
    {
        wash.reset(loadWash(getWashFile(), width, height));
        publishCache(washImage, washGeneration, takenAt, wash.get());
    }
    if (wash)
    {
        SxRef<SxImageRgbaBytes> tinted(wash->clone());
        shiftHue(*tinted, *tinted, washHueShift);
        tinted->tintWithColor(opaqueWhite, 1.0f - 0.85f * washStrength);
        blendMultiply(*result, *result, *tinted);
    }

    if (! hasSize(result, width, height))
        result->resize(width, height, 1);

    SxRef<SxImageAlphaByte> bloom(retainCache(bloomMask, bloomGeneration, takenAt));
    if (! hasSize(bloom.get(), width, height))
    {
        bloom.reset(loadBloom(getBloomFile(), width, height));
        publishCache(bloomMask, bloomGeneration, takenAt, bloom.get());
    }
    return result;
}

void Watercolor::render(LayerRenderContext* context)
{
    Layer::render(context);
    const SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (outputImage == nullptr || source == nullptr)
        return;
    SxImageRgbaBytes& output = *outputImage;

    output.copyPixelsFrom(*source);
    adjustColors(output);

    SxImageAlphaByte* edges = nullptr;
    {
        SxRef<SxImageAlphaByte> shape(loadShapeImage("Octagon"));
        paintWatercolorPass(output, edges, shape.get(), ! context->presetPreview, wetEdgeDetail, wetEdgeStrength,
                            paintAreaSize, context->scale);
    }
    SxRef<SxImageAlphaByte> wetEdges(edges);

    output.multiplyAlphaByImage(*source);
    // The tint and the paper blends change colour only: the result keeps the
    // source's transparency.
    const std::vector<uint8_t> alpha = alphaPlane(output);
    if (overallStrength != 1.0f)
        output.tintWithColor(opaqueWhite, (1.0f - overallStrength) * 0.75f);

    if (SxImageRgbaBytes* built = buildPaperImage(context))
    {
        SxRef<SxImageRgbaBytes> paper(built);
        if (! hasSize(paper.get(), output.width, output.height))
            paper->resize(output.width, output.height, 1);
        SxRef<SxImageRgbaBytes> grey(paper->clone());
        mixToGrey(*grey, *grey, nullptr, 0.25f, 0.5f, 0.25f, 1.0f);
        blendMultiply(output, output, *grey);
        blendOverlay(output, output, *paper);
        if (wetEdges)
            multiplyThroughMask(output, output, *wetEdges, 0.75f);
    }
    restoreAlphaPlane(output, alpha);
    wetEdges.reset();

    uint32_t takenAt = 0;
    SxRef<SxImageAlphaByte> bloom(retainCache(bloomMask, bloomGeneration, takenAt));
    if (bloom && output.height > 0)
        applyBloomLightness(output, *bloom, bloomStrength, bloomStyle);
}
