/*
 * Keeps the settings of an oil painting layer and decides when its cached images must go. Resets,
 * random draws, loads and control changes write the OilSettings fields and then publish them, and
 * a render works from the copy it takes when it starts. The render reuses an edge mask or stroke
 * layer that is still there, so code that picks another edge drops the mask first, and
 * controlChanged and finishLoad release the stroke layers when the brush size changes. The
 * handlers of the brush size slider and the edge list wait for a running preview before they do
 * so.
 */
#include "effects/oil/PhotoPictoraOil.h"

#include "core/ResourceArchive.h"
#include "effects/oil/OilFamily.h"
#include "effects/shared/StyleColours.h"
#include "effects/shared/StyleEntryNames.h"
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

void PhotoPictoraOil::loadCanvasTexture()
{
    // A loaded map is kept, so it is inverted just once. A failed load leaves the pointer null and
    // is tried again at the next call.
    if (canvasTexture)
        return;
    canvasTexture.reset(loadResourceAlphaImage(generalGroup, "Canvas"));
    if (! canvasTexture)
        return;
    const size_t n = canvasTexture->byteCount();
    // Inverted in place: a texel of 200 becomes 55, so the dark parts of the entry become the high
    // values of the relief.
    for (size_t i = 0; i < n; ++i)
        canvasTexture->data[i] = (uint8_t) (255 - canvasTexture->data[i]);
}

juce::String oilEdgeName(const juce::String& storedName)
{
    // Both endings are four characters long, so one fixed cut fits either: "Frame.PNG" gives
    // "Frame". Just one ending is removed, and ".jpeg" stays.
    if (storedName.endsWithIgnoreCase(".jpg") || storedName.endsWithIgnoreCase(".png"))
        return storedName.dropLastCharacters(4);
    return storedName;
}

// The snapshot is given settingsLock, so the lock must stay declared before it in the class:
// members are constructed in that order.
PhotoPictoraOil::PhotoPictoraOil() : OilSettings(), settingsSnapshot(*this, settingsLock)
{
    // Called from a constructor, this runs the version of this class even while a derived style is
    // being built.
    resetParameters();
}

PhotoPictoraOil::~PhotoPictoraOil() = default;

// Built once, at the first call, and shared by all layers. The entries point at members of
// OilSettings, not at the values of one layer, so reset, randomize, save and load are each given
// the layer to work on.
const stylesettings::Table<OilSettings>& PhotoPictoraOil::settingsTable()
{
    using namespace stylesettings;
    using S = OilSettings;
    // Table order is the saved order ("hueShift" is stored as the value plus
    // 0.5, beside the table); the numbers after the random rules are the
    // order of the random draws, the two colours and the tone strength after
    // them.
    static const Table<S> table {
        real("edgeCanvasTexture", &S::edgeCanvasTexture, 0.5f).randomUniform(0.25f, 0.35f, 9),
        text("edgeFileName", &S::edgeFileName, "Pictora-01").writtenWhenNotEmpty().randomEntry(randomEntryName, edgesGroup, 0),
        real("mBrushSize", &S::mBrushSize, 0.5f)
            .randomUniform(0.25f, 0.35f, 1)
            .slider("brushSizeSlider", "Brush Size", "Move slider left for small brush details or right for larger ones."),
        real("mDepth", &S::mDepth, 0.5f)
            .randomUniform(0.25f, 0.35f, 2)
            .slider("depthSlider", "Bristle Depth", "Control the amount of bristle pattern seen in the painting."),
        real("mVariation", &S::mVariation, 0.125f)
            .randomUniform(0.25f, 0.35f, 3)
            .slider("variationSlider", "Stroke Variation", "Change where the brush strokes are applied to your painting."),
        real("contrast", &S::contrast, 0.25f)
            .randomUniform(0.25f, 0.35f, 4)
            .slider("contrastSlider", "Color Enhance", "Enriches color in the image making them more vibrant."),
        real("mCanvas", &S::mCanvas, 0.25f)
            .randomUniform(0.25f, 0.35f, 5)
            .slider("canvasSlider", "Canvas", "Move slider right to control how much canvas is seen through the paint."),
        real("hueShift", &S::hueShift, 0.0f, -0.5f, 0.5f)
            .randomUniform(-0.075f, 0.15f, 6)
            .slider("hueShiftSlider", "Paint Color Shift", "Change the color of the oil paint."),
        real("mEdgeZoom", &S::mEdgeZoom, 0.0f)
            .randomUniform(0.0f, 0.35f, 7)
            .slider("edgeZoomSlider", "Edge Zoom", "Adjust the edge to be farther out on the image or in close."),
        integer("brushStyle", &S::brushStyle, 0, 0, 2).randomAtMost(0.5f, 8),
        colour("sepiaColor", &S::sepiaColor, packedFromChannels(40, 15, 0, 255), saveDottedColourKeys,
               loadDottedColourKeys),
        real("sepiaStrength", &S::sepiaStrength, 0.75f),
        colour("canvasColor", &S::canvasColor, packedFromChannels(255, 255, 255, 255), saveDottedColourKeys,
               loadDottedColourKeys),
    };
    return table;
}

// Call this once a group of edits is complete. A render that is already running keeps the copy it
// took in renderWith.
void PhotoPictoraOil::publishSettings()
{
    settingsSnapshot.publish();
}

// The new layer draws its own random settings in its constructor; nothing is copied from this one.
Layer* PhotoPictoraOil::newInstance()
{
    return new PhotoPictoraOil();
}

// Needed whenever another edge name is set: loadEdgeTexture keeps a mask that is already loaded
// without checking which name it came from.
void PhotoPictoraOil::dropEdgeTexture()
{
    edgeTexture.reset();
}

// renderWith rebuilds whichever of the two is null. Both depend on the brush size: at scale 1,
// mBrushSize 0.3 gives a brush of 9 and a canvas texture size of 4.
void PhotoPictoraOil::releaseStrokeCaches()
{
    canvasCache.reset();
    strokeCache.reset();
}

void PhotoPictoraOil::loadEdgeTexture()
{
    // The name comes from the render's copy, so an edit made meanwhile does not change which edge
    // this render paints.
    const juce::String& name = rendered().edgeFileName;
    if (name.isEmpty() || edgeTexture)
        return;
    useEdgeTexture(loadResourceAlphaImage(edgesGroup, name));
}

void PhotoPictoraOil::useEdgeTexture(SxImageAlphaByte* decoded)
{
    const juce::String& name = rendered().edgeFileName;
    edgeTexture.reset(decoded);
    // A name the archive cannot give means no edge; the message thread
    // forgets it (a render elsewhere only paints none).
    if (! edgeTexture && juce::MessageManager::existsAndIsCurrentThread() && edgeFileName == name)
    {
        // Reached only while the edited name is still the one that failed, so an edge chosen since
        // the render started is not lost.
        edgeFileName = {};
        publishSettings();
    }
}

void PhotoPictoraOil::reservedOilOperation1() {}

void PhotoPictoraOil::reservedOilOperation2() {}

void PhotoPictoraOil::resetParameters()
{
    dropEdgeTexture();
    // The defaults matter mainly as a starting point: the random draws that follow replace most of
    // them, and canvasColor is drawn from its default white.
    settingsTable().reset(*this);
    randomizeParameters();
}

void PhotoPictoraOil::randomizeParameters()
{
    dropEdgeTexture();
    settingsTable().randomize(*this);
    // Drawn from the present canvas colour, whereas the tone colour below starts from black each
    // time.
    canvasColor = randomStyleColour(canvasColor, 25.0f, 200.0f);
    // A draw of 0.5 gives 0.125; draws from 0 to 1 keep the tone between 0.05 and 0.2.
    sepiaStrength = randomFloat() * 0.15f + 0.05f;
    sepiaColor = randomStyleColour(packedFromChannels(0, 0, 0, 255), 75.0f, 0.0f);
    publishSettings();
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

// Nothing to prepare here or in endFullResolution: renderWith checks context->fullResolution
// itself and releases the stroke layers around a full-size render.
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
    publishSettings();
    syncControls();
    if (ownerCallback != nullptr)
        ownerCallback->layerStackChanged();
    parametersChanged(nullptr);
}

void PhotoPictoraOil::imageListItemChosen(GenericImageList*, int index)
{
    LayerAppServices::get().waitForPreviewRender();
    dropEdgeTexture();
    // The names are listed from the thumbnails, but the mask is loaded from edgesGroup under the
    // same name, so the two groups must name their entries alike. An index outside the list keeps
    // the present edge, which the next render loads again.
    const juce::StringArray entries = resourceEntryNames(edgeThumbnailsGroup, false);
    if (index >= 0 && index < entries.size())
        edgeFileName = entries[index];
    publishSettings();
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
    // syncControls and finishLoad take a non-null pointer for a live control, so it must not
    // outlast the controls.
    canvasTextureControl = nullptr;
}

void PhotoPictoraOil::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
    // In its place among the keys.
    set.setFloat("hueShift", hueShift + 0.5f);
}

void PhotoPictoraOil::finishLoad(float previousBrushSize)
{
    edgeFileName = oilEdgeName(edgeFileName);
    if (canvasTextureControl != nullptr)
        canvasTextureControl->selectImageByName(edgeFileName);
    // Written as a negated equality so that a NaN brush size also counts as a change.
    if (!(mBrushSize == previousBrushSize))
    {
        LayerAppServices::get().waitForPreviewRender();
        releaseStrokeCaches();
    }
    publishSettings();
    syncControls();
}

void PhotoPictoraOil::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    // Taken before the table overwrites the field, for finishLoad to compare with.
    const float previousBrushSize = mBrushSize;
    dropEdgeTexture();
    settingsTable().load(set, *this);
    // Stored as the value plus 0.5: a missing key gives -0.5.
    hueShift = (float) stylesettings::checkedNumber(set.getDoubleValue("hueShift", 0.0), 0.5, 0.0, 1.0) - 0.5f;
    finishLoad(previousBrushSize);
    Layer::loadParameters(set, options);
}

void PhotoPictoraOil::loadLegacyParameters(const juce::StringArray& lines)
{
    const float previousBrushSize = mBrushSize;
    dropEdgeTexture();
    // A line beyond the end reads as 0, so a short list gives zeros, and a hueShift of -0.5.
    const auto value = [&lines](int i) { return i < lines.size() ? lines[i].trim().getDoubleValue() : 0.0; };
    const auto number = [&value](int i) { return (float) value(i); };
    mBrushSize = number(0);
    mDepth = number(1);
    mVariation = number(2);
    contrast = number(3);
    mCanvas = number(4);
    hueShift = number(5) - 0.5f;
    // The fraction is cut off. The render paints with the straight tip for values other than 1 and
    // 2.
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
    // With fewer than 18 lines the name is empty, and the render then paints no edge.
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
    // This list is shared by the oil layers, so the next render of any of them that finds it empty
    // traces the strokes again. A render in progress keeps its own hold on the old ones.
    OilFamily::get().strokes.clear();
    textures.clear();
}
