// The render of the oil styles.

#include "effects/oil/PhotoPictoraOil.h"

#include "core/ResourceArchive.h"
#include "core/Resampling.h"
#include "core/RowBands.h"
#include "effects/oil/OilFamily.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/InkLines.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/PainterlyStrokes.h"
#include "imaging/Relief.h"
#include "imaging/SxOilBrush.h"
#include "imaging/Toning.h"
#include "layers/LayerCallback.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <vector>

namespace
{
// The eight overlapping grey bands the strokes are traced from.
constexpr int kBands[8][2] = { { -5, 36 },    { 26, 68 },   { 58, 100 },  { 90, 132 },
                               { 122, 164 }, { 154, 196 }, { 186, 228 }, { 218, 260 } };

const char* tipName(int brushStyle)
{
    return brushStyle == 1 ? "Black_Flatbrush" : brushStyle == 2 ? "Black_Circle" : "Black_Straight";
}

void scaleStrokes(std::vector<SxStroke>& strokes, const SxStrokePoint& to, const SxStrokePoint& from)
{
    for (auto& stroke : strokes)
        stroke.scaleToSize(to, from);
}

// Strokes traced from the grey structure of the image at its own size; with
// resampled, also their copies resampled for a brush of brushSize, in the
// same order (each band resamples its own beside the slower bands' tracing).
void traceStrokes(const SxImageRgbaBytes& image, float scale, int seed, std::vector<SxStroke>& strokes,
                  std::vector<SxStroke>* resampled = nullptr, float brushSize = 0.0f)
{
    SxImageAlphaByte mask(image.width, image.height);
    parallelSpans(mask.byteCount(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
        {
            const uint8_t* p = image.data + 4 * i;
            mask.data[i] = (uint8_t) ((((int) p[1] + (int) p[2] + (int) p[3]) * 21846) >> 16);
        }
    });
    inkLinesFromRgba(image, mask, 29.75f * scale + 1.0f, 1.0f, 0.125f, 0.65f);
    parallelSpans(mask.byteCount(), [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            mask.data[i] = (uint8_t) (255 - mask.data[i]);
    });
    // The bands traced side by side, appended in band order.
    std::vector<SxStroke> banded[8], bandedResampled[8];
    parallelRows(0, 8, (int64_t) image.width * image.height, [&](int first, int end) {
        for (int band = first; band < end; ++band)
        {
            traceStrokesFromMask(image, mask, kBands[band][0], kBands[band][1], banded[band]);
            if (resampled != nullptr)
                bandedResampled[band] = resampledOilStrokes(banded[band], brushSize);
        }
    });
    const auto append = [](std::vector<SxStroke>& to, std::vector<SxStroke>(&from)[8]) {
        for (auto& band : from)
            to.insert(to.end(), std::make_move_iterator(band.begin()), std::make_move_iterator(band.end()));
    };
    append(strokes, banded);
    if (resampled == nullptr)
    {
        shuffleStrokes(strokes, seed);
        return;
    }
    resampled->clear();
    append(*resampled, bandedResampled);
    shuffleStrokes(strokes, *resampled, seed);
}
}

void PhotoPictoraOil::render(LayerRenderContext* context)
{
    const RenderRecipe recipe { true, true, true, 0.5f, false };
    renderWith(context, recipe);
}

void PhotoPictoraOil::renderWith(LayerRenderContext* context, const RenderRecipe& recipe)
{
    Layer::render(context);
    if (context == nullptr || context->inputImage == nullptr || outputImage == nullptr || outputImage->width <= 0
        || outputImage->height <= 0)
        return;
    const SxImageRgbaBytes& source = *context->inputImage;
    SxImageRgbaBytes& out = *outputImage;
    const bool fullSize = context->fullResolution;
    const float s = context->scale;
    // A superseded preview stops between steps; every cache it keeps is complete.
    const auto cancelled = [context] { return context->isCancelled(); };
    {
        const juce::SpinLock::ScopedLockType held(settingsLock);
        settingsSnapshot.takeLocked();
    }
    const OilSettings& p = rendered();
    out.copyPixelsFrom(source);
    if (fullSize)
        releaseStrokeCaches();
    if (cancelled())
        return;

    const int v = (int) (p.mVariation * 100.0f);
    OilStrokeList& shared = OilFamily::get().strokes;
    if (recipe.retraceOnVariation && shared.useVariation(v))
        releaseStrokeCaches();
    const int b = (int) ((p.mBrushSize * 11.0f + 6.0f) * s);
    const int c = std::max((int) ((float) b * 0.45f), 1);

    // Strokes: a full-size render scales those of the last preview; when
    // there are none it traces them at the working image's size first. The
    // render reads its own hold on the shared list, whoever empties it meanwhile.
    const SxStrokePoint sourceSize((float) source.width, (float) source.height, 1.0f, 0.0f, 0.0f, 0.0f);
    OilStrokeList::Strokes strokes = shared.current();
    // The strokes to paint with their points resampled, when the trace made them.
    std::vector<SxStroke> resampled;
    bool resampledReady = false;
    const auto buildCanvas = [this, &source, c] {
        canvasCache.reset(source.clone());
        applyCanvasTexture(source, *canvasCache, (float) c, &textures);
    };
    // The texture pass's entries, decoded beside the steps before it.
    const juce::StringArray passEntries
        = texturePassEntries(v, recipe.gouachePass ? juce::String("Gouche") : juce::String(tipName(p.brushStyle)));
    const auto decodePassTextures = [this, &passEntries] {
        for (const juce::String& name : passEntries)
            archiveMask(generalGroup, name, &textures);
    };
    // The edge mask and the canvas height, decoded beside the first steps
    // when those run side by side (otherwise after them); the edge is
    // taken on this thread.
    SxRef<SxImageAlphaByte> decodedEdge;
    bool edgeDecoded = false;
    const juce::String edgeName = p.edgeFileName;
    const auto decodeTextures = [this, &decodedEdge, &edgeDecoded, &edgeName, &recipe] {
        if (edgeName.isNotEmpty() && ! edgeTexture)
        {
            decodedEdge.reset(loadResourceAlphaImage(edgesGroup, edgeName));
            edgeDecoded = true;
        }
        if (recipe.loadCanvasUpFront)
            loadCanvasTexture();
    };
    if (fullSize)
    {
        if (strokes->strokes.empty())
            strokes = shared.fillIfEmpty([&](OilStrokeList::Traced& traced) {
                // Traced as the preview would have traced them.
                const SxImageRgbaBytes* working = ownerCallback != nullptr ? ownerCallback->getWorkingImage() : nullptr;
                if (working == nullptr || working->width <= 0 || working->height <= 0)
                    working = &source;
                const float workingScale = (float) std::max(working->width, working->height) / 1024.0f;
                traced.size = SxStrokePoint((float) working->width, (float) working->height, 1.0f, 0.0f, 0.0f, 0.0f);
                strokeSize = traced.size;
                traceStrokes(*working, workingScale, v, traced.strokes);
            });
        // A layer with no preview of its own scales them from the size they were traced for.
        if (strokeSize.x <= 0.0f || strokeSize.y <= 0.0f)
            strokeSize = strokes->size;
    }
    else
    {
        strokeSize = SxStrokePoint((float) out.width, (float) out.height, 1.0f, 0.0f, 0.0f, 0.0f);
        if (strokes->strokes.empty())
        {
            // No step reads what another writes: side by side. The strokes
            // to paint are resampled as they are traced (unless the list
            // gives back strokes another render traced meanwhile).
            const auto trace = [&] {
                const OilStrokeList::Traced* ours = nullptr;
                strokes = shared.fillIfEmpty([&](OilStrokeList::Traced& traced) {
                    ours = &traced;
                    traced.size = strokeSize;
                    traceStrokes(out, s, v, traced.strokes, strokeCache ? nullptr : &resampled, (float) b);
                });
                resampledReady = ours != nullptr && strokes.get() == ours && ! strokeCache;
            };
            std::vector<std::function<void()>> jobs { trace, decodePassTextures, decodeTextures };
            if (! canvasCache)
                jobs.push_back(buildCanvas);
            runIndependentJobs(jobs);
        }
    }
    if (edgeDecoded)
        useEdgeTexture(decodedEdge.detach());
    else
        loadEdgeTexture();
    if (recipe.loadCanvasUpFront)
        loadCanvasTexture();
    if (cancelled())
        return;

    if (! canvasCache)
        runIndependentJobs({ buildCanvas, decodePassTextures });
    out.compositeOver(*canvasCache);
    if (fullSize)
        releaseStrokeCaches();
    if (cancelled())
        return;

    // The strokes to paint, in this render's copy: at the full size when it is
    // one, in the colours of the photo on canvas.
    const bool paintStrokes = ! strokeCache;
    std::vector<SxStroke> painted;
    if (paintStrokes)
    {
        if (resampledReady)
        {
            painted = std::move(resampled);
            colorStrokesFromLines(out, strokes->strokes, painted);
        }
        else
        {
            painted = strokes->strokes;
            if (fullSize)
                scaleStrokes(painted, sourceSize, strokeSize);
            colorStrokesFromImage(out, painted);
        }
    }
    // The lighting changes only the picture, the painting only its own layer:
    // side by side. The layer is kept once it is painted whole.
    const auto light = [&] {
        if (recipe.canvasLighting && p.mCanvas != 0.0f && canvasTexture)
            applyLighting(out, *canvasTexture, nullptr, nullptr, s, -45.0f, 55.0f, p.mCanvas * 4.0f * 0.75f, 0.0f,
                          0.0f);
    };
    if (paintStrokes)
    {
        const auto paint = [&] {
            auto layer = std::make_unique<SxImageRgbaBytes>(source.width, source.height);
            layer->fill(0);
            SxOilBrush brush(b, 1.0f, 1.0f);
            brush.buildDab();
            paintOilStrokes(*layer, painted, brush, v, ! resampledReady, 1.0f, 0.06f);
            strokeCache.reset(layer.release());
        };
        runIndependentJobs({ light, paint });
    }
    else
        light();
    out.compositeOver(*strokeCache);
    if (fullSize)
        releaseStrokeCaches();
    if (cancelled())
        return;

    applyContrastAndTone(out, out, p.sepiaColor, 0.0f, 0.0f, p.sepiaStrength * 0.6f, p.hueShift);
    if (p.contrast != 0.0f)
    {
        adjustSaturation(out, out, p.contrast * recipe.enhance);
        SxRef<SxImageRgbaBytes> scratch(out.clone());
        sharpenRgba(out, *scratch, (double) (120.0f * s), (double) (recipe.enhance * p.contrast));
    }
    if (cancelled())
        return;
    if (recipe.gouachePass)
        paintGoucheTexturePass(out, v, generalGroup, fullSize, p.mDepth * 0.5f, 1.0f, 1.0f, &textures);
    else
        paintOilTexturePass(out, v, generalGroup, tipName(p.brushStyle), p.mDepth, 1.0f - 0.35f * p.mBrushSize,
                            &textures);

    if (cancelled())
        return;

    if (edgeTexture)
    {
        const int w = out.width, h = out.height;
        SxImageAlphaByte edge(w, h); // cleared to 0
        const float z = p.mEdgeZoom * 0.125f;
        float from[4] = { 0.0f, 0.0f, (float) (edgeTexture->width - 1), (float) (edgeTexture->height - 1) };
        float to[4] = { -z * (float) w / 2.0f, -z * (float) h / 2.0f, (float) w + z * (float) w / 2.0f - 1.0f,
                        (float) h + z * (float) h / 2.0f - 1.0f };
        resampleAlphaImage(edge, *edgeTexture, from, to, 4);
        out.fillColorThroughInvertedMask(p.canvasColor, edge);
        if (p.edgeCanvasTexture != 0.0f)
        {
            loadCanvasTexture();
            if (canvasTexture)
                applyLighting(out, *canvasTexture, &edge, nullptr, s, -45.0f, 45.0f, p.edgeCanvasTexture * 5.0f, 0.0f,
                              0.0f);
        }
    }
    if (fullSize)
        releaseStrokeCaches();
    out.multiplyAlphaByImage(source);
}
