// The render of the ink-wash styles: background, seeded brush marks through
// the paint area, ink outlines and fill, and the mix with the photo.

#include "effects/inkwash/StylizedWatercolor.h"

#include "core/Geometry.h"
#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "effects/shared/CacheSlots.h"
#include "imaging/Blurs.h"
#include "imaging/BlendModes.h"
#include "imaging/Brushes.h"
#include "imaging/Edges.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Relief.h"
#include "imaging/SxBezierCurve.h"
#include "imaging/Toning.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteRendererMultiplyBrush.h"
#include "layers/sprites/SpriteSheet.h"
#include "layers/sprites/SpriteSheetList.h"
#include "ui/PackedColour.h"

#include <algorithm>
#include <memory>

namespace
{
// Screens b into a: each byte k becomes k + g x (255 - k) / 255.
void screenInto(SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // The shorter buffer sets the limit, so images of unequal size cannot run past an end. With k
    // = 100 and g = 128 the byte becomes 100 + 128 * 155 / 255 = 177, and no input takes it above
    // 255.
    const size_t n = std::min(a.byteCount(), b.byteCount());
    for (size_t i = 0; i < n; ++i)
    {
        const int k = a.data[i];
        a.data[i] = (uint8_t) (k + (int) b.data[i] * (255 - k) / 255);
    }
}

// The corners are inclusive pixel positions: 100 x 50 gives 0, 0, 99, 49.
void wholeRect(float* rect, int width, int height)
{
    rect[0] = 0.0f;
    rect[1] = 0.0f;
    rect[2] = (float) (width - 1);
    rect[3] = (float) (height - 1);
}
}

// Scatters brush marks over a jittered grid, then shuffles them. The caller owns the returned
// sprites. The result depends on the generator's state on entry and on the exact sequence of
// draws, so adding, removing or reordering a draw changes every layout made from a given seed.
std::vector<Sprite*> layOutInkWashMarks(const SpriteSheet& sheet, int width, int height, float scale, float paintSize,
                                        float paintFill, float variation)
{
    std::vector<Sprite*> marks;
    // The value is discarded, but the draw still advances the generator and so belongs to the
    // sequence.
    toolkitRandomFloat();
    // At scale 1 a paintSize of 0 gives marks of 100 pixels, 0.5 gives 237.5 and 1 gives 375.
    const float base = scale * (paintSize * 275.0f + 100.0f);
    const float m = sheet.minFittedSize(SxStrokePoint(base, base));
    // Density per mark size: 1.3 at a paintFill of 0 and 2.55 at 1. With width 1000, m = 200 and
    // paintFill 0.5, t is 1.925 and cols becomes 9.
    const float t = paintFill * 1.25f + 1.3f;
    const int rows = truncToInt((double) ((float) height / m * t));
    const int cols = truncToInt((double) ((float) width / m * t));
    const int count = sheet.getEntryCount();
    // Leaves before the steps are divided by a zero count, and before an index is picked from an
    // empty sheet.
    if (rows < 1 || cols < 1 || count < 1)
        return marks;
    const float colStep = (float) width / (float) cols;
    const float rowStep = (float) height / (float) rows;
    // The loops run past the far edges to cover them: 3 rows and 4 columns make 4 x 6 = 24 marks,
    // the last row lying on the bottom edge and the last column one step beyond the right one.
    for (int i = 0; i <= rows; ++i)
    {
        const int y0 = truncToInt((double) ((float) i * rowStep));
        for (int j = 0; j <= cols + 1; ++j)
        {
            // Together with the size below, variation 0 gives exactly base, while variation 1
            // spreads sizes from 0.25 to 1.5 times base.
            const float jitter = (toolkitRandomFloat() * 1.25f + 0.25f) * variation;
            const float rx = toolkitRandomFloat();
            const float size = (jitter + 1.0f - variation) * base;
            const float ry = toolkitRandomFloat();
            auto* sprite = new Sprite();
            // The clamp keeps the index valid even when the draw, or its rounded product, reaches
            // count.
            const int index = std::min(count - 1, truncToInt((double) (toolkitRandomFloat() * (float) count)));
            const SxStrokePoint fitted = sheet.fitSpriteSize(index, SxStrokePoint(size, size));
            sprite->setSpriteIndex(sheet, index);
            sprite->setSize(fitted.x, fitted.y);
            // Moves the centre by up to half a mark either way from its grid point: size 200 and
            // rx 0.25 shift it by -50.
            const int cx = truncToInt((double) ((float) truncToInt((double) ((float) j * colStep)) + rx * size
                                                - size / 2.0f));
            const int cy = truncToInt((double) (ry * size - size / 2.0f + (float) y0));
            sprite->setPosition((float) cx - fitted.x / 2.0f, (float) cy - fitted.y / 2.0f);
            sprite->setRotation((float) ((double) toolkitRandomFloat() * 6.283185307179586));
            sprite->setOpacity(1.0f);
            marks.push_back(sprite);
        }
    }
    // Breaks up the row order. Each entry swaps with one drawn from the whole list, which uses n
    // further draws.
    const int n = (int) marks.size();
    for (int i = 0; i < n; ++i)
    {
        const int k = std::min(n - 1, truncToInt((double) (toolkitRandomFloat() * (float) n)));
        std::swap(marks[(size_t) i], marks[(size_t) k]);
    }
    return marks;
}

// Decides whether kept marks can be reused, comparing floats exactly. A new setting that affects
// the marks must be added here and to the key filled in paintMarks(), or old marks would be shown
// for it.
bool StylizedWatercolor::MarksKey::operator==(const MarksKey& other) const
{
    return width == other.width && height == other.height && scale == other.scale && paintSize == other.paintSize
        && paintFill == other.paintFill && variation == other.variation && hueShift == other.hueShift
        && hueStep == other.hueStep;
}

// Takes the settings, the cache generations and references to the cached images under one lock, so
// that they belong to the same moment. The spin lock is not re-entrant, so callers must not
// already hold it.
void StylizedWatercolor::takeSettings()
{
    const juce::SpinLock::ScopedLockType held(settingsLock);
    settingsSnapshot.takeLocked();
    renderSettings = settingsSnapshot.rendering();
    inkTakenAt = inkGeneration;
    paperTakenAt = paperGeneration;
    borderTakenAt = borderGeneration;
    heldInk = shareRef(inkMask.get());
    heldPaper = shareRef(paperImage.get());
    heldBorder = shareRef(borderImage.get());
}

void StylizedWatercolor::endRender()
{
    heldInk.reset();
    heldPaper.reset();
    heldBorder.reset();
    insideRender = false;
}

void StylizedWatercolor::loadTextureSlot(bool paper)
{
    // Each job works on its own held reference, which lets the paper and the border load in
    // parallel.
    SxRef<SxImageRgbaBytes>& held = paper ? heldPaper : heldBorder;
    const juce::String& name = paper ? rendered().edgeFileName : rendered().borderFileName;
    if (name.isEmpty() || held.get() != nullptr)
        return;
    const char* group = paper ? backgroundsGroup : bordersGroup;
    SxImageRgbaBytes* image = loadResourceRgbaImage(group, name);
    if (image == nullptr)
    {
        // A name that cannot be loaded falls back to the first entry of the group. With an empty
        // group the image stays null, and the users of the held references test for that.
        const juce::StringArray names = resourceEntryNames(group, false);
        if (! names.isEmpty())
            image = loadResourceRgbaImage(group, names[0]);
    }
    if (paper)
        cacheslots::publish(settingsLock, paperImage, paperGeneration, paperTakenAt, image);
    else
        cacheslots::publish(settingsLock, borderImage, borderGeneration, borderTakenAt, image);
    held.reset(image);
}

// Works inside a render, on the settings already taken, or alone, when it takes its own. Only the
// call inside a render also decodes the other textures.
void StylizedWatercolor::loadTextures()
{
    const bool ownSettings = ! insideRender;
    if (ownSettings)
    {
        takeSettings();
        insideRender = true;
    }
    // The paper, the border and, for a render, the layer's other textures
    // decode side by side.
    std::vector<std::function<void()>> jobs;
    jobs.emplace_back([this] { loadTextureSlot(true); });
    jobs.emplace_back([this] { loadTextureSlot(false); });
    if (! ownSettings)
    {
        textures.addDecodeJobs(jobs);
        runIndependentJobs(jobs);
        return;
    }
    const RenderScope scope { *this };
    runIndependentJobs(jobs);
}

// Turns mask, which must arrive holding the photo's grey values, into the area where paint
// appears. The tonal bands threshold that grey, while Full and Mask overwrite it. Wet edge blur
// and paper fibres are then applied in each mode.
void StylizedWatercolor::buildAreaMask(SxImageAlphaByte& mask, const LayerRenderContext& context)
{
    const InkWashSettings& settings = rendered();
    const float mEdge = settings.mEdge;
    switch (settings.mInsideColor)
    {
        case 0:
            // The upper limit grows with mEdge: 35 at 0, 135 at 0.5 and 236 at 1.
            thresholdMaskBand(mask, 0, truncToInt(mEdge * 201.0f + 35.0f), 255);
            break;
        case 1:
            // The band opens evenly around 100, so an mEdge of 0.5 gives 75 to 125.
            thresholdMaskBand(mask, truncToInt(100.0f - mEdge * 50.0f), truncToInt(mEdge * 50.0f + 100.0f), 255);
            break;
        case 2:
            // The lower limit falls as mEdge grows, from 220 at 0 to 120 at 0.5. The upper limit
            // of 256 lies above the largest byte.
            thresholdMaskBand(mask, truncToInt(220.0f - mEdge * 200.0f), 256, 255);
            break;
        case 3:
            std::fill(mask.data, mask.data + mask.byteCount(), (uint8_t) 255);
            break;
        case 4:
        {
            std::fill(mask.data, mask.data + mask.byteCount(), (uint8_t) 0);
            std::vector<SxStrokePoint> points;
            // Order matters: positive paths fill and the others cut out, so a cut affects only
            // what earlier curves filled. With no curves the mask stays empty.
            for (const SxBezierCurve& curve : settings.selectiveMask.curves)
            {
                points.clear();
                flattenBezierCurve(curve, points, 100);
                if (! points.empty())
                    fillPolygonMask(points, mask, curve.positivePath ? 255 : 0);
            }
            break;
        }
        default:
            break;
    }
    // The blur grows with the render scale, so the edge keeps its proportion to the image: scale 2
    // and mWetEdge 0.5 give 14.
    blurAlphaFractional(mask, mask, context.scale * settings.mWetEdge * 14.0f);
    shapeMaskWithFibres(mask, textures.fibres(mask.width, mask.height).get(), settings.mStrength + 0.5f);
}

void StylizedWatercolor::buildInkMask(const LayerRenderContext& context)
{
    // Inside a render the settings are already taken; taking them again could mix two states in
    // one picture.
    if (insideRender)
    {
        makeInkMask(context);
        return;
    }
    takeSettings();
    insideRender = true;
    const RenderScope scope { *this };
    makeInkMask(context);
}

// Builds the ink in three layers: outlines of the photo, outlines of the border screened over
// them, and a solid fill of the darkest tones. Outlines are traced at a common working size and
// scaled back to the source afterwards.
void StylizedWatercolor::makeInkMask(const LayerRenderContext& context)
{
    const InkWashSettings& settings = rendered();
    const float mOutline = settings.mOutline;
    // The old mask goes first, so a missing or empty source leaves no ink rather than ink from an
    // earlier picture.
    heldInk.reset();
    cacheslots::publish(settingsLock, inkMask, inkGeneration, inkTakenAt, (SxImageAlphaByte*) nullptr);
    const SxImageRgbaBytes* source = context.inputImage;
    if (source == nullptr || source->width <= 0 || source->height <= 0)
        return;
    auto grey = std::make_unique<SxImageAlphaByte>();
    copyGrayFromRgba(*grey, *source);

    const int w = outputImage != nullptr ? outputImage->width : source->width;
    const int h = outputImage != nullptr ? outputImage->height : source->height;
    // A side of one pixel would make a divisor below zero, so such images skip the resize.
    if (w - 1 != 0 && h - 1 != 0)
    {
        // Brings the longer side to about 3000 pixels whatever the output size. For 1500 x 1000, c
        // is 1998, so o stays 2999 and f is 3000 / 1500 = 2, giving 3000 x 2000. For 1000 x 1500,
        // c is 4500, so o becomes 1998 and the height ends near 3000.
        const int c = (h - 1) * 2999 / (w - 1);
        const int o = c < 3000 ? 2999 : (w - 1) * 2999 / (h - 1);
        const float f = (float) (o + 1) / (float) grey->width;
        const int workW = std::max(1, truncToInt((double) ((float) grey->width * f)));
        const int workH = std::max(1, truncToInt((double) ((float) grey->height * f)));
        grey->resize(workW, workH, 1);
    }
    SxRef<SxImageAlphaByte> ink(new SxImageAlphaByte(*grey));
    const float s = (float) std::max(grey->width, grey->height) / 3000.0f;
    // More detail lowers d: with mOutline and mOutlineDetail both 0.5 it is 1 - 0.7875 * 0.5 =
    // 0.606.
    const float d = 1.0f - ((1.0f - mOutline) * 0.275f + 0.65f) * settings.mOutlineDetail;
    buildOutlineMask(*grey, *ink, true, mOutline, d, 0.0f, s);

    // This local hides the member of the same name: the render reads the image it holds, not the
    // shared slot, which may be replaced meanwhile.
    const SxImageRgbaBytes* borderImage = heldBorder.get();
    if (borderImage != nullptr && borderImage->width > 0 && borderImage->height > 0)
    {
        SxImageAlphaByte border(grey->width, grey->height);
        float from[4], to[4];
        wholeRect(from, borderImage->width, borderImage->height);
        wholeRect(to, border.width, border.height);
        resampleRgbaToAlphaImage(border, *borderImage, from, to, 1);
        // The photo's grey is no longer needed, so its buffer receives the border outlines. They
        // use twice the d of the photo.
        buildOutlineMask(border, *grey, true, mOutline, 2.0f * d, 0.0f, s);
        screenInto(*ink, *grey);
    }
    grey.reset();
    // Back to the source size, which the fill below shares and readyInkMask() checks for.
    ink->resize(source->width, source->height, 1);

    SxImageAlphaByte fill;
    copyGrayFromRgba(fill, *source);
    // Tones from 0 up to the limit become solid ink; a threshold setting of 0.5 puts the limit at
    // 37.
    thresholdMaskBand(fill, 0, truncToInt(settings.mOutlineThreshold * 75.0f), 255);
    blurAlphaFractional(fill, fill, context.scale * 0.25f);
    screenInto(*ink, fill);
    cacheslots::publish(settingsLock, inkMask, inkGeneration, inkTakenAt, ink.get());
    heldInk.reset(ink.detach());
}

// Fills out with the plain colour or the fitted, tinted paper, replacing the photo copied there,
// so the area mask must be built beforehand.
void StylizedWatercolor::paintBackground(SxImageRgbaBytes& out, const SxImageRgbaBytes& source)
{
    const InkWashSettings& settings = rendered();
    const SxImageRgbaBytes* paperImage = heldPaper.get();
    // Paper mode without a paper (no name, an empty group) shows the plain colour.
    if (settings.backgroundStyleMode != 0 && paperImage != nullptr && paperImage->width > 0
        && paperImage->height > 0)
    {
        // The fit depends on the paper, the output size and the tint only.
        FittedPaper& kept = fittedPaper;
        if (kept.paper.get() == paperImage && kept.fitted && kept.fitted->width == out.width
            && kept.fitted->height == out.height && kept.colour == settings.backgroundPaperColor
            && kept.tint == settings.backgroundPaperTintStrength)
            out.copyPixelsFrom(*kept.fitted);
        else
        {
            float from[4], to[4];
            wholeRect(from, paperImage->width, paperImage->height);
            wholeRect(to, out.width, out.height);
            out.copyScaledRegion(*paperImage, from, to, 4);
            toneWithColor(out, settings.backgroundPaperColor, nullptr, settings.backgroundPaperTintStrength * 0.75f);
            // The paper is held, so that its address names it while kept.
            kept.paper = shareRef(heldPaper.get());
            // The copy is made before the source alpha and canvas tone are applied, because those
            // steps run again on reused paper too.
            kept.fitted.reset(out.clone());
            kept.colour = settings.backgroundPaperColor;
            kept.tint = settings.backgroundPaperTintStrength;
        }
    }
    else
        out.fill(settings.backgroundColor);
    // Carries the photo's transparency over to the background.
    out.multiplyAlphaByImage(source, nullptr);
    toneWithColor(out, settings.canvasColor, nullptr, settings.edgeCanvasTexture);
}

// Leaves the marks in paintLayer and returns true when they came from the kept copy, false when
// they were drawn.
bool StylizedWatercolor::paintMarks(float scale, bool hueStep)
{
    const InkWashSettings& settings = rendered();
    const int width = outputImage->width;
    const int height = outputImage->height;
    releasePaintLayer();
    // The marks of the last layout are kept with the state the seeded
    // generator reached after it, so that a hit leaves the generator as
    // drawing them would.
    MarksKey key;
    key.width = width;
    key.height = height;
    key.scale = scale;
    key.paintSize = settings.paintSize;
    key.paintFill = settings.paintFill;
    key.variation = settings.mVariation;
    key.hueStep = hueStep;
    // Without the hue step the shift has no effect, so it is keyed as 0 and moving it does not
    // discard the marks.
    key.hueShift = hueStep ? settings.hueShift : 0.0f;
    if (keptMarks.get() != nullptr && key == marksKey)
    {
        paintLayer.reset(keptMarks->clone());
        setToolkitRandomState(randomStateAfterMarks);
        return true;
    }
    // Dropped before drawing starts, so an exception midway cannot leave old marks to be matched
    // later.
    keptMarks.reset();
    paintLayer.reset(new SxImageRgbaBytes(width, height));
    // White is neutral when multiplied, so places without a mark leave the background unchanged.
    paintLayer->fill(0xFFFFFFFFu);
    // The seed comes from the setting, so equal settings repeat the same layout; 0.125 seeds with
    // 125.
    seedToolkitRandom(truncToInt((double) (settings.mVariation * 1000.0f)));

    const std::unique_ptr<SpriteSheet> sheet = textures.brushSheet();
    std::vector<std::unique_ptr<Sprite>> marks;
    for (Sprite* mark : layOutInkWashMarks(*sheet, width, height, scale, settings.paintSize, settings.paintFill,
                                           settings.mVariation))
        marks.emplace_back(mark);
    if (! marks.empty())
    {
        std::vector<Sprite*> drawn;
        for (const auto& mark : marks)
            drawn.push_back(mark.get());
        SpriteSheetList sheets;
        sheets.push_back(sheet.get());
        sheets.equalizeAtlasSizes();
        SpriteRendererMultiplyBrush renderer(sheets);
        renderer.render(*paintLayer, drawn, true, paintLayer.get(), true, true, false);
    }
    if (hueStep && settings.hueShift != 0.0f)
        shiftHue(*paintLayer, *paintLayer, settings.hueShift * 0.01f);
    // Key, copy and generator state are stored together once drawing has succeeded; a later hit
    // relies on all three matching.
    marksKey = key;
    keptMarks.reset(paintLayer->clone());
    randomStateAfterMarks = toolkitRandomState();
    return false;
}

void StylizedWatercolor::readyInkMask(const LayerRenderContext& context)
{
    const SxImageRgbaBytes& source = *context.inputImage;
    // A mask left from a source of another size is stale.
    const SxImageAlphaByte* ink = heldInk.get();
    if (ink == nullptr || ink->width != source.width || ink->height != source.height)
        makeInkMask(context);
}

// Multiplies the ink colour into out through the mask. The alpha stored in sepiaColor is ignored
// and replaced by the strength: 0.75 becomes 191.
void StylizedWatercolor::applyInk(SxImageRgbaBytes& out, const LayerRenderContext& context)
{
    readyInkMask(context);
    const SxImageAlphaByte* ink = heldInk.get();
    if (ink == nullptr)
        return;
    const uint32_t sepia = rendered().sepiaColor;
    const int inkAlpha = juce::jlimit(0, 255, truncToInt(rendered().sepiaStrength * 255.0f));
    multiplyColorThroughMask(out, ink, packedFromChannels(packedRed(sepia), packedGreen(sepia), packedBlue(sepia),
                                                          inkAlpha));
}

// Settings are taken only after the images pass the checks, so a false result leaves nothing for
// endRender() to release.
bool StylizedWatercolor::beginRenderSettings(LayerRenderContext* context)
{
    Layer::render(context);
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr || outputImage->width <= 0
        || outputImage->height <= 0)
        return false;
    takeSettings();
    insideRender = true;
    return true;
}

bool StylizedWatercolor::beginRender(LayerRenderContext* context, SxImageAlphaByte& area)
{
    if (! beginRenderSettings(context))
        return false;
    // The caller creates its RenderScope only after this method returns, so a failure here has to
    // release the held images itself.
    try
    {
        loadTextures();
        outputImage->copyPixelsFrom(*context->inputImage);
        copyGrayFromRgba(area, *outputImage);
        buildAreaMask(area, *context);
    }
    catch (...)
    {
        endRender();
        throw;
    }
    return true;
}

// Runs the stages in a fixed order: area mask, background, marks multiplied through the area, ink,
// then the mix with the photo. The lock admits one render at a time, since held images, kept marks
// and fitted paper are members shared between the stages.
void StylizedWatercolor::render(LayerRenderContext* context)
{
    const std::lock_guard<std::mutex> lock(renderLock);
    SxImageAlphaByte area;
    if (! beginRender(context, area))
        return;
    const RenderScope scope { *this };
    const SxImageRgbaBytes& source = *context->inputImage;
    SxImageRgbaBytes& out = *outputImage;
    paintBackground(out, source);
    RowBands::throwIfCancelled();
    paintMarks(context->scale, true);
    RowBands::throwIfCancelled();
    multiplyThroughMask(out, *paintLayer, area, 1.0f);
    applyInk(out, *context);
    // Blends the untouched photo back in: an overallStrength of 0.8 mixes in 0.2 of it.
    out.mixWith(source, nullptr, 1.0f - rendered().overallStrength);
}
