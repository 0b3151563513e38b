// The HDR style's parameters, life cycle and keys.

#include "effects/hdr/SingleHDR.h"

#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

VARN_REGISTER_EFFECT_STYLE(SingleHDR);

namespace
{
juce::CriticalSection hdrRenderLock;

void freeImage(SxImageRgbaBytes*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

// Entry int(r x N) of the group's names; an empty group keeps the name.
void drawEntryName(juce::String& name, const char* group)
{
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(group, false);
    if (! names.isEmpty())
        name = names[juce::jlimit(0, names.size() - 1, (int) (r * (float) names.size()))];
}

// A stored texture name without its ".jpg" or ".png" (in any case).
juce::String withoutImageExtension(const juce::String& stored)
{
    if (stored.endsWithIgnoreCase(".jpg") || stored.endsWithIgnoreCase(".png"))
        return stored.dropLastCharacters(4);
    return stored;
}

juce::String firstEntryName(const char* group)
{
    const juce::StringArray names = resourceEntryNames(group, false);
    return names.isEmpty() ? juce::String() : names[0];
}
}

juce::CriticalSection& SingleHDR::renderLock()
{
    return hdrRenderLock;
}

SingleHDR::SingleHDR()
{
    brushPanel.state.brushSize = 40.0f;
    brushPanel.state.brushStrength = 0.5f;
    resetParameters();
}

SingleHDR::~SingleHDR()
{
    freeImage(colorTexture);
    freeImage(grainTexture);
    freeImage(plainResult);
    freeImage(hdrResult);
}

Layer* SingleHDR::newInstance()
{
    return new SingleHDR();
}

juce::String SingleHDR::getStyleName() const
{
    return "HDR";
}

int SingleHDR::getMainTabCount() const
{
    return 0;
}

void SingleHDR::mainTabChanged(SxMainTabComponent*) {}

void SingleHDR::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

void SingleHDR::freeUnderRenderLock(SxImageRgbaBytes*& image)
{
    const juce::ScopedLock lock(renderLock());
    freeImage(image);
}

void SingleHDR::freeTextures()
{
    freeUnderRenderLock(colorTexture);
    freeUnderRenderLock(grainTexture);
}

void SingleHDR::freeResults()
{
    freeUnderRenderLock(plainResult);
    freeUnderRenderLock(hdrResult);
}

void SingleHDR::drawGrainName()
{
    drawEntryName(backGroundFileName, grainsGroup);
}

void SingleHDR::drawColorName()
{
    drawEntryName(colorFileName, colorsGroup);
}

void SingleHDR::resetParameters()
{
    freeTextures();
    radius = 0.25f;
    strength = 1.0f;
    smoothing = 0.15f;
    vignette = 0.5f;
    vignetteStrength = 0.0f;
    backGroundFileName = {};
    drawGrainName();
    textureStrength = 0.0f;
    drawColorName();
    colorStrength = 0.0f;
    colorShift = 0.0f;
    randomizeParameters();
}

void SingleHDR::randomizeParameters()
{
    freeTextures();
    drawGrainName();
    drawColorName();
    vignette = 0.65f * randomFloat();
    vignetteStrength = 0.5f * randomFloat();
    radius = 0.1f + 0.25f * randomFloat();
    strength = 0.45f + 0.3f * randomFloat();
    smoothing = 0.1f + 0.2f * randomFloat();
    textureStrength = 0.5f * randomFloat();
    colorStrength = 0.05f + 0.25f * randomFloat();
    colorShift = 0.25f * randomFloat();
    syncControls();
}

// ---------------------------------------------------------------------------
// Keys.

void SingleHDR::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setFloat("radius", radius);
    set.setFloat("strength", strength);
    set.setFloat("smoothing", smoothing);
    set.setFloat("vignette", vignette);
    set.setFloat("vignetteStrength", vignetteStrength);
    set.setString("backGroundFileName", backGroundFileName);
    set.setFloat("textureStrength", textureStrength);
    set.setString("colorFileName", colorFileName);
    set.setFloat("colorStrength", colorStrength);
    set.setFloat("colorShift", colorShift);
}

void SingleHDR::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    freeResults();
    freeTextures();
    const auto number = [&set](const char* key) { return (float) set.getDoubleValue(key, 0.0); };
    radius = number("radius");
    strength = number("strength");
    smoothing = number("smoothing");
    vignette = number("vignette");
    vignetteStrength = number("vignetteStrength");
    backGroundFileName = withoutImageExtension(set.getValue("backGroundFileName", juce::String()));
    textureStrength = number("textureStrength");
    colorFileName = withoutImageExtension(set.getValue("colorFileName", juce::String()));
    colorStrength = number("colorStrength");
    colorShift = number("colorShift");

    if (backGroundFileName == "a-none" || backGroundFileName.isEmpty())
    {
        textureStrength = 0.0f;
        backGroundFileName = firstEntryName(grainsGroup);
    }
    if (colorFileName == "0a-none" || colorFileName.isEmpty())
    {
        colorStrength = 0.0f;
        colorFileName = firstEntryName(colorsGroup);
    }
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Caches and the brush mask.

void SingleHDR::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    brushPanel.state.replaceMask(image != nullptr ? image->width : 0, image != nullptr ? image->height : 0);
    freeResults();
}

void SingleHDR::sourceImageChanged()
{
    Layer::sourceImageChanged();
    freeResults();
    freeTextures();
}

void SingleHDR::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    if (settings != nullptr)
        brushPanel.state.resizeMask(settings->width, settings->height);
}

void SingleHDR::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::endFullResolution(image, settings);
    if (image != nullptr)
        brushPanel.state.resizeMask(image->width, image->height);
}

SxImageAlphaByte* SingleHDR::getBrushMask()
{
    return brushMask();
}

SxImageAlphaByte* SingleHDR::brushMask()
{
    return brushPanel.state.brushMask;
}
