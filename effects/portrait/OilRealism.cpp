// The portrait style's parameters, detail ellipses and keys.

#include "effects/portrait/OilRealism.h"
#include "effects/portrait/PortraitFamily.h"
#include "effects/portrait/PortraitRenderStages.h"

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

// The frame in which ellipses are stored.
const SxStrokePoint savedFrame(1000.0f, 1000.0f);

const char* const ellipseKeys[6] = { "ellipseXValue",       "ellipseYValue", "ellipseRadiusXValue",
                                     "ellipseRadiusYValue", "mOrientation",  "ellipseInnerFractionValue" };

juce::String ellipseKey(int key, int index)
{
    // The first ellipse has no number in its keys: index 0 gives "ellipseXValue", index 1 gives
    // "ellipseXValue1".
    return index == 0 ? juce::String(ellipseKeys[key]) : ellipseKeys[key] + juce::String(index);
}

// A stored number, 0 when it is not finite.
double finiteValue(const SxPropertySet& set, const juce::String& key, double fallback)
{
    // Callers compare the result and cast it to int, and such a cast is undefined for a NaN or an
    // infinity.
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
    // For index 0 and "red" the key is "colorListColor0.red".
    return juce::String::formatted("colorListColor%d.", index) + channel;
}
}

std::vector<EllipseMask>& OilRealism::detailEllipses()
{
    return PortraitFamily::get().ellipses;
}

// The snapshot keeps hold of the lock, so settingsLock has to stay declared before
// settingsSnapshot in the class. While this constructor runs, virtual calls stop at OilRealism, so
// a derived class has to draw its own extra parameters in its own constructor.
OilRealism::OilRealism() : PortraitSettings(), settingsSnapshot(*this, settingsLock)
{
    resetParameters();
}

// Built on the first call and shared by all objects; the rows name members and not addresses, so
// every call passes the object to work on. A row's first string is both its saved key and the name
// by which the control page asks for its slider, so renaming one affects stored settings and the
// page together.
const stylesettings::Table<PortraitSettings>& OilRealism::settingsTable()
{
    using namespace stylesettings;
    using S = PortraitSettings;
    // Table order is the saved order; the numbers after the random rules are
    // the order of the random draws (the first is detailStrength's).
    static const Table<S> table {
        real("mBrushSize", &S::mBrushSize, 0.25f)
            .randomUniform(0.25f, 0.35f, 2)
            .slider("brushSizeSlider", "Brush Size", "Changes the thickness of the brush strokes."),
        real("mVariation", &S::mVariation, 0.125f).randomUniform(0.25f, 0.35f, 3),
        real("mCanvas", &S::mCanvas, 0.25f)
            .randomUniform(0.25f, 0.35f, 5)
            .slider("canvasSlider", "Canvas Strength", "Change the opacity of the canvas texture."),
        real("contrast", &S::contrast, 0.25f)
            .randomUniform(0.25f, 0.35f, 4)
            .slider("contrastSlider", "Vibrancy",
                    "Increases the blacks and whites in your image to create shadows and highlights."),
        real("hueShift", &S::hueShift, 0.0f, -0.5f, 0.5f).randomUniform(-0.075f, 0.15f, 6),
        real("strokeLength", &S::strokeLength, 0.35f)
            .randomUniform(0.15f, 0.55f, 7)
            .slider("strokeLenghtSlider", "Stroke Length",
                    "Change the length of the paint strokes. Move left to smooth some areas of color together or "
                    "move right to increase some of the small details."),
        real("smoothing", &S::smoothing, 0.25f)
            .randomUniform(0.25f, 0.65f, 10)
            .slider("smoothingSlider", "Smooth Skin", "Used to get rid of color banding and other unwanted noise."),
        real("saturation", &S::saturation, 0.0f)
            .randomUniform(0.0f, 0.35f, 8)
            .slider("saturationSlider", "Color Enhance",
                    "Increase the Saturation of the image making the image more bright and colorful."),
        real("bristleDepth", &S::bristleDepth, 0.35f)
            .randomUniform(0.25f, 0.5f, 9)
            .slider("bristleDepthSlider", "Bristle Strength", "Change the opacity of the bristle texture on your image."),
        integer("canvasStyle", &S::canvasStyle, 0, 0, 1).randomAtMost(0.5f, 11),
    };
    return table;
}

const stylesettings::Table<PortraitSettings>& OilRealism::detailTable()
{
    using namespace stylesettings;
    using S = PortraitSettings;
    // A reset sets the strength to 0, but settings stored without the key load as 0.75.
    static const Table<S> table {
        real("detailStrength", &S::detailStrength, 0.0f)
            .whenMissing(0.75)
            .randomUniform(0.65f, 0.25f, 1)
            .slider("detailEllipseSlider", "Detail Strength:", "Change the brush size on the area inside the ellipse."),
    };
    return table;
}

void OilRealism::publishSettings()
{
    settingsSnapshot.publish();
}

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
        // The list is shared, so a reset empties it for the whole family. The lock is held for the
        // clearing alone and is released before the virtual call below, which can reach the
        // controls.
        const juce::ScopedLock lock(PortraitFamily::get().ellipsesLock);
        detailEllipses().clear();
    }
    detailTable().reset(*this);
    settingsTable().reset(*this);
    randomizeParameters();
}

void OilRealism::randomizeParameters()
{
    // The detail strength takes the first random number and the other table the ones after it.
    // Swapping the two lines would give different settings for the same random sequence.
    detailTable().randomize(*this);
    settingsTable().randomize(*this);
    publishSettings();
    if (! mainTabs.isEmpty())
        syncControls();
}

// ---------------------------------------------------------------------------
// Detail ellipses.

EllipseMask OilRealism::makeDefaultDetailEllipse()
{
    // workingImageSize leaves its argument alone when it fails, so without a picture the 1000 by
    // 1000 frame stays in force and the result can be ignored. For a 1600 by 1200 picture the
    // centre becomes (800, 600) and the radii (320, 240). The divisions are integer ones, so a
    // width of 1001 centres at 500.
    SxStrokePoint size = savedFrame;
    workingImageSize(size);
    const int w = (int) size.x, h = (int) size.y;
    EllipseMask ellipse;
    ellipse.center = SxStrokePoint((float) (w / 2), (float) (h / 2));
    ellipse.radii = SxStrokePoint((float) (w / 5), (float) (h / 5));
    ellipse.angle = LayerAppServices::get().isHostedBy(7) ? 0.0 : (double) (-0.1f + 0.2f * randomFloat());
    ellipse.innerFraction = 0.4;
    // Tag 1 marks the ellipse as selected; deselectAllEllipses sets it back to 0.
    ellipse.tag = 1;
    // The cache is derived from the geometry, so it is refreshed after the last field is set.
    updateEllipseCache(ellipse);
    return ellipse;
}

std::vector<EllipseMask>* OilRealism::getEllipses()
{
    return &detailEllipses();
}

std::vector<EllipseMask>* OilRealism::getDetailEllipses()
{
    return &detailEllipses();
}

juce::CriticalSection* OilRealism::getEllipsesLock()
{
    return &PortraitFamily::get().ellipsesLock;
}

void OilRealism::ellipsesChanged()
{
    ellipsesEdited();
}

void OilRealism::ellipsesEdited()
{
    // Updates the buttons and tells the owner, but does not call parametersChanged itself. That
    // request comes from commonTail, which the panel's Apply button reaches through
    // controlChanged.
    syncControls();
    notifyOwnerComponent();
}

void OilRealism::deselectAllEllipses()
{
    const juce::ScopedLock lock(PortraitFamily::get().ellipsesLock);
    for (auto& ellipse : detailEllipses())
        ellipse.tag = 0;
}

void OilRealism::resetShapes()
{
    // Made before the lock is taken, so that the lock covers only the exchange of the list's
    // contents.
    const EllipseMask ellipse = makeDefaultDetailEllipse();
    {
        const juce::ScopedLock lock(PortraitFamily::get().ellipsesLock);
        detailEllipses().clear();
        detailEllipses().push_back(ellipse);
    }
    ellipsesEdited();
    syncControls();
}

void OilRealism::mapEllipses(const SxStrokePoint& to, const SxStrokePoint& from)
{
    const juce::ScopedLock lock(PortraitFamily::get().ellipsesLock);
    for (auto& ellipse : detailEllipses())
    {
        // The cache is brought up to date before the mapping and again after it, because the
        // mapping changes the geometry it was computed from.
        updateEllipseCache(ellipse);
        fitScalePair(&ellipse.center, to, from, 1);
        updateEllipseCache(ellipse);
    }
}

void OilRealism::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    // Takes the ellipses from the size of image to the size of settings; endFullResolution swaps
    // the arguments to bring them back. With widths of 800 and 3200, a centre at x = 100 moves to
    // 400 and returns to 100. The two calls must be paired with the same sizes, or the shared
    // ellipses stay in the wrong scale.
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
        const juce::ScopedLock lock(PortraitFamily::get().ellipsesLock);
        detailEllipses().clear();
    }
    // Runs after the list is emptied and the lock released, so the delete button is disabled and
    // the add button enabled.
    syncControls();
}

void OilRealism::sourceImageChanged()
{
    Layer::sourceImageChanged();
    // The tensor field and the kept stages were computed from the previous picture. The first is
    // shared by the family, the second belongs to this layer alone.
    releasePortraitTensorCache();
    releaseRenderStages();
}

// ---------------------------------------------------------------------------
// Keys.

void OilRealism::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
    set.setInt("ColorListSize", (int) colorList.size());
    for (int i = 0; i < (int) colorList.size(); ++i)
    {
        const uint32_t c = colorList[(size_t) i];
        set.setInt(colourKey(i, "red"), packedRed(c));
        set.setInt(colourKey(i, "green"), packedGreen(c));
        set.setInt(colourKey(i, "blue"), packedBlue(c));
        set.setInt(colourKey(i, "alpha"), packedAlpha(c));
    }
    detailTable().save(set, *this);

    std::vector<EllipseMask> list;
    {
        // Works on a copy, so that the lock is not held while the keys are written.
        const juce::ScopedLock lock(PortraitFamily::get().ellipsesLock);
        list = detailEllipses();
    }
    // An empty list writes no ellipse keys at all. On loading, the missing radii read as 0 and no
    // ellipse is made.
    if (list.empty())
        return;
    SxStrokePoint size;
    const bool hasImage = workingImageSize(size);
    for (int j = 0; j < (int) list.size(); ++j)
    {
        // The copy is mapped to the 1000 by 1000 frame and the live ellipse stays as it is. In a
        // 2000 by 1500 picture a centre at (500, 750) is stored as (250, 500), which lets the
        // settings fit pictures of other sizes.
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
    settingsTable().load(set, *this);

    // Only the colours whose keys are there.
    colorList.clear();
    const double storedColours = finiteValue(set, "ColorListSize", 0.0);
    // The limits are tested on the double before the cast, so a huge stored number cannot overflow
    // the int: 1e12 gives 64, 3.7 gives 3, and a negative number gives 0.
    const int colours = storedColours >= 64.0 ? 64 : storedColours >= 1.0 ? (int) storedColours : 0;
    for (int i = 0; i < colours && set.containsKey(colourKey(i, "red")); ++i)
    {
        const auto channel = [&](const char* name) { return lowByteOfTruncated(set.getDoubleValue(colourKey(i, name), 0.0)); };
        colorList.push_back(packedFromChannels(channel("red"), channel("green"), channel("blue"), channel("alpha")));
    }
    detailTable().load(set, *this);
    // Published once both tables and the colour list are loaded, so later renders get them
    // together. The ellipses are not part of this snapshot and are exchanged under their own lock
    // below.
    publishSettings();

    SxStrokePoint size;
    const bool hasImage = workingImageSize(size);
    const auto read = [&](int j) {
        EllipseMask e;
        e.center = SxStrokePoint((float) finiteValue(set, ellipseKey(0, j), 0.0),
                                 (float) finiteValue(set, ellipseKey(1, j), 0.0));
        e.radii = SxStrokePoint((float) finiteValue(set, ellipseKey(2, j), 0.0),
                                (float) finiteValue(set, ellipseKey(3, j), 0.0));
        e.angle = (double) (float) finiteValue(set, ellipseKey(4, j), 0.0);
        // Kept below 1, so a stored 1.2 becomes 0.99 and the inner part stays smaller than the
        // ellipse.
        e.innerFraction = juce::jlimit(0.0, 0.99, (double) (float) finiteValue(set, ellipseKey(5, j), 0.0));
        // The reverse of the mapping in saveParameters. Without a working image both sides leave
        // the centre as it stands.
        if (hasImage)
            fitScalePair(&e.center, size, savedFrame, 1);
        updateEllipseCache(e);
        return e;
    };
    std::vector<EllipseMask> list;
    EllipseMask first = read(0);
    first.tag = 1;
    // Missing keys read as 0, so a zero radius means that no first ellipse was stored. The test
    // does not look at "numberEllipses", so settings with only the unnumbered keys still load one
    // ellipse.
    if (first.radii.x != 0.0f && first.radii.y != 0.0f)
        list.push_back(first);
    const double stored = finiteValue(set, "numberEllipses", 0.0);
    // A stored 9 is limited to 4, which lets the loop read indices 1 to 3 after the first ellipse.
    // The loop also stops at the first index whose key is missing.
    const int count = stored >= (double) maxEllipses ? maxEllipses : stored >= 1.0 ? (int) stored : 0;
    for (int j = 1; j < count && set.containsKey(ellipseKey(0, j)); ++j)
    {
        EllipseMask e = read(j);
        e.tag = 0;
        list.push_back(e);
    }
    {
        // The finished list replaces the shared one in a single step, so nobody holding the lock
        // sees it half loaded.
        const juce::ScopedLock lock(PortraitFamily::get().ellipsesLock);
        detailEllipses() = std::move(list);
    }
    syncControls();
    Layer::loadParameters(set, options);
    if (removeEllipseButton != nullptr)
        removeEllipseButton->setEnabled(! detailEllipses().empty());
}
