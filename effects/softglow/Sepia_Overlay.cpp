// The soft-glow photo base: parameters, life cycle, spotlight ellipses and keys.

#include "effects/softglow/Sepia_Overlay.h"

#include "core/Geometry.h"
#include "core/SxImageAlphaByte.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/LayerAppServices.h"

#include <cmath>

namespace
{
// The frame in which ellipses are stored.
const SxStrokePoint savedFrame(1000.0f, 1000.0f);

const char* const ellipseKeys[5] = { "ellipseXValue", "ellipseYValue", "ellipseRadiusXValue", "ellipseRadiusYValue",
                                     "mOrientation" };

juce::String ellipseKey(int key, int index)
{
    return index == 0 ? juce::String(ellipseKeys[key]) : ellipseKeys[key] + juce::String(index);
}

bool hasEllipseKeys(const SxPropertySet& set, int index)
{
    for (int key = 0; key < 5; ++key)
        if (! set.containsKey(ellipseKey(key, index)))
            return false;
    return true;
}

// The largest number of ellipses a preset brings (what the ellipse tool edits).
constexpr int maxStoredEllipses = 4;
}

bool Sepia_Overlay::ellipseToolWasActive = true;

std::vector<EllipseMask>& Sepia_Overlay::spotlightEllipses()
{
    static std::vector<EllipseMask> ellipses;
    return ellipses;
}

Sepia_Overlay::Sepia_Overlay()
{
    brushPanel.state.brushSize = 40.0f;
    brushPanel.state.brushStrength = 0.5f;
    resetParameters();
}

Sepia_Overlay::~Sepia_Overlay()
{
    releaseWorkImages();
}

void Sepia_Overlay::freeImage(SxImageRgbaBytes*& image)
{
    if (image != nullptr)
        image->release();
    image = nullptr;
}

void Sepia_Overlay::releaseWorkImages()
{
    freeImage(effectImage);
    freeImage(restoreImage);
}

Layer* Sepia_Overlay::newInstance()
{
    return new Sepia_Overlay();
}

juce::String Sepia_Overlay::getStyleName() const
{
    return "Captured Moments";
}

int Sepia_Overlay::getMainTabCount() const
{
    return 0;
}

void Sepia_Overlay::installFactoryPresets() {}

void Sepia_Overlay::loadLegacyParameters(const juce::StringArray&) {}

bool Sepia_Overlay::hasSaturationControl() const
{
    return true;
}

void Sepia_Overlay::renderStarting() {}

void Sepia_Overlay::applyLook(SxImageRgbaBytes&, LayerRenderContext*) {}

void Sepia_Overlay::resetParameters()
{
    spotlightEllipses().clear();
    strength = 0.15f;
    saturation = 0.0f;
    paperColor = black;
    vignetteStrength = 0.5f;
    paperColorFade = 0.0f;
    backColor = white;
    borderColor = white;
    borderStrength = 0.15f;
    shadowColor = black;
    shadowStrength = 0.55f;
    shadowDirection = 0.15f;
    shadowOffset = 1.0f;
    focusStrength = 0.15f;
    randomizeParameters();
}

void Sepia_Overlay::randomizeParameters()
{
    paperColor = (int) (randomFloat() * 100.0f) < 25 ? white : black;
    vignetteStrength = randomFloat() > 0.35f ? 0.0f : randomFloat() * 0.65f + 0.15f;
    strength = randomFloat() * 0.55f + 0.4f;
    saturation = randomFloat() * 0.25f;
    borderStrength = randomFloat() * 0.35f + 0.125f;
    if (randomFloat() <= 0.6f)
        borderStrength = 0.0f;
    paperColorFade = randomFloat() > 0.4f ? 0.0f : randomFloat() * 0.75f + 0.15f;
    shadowColor = black;
    shadowStrength = randomFloat() * 0.55f + 0.35f;
    shadowDirection = randomFloat() * 1.5f + 0.85f - 0.75f;
    shadowOffset = 1.0f;
    if (randomFloat() <= 0.5f)
        shadowStrength = 0.0f;
    focusStrength = randomFloat() * 0.5f;
    if (! mainTabs.isEmpty())
        syncControls();
}

void Sepia_Overlay::resetToneLook(uint32_t& sepiaColor, float defaultStrength)
{
    Sepia_Overlay::resetParameters();
    strength = defaultStrength;
    sepiaColor = SxImageRgbaBytes::packPixel(255, 170, 130, 0);
}

void Sepia_Overlay::randomizeToneLook(uint32_t& sepiaColor, const uint8_t (&tones)[10][3], float scale, float offset)
{
    Sepia_Overlay::randomizeParameters();
    strength = randomFloat() * scale + offset;
    const int row = juce::jlimit(0, 9, (int) (randomFloat() * 10.0f));
    sepiaColor = SxImageRgbaBytes::packPixel(255, tones[row][0], tones[row][1], tones[row][2]);
    if (! mainTabs.isEmpty())
        syncControls();
}

void Sepia_Overlay::imageListItemChosen(GenericImageList*, int)
{
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

// ---------------------------------------------------------------------------
// Ellipses.

SxStrokePoint Sepia_Overlay::workingImageSize(bool& known) const
{
    const SxImageRgbaBytes* image = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
    if (image == nullptr)
        image = LayerAppServices::get().getWorkingImage();
    known = image != nullptr && image->width > 0 && image->height > 0;
    return known ? SxStrokePoint((float) image->width, (float) image->height) : savedFrame;
}

EllipseMask Sepia_Overlay::makeDefaultEllipse() const
{
    bool known = false;
    const SxStrokePoint size = workingImageSize(known);
    const float halfWidth = (float) ((int) size.x / 2), halfHeight = (float) ((int) size.y / 2);
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint(halfWidth, halfHeight);
    ellipse.radii = SxStrokePoint(halfWidth, halfHeight);
    ellipse.angle = 0.0;
    ellipse.innerFraction = 0.4;
    ellipse.tag = 1;
    updateEllipseCache(ellipse);
    return ellipse;
}

std::vector<EllipseMask>* Sepia_Overlay::getEllipses()
{
    return &spotlightEllipses();
}

void Sepia_Overlay::deselectAllEllipses()
{
    for (auto& ellipse : spotlightEllipses())
        ellipse.tag = 0;
}

void Sepia_Overlay::notifySettingsChanged()
{
    syncControls();
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void Sepia_Overlay::ellipsesChanged()
{
    notifySettingsChanged();
}

void Sepia_Overlay::scaleEllipses(const SxImageRgbaBytes* to, const SxImageRgbaBytes* from)
{
    if (to == nullptr || from == nullptr || from->width <= 0 || from->height <= 0)
        return;
    const SxStrokePoint toSize((float) to->width, (float) to->height), fromSize((float) from->width, (float) from->height);
    for (auto& ellipse : spotlightEllipses())
    {
        fitScalePair(&ellipse.center, toSize, fromSize, 1);
        updateEllipseCache(ellipse);
    }
}

// ---------------------------------------------------------------------------
// Caches and the brush mask.

void Sepia_Overlay::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    releaseWorkImages();
    brushPanel.state.replaceMask(image != nullptr ? image->width : 0, image != nullptr ? image->height : 0);
    auto& ellipses = spotlightEllipses();
    ellipses.clear();
    ellipses.push_back(makeDefaultEllipse());
}

void Sepia_Overlay::sourceImageChanged()
{
    Layer::sourceImageChanged();
    releaseWorkImages();
}

void Sepia_Overlay::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::beginFullResolution(image, settings);
    if (settings != nullptr)
        brushPanel.state.resizeMask(settings->width, settings->height);
    scaleEllipses(settings, image);
}

void Sepia_Overlay::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    Layer::endFullResolution(image, settings);
    if (image != nullptr)
        brushPanel.state.resizeMask(image->width, image->height);
    scaleEllipses(image, settings);
}

SxImageAlphaByte* Sepia_Overlay::brushMask()
{
    return brushPanel.state.brushMask;
}

SxImageAlphaByte* Sepia_Overlay::getBrushMask()
{
    return brushMask();
}

// ---------------------------------------------------------------------------
// Keys.

void Sepia_Overlay::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setFloat("strength", strength);
    set.setFloat("saturation", saturation);
    set.setFloat("borderStrength", borderStrength);
    saveDottedColourKeys(set, "borderColor", borderColor);
    set.setFloat("vignetteStrength", vignetteStrength);
    saveDottedColourKeys(set, "backColor", backColor);
    set.setFloat("paperColorFade", paperColorFade);
    saveDottedColourKeys(set, "paperColor", paperColor);
    set.setFloat("shadowStrength", shadowStrength);
    set.setFloat("shadowDirection", shadowDirection);
    set.setFloat("shadowOffset", shadowOffset);
    saveDottedColourKeys(set, "shadowColor", shadowColor);
    set.setFloat("focusStrength", focusStrength);

    // A copy goes into the stored frame, so the list keeps its exact values.
    std::vector<EllipseMask> list = spotlightEllipses();
    if (list.empty())
        return;
    bool known = false;
    const SxStrokePoint imageSize = workingImageSize(known);
    for (int i = 0; i < (int) list.size(); ++i)
    {
        EllipseMask& ellipse = list[(size_t) i];
        if (known)
            fitScalePair(&ellipse.center, savedFrame, imageSize, 1);
        const float values[5] = { ellipse.center.x, ellipse.center.y, ellipse.radii.x, ellipse.radii.y,
                                  (float) ellipse.angle };
        for (int key = 0; key < 5; ++key)
            set.setFloat(ellipseKey(key, i), values[key]);
        if (i == 0)
            set.setFloat("numberEllipses", (float) list.size());
    }
}

void Sepia_Overlay::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    releaseWorkImages();
    const auto number = [&set](const char* key) { return (float) set.getDoubleValue(key, 0.0); };
    strength = number("strength");
    saturation = number("saturation");
    borderStrength = number("borderStrength");
    borderColor = loadDottedColourKeys(set, "borderColor");
    vignetteStrength = number("vignetteStrength");
    backColor = loadDottedColourKeys(set, "backColor");
    paperColorFade = number("paperColorFade");
    paperColor = loadDottedColourKeys(set, "paperColor");
    shadowStrength = number("shadowStrength");
    shadowDirection = number("shadowDirection");
    shadowOffset = number("shadowOffset");
    shadowColor = loadDottedColourKeys(set, "shadowColor");
    focusStrength = number("focusStrength");

    bool known = false;
    const SxStrokePoint imageSize = workingImageSize(known);
    // An ellipse of the stored frame in working-image pixels; false for a
    // value that is not a finite number.
    const auto read = [&](int index, EllipseMask& ellipse) {
        double values[5];
        for (int key = 0; key < 5; ++key)
        {
            values[key] = set.getDoubleValue(ellipseKey(key, index), 0.0);
            if (! std::isfinite(values[key]))
                return false;
        }
        ellipse.center = SxStrokePoint((float) values[0], (float) values[1]);
        ellipse.radii = SxStrokePoint((float) values[2], (float) values[3]);
        ellipse.angle = (double) (float) values[4];
        ellipse.innerFraction = 0.0;
        if (known)
            fitScalePair(&ellipse.center, imageSize, savedFrame, 1);
        updateEllipseCache(ellipse);
        return true;
    };

    auto& ellipses = spotlightEllipses();
    ellipses.clear();
    EllipseMask first;
    if (read(0, first) && first.radii.x != 0.0f && first.radii.y != 0.0f)
    {
        first.tag = 1;
        ellipses.push_back(first);
    }
    const double stored = set.getDoubleValue("numberEllipses", 0.0);
    const int count = std::isfinite(stored) ? (int) juce::jlimit(0.0, (double) maxStoredEllipses, stored) : 0;
    for (int i = 1; i < count && hasEllipseKeys(set, i); ++i)
    {
        EllipseMask ellipse;
        if (! read(i, ellipse))
            continue;
        ellipse.tag = 0;
        ellipses.push_back(ellipse);
    }
    syncControls();
    Layer::loadParameters(set, options);
}
