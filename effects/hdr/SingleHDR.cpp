// The HDR style's parameters, life cycle and keys.

#include "effects/hdr/SingleHDR.h"

#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"

#include <utility>

VARN_REGISTER_EFFECT_STYLE(SingleHDR);

namespace
{
// One lock for all HDR layers, not one per layer; the other code reaches it through renderLock().
juce::CriticalSection hdrRenderLock;

// Entry int(r x N) of the group's names; an empty group keeps the name.
void drawEntryName(juce::String& name, const char* group)
{
    // The number is drawn before the list is looked at, so an empty group uses up a draw too and
    // later draws stay the same. With 7 names, 0.5 picks index 3; the limit keeps a draw of 1 on
    // the last name.
    const float r = randomFloat();
    const juce::StringArray names = resourceEntryNames(group, false);
    if (! names.isEmpty())
        name = names[juce::jlimit(0, names.size() - 1, (int) (r * (float) names.size()))];
}

// A stored texture name without its ".jpg" or ".png" (in any case).
juce::String withoutImageExtension(const juce::String& stored)
{
    // Both extensions are four characters long with the dot, so "Film.JPG" becomes "Film".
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

const stylesettings::Table<HDRSettings>& SingleHDR::sharedSettingsTable()
{
    using namespace stylesettings;
    using S = HDRSettings;
    // Table order is the saved order; the numbers after the random rules are
    // the order of the draws, which follow the draws of the two texture names.
    static const Table<S> table {
        real("radius", &S::radius, 0.25f)
            .randomUniform(0.1f, 0.25f, 2)
            .slider("radiusSlider", "Area", "Changes HDR between the light and dark area."),
        real("strength", &S::strength, 1.0f)
            .randomUniform(0.45f, 0.3f, 3)
            .slider("strengthSlider", "Strength", "Adjust the opacity of the HDR effect."),
        real("smoothing", &S::smoothing, 0.15f).randomUniform(0.1f, 0.2f, 4),
        real("vignette", &S::vignette, 0.5f)
            .randomUniform(0.0f, 0.65f, 0)
            .slider("vignetteFadeSlider", "Vignette Fade",
                    "Add a darkened edge around the image move the slider right to increase the distance it covers."),
        real("vignetteStrength", &S::vignetteStrength, 0.0f)
            .randomUniform(0.0f, 0.5f, 1)
            .slider("vignetteStrengthSlider", "Vignette Strength", "Change the opacity of the Vignette."),
        text("backGroundFileName", &S::backGroundFileName, ""),
        real("textureStrength", &S::textureStrength, 0.0f).randomUniform(0.0f, 0.5f, 5),
        text("colorFileName", &S::colorFileName, ""),
        real("colorStrength", &S::colorStrength, 0.0f).randomUniform(0.05f, 0.25f, 6),
        real("colorShift", &S::colorShift, 0.0f).randomUniform(0.0f, 0.25f, 7),
    };
    return table;
}

// Several kinds can share a field with different defaults: shadowStrength starts at 0.45 for
// contrastedLight and at 1 for shadowsAndHighlights. The returned tables are static, so the
// reference stays valid.
const stylesettings::Table<HDRSettings>& SingleHDR::ownSettingsTable(HDRKind kind)
{
    using namespace stylesettings;
    using S = HDRSettings;
    // An empty table lets callers reset, save and load without testing the kind; resetAs checks
    // for it to skip its second pass.
    static const Table<S> none { std::vector<Setting<S>>() };
    static const Table<S> contrastedLight {
        real("shadowStrength", &S::shadowStrength, 0.45f)
            .randomUniform(0.25f, 0.45f, 0)
            .slider("shadowStrengthSlider", "Shadow Correction Strength", "Remove unwanted shadows from the image."),
        real("contrastStrength", &S::contrastStrength, 0.5f)
            .randomUniform(0.25f, 0.45f, 1)
            .slider("contrastStrengthSlider", "Contrast", "Deepens the dark areas in the image."),
        real("saturation", &S::saturation, 0.75f)
            .randomUniform(0.25f, 0.65f, 2)
            .slider("saturationSlider", "Saturation",
                    "Move the slider right to add more of the original color back into the scene."),
    };
    // The weights are drawn together by randomizeAs (they add up to 1).
    static const Table<S> blackWhite {
        real("red", &S::red, 0.2f),
        real("green", &S::green, 0.7f),
        real("blue", &S::blue, 0.1f),
    };
    static const Table<S> shadowsAndHighlights {
        real("shadowStrength", &S::shadowStrength, 1.0f)
            .randomUniform(0.65f, 0.35f, 0)
            .slider("shadowStrengthSlider", "Shadow Correction", "Remove unwanted shadows from the image."),
        real("highlightStrength", &S::highlightStrength, 0.7f)
            .randomUniform(0.0f, 0.35f, 1)
            .slider("highlightStrengthSlider", "Highlight Correction", "Lighten highlights in image."),
    };
    // There is no default label, so a compiler that warns about unhandled enum values can point
    // here when a kind is added.
    switch (kind)
    {
    case HDRKind::contrastedLight: return contrastedLight;
    case HDRKind::blackWhite: return blackWhite;
    case HDRKind::shadowsAndHighlights: return shadowsAndHighlights;
    case HDRKind::single:
    case HDRKind::contrastedHDR: break;
    }
    return none;
}

SingleHDR::SingleHDR() : SingleHDR(HDRKind::single) {}

// A kind other than single is reset twice, and every pass uses up random numbers. randomizeAs runs
// once for single, twice for contrastedHDR and three times for a kind with own settings.
SingleHDR::SingleHDR(HDRKind styleKind) : HDRSettings(), kind(styleKind), settingsSnapshot(*this, settingsLock)
{
    brushPanel.state.brushSize = 40.0f;
    brushPanel.state.brushStrength = 0.5f;
    // As the family's base first, then as the kind.
    resetAs(HDRKind::single);
    if (kind != HDRKind::single)
        resetAs(kind);
}

SingleHDR::~SingleHDR()
{
    colorTexture.reset();
    grainTexture.reset();
    plainResult.reset();
    hdrResult.reset();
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

void SingleHDR::freeUnderRenderLock(SxRef<SxImageRgbaBytes>& image)
{
    // Waits for whoever holds the family's lock, so an image is not released in the middle of work
    // done under it.
    const juce::ScopedLock lock(renderLock());
    image.reset();
}

// The lock is taken anew for each image, so another thread can find one texture gone and the other
// still there.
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

// Edits to the fields reach a render only through this call, so every method that changes settings
// ends its changes with it.
void SingleHDR::publishSettings()
{
    settingsSnapshot.publish();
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
    resetAs(kind);
}

void SingleHDR::randomizeParameters()
{
    randomizeAs(kind);
}

// The shared values, the two names drawn, the random draws; a kind with own
// settings then takes its own values and draws everything once more.
void SingleHDR::resetAs(HDRKind resetKind)
{
    freeTextures();
    // The table reset empties both names. Putting the colour name back means it survives when the
    // colours group has no entries; the grain name then stays empty if its group has none.
    const juce::String keptColorName = colorFileName;
    sharedSettingsTable().reset(*this);
    colorFileName = keptColorName;
    drawGrainName();
    drawColorName();
    randomizeAs(resetKind);
    const auto& own = ownSettingsTable(resetKind);
    if (!own.all().empty())
    {
        // The first randomizeAs already drew the own fields, and this puts their defaults back.
        // The second call draws again, so a default lasts only for a field that no random rule
        // covers.
        own.reset(*this);
        randomizeAs(resetKind);
    }
    publishSettings();
}

// The kind's own draws, then the two names, then the shared draws.
void SingleHDR::randomizeAs(HDRKind randomKind)
{
    if (randomKind == HDRKind::blackWhite)
    {
        // Each weight takes a share of what is left, so the sum is 1 and none is negative for
        // draws from 0 to 1. Two draws of 0.5 give red 0.3, green 0.35 and blue 0.35.
        red = 0.6f * randomFloat();
        green = (1.0f - red) * randomFloat();
        blue = 1.0f - (red + green);
    }
    ownSettingsTable(randomKind).randomize(*this);
    // The cached textures belong to the old names, so they go before new ones are drawn.
    freeTextures();
    drawGrainName();
    drawColorName();
    sharedSettingsTable().randomize(*this);
    // Published before the controls are refreshed, so a render started from there already finds
    // the new values.
    publishSettings();
    syncControls();
}

// ---------------------------------------------------------------------------
// Keys.

void SingleHDR::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    // The own keys follow the layer's kind, so a style writes only the fields it uses and not
    // those of the other kinds.
    Layer::saveParameters(set, options);
    sharedSettingsTable().save(set, *this);
    ownSettingsTable(kind).save(set, *this);
}

void SingleHDR::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Own and shared settings are both read before the names are repaired and published; the base
    // class loads last, when this layer's state is complete.
    ownSettingsTable(kind).load(set, *this);
    freeResults();
    freeTextures();
    sharedSettingsTable().load(set, *this);
    // The extension has to go first: a stored "a-none.jpg" matches the test below only as
    // "a-none".
    backGroundFileName = withoutImageExtension(backGroundFileName);
    colorFileName = withoutImageExtension(colorFileName);

    // No texture is expressed as strength 0 with a real entry name, so the name still refers to an
    // entry of the group. With an empty group it stays empty.
    if (backGroundFileName == "a-none" || backGroundFileName.isEmpty())
    {
        textureStrength = 0.0f;
        backGroundFileName = firstEntryName(grainsGroup);
    }
    // The marker for no colour texture is "0a-none", not the grain's "a-none"; the two are not
    // interchangeable.
    if (colorFileName == "0a-none" || colorFileName.isEmpty())
    {
        colorStrength = 0.0f;
        colorFileName = firstEntryName(colorsGroup);
    }
    publishSettings();
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Caches and the brush mask.

void SingleHDR::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    // A null image gives a mask of 0 by 0. The results are freed as well, but the textures stay,
    // as they do not hang on this call.
    brushPanel.state.replaceMask(image != nullptr ? image->width : 0, image != nullptr ? image->height : 0);
    freeResults();
}

void SingleHDR::sourceImageChanged()
{
    Layer::sourceImageChanged();
    // The results were made from the old photograph. The brush mask is left alone here.
    freeResults();
    freeTextures();
}

void SingleHDR::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    // Despite its name the second argument is an image, and its size is the one the mask takes for
    // the full-resolution pass. endFullResolution goes by its first argument instead, so the two
    // are not mirror images.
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
    // The panel state keeps ownership: callers must not delete the mask, and the pointer is null
    // while there is none.
    return brushPanel.state.brushMask.get();
}
