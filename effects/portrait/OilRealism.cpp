// The portrait style's parameters, detail ellipses and keys.

#include "effects/portrait/OilRealism.h"

#include "core/Geometry.h"
#include "core/SxPropertySet.h"
#include "effects/shared/StyleColours.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/LayerAppServices.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxImageButton.h"

#include <cmath>

VARN_REGISTER_EFFECT_STYLE(OilRealism);

namespace
{
std::vector<EllipseMask> sharedEllipses;
juce::CriticalSection ellipseLock;

// The frame in which ellipses are stored.
const SxStrokePoint savedFrame(1000.0f, 1000.0f);

const char* const ellipseKeys[6] = { "ellipseXValue",       "ellipseYValue", "ellipseRadiusXValue",
                                     "ellipseRadiusYValue", "mOrientation",  "ellipseInnerFractionValue" };

juce::String ellipseKey(int key, int index)
{
    return index == 0 ? juce::String(ellipseKeys[key]) : ellipseKeys[key] + juce::String(index);
}

// A stored number, 0 when it is not finite.
double finiteValue(const SxPropertySet& set, const juce::String& key, double fallback)
{
    const double v = set.getDoubleValue(key, fallback);
    return std::isfinite(v) ? v : 0.0;
}

// The working image's size, or false without one.
bool workingImageSize(SxStrokePoint& size)
{
    const SxImageRgbaBytes* image = LayerAppServices::get().getWorkingImage();
    if (image == nullptr || image->width <= 0 || image->height <= 0)
        return false;
    size = SxStrokePoint((float) image->width, (float) image->height);
    return true;
}

juce::String colourKey(int index, const char* channel)
{
    return juce::String::formatted("colorListColor%d.", index) + channel;
}
}

std::vector<EllipseMask>& OilRealism::detailEllipses()
{
    return sharedEllipses;
}

OilRealism::OilRealism()
{
    resetParameters();
}

OilRealism::~OilRealism() = default;

Layer* OilRealism::newInstance()
{
    return new OilRealism();
}

juce::String OilRealism::getStyleName() const
{
    return "Likenista";
}

int OilRealism::getMainTabCount() const
{
    return 0;
}

void OilRealism::installFactoryPresets()
{
    FactoryPresets::install(*this);
}

bool OilRealism::isPaletteStyle() const
{
    return false;
}

void OilRealism::prepareRender(float) {}

void OilRealism::applyPaletteColors(SxImageRgbaBytes&) {}

void OilRealism::imageListItemChosen(GenericImageList*, int)
{
    notifyOwnerComponent();
    parametersChanged(nullptr);
}

void OilRealism::resetParameters()
{
    {
        const juce::ScopedLock lock(ellipseLock);
        sharedEllipses.clear();
    }
    detailStrength = 0.0f;
    mBrushSize = 0.25f;
    mVariation = 0.125f;
    contrast = 0.25f;
    mCanvas = 0.25f;
    hueShift = 0.0f;
    strokeLength = 0.35f;
    saturation = 0.0f;
    bristleDepth = 0.35f;
    smoothing = 0.25f;
    canvasStyle = 0;
    randomizeParameters();
}

void OilRealism::randomizeParameters()
{
    detailStrength = 0.65f + 0.25f * randomFloat();
    mBrushSize = 0.25f + 0.35f * randomFloat();
    mVariation = 0.25f + 0.35f * randomFloat();
    contrast = 0.25f + 0.35f * randomFloat();
    mCanvas = 0.25f + 0.35f * randomFloat();
    hueShift = -0.075f + 0.15f * randomFloat();
    strokeLength = 0.15f + 0.55f * randomFloat();
    saturation = 0.35f * randomFloat();
    bristleDepth = 0.25f + 0.5f * randomFloat();
    smoothing = 0.25f + 0.65f * randomFloat();
    canvasStyle = randomFloat() <= 0.5f ? 1 : 0;
    if (! mainTabs.isEmpty())
        syncControls();
}

// ---------------------------------------------------------------------------
// Detail ellipses.

EllipseMask OilRealism::makeDefaultDetailEllipse()
{
    SxStrokePoint size = savedFrame;
    workingImageSize(size);
    const int w = (int) size.x, h = (int) size.y;
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint((float) (w / 2), (float) (h / 2));
    ellipse.radii = SxStrokePoint((float) (w / 5), (float) (h / 5));
    ellipse.angle = LayerAppServices::get().isHostedBy(7) ? 0.0 : (double) (-0.1f + 0.2f * randomFloat());
    ellipse.innerFraction = 0.4;
    ellipse.tag = 1;
    updateEllipseCache(ellipse);
    return ellipse;
}

std::vector<EllipseMask>* OilRealism::getEllipses()
{
    return &sharedEllipses;
}

std::vector<EllipseMask>* OilRealism::getDetailEllipses()
{
    return &sharedEllipses;
}

juce::CriticalSection* OilRealism::getEllipsesLock()
{
    return &ellipseLock;
}

void OilRealism::ellipsesChanged()
{
    ellipsesEdited();
}

void OilRealism::ellipsesEdited()
{
    syncControls();
    notifyOwnerComponent();
}

void OilRealism::deselectAllEllipses()
{
    const juce::ScopedLock lock(ellipseLock);
    for (auto& ellipse : sharedEllipses)
        ellipse.tag = 0;
}

void OilRealism::resetShapes()
{
    const EllipseMask ellipse = makeDefaultDetailEllipse();
    {
        const juce::ScopedLock lock(ellipseLock);
        sharedEllipses.clear();
        sharedEllipses.push_back(ellipse);
    }
    ellipsesEdited();
    syncControls();
}

void OilRealism::mapEllipses(const SxStrokePoint& to, const SxStrokePoint& from)
{
    const juce::ScopedLock lock(ellipseLock);
    for (auto& ellipse : sharedEllipses)
    {
        updateEllipseCache(ellipse);
        fitScalePair(&ellipse.center, to, from, 1);
        updateEllipseCache(ellipse);
    }
}

void OilRealism::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    if (image != nullptr && settings != nullptr)
        mapEllipses(SxStrokePoint((float) settings->width, (float) settings->height),
                    SxStrokePoint((float) image->width, (float) image->height));
}

void OilRealism::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    if (image != nullptr && settings != nullptr)
        mapEllipses(SxStrokePoint((float) image->width, (float) image->height),
                    SxStrokePoint((float) settings->width, (float) settings->height));
}

void OilRealism::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    Layer::releaseRenderCaches(image, flag);
    sourceImageChanged();
    {
        const juce::ScopedLock lock(ellipseLock);
        sharedEllipses.clear();
    }
    syncControls();
}

void OilRealism::sourceImageChanged()
{
    Layer::sourceImageChanged();
    releasePortraitTensorCache();
}

// ---------------------------------------------------------------------------
// Keys.

void OilRealism::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    set.setFloat("mBrushSize", mBrushSize);
    set.setFloat("mVariation", mVariation);
    set.setFloat("mCanvas", mCanvas);
    set.setFloat("contrast", contrast);
    set.setFloat("hueShift", hueShift);
    set.setFloat("strokeLength", strokeLength);
    set.setFloat("smoothing", smoothing);
    set.setFloat("saturation", saturation);
    set.setFloat("bristleDepth", bristleDepth);
    set.setInt("canvasStyle", canvasStyle);
    set.setInt("ColorListSize", (int) colorList.size());
    for (int i = 0; i < (int) colorList.size(); ++i)
    {
        const uint32_t c = colorList[(size_t) i];
        set.setInt(colourKey(i, "red"), packedRed(c));
        set.setInt(colourKey(i, "green"), packedGreen(c));
        set.setInt(colourKey(i, "blue"), packedBlue(c));
        set.setInt(colourKey(i, "alpha"), packedAlpha(c));
    }
    set.setFloat("detailStrength", detailStrength);

    std::vector<EllipseMask> list;
    {
        const juce::ScopedLock lock(ellipseLock);
        list = sharedEllipses;
    }
    if (list.empty())
        return;
    SxStrokePoint size;
    const bool hasImage = workingImageSize(size);
    for (int j = 0; j < (int) list.size(); ++j)
    {
        EllipseMask e = list[(size_t) j];
        if (hasImage)
            fitScalePair(&e.center, savedFrame, size, 1);
        const float values[6] = { e.center.x, e.center.y, e.radii.x, e.radii.y, (float) e.angle,
                                  (float) e.innerFraction };
        for (int key = 0; key < 6; ++key)
            set.setFloat(ellipseKey(key, j), values[key]);
        if (j == 0)
            set.setFloat("numberEllipses", (float) list.size());
    }
}

void OilRealism::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    const auto number = [&set](const char* key) { return (float) finiteValue(set, key, 0.0); };
    mBrushSize = number("mBrushSize");
    mVariation = number("mVariation");
    mCanvas = number("mCanvas");
    contrast = number("contrast");
    hueShift = number("hueShift");
    strokeLength = number("strokeLength");
    smoothing = number("smoothing");
    saturation = number("saturation");
    bristleDepth = number("bristleDepth");
    canvasStyle = (int) finiteValue(set, "canvasStyle", 0.0);

    // Only the colours whose keys are there.
    colorList.clear();
    const double storedColours = finiteValue(set, "ColorListSize", 0.0);
    const int colours = storedColours >= 64.0 ? 64 : storedColours >= 1.0 ? (int) storedColours : 0;
    for (int i = 0; i < colours && set.containsKey(colourKey(i, "red")); ++i)
    {
        const auto channel = [&](const char* name) { return lowByteOfTruncated(set.getDoubleValue(colourKey(i, name), 0.0)); };
        colorList.push_back(packedFromChannels(channel("red"), channel("green"), channel("blue"), channel("alpha")));
    }
    detailStrength = (float) finiteValue(set, "detailStrength", 0.75);

    SxStrokePoint size;
    const bool hasImage = workingImageSize(size);
    const auto read = [&](int j) {
        EllipseMask e;
        e.center = SxStrokePoint((float) finiteValue(set, ellipseKey(0, j), 0.0),
                                 (float) finiteValue(set, ellipseKey(1, j), 0.0));
        e.radii = SxStrokePoint((float) finiteValue(set, ellipseKey(2, j), 0.0),
                                (float) finiteValue(set, ellipseKey(3, j), 0.0));
        e.angle = (double) (float) finiteValue(set, ellipseKey(4, j), 0.0);
        e.innerFraction = juce::jlimit(0.0, 0.99, (double) (float) finiteValue(set, ellipseKey(5, j), 0.0));
        if (hasImage)
            fitScalePair(&e.center, size, savedFrame, 1);
        updateEllipseCache(e);
        return e;
    };
    std::vector<EllipseMask> list;
    EllipseMask first = read(0);
    first.tag = 1;
    if (first.radii.x != 0.0f && first.radii.y != 0.0f)
        list.push_back(first);
    const double stored = finiteValue(set, "numberEllipses", 0.0);
    const int count = stored >= (double) maxEllipses ? maxEllipses : stored >= 1.0 ? (int) stored : 0;
    for (int j = 1; j < count && set.containsKey(ellipseKey(0, j)); ++j)
    {
        EllipseMask e = read(j);
        e.tag = 0;
        list.push_back(e);
    }
    {
        const juce::ScopedLock lock(ellipseLock);
        sharedEllipses = std::move(list);
    }
    syncControls();
    Layer::loadParameters(set, options);
    if (removeEllipseButton != nullptr)
        removeEllipseButton->setEnabled(! sharedEllipses.empty());
}
