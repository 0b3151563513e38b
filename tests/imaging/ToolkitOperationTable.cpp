/*
 * Holds a table of named image operations, each a function that takes the same set of inputs and
 * returns its result as plain bytes. toolkitOperations builds the table once through
 * buildOperations, and makeToolkitInputs prepares two photographs, a grey mask and a round brush
 * for a given size. Small helpers carry the common cases: onPhoto and onGrey run a function on a
 * copy of an input, photoInto and greyInto hand it a fresh target, so the inputs can serve one
 * operation after another. Where an operation has several outputs or settings, their bytes are
 * joined in a fixed order, and that order is part of the result.
 */
#include "ToolkitOperationTable.h"

#include "core/Helpers.h"
#include "core/Resampling.h"
#include "imaging/BlendModes.h"
#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/Edges.h"
#include "imaging/Grain.h"
#include "imaging/Halftone.h"
#include "imaging/InkLines.h"
#include "imaging/Levels.h"
#include "imaging/LocalEqualization.h"
#include "imaging/Median.h"
#include "imaging/MorphMask.h"
#include "imaging/OilPaint.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/PainterlyStrokes.h"
#include "imaging/Palette.h"
#include "imaging/PaletteMapping.h"
#include "imaging/RandomNumbers.h"
#include "imaging/RealismLayer.h"
#include "imaging/Relief.h"
#include "imaging/SxBevelStraightSoft.h"
#include "imaging/SxOilBrush.h"
#include "imaging/TensorSmoothing.h"
#include "imaging/Tone.h"
#include "imaging/Toning.h"

#include <CImg.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>

namespace
{
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const SxImageRgbaBytes& image)
{
    return Bytes(image.data, image.data + image.byteCount());
}

Bytes bytesOf(const SxImageAlphaByte& mask)
{
    return Bytes(mask.data, mask.data + mask.byteCount());
}

void append(Bytes& to, const Bytes& more)
{
    to.insert(to.end(), more.begin(), more.end());
}

RgbaPtr copyOf(const SxImageRgbaBytes& image)
{
    return RgbaPtr(new SxImageRgbaBytes(image));
}

AlphaPtr copyOf(const SxImageAlphaByte& mask)
{
    return AlphaPtr(new SxImageAlphaByte(mask));
}

// A w x h picture cut from (or, when larger, resized from) a photograph.
RgbaPtr photoOfSize(const std::string& name, int w, int h, int offsetX, int offsetY)
{
    const RgbaPtr photo = loadTestPhoto(name);
    RgbaPtr out(new SxImageRgbaBytes(w, h));
    // Without the photograph the picture is filled with a fixed pattern, so the result depends on
    // the size alone. The product is formed before the shift and the low byte kept: i = 1 gives
    // 7919 >> 3 = 989, stored as 221.
    if (photo == nullptr)
    {
        for (size_t i = 0; i < out->byteCount(); ++i)
            out->data[i] = (uint8_t) (i * 7919u >> 3);
        return out;
    }
    // The offsets count only if the whole window lies inside the photograph; otherwise the entire
    // photograph is scaled to w x h and the offsets are ignored.
    if (w + offsetX <= photo->width && h + offsetY <= photo->height)
    {
        // Rows are copied one by one because the photograph's rows are longer than the window's. A
        // pixel takes four bytes, hence 4 * offsetX.
        for (int y = 0; y < h; ++y)
            std::memcpy(out->rowPointer(y), photo->rowPointer(y + offsetY) + 4 * offsetX, (size_t) w * 4);
        return out;
    }
    cv::Mat source(photo->height, photo->width, CV_8UC4, photo->data);
    // Both Mats wrap existing memory without copying it. The target already has the size and type
    // that cv::resize asks for, so OpenCV writes straight into out; with a different size or type
    // it would allocate its own buffer and out would stay unfilled.
    cv::Mat target(h, w, CV_8UC4, out->data);
    cv::resize(source, target, cv::Size(w, h), 0, 0, cv::INTER_LINEAR);
    return out;
}

uint32_t argb(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

// Runs f on a copy of the photograph in place and returns it.
template <typename F>
Bytes onPhoto(const ToolkitInputs& in, F f)
{
    // f works on a private copy, so whatever it overwrites does not reach the next operation.
    RgbaPtr image = copyOf(*in.photo);
    f(*image);
    return bytesOf(*image);
}

// f(source, destination) into a fresh image.
template <typename F>
Bytes photoInto(const ToolkitInputs& in, F f)
{
    // f gets the input itself as its source, not a copy, so this helper suits functions that leave
    // their source alone. Pixels that f does not write appear in the result as the new image held
    // them.
    SxImageRgbaBytes out(in.width, in.height);
    f(*in.photo, out);
    return bytesOf(out);
}

template <typename F>
Bytes onGrey(const ToolkitInputs& in, F f)
{
    AlphaPtr mask = copyOf(*in.grey);
    f(*mask);
    return bytesOf(*mask);
}

template <typename F>
Bytes greyInto(const ToolkitInputs& in, F f)
{
    SxImageAlphaByte out(in.width, in.height);
    f(*in.grey, out);
    return bytesOf(out);
}

// The floats are taken as raw bytes, so two fields give the same result only if they agree bit for
// bit; 0.0 and -0.0 already differ.
Bytes tensorBytes(const SxTensorField& field)
{
    const auto* p = reinterpret_cast<const uint8_t*>(field.data());
    return Bytes(p, p + field.size() * sizeof(float));
}

HueSaturationParams hueSaturationSettings()
{
    HueSaturationParams p;
    // The clearing has to come first: it gives the fields not set below a defined value, and later
    // it would wipe the settings. Hue, saturation and lightness each get a master value and one
    // sector, and the three sectors differ (2, 4 and 0).
    clearHueSaturationParams(p);
    p.masterHue = 12.0;
    p.sectorHue[2] = -30.0;
    p.masterSaturation = 25.0;
    p.sectorSaturation[4] = -40.0;
    p.masterLightness = 5.0;
    p.sectorLightness[0] = 20.0;
    p.sectorOverlap = 60.0;
    return p;
}

// The operations read this list when they run, not while the table is built. Those that pass it on
// hand over a local copy, and the gradient map takes the first five entries, so the list must not
// become shorter than that.
const std::vector<uint32_t> kPalette = { argb(255, 20, 24, 30), argb(255, 200, 180, 150), argb(255, 90, 120, 60),
                                         argb(255, 240, 240, 235), argb(255, 150, 60, 40), argb(255, 60, 80, 160),
                                         argb(255, 120, 110, 100), argb(255, 210, 120, 80) };

// The image resized by each type to each factor of its sides, one after the other.
template <typename Image>
Bytes resizedCopies(const Image& image, std::initializer_list<float> factors)
{
    Bytes out;
    for (int type : { 0, 1, 2, 3, 4 })
        for (const float f : factors)
        {
            // A new copy for each size keeps one resize from starting on the output of another.
            Image copy(image);
            // Sides are cut to whole pixels but never below 1: 64 * 0.37 = 23.68 gives 23, and a
            // side of 1 at 0.37 stays 1 instead of becoming 0.
            copy.resize(std::max(1, (int) ((float) image.width * f)), std::max(1, (int) ((float) image.height * f)), type);
            append(out, bytesOf(copy));
        }
    return out;
}

std::vector<ToolkitOperation> buildOperations()
{
    std::vector<ToolkitOperation> ops;
    // The functions stored in ops are called after buildOperations has returned, so they must
    // capture loop variables such as r by value. The inner lambdas may capture by reference
    // because the helpers run them before returning.
    auto add = [&](const std::string& name, std::function<Bytes(const ToolkitInputs&)> run) {
        ops.push_back({ name, std::move(run) });
    };

    // Medians.
    for (int r : { 1, 2, 5 })
        add("medianFilterRgba_r" + std::to_string(r),
            [r](const ToolkitInputs& in) { return photoInto(in, [r](auto& s, auto& d) { medianFilterRgba(s, d, r); }); });
    for (int r : { 1, 3, 9 })
        add("medianFilterAlpha_r" + std::to_string(r),
            [r](const ToolkitInputs& in) { return greyInto(in, [r](auto& s, auto& d) { medianFilterAlpha(s, d, r); }); });
    add("medianFilterRgbaThreaded", [](const ToolkitInputs& in) {
        return onPhoto(in, [](SxImageRgbaBytes& i) { medianFilterRgbaThreaded(i, 3); });
    });
    add("medianFilterAlphaThreaded", [](const ToolkitInputs& in) {
        return onGrey(in, [](SxImageAlphaByte& m) { medianFilterAlphaThreaded(m, 4); });
    });

    // Oil paint and scatter.
    for (float r : { 7.0f, 21.5f })
        add("weightedOilPaintFilter_r" + std::to_string((int) r), [r](const ToolkitInputs& in) {
            return onPhoto(in, [&](SxImageRgbaBytes& i) { weightedOilPaintFilter(i, in.brush.get(), r); });
        });
    // For inputs of more than 20000 pixels the result is an empty vector, meaning that the
    // operation was not run: 141 x 141 = 19881 pixels still runs, 160 x 160 = 25600 does not.
    add("weightedOilPaintFilter_r64", [](const ToolkitInputs& in) {
        // Windows of 4096 pixels and more take the double-precision means.
        if (in.width * in.height > 20000)
            return Bytes();
        return onPhoto(in, [&](SxImageRgbaBytes& i) { weightedOilPaintFilter(i, in.brush.get(), 64.0f); });
    });
    add("weightedOilPaintThreaded", [](const ToolkitInputs& in) {
        return onPhoto(in, [&](SxImageRgbaBytes& i) { weightedOilPaintThreaded(i, in.brush.get(), 9.0f); });
    });
    add("scatterMaskPixels", [](const ToolkitInputs& in) {
        Bytes out = onGrey(in, [](SxImageAlphaByte& m) { scatterMaskPixels(m, 5, 4.5f); });
        // The generator goes on from where the scatter left it.
        const float next = toolkitRandomFloat();
        // The next number of the generator is appended as raw bytes. It reveals a different count
        // of draws even where the mask comes out the same, so nothing else may draw between the
        // scatter and this call.
        const auto* p = reinterpret_cast<const uint8_t*>(&next);
        out.insert(out.end(), p, p + sizeof next);
        return out;
    });

    // Box and fractional blurs.
    for (float r : { 5.3f, 140.0f })
        add("blurRgbaBox_r" + std::to_string((int) r), [r](const ToolkitInputs& in) {
            // The name carries only the whole part of the radius: 5.3 is listed as blurRgbaBox_r5.
            // Two radii with the same whole part would get the same name.
            return photoInto(in, [r](auto& s, auto& d) { blurRgbaBox(s, d, r); });
        });
    add("blurRgbaBox_inPlace", [](const ToolkitInputs& in) {
        // Source and destination are one image here, a case that needs its own entry because the
        // blur must not read pixels it has already replaced.
        return onPhoto(in, [](SxImageRgbaBytes& i) { blurRgbaBox(i, i, 3.0f); });
    });
    add("blurAlphaBox_rect", [](const ToolkitInputs& in) {
        // The divisions are done on integers: a 100 x 80 picture gives the rectangle 20, 20, 75,
        // 78.
        const float rect[4] = { (float) (in.width / 5), (float) (in.height / 4), (float) (in.width * 3 / 4),
                                (float) (in.height - 2) };
        return greyInto(in, [&](auto& s, auto& d) {
            // The target is preset to 9, so that the area outside the rectangle has a known value
            // and a write beyond its edges shows up in the bytes.
            std::memset(d.data, 9, d.byteCount());
            blurAlphaBox(s, d, rect, 9.0f);
        });
    });
    add("blurRgba", [](const ToolkitInputs& in) {
        Bytes out = photoInto(in, [](auto& s, auto& d) { blurRgba(s, d, 2.5f); });
        append(out, photoInto(in, [](auto& s, auto& d) { blurRgba(s, d, 7.0f); }));
        return out;
    });
    add("blurRgbaFractional", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { blurRgbaFractional(s, d, 4.5f); });
    });
    add("blurAlpha", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { blurAlpha(s, d, 6.2f); });
    });
    add("blurAlphaFractional", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { blurAlphaFractional(s, d, 3.7f); });
    });

    // Gaussians and sharpening.
    for (double r : { 3.0, 60.0 })
        add("gaussianBlurAlpha_r" + std::to_string((int) r), [r](const ToolkitInputs& in) {
            return onGrey(in, [r](SxImageAlphaByte& m) { gaussianBlurAlpha(m, r); });
        });
    add("gaussianBlurRgba_sampled", [](const ToolkitInputs& in) {
        // s is the source and d the destination in all these lambdas, but the called functions
        // disagree on the order: this one takes the destination first, blurRgbaBox the source
        // first. Both images have the same type, so the compiler does not point out a swapped
        // pair.
        return photoInto(in, [](auto& s, auto& d) { gaussianBlurRgba(d, s, 2.0, 0.65); });
    });
    add("gaussianBlurRgba_boxes", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { gaussianBlurRgba(d, s, 14.0, -1.0); });
    });
    add("sharpenRgba", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { sharpenRgba(d, s, 2.0, 0.8); });
    });
    add("sharpenAlpha", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { sharpenAlpha(d, s, 1.5, 1.2); });
    });
    add("unsharpMaskFractional", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { unsharpMaskFractional(d, s, 1.6f, 2.3f); });
    });
    add("unsharpMaskAlphaFractional", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { unsharpMaskAlphaFractional(d, s, 0.9f, 1.4f); });
    });

    // Hue, saturation and the HLS conversions.
    add("applyHueSaturation", [](const ToolkitInputs& in) {
        HueSaturationParams p = hueSaturationSettings();
        return photoInto(in, [&](auto& s, auto& d) { applyHueSaturation(p, s, d); });
    });
    add("adjustSaturation", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { adjustSaturation(s, d, 0.3f); });
    });
    add("shiftHueInPlace", [](const ToolkitInputs& in) {
        return onPhoto(in, [](SxImageRgbaBytes& i) { shiftHueInPlace(i, 0.37f); });
    });
    add("mixToGrey", [](const ToolkitInputs& in) {
        return onPhoto(in, [](SxImageRgbaBytes& i) { mixToGrey(i, i, nullptr, 0.3f, 0.59f, 0.11f, 0.6f); });
    });
    add("adjustBrightnessContrast", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { adjustBrightnessContrast(d, s, nullptr, 0.2f, 0.4f); });
    });
    add("applySoftLightContrast", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { applySoftLightContrast(d, s); });
    });
    add("applyContrastAndTone", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) {
            // Brightness, contrast, tone amount and hue shift are all different from zero, so the
            // stages run together. The tone weight is the colour's alpha times the amount, 200 *
            // 0.6 = 120 of 255.
            applyContrastAndTone(d, s, argb(200, 60, 30, 10), 0.1f, 0.3f, 0.6f, 0.05f);
        });
    });

    add("compositeModes", [](const ToolkitInputs& in) {
        Bytes out;
        // Each mode starts from a new copy of the photograph, so the modes do not build on one
        // another. A new mode makes the result longer and moves the three parts that follow the
        // loop.
        for (int mode = 0; mode < kCompositeModeCount; ++mode)
            append(out, onPhoto(in, [&](SxImageRgbaBytes& i) { applyCompositeMode(mode, i, *in.second, nullptr); }));
        append(out, onPhoto(in, [&](SxImageRgbaBytes& i) { overlayThroughMask(i, i, *in.second, *in.grey, nullptr); }));
        append(out, onPhoto(in, [&](SxImageRgbaBytes& i) { multiplyThroughMask(i, *in.second, *in.grey, 0.7f); }));
        append(out, onPhoto(in, [&](SxImageRgbaBytes& i) { screenWithColor(i, i, argb(180, 200, 40, 90)); }));
        return out;
    });

    // Shadows and highlights, HDR local contrast, levels.
    add("applyShadowsHighlights", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { applyShadowsHighlights(d, s, 0.7f, 0.6f, 1.1f); });
    });
    add("applyShadowsHighlightsLevels", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { applyShadowsHighlightsLevels(d, s, 0.5f, 0.8f, 1.0f); });
    });
    add("applyHdrLocalContrast", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { applyHdrLocalContrast(d, s, 0.8f, 0.8f, 1.0f, 0.4f); });
    });
    add("applyLevels", [](const ToolkitInputs& in) {
        Bytes out = onPhoto(in, [](SxImageRgbaBytes& i) { applyLevelsRgba(i, 20, 230, nullptr, 0.6f, 0.9f); });
        append(out, onGrey(in, [](SxImageAlphaByte& m) { applyLevelsAlpha(m, 10, 200, nullptr, 0.3f, 1.0f); }));
        append(out, onPhoto(in, [](SxImageRgbaBytes& i) { autoLevelsRgba(i, nullptr, 1.0f); }));
        return out;
    });
    add("luminanceBandMask", [](const ToolkitInputs& in) {
        // The input is in colour and the output is a mask, a pairing that neither photoInto nor
        // greyInto offers, so the target is made here.
        SxImageAlphaByte mask(in.width, in.height);
        luminanceBandMask(*in.photo, mask, 60, 180, 25);
        return bytesOf(mask);
    });

    // Local equalisation and colour restoration.
    add("equalizeLocalHistogram", [](const ToolkitInputs& in) {
        return photoInto(in, [](auto& s, auto& d) { equalizeLocalHistogram(d, s, 0.45f, 0.8f, 1.0f, 0.3f, 0.2f); });
    });

    // Edges and ink lines.
    add("sobelEdgeMask", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { sobelEdgeMask(s, d); });
    });
    add("buildOutlineMask", [](const ToolkitInputs& in) {
        // The function gets a copy of the grey mask, and the bytes of that copy are appended after
        // the outline. A change it makes to its source is thus part of the result and does not
        // reach the shared input.
        AlphaPtr source = copyOf(*in.grey);
        SxImageAlphaByte out(in.width, in.height);
        buildOutlineMask(*source, out, false, 1.0f, 0.5f, 1.0f, 1.0f);
        Bytes bytes = bytesOf(out);
        append(bytes, bytesOf(*source));
        return bytes;
    });
    add("buildSoftEdgeMask", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { buildSoftEdgeMask(s, d, 2.0f, 200.0f); });
    });
    add("buildOutlineMaskScaled", [](const ToolkitInputs& in) {
        return onGrey(in, [](SxImageAlphaByte& m) { buildOutlineMaskScaled(m, 1.0f, 0.5f, 300.0f); });
    });
    add("divideByBlurMask", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { divideByBlurMask(s, d, 4.0f, 0.5f); });
    });
    add("thresholdMaskAdaptive", [](const ToolkitInputs& in) {
        return greyInto(in, [](auto& s, auto& d) { thresholdMaskAdaptive(s, d, 5.0f, 0.3f); });
    });
    add("inkLinesFromRgba", [](const ToolkitInputs& in) {
        SxImageAlphaByte out(in.width, in.height);
        inkLinesFromRgba(*in.photo, out, 9.0f, 0.6f, 0.2f);
        return bytesOf(out);
    });
    add("inkLinesFromAlpha", [](const ToolkitInputs& in) {
        return onGrey(in, [](SxImageAlphaByte& m) { inkLinesFromAlpha(m, m, 4.0f, 1.0f, 0.3f); });
    });

    // Palette mapping.
    add("mapToNearestPaletteColor", [](const ToolkitInputs& in) {
        std::vector<uint32_t> palette = kPalette;
        return onPhoto(in, [&](SxImageRgbaBytes& i) { mapToNearestPaletteColor(i, palette, true); });
    });
    add("extractPalette", [](const ToolkitInputs& in) {
        // The palette's colours, as bytes.
        Bytes out;
        // The two palettes follow each other without a separator, so the length shows only the
        // total number of colours found.
        for (const int speed : { 3, 6 })
        {
            std::vector<uint32_t> colours;
            extractPalette(colours, *in.photo, 25, false, speed);
            // Shifting splits a colour from its lowest byte up, alpha first, so the result does
            // not depend on the machine's byte order.
            for (const uint32_t colour : colours)
                for (int shift = 0; shift < 32; shift += 8)
                    out.push_back((uint8_t) (colour >> shift));
        }
        return out;
    });
    add("fillColorThroughMask", [](const ToolkitInputs& in) {
        return onPhoto(in, [&](SxImageRgbaBytes& i) {
            i.fillColorThroughMask(argb(200, 10, 20, 30), *in.grey);
            // This second fill works on the output of the first. Where the grey lies between 0 and
            // 255 both can act on a pixel, so the order of the two calls matters.
            i.fillColorThroughInvertedMask(argb(255, 240, 230, 10), *in.grey);
        });
    });
    add("replaceColorsThreaded", [](const ToolkitInputs& in) {
        std::vector<uint32_t> palette = kPalette;
        return onPhoto(in, [&](SxImageRgbaBytes& i) { replaceColorsThreaded(i, palette, false); });
    });
    add("applyGradientMap", [](const ToolkitInputs& in) {
        const std::vector<uint32_t> five(kPalette.begin(), kPalette.begin() + 5);
        return onPhoto(in, [&](SxImageRgbaBytes& i) { applyGradientMap(i, five); });
    });
    add("blendByMaskLevels", [](const ToolkitInputs& in) {
        // The layers are made clearly different, an inverted photograph and one flat colour beside
        // the second picture, so that mixing them up changes the bytes.
        RgbaPtr half = copyOf(*in.photo), quarter = copyOf(*in.photo);
        half->invertColors();
        quarter->fill(argb(255, 30, 60, 90));
        return onPhoto(in, [&](SxImageRgbaBytes& i) { blendByMaskLevels(i, *in.second, *half, *quarter, *in.grey); });
    });

    // Soft edge bands of the grey's shape: outer, inner, in place, reshaped.
    add("morphMask", [](const ToolkitInputs& in) {
        // The radius is 12 pixels for a longer side of 1024 and shrinks with the picture, but not
        // below 2: 512 gives 6, and 100 gives 1.17, raised to 2.
        const int r = std::max(2, (int) ((float) std::max(in.width, in.height) / 1024.0f * 12.0f));
        Bytes out = greyInto(in, [r](auto& s, auto& d) { morphMask(s, d, r, true, nullptr); });
        append(out, greyInto(in, [](auto& s, auto& d) { morphMask(s, d, 3, false, nullptr); }));
        append(out, onGrey(in, [r](SxImageAlphaByte& m) { morphMask(m, m, r, false, nullptr); }));
        SxBevelStraightSoft bevel;
        append(out, greyInto(in, [&](auto& s, auto& d) { morphMask(s, d, 5, true, &bevel); }));
        return out;
    });

    // Halftone.
    add("halftoneScreen", [](const ToolkitInputs& in) {
        Bytes out = photoInto(in, [](auto& s, auto& d) { halftoneScreen(s, d, 2, 0, 0, 30, 4.0f); });
        append(out, photoInto(in, [](auto& s, auto& d) { halftoneScreen(s, d, 1, 1, 3, 0, 6.0f); }));
        return out;
    });

    // Grain.
    add("generateGrainNoise", [](const ToolkitInputs& in) {
        // The pictures play no part in this operation; only the width and height of the inputs are
        // used.
        SxImageAlphaByte grain(in.width, in.height);
        const float origin[2] = { 13.0f, 7.0f };
        generateGrainNoise(grain, 3, origin, 6.0f, 1.5f);
        return bytesOf(grain);
    });
    add("addFilmGrain", [](const ToolkitInputs& in) {
        return onPhoto(in, [](SxImageRgbaBytes& i) { addFilmGrain(i, nullptr, 4, nullptr, 6.0f, 1.0f, 0.8f); });
    });

    // Painterly passes.
    add("paintOilTexturePass", [](const ToolkitInputs& in) {
        return onPhoto(in, [](SxImageRgbaBytes& i) {
            paintOilTexturePass(i, 7, "Oil_Effect_General", "Black_Straight", 0.6f, 0.8f);
        });
    });
    add("paintGoucheTexturePass", [](const ToolkitInputs& in) {
        return onPhoto(in, [](SxImageRgbaBytes& i) {
            paintGoucheTexturePass(i, 3, "Oil_Effect_General", true, 0.5f, 1.0f, 1.0f);
        });
    });
    add("paintRealismTexturePass", [](const ToolkitInputs& in) {
        return onPhoto(in, [](SxImageRgbaBytes& i) {
            paintRealismTexturePass(i, 5, "Likenista_Effect_General", 0.8f, 1.25f);
        });
    });
    add("buildLineMask", [](const ToolkitInputs& in) {
        // The copy lends the modulator its size; its contents are then replaced by an even 128.
        AlphaPtr modulator = copyOf(*in.grey);
        modulator->fillRect(nullptr, 128);
        return greyInto(in, [&](auto& s, auto& d) { buildLineMask(s, d, modulator.get(), 3.0f, 0.0f, 0.0f, 2.0f, 0.5f); });
    });
    add("paintWatercolorPass", [](const ToolkitInputs& in) {
        // The pass sets this pointer to a mask that the caller then owns. Its bytes must be
        // collected before release, and it is used without a test for null, so the pass has to
        // have set it by then.
        SxImageAlphaByte* outline = nullptr;
        Bytes out = onPhoto(in, [&](SxImageRgbaBytes& i) {
            paintWatercolorPass(i, outline, in.brush.get(), false, 0.5f, 0.5f, 0.5f, 1.0f);
        });
        append(out, bytesOf(*outline));
        outline->release();
        return out;
    });
    add("applyReliefLighting", [](const ToolkitInputs& in) {
        Bytes out = onPhoto(in, [&](SxImageRgbaBytes& i) {
            applyReliefLighting(i, *in.grey, nullptr, nullptr, 1.0f, -45.0f, 55.0f, 30.0f, 0.0f, 0.35f);
        });
        // Through a weight mask, over a rectangle, the height map tiled.
        const float rect[4] = { 1.0f, 0.0f, (float) in.width - 2.0f, (float) in.height - 1.0f };
        append(out, onPhoto(in, [&](SxImageRgbaBytes& i) {
                   applyReliefLighting(i, *in.grey, in.grey.get(), rect, 0.7f, 30.0f, 45.0f, 12.0f, 0.1f, 0.0f);
               }));
        return out;
    });
    add("displaceByTexture", [](const ToolkitInputs& in) {
        // Far enough that pixels cross the edges of bands.
        return photoInto(in, [&](auto& s, auto& d) { displaceByTexture(s, d, *in.grey, 1.3f, 7.5f); });
    });
    add("paintOilStrokes", [](const ToolkitInputs& in) {
        std::vector<SxStroke> strokes;
        traceStrokesFromMask(*in.photo, *in.grey, 60, 140, strokes);
        traceStrokesFromMask(*in.photo, *in.grey, 120, 220, strokes);
        shuffleStrokes(strokes, 3);
        SxOilBrush brush(6, 1.0f, 1.0f);
        // The brush needs its dab before the first painting. The shuffled strokes and this one
        // brush are then used for both paintings.
        brush.buildDab();
        Bytes out = onPhoto(in, [&](SxImageRgbaBytes& i) { paintOilStrokes(i, strokes, brush, 3, true, 1.0f, 0.06f); });
        // Onto a transparent canvas, as the oil style's stroke layer.
        SxImageRgbaBytes layer(in.width, in.height);
        // Filling with 0 clears alpha along with the colours, so whatever the layer holds
        // afterwards comes from the strokes and not from a photograph below them.
        layer.fill(0);
        paintOilStrokes(layer, strokes, brush, 4, false, 0.8f, 0.3f);
        append(out, bytesOf(layer));
        // The generator goes on from where the painting left it.
        const float next = toolkitRandomFloat();
        const auto* p = reinterpret_cast<const uint8_t*>(&next);
        out.insert(out.end(), p, p + sizeof(next));
        return out;
    });

    // Realism layer.
    add("paintRealismStrokes", [](const ToolkitInputs& in) {
        SxImageAlphaByte mask(in.width, in.height);
        // The mask is handed in by address and appended after the picture, so what the call leaves
        // in it is compared as well.
        Bytes out = onPhoto(in, [&](SxImageRgbaBytes& i) { paintRealismStrokes(i, &mask, 6, 1, 0.2f, false); });
        append(out, bytesOf(mask));
        return out;
    });

    // Resampling.
    add("resizeRgba", [](const ToolkitInputs& in) { return resizedCopies(*in.photo, { 0.37f, 1.7f }); });
    add("resizeAlpha", [](const ToolkitInputs& in) { return resizedCopies(*in.grey, { 0.45f, 2.3f }); });
    add("copyScaledRegion", [](const ToolkitInputs& in) {
        Bytes out;
        for (int type : { 0, 1, 2, 3 })
        {
            SxImageRgbaBytes target(in.width + 3, in.height + 5);
            // The target is larger than the region written to, and the fill makes the uncovered
            // border recognisable. For a width of 100 it has 103 columns, of which 1 to 101 are
            // covered, leaving columns 0 and 102 with the fill.
            target.fill(argb(255, 1, 2, 3));
            const float from[4] = { 0.0f, 0.0f, (float) (in.width - 1), (float) (in.height - 1) };
            const float to[4] = { 1.0f, 2.0f, (float) (in.width + 1), (float) (in.height + 3) };
            target.copyScaledRegion(*in.second, from, to, type);
            append(out, bytesOf(target));
        }
        return out;
    });

    // Edge-preserving smoothing.
    add("bilateralSmoothRgb", [](const ToolkitInputs& in) {
        // s relates the settings to a longer side of 1024: at 512 it is 0.5, and 5.5 * s becomes
        // 2.75.
        const float s = (float) std::max(in.width, in.height) / 1024.0f;
        return onPhoto(in, [s](SxImageRgbaBytes& i) { bilateralSmoothRgb(i, 2, 5.5f * s, 18.0f, 15.0f); });
    });
    add("smoothAlongTensors_field", [](const ToolkitInputs& in) {
        const float s = (float) std::max(in.width, in.height) / 1024.0f;
        SxTensorField field;
        computeDiffusionTensors(field, *in.photo, false, false, 1.75f, 1.0f);
        // The field's bytes come before the smoothed picture. If a result changes, the first part
        // shows whether the tensors already differ or only the smoothing does.
        Bytes out = tensorBytes(field);
        append(out, onPhoto(in, [&](SxImageRgbaBytes& i) { smoothAlongTensors(i, &field, 30.24f, 1.1f, 60.0f, s); }));
        return out;
    });
    add("smoothAlongTensors_own", [](const ToolkitInputs& in) {
        // Unlike the entry before, this one passes null in place of a field.
        return onPhoto(in, [](SxImageRgbaBytes& i) { smoothAlongTensors(i, nullptr, 20.0f, 1.1f, 50.0f, 1.0f); });
    });
    add("smoothMaskAnisotropic", [](const ToolkitInputs& in) {
        Bytes out = onGrey(in, [](SxImageAlphaByte& m) { smoothMaskAnisotropic(m, false, 1, 2, 1.0f, 1.0f); });
        append(out, onGrey(in, [](SxImageAlphaByte& m) { smoothMaskAnisotropic(m, true, 0, 1, 0.5f, 2.0f); }));
        return out;
    });
    add("maskDiffusionTensors", [](const ToolkitInputs& in) {
        SxTensorField field;
        maskDiffusionTensors(field, *in.grey);
        return tensorBytes(field);
    });
    return ops;
}
}

ToolkitInputs makeToolkitInputs(int width, int height)
{
    ToolkitInputs in;
    in.width = width;
    in.height = height;
    // Both pictures get the same size whatever the photographs measure, which the operations that
    // combine them pixel by pixel rely on.
    in.photo = photoOfSize("coffee.png", width, height, 211, 97);
    in.second = photoOfSize("chelsea.png", width, height, 150, 60);
    // This changes alpha, byte 0 of a pixel, in one of any eleven neighbouring columns of a row,
    // and gives the second picture varied transparency. At x = 1, y = 5 the sum 7 + 15 = 22
    // divides by 11, and alpha becomes 31 + 85 = 116; at (0, 0) it becomes 0.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if ((x * 7 + y * 3) % 11 == 0)
                in.second->rowPointer(y)[4 * x] = (uint8_t) ((x * 31 + y * 17) & 255);
    // The mask starts without a size and takes it from the photograph, so this step must follow
    // the loading of photo.
    in.grey.reset(new SxImageAlphaByte());
    copyGrayFromRgba(*in.grey, *in.photo);
    in.brush.reset(new SxImageAlphaByte(64, 64));
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
        {
            // The centre 31.5 lies between the four middle pixels, so none has distance 0 and the
            // peak is 254, not 255. The value falls as 1 - d * d: (0, 31) has d = 0.98 and gets 7,
            // and the corners lie outside the circle and get 0.
            const float d = std::hypot((float) x - 31.5f, (float) y - 31.5f) / 32.0f;
            in.brush->setPixel((uint8_t) (d < 1.0f ? 255.0f * (1.0f - d * d) : 0.0f), x, y);
        }
    return in;
}

const std::vector<ToolkitOperation>& toolkitOperations()
{
    // The table is built on the first call and kept until the program ends, so later calls return
    // the same vector and references to its entries stay valid.
    static const std::vector<ToolkitOperation> ops = buildOperations();
    return ops;
}
