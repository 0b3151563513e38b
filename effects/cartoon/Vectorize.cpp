/*
 * Smooths the colours of a picture, makes an outline mask for it and lays the outline over the
 * colours, except where a painted brush mask takes it away. getRenderedImage takes the settings
 * and hands over to the base class, whose render leaves the smoothed colours in cleanCopy and the
 * outline in outlineMask; the compositing then starts again from cleanCopy. Edited settings reach
 * a render through publishSettings and takeSettings, so code that changes a field must also
 * publish it. Code that replaces the images from outside a render waits for the preview render
 * first. The two caches have their own lock and are checked by comparing inputs, so a changed
 * setting needs no explicit drop.
 */
#include "effects/cartoon/Vectorize.h"

#include "core/Helpers.h"
#include "core/SxSmartPtr.h"
#include "effects/shared/StyleColours.h"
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

namespace
{
// A render of the preview may be reading the family's images: it ends first.
void waitForPreviewRender()
{
    LayerAppServices::get().waitForPreviewRender();
}

bool sameSize(const SxImageAlphaByte* mask, const SxImageRgbaBytes& image)
{
    return mask != nullptr && mask->width == image.width && mask->height == image.height;
}

// Compares content rather than addresses, because a cache holds its own copy of the input. An
// empty cache entry or an image without pixels counts as different, which leads to a fresh
// computation. The sizes are tested before memcmp, so both buffers have the length being compared.
template <typename Image>
bool samePixels(const Image* a, const Image& b)
{
    return a != nullptr && a->data != nullptr && b.data != nullptr && a->width == b.width && a->height == b.height
           && std::memcmp(a->data, b.data, a->byteCount()) == 0;
}
}

// ---------------------------------------------------------------------------
// Life cycle and settings.

const stylesettings::Table<VectorizeSettings>& Vectorize::settingsTable()
{
    using namespace stylesettings;
    using S = VectorizeSettings;
    // Table order is the saved order and the order of the random draws.
    static const Table<S> table {
        real("colorSmoothing", &S::colorSmoothing, 0.0f)
            .randomUniform(0.125f, 0.45f, 0)
            .slider("colorSmoothingSlider", "Color Smoothing"),
        real("outlineWidth", &S::outlineWidth, 0.0f)
            .randomUniform(0.1f, 0.5f, 1)
            .slider("outlineWidthSlider", "Outline Width"),
        real("outlineDetail", &S::outlineDetail, 0.125f)
            .whenMissing(0.125)
            .randomUniform(0.125f, 0.375f, 2)
            .slider("outlineDetailSlider", "Outline Detail"),
        real("outlineStrength", &S::outlineStrength, 0.0f).randomUniform(0.25f, 0.75f, 3),
        colour("outlineColor", &S::outlineColor, 0u, &saveDottedColourKeys, &loadDottedColourKeys),
    };
    return table;
}

const stylesettings::Table<VectorizeSettings>& Vectorize::laterSettingsTable()
{
    using namespace stylesettings;
    using S = VectorizeSettings;
    static const Table<S> table {
        integer("outlineMode", &S::outlineMode, 1, 0, 2).randomTruncated(0.0f, 2.0f, 0),
        real("saturation", &S::saturation, 0.0f)
            .randomUniform(0.15f, 0.55f, 1)
            .slider("saturationSlider", "Color Vibrancy"),
        integer("outlineStyle", &S::outlineStyle, 0, 0, 1).randomTruncated(0.0f, 2.0f, 2),
    };
    return table;
}

// The initialiser runs once per process, on the first call, so creating a second layer of the
// family does not put the user's brush size and strength back to the starting values.
EffectBrushState& Vectorize::brushState()
{
    // The family's brush starts at 50 pixels and full strength.
    static EffectBrushState& state = []() -> EffectBrushState&
    {
        EffectBrushState& family = EffectBrushState::of(EffectBrushState::Family::cartoon);
        family.brushSize = 50.0f;
        family.brushStrength = 1.0f;
        return family;
    }();
    return state;
}

// The snapshot must be registered before randomizeParameters, which publishes through the list.
// The call made here runs this class's version even when a derived style is being built, so a
// style has to draw and publish its own settings in its own constructor.
Vectorize::Vectorize() : VectorizeSettings(), settingsSnapshot(*this, settingsLock)
{
    addSnapshot(settingsSnapshot);
    brushState();
    randomizeParameters();
}

Vectorize::~Vectorize()
{
    deleteBrushTool(brushOnTool);
    deleteBrushTool(brushOffTool);
}

// Keeps only the address: the snapshot stays owned by the object that declares it and must live as
// long as renders can run.
void Vectorize::addSnapshot(stylesettings::SnapshotSource& snapshot)
{
    snapshots.push_back(&snapshot);
}

void Vectorize::publishSettings()
{
    for (auto* snapshot : snapshots)
        snapshot->publish();
}

// The lock is taken once around the whole list, so nothing can be published between the copy of
// the family settings and the copy of a style's own.
void Vectorize::takeSettings()
{
    // Set while getRenderedImage is running. The call in render then does nothing, and filtering,
    // outline and compositing read the same copy even if the user moves a slider in between.
    if (settingsTaken)
        return;
    const juce::SpinLock::ScopedLockType held(settingsLock);
    for (auto* snapshot : snapshots)
        snapshot->takeLocked();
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
    if (!outlineMask)
        return;
    // The wait comes before the reset because a preview render may still be reading the mask that
    // is about to be freed.
    waitForPreviewRender();
    outlineMask.reset();
}

void Vectorize::dropCleanCopy()
{
    if (!cleanCopy)
        return;
    waitForPreviewRender();
    cleanCopy.reset();
}

void Vectorize::dropRenderCaches()
{
    // Takes only the lock and does not wait for a render. A render that has already shared the
    // filtered image keeps it alive through its own reference.
    const std::lock_guard<std::mutex> held(cacheLock);
    filterCache = FilterCache();
    outlineCache = OutlineCache();
}

void Vectorize::resetParameters()
{
    outlineMode = 1;
    outlineStyle = 0;
    randomizeParameters();
}

// The order of the draws is fixed: first table, the three colour channels, second table. Changing
// it gives different settings for the same sequence of random numbers. Publishing comes after the
// last draw, so a render does not pick up half of the new values.
void Vectorize::randomizeParameters()
{
    dropOutlineMask();
    settingsTable().randomize(*this);
    // Keeps the outline colour dark: the product is truncated, so a draw of 0.5 gives 22 out of
    // 255.
    const int red = (int) (45.0f * randomFloat());
    const int green = (int) (45.0f * randomFloat());
    const int blue = (int) (45.0f * randomFloat());
    outlineColor = packedFromChannels(red, green, blue, 255);
    laterSettingsTable().randomize(*this);
    publishSettings();
    if (!mainTabs.isEmpty())
        syncControls();
}

void Vectorize::saveParameters(SxPropertySet& set, const LayerSaveOptions* options)
{
    Layer::saveParameters(set, options);
    settingsTable().save(set, *this);
    laterSettingsTable().save(set, *this);
}

// Both tables are loaded before publishing, so a later render sees the loaded values together. The
// old outline goes first, since it was made with the previous settings.
void Vectorize::loadParameters(const SxPropertySet& set, const LayerSaveOptions* options)
{
    dropOutlineMask();
    settingsTable().load(set, *this);
    laterSettingsTable().load(set, *this);
    publishSettings();
    syncControls();
    Layer::loadParameters(set, options);
}

// ---------------------------------------------------------------------------
// Family images.

SxImageAlphaByte* Vectorize::getBrushMask()
{
    return brushState().brushMask.get();
}

SxImageAlphaByte* Vectorize::getFamilyBrushMask()
{
    return brushState().brushMask.get();
}

void Vectorize::spareHook() {}

void Vectorize::releaseRenderCaches(SxImageRgbaBytes* image, bool flag)
{
    waitForPreviewRender();
    Layer::releaseRenderCaches(image, flag);
    outlineMask.reset();
    cleanCopy.reset();
    dropRenderCaches();
    // The brush mask is shared by the family, so this replaces it for the other layers of the
    // family too. Without an image it becomes 0 by 0.
    if (image != nullptr)
        brushState().replaceMask(image->width, image->height);
    else
        brushState().replaceMask(0, 0);
}

// Unlike releaseRenderCaches, this leaves the brush mask as it is, so painted strokes outlive a
// change of the source.
void Vectorize::sourceImageChanged()
{
    waitForPreviewRender();
    Layer::sourceImageChanged();
    outlineMask.reset();
    cleanCopy.reset();
    dropRenderCaches();
}

void Vectorize::beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    waitForPreviewRender();
    // Brings the painted mask to the full size. At its working size it would fail the size test in
    // getRenderedImage, and the brushed-away outline would come back in the full-size result.
    if (settings != nullptr)
        brushState().resizeMask(settings->width, settings->height);
    outlineMask.reset();
    juce::ignoreUnused(image);
}

void Vectorize::endFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings)
{
    waitForPreviewRender();
    // Returns the mask to the working size, so that the preview composite accepts it again.
    if (image != nullptr)
        brushState().resizeMask(image->width, image->height);
    outlineMask.reset();
    juce::ignoreUnused(settings);
}

// ---------------------------------------------------------------------------
// Render.

void Vectorize::addFilterInputs(std::vector<float>& inputs) const
{
    // Compared in order and by exact value with the cached list. A style whose filterBand reads a
    // further setting must add it here, or changing that setting would keep showing the old
    // colours.
    const VectorizeSettings& v = rendered();
    inputs.insert(inputs.end(), { v.colorSmoothing, v.saturation });
}

void Vectorize::filterColours(LayerRenderContext* context)
{
    SxImageRgbaBytes* input = context != nullptr ? context->inputImage : nullptr;
    // A full-size render runs once: it keeps nothing.
    const bool cacheable = input != nullptr && input->data != nullptr && !context->fullResolution;
    std::vector<float> inputs { context != nullptr ? context->scale : 1.0f };
    addFilterInputs(inputs);
    if (cacheable)
    {
        SxRef<SxImageRgbaBytes> filtered;
        {
            // Only the reference is taken under the lock. The pixels are copied after it is
            // released, and the reference keeps them valid if the cache is dropped meanwhile.
            const std::lock_guard<std::mutex> held(cacheLock);
            if (filterCache.inputs == inputs && samePixels(filterCache.input.get(), *input))
                filtered = shareRef(filterCache.filtered.get());
        }
        if (filtered)
        {
            // On a hit renderDualCore is skipped, so no bands run and render makes the outline
            // itself afterwards. If the output size does not match the cached picture, control
            // falls through to the full filter.
            Layer::render(context);
            if (outputImage != nullptr && outputImage->width == filtered->width
                && outputImage->height == filtered->height)
            {
                outputImage->copyPixelsFrom(*filtered);
                return;
            }
        }
    }

    renderDualCore(context);
    if (!cacheable || outputImage == nullptr || outputImage->data == nullptr)
        return;
    FilterCache made;
    // The clones are made before locking, so the lock is held only for the move. The input is
    // cloned because a later change to its pixels must show up in the comparison.
    made.input.reset(input->clone());
    made.filtered.reset(outputImage->clone());
    made.inputs = std::move(inputs);
    const std::lock_guard<std::mutex> held(cacheLock);
    filterCache = std::move(made);
}

void Vectorize::render(LayerRenderContext* context)
{
    takeSettings();
    // Dropping the clean copy first means that a render that produces no output leaves none
    // behind, and getRenderedImage then returns before compositing.
    cleanCopy.reset();
    outlineMadeBeside = false;
    tic();
    filterColours(context);
    SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    if (outputImage != nullptr && outputImage->data != nullptr && source != nullptr)
    {
        SxImageRgbaBytes& out = *outputImage;
        // Copied before the compositing touches the output, because getRenderedImage needs colours
        // without an outline each time it is called.
        cleanCopy.reset(out.clone());
        if (!outlineMadeBeside)
            renderOutline(context, out, context->sourceImage);

        // Both images get the same multiplication. The compositing copies cleanCopy back over the
        // output, so treating only one of them would change the alpha inside the dirty region.
        out.multiplyAlphaByImage(*source);
        cleanCopy->multiplyAlphaByImage(*source);

        if (outlineMask)
        {
            const int w = std::min(outlineMask->width, source->width);
            const int h = std::min(outlineMask->height, source->height);
            for (int y = 0; y < h; ++y)
            {
                uint8_t* m = outlineMask->rowPointer(y);
                const uint8_t* s = source->rowPointer(y);
                // Scales the mask by the first byte of the source pixel: a mask value of 200 with
                // a source byte of 128 becomes 100, and a source byte of 0 removes the outline
                // there. The loop covers the common area of the two images.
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
    const float saturation = rendered().saturation;
    if (saturation != 0.0f)
    {
        adjustSaturation(out, out, saturation);
        adjustSaturation(out, out, saturation * 0.5f);
    }
}

// Mirrors the fallbacks in cartoonOutlineGrey and smoothOutlineGrey, which use the filtered image
// when there is no source. In that case the outline has to wait for the bands, so these conditions
// must change together with those.
bool Vectorize::outlineReadsSourceOnly(const LayerRenderContext& context) const
{
    if (rendered().outlineStyle != 0)
        return context.sourceImage != nullptr;
    const SxImageRgbaBytes* source = ownerCallback != nullptr ? ownerCallback->getSourceImage() : nullptr;
    return source != nullptr && source->data != nullptr && source->width > 0 && source->height > 0;
}

void Vectorize::renderBesideBands(LayerRenderContext* context)
{
    SxImageRgbaBytes* work = getWorkImage();
    if (context == nullptr || work == nullptr || work->data == nullptr || !outlineReadsSourceOnly(*context))
        return;
    // Only the work image's size is read: the bands leave it alone until both end.
    renderOutline(context, *work, context->sourceImage);
    // Set only after the mask exists; render then skips its own renderOutline. On the early return
    // above, the flag stays false and render makes the outline after the filtering.
    outlineMadeBeside = true;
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

// With colorSmoothing 0.4, slope 0.65 and base 0.35 this gives (0.26 + 0.35) x 0.75 = 0.4575. The
// base keeps some smoothing in place at a setting of 0.
float Vectorize::smoothingFactor(float slope, float base) const
{
    return (rendered().colorSmoothing * slope + base) * 0.75f;
}

void Vectorize::smoothBand(LayerRenderContext* context, SxImageRgbaBytes& band, int passes, float factor)
{
    const float s = context != nullptr ? context->scale : 1.0f;
    // A factor of 0.4575 at scale 1 gives sigmas of 5.49 and about 3.84. Only the first is
    // multiplied by the scale, as a distance in pixels has to grow with the picture while a colour
    // difference does not.
    bilateralSmoothRgb(band, passes, 12.0f * factor * s, 8.4f * factor, bandSampling(band));
}

void Vectorize::filterBand(LayerRenderContext* context, SxImageRgbaBytes* bandCopy, SxImageRgbaBytes* bandView)
{
    if (bandCopy == nullptr || bandView == nullptr)
        return;
    const float s = context != nullptr ? context->scale : 1.0f;
    // Reads the shared work image and writes only the band's own copy. The bands overlap and run
    // at the same time, so writing to bandView would disturb the rows the other one reads.
    blurRgbaFractional(*bandView, *bandCopy, 0.25f * s);
    smoothBand(context, *bandCopy, 6, smoothingFactor(0.65f, 0.35f));
    blurRgba(*bandCopy, *bandCopy, 0.375f * s);
}

void Vectorize::renderOutline(LayerRenderContext* context, SxImageRgbaBytes& image, SxImageRgbaBytes* baseImage)
{
    outlineMask.reset();
    // Also protects the size calculations below, which divide by the width or the height.
    if (image.width <= 0 || image.height <= 0)
        return;
    const VectorizeSettings& v = rendered();
    SxRef<SxImageAlphaByte> grey(v.outlineStyle != 0 ? cartoonOutlineGrey(image, baseImage) : smoothOutlineGrey(image));
    SxRef<SxImageAlphaByte> outline(outlineFromGrey(*grey, image.width, image.height));
    grey.reset();

    // This mode takes its colours from the source picture and has no colour whose alpha could
    // carry the strength, so the strength goes into the mask: 200 at strength 0.5 becomes 100. It
    // is applied after outlineFromGrey, so the cached outline does not depend on it.
    if (v.outlineMode >= 2)
    {
        uint8_t* m = outline->data;
        for (size_t i = 0, n = outline->byteCount(); i < n; ++i)
            m[i] = (uint8_t) (int) ((float) m[i] * v.outlineStrength);
    }
    outlineMask = std::move(outline);
}

SxImageAlphaByte* Vectorize::cartoonOutlineGrey(SxImageRgbaBytes& image, SxImageRgbaBytes* baseImage) const
{
    // The working size: the longer side becomes about 2251 pixels.
    const int W = image.width, H = image.height;
    // A 3000 x 2000 image gives 1500 in the test, so E is 2250 and the working size is about 2251
    // x 1500. For 2000 x 3000 the test gives 3375, E becomes 1500 and the working size is about
    // 1501 x 2251.
    const int E = H * 2250 / W >= 2251 ? W * 2250 / H : 2250;
    const float factor = (float) (E + 1) / (float) W;
    const int workWidth = std::max(1, (int) ((float) W * factor));
    const int workHeight = std::max(1, (int) ((float) H * factor));

    auto* lines = new SxImageAlphaByte();
    copyGrayFromRgba(*lines, baseImage != nullptr ? *baseImage : image);
    lines->resize(workWidth, workHeight, 1);
    return lines;
}

SxImageAlphaByte* Vectorize::smoothOutlineGrey(SxImageRgbaBytes& image) const
{
    // The fit into 2500 x 2500.
    const int w = std::max(1, image.width - 1), h = std::max(1, image.height - 1);
    int workWidth, workHeight;
    // Works with sizes less one: 3001 x 2001 gives 2000 x 2499 / 3000 = 1666, so the result is
    // 2500 x 1667. The lower limit of 1 above prevents a division by zero for an image one pixel
    // wide or high.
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

    auto* mask = new SxImageAlphaByte();
    SxRef<SxImageRgbaBytes> working(new SxImageRgbaBytes(workWidth, workHeight));
    // The rectangles run from the first to the last pixel, hence the sizes less one.
    const float from[4] = { 0.0f, 0.0f, (float) (source->width - 1), (float) (source->height - 1) };
    const float to[4] = { 0.0f, 0.0f, (float) (workWidth - 1), (float) (workHeight - 1) };
    working->copyScaledRegion(*source, from, to, 1);
    copyGrayFromRgba(*mask, *working);
    return mask;
}

SxImageAlphaByte* Vectorize::outlineFromGrey(SxImageAlphaByte& grey, int width, int height)
{
    // The outline at its working size depends on the grey and three settings
    // only, whatever the output size: full-size renders use it too.
    const VectorizeSettings& v = rendered();
    SxRef<SxImageAlphaByte> outline;
    {
        const std::lock_guard<std::mutex> held(cacheLock);
        // Mode, colour and strength are missing from the test because they are applied later. A
        // hit returns a copy, since the resize at the end changes the image in place.
        const OutlineCache& c = outlineCache;
        if (c.outline && c.style == v.outlineStyle && c.width == v.outlineWidth && c.detail == v.outlineDetail
            && samePixels(c.grey.get(), grey))
            outline.reset(new SxImageAlphaByte(*c.outline));
    }
    if (!outline)
    {
        OutlineCache made;
        // Must be copied before the brightness step below, which alters grey in place. Otherwise
        // the next render would compare its untouched grey with an altered one and never find a
        // match.
        made.grey.reset(new SxImageAlphaByte(grey));
        if (v.outlineStyle != 0)
        {
            // Ties the line size to the working size: a longer side of 2251 gives k of about 2.2,
            // and with outlineWidth 0.3 the line size passed below is 0.305 x 12 x 2.2, about 8.
            // At width 0 the 0.05 still leaves a thin line.
            const float k = (float) std::max(grey.width, grey.height) / 1024.0f;
            outline.reset(new SxImageAlphaByte(grey.width, grey.height));
            adjustBrightnessContrastAlpha(grey, grey, 0.01f, 0.0f);
            buildLineMask(grey, *outline, nullptr, (v.outlineWidth * 0.85f + 0.05f) * 12.0f * k, 1.0f, 0.95f, 0.0f,
                          v.outlineDetail * 0.65f + 0.35f);
            blurAlpha(*outline, *outline, std::max(0.5f, 0.5f * k));
        }
        else
        {
            outline.reset(new SxImageAlphaByte(grey));
            smoothMaskAlongFlow(*outline, false, 1.0f - v.outlineDetail, v.outlineWidth * 12.5f, 12.5f);
        }
        // Stored before the resize, so that a preview and a full-size render can share the outline
        // whatever their output sizes.
        made.outline.reset(new SxImageAlphaByte(*outline));
        made.style = v.outlineStyle;
        made.width = v.outlineWidth;
        made.detail = v.outlineDetail;
        const std::lock_guard<std::mutex> held(cacheLock);
        outlineCache = std::move(made);
    }
    outline->resize(width, height, 1);
    return outline.detach();
}

SxImageRgbaBytes* Vectorize::getRenderedImage(LayerRenderContext* context)
{
    takeSettings();
    // Holds the settings for the nested render and must be cleared again after the base call, or
    // later renders would keep using this copy.
    settingsTaken = true;
    SxImageRgbaBytes* source = context != nullptr ? context->inputImage : nullptr;
    // The composite needs the clean colours of this very output.
    if (!cleanCopy || outputImage == nullptr || cleanCopy->width != outputImage->width
        || cleanCopy->height != outputImage->height)
        setNeedsRender(true);
    Layer::getRenderedImage(context);
    settingsTaken = false;
    // A null context also ends here, because source is then null; the code below reads the context
    // without another test.
    if (outputImage == nullptr || !cleanCopy || source == nullptr)
        return outputImage;

    const VectorizeSettings& v = rendered();
    SxImageRgbaBytes& out = *outputImage;
    // A copy, because clipping changes the rectangle and the context's own must stay as it was.
    float region[4] = { context->dirtyRect[0], context->dirtyRect[1], context->dirtyRect[2], context->dirtyRect[3] };
    const float bounds[4] = { 0.0f, 0.0f, (float) (out.width - 1), (float) (out.height - 1) };
    clipRectToBounds(region, bounds);

    const float at[2] = { region[0], region[1] };
    // Puts the clean colours back before drawing. Without this, repeated brush strokes would lay
    // the outline over a picture that already has one, and it would grow stronger with each call.
    out.copyRegion(*cleanCopy, region, at);

    if (!outlineMask)
        return outputImage;
    // Modes 0 and 1 carry the strength in the alpha of the colour: 0.5 becomes 127. Changing it
    // therefore needs only new compositing, not a new mask.
    const uint32_t colour = packedFromChannels(packedRed(v.outlineColor), packedGreen(v.outlineColor),
                                               packedBlue(v.outlineColor), (int) (v.outlineStrength * 255.0f));
    if (v.outlineMode <= 0)
        out.fillColorThroughMask(colour, *outlineMask, region);
    else if (v.outlineMode == 1)
        overlayColorThroughMask(out, out, *outlineMask, colour, region);
    else
        overlayThroughMask(out, out, *source, *outlineMask, region);

    // A mask of another size (no working image of this size was set) stays out.
    SxRef<SxImageAlphaByte> mask(brushState().copyForRender(context));
    // Lays the clean colours over the outlined ones where the mask is painted, so it has to come
    // after the outline.
    if (sameSize(mask.get(), out))
        out.compositeOverThroughMask(*cleanCopy, *mask, region);
    return outputImage;
}
