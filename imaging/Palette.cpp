/*
 * Reduces a picture to a short list of packed colours and can repaint a picture with that list. A
 * sample of the picture, cloned or resampled, is rotated to R, G, B, A and counted into a weighted
 * histogram, which feeds the palette search. extractPalette stops there. extractPaletteRefined
 * goes on to give each target pixel its nearest entry, moves the entries to the means of their
 * pixels and writes the result back into the target. Byte order matters throughout, because the
 * quantiser reads R first while the images hold A first.
 */
#include "imaging/Palette.h"

#include "core/SxImageRgbaBytes.h"

#include <algorithm>
#include <cmath>

namespace
{
// Serves both the table that takes bytes into the quantiser's scale and, inverted, the way back to
// bytes in remapToPalette, so both directions must share this value.
constexpr double kQuantGamma = 0.45455;
constexpr int kSampleSide = 250;

// The palette source itself when the tested image is small, else a square
// 250 x 250 resampling of it.
SxImageRgbaBytes* makePaletteSample(const SxImageRgbaBytes& source, const SxImageRgbaBytes& tested, int type)
{
    // One long side is enough: 600 x 100 leads to resampling, 499 x 499 does not. A small source
    // is resampled too when the tested image is large.
    if (tested.width >= 500 || tested.height >= 500)
    {
        auto* sample = new SxImageRgbaBytes(kSampleSide, kSampleSide);
        const float sourceRect[4] = { 0.0f, 0.0f, (float) (source.width - 1), (float) (source.height - 1) };
        const float sampleRect[4] = { 0.0f, 0.0f, (float) (kSampleSide - 1), (float) (kSampleSide - 1) };
        sample->copyScaledRegion(source, sourceRect, sampleRect, type);
        return sample;
    }
    // A clone, because sampleHistogram rotates the bytes in place and the source must keep its
    // order.
    return source.clone();
}

QuantImage makeQuantImage(SxImageRgbaBytes& image)
{
    QuantImage view;
    view.width = (uint32_t) std::max(image.width, 0);
    view.height = (uint32_t) std::max(image.height, 0);
    view.gamma = kQuantGamma;
    // The rows point into the image's own memory, so the view is valid only while the image lives.
    view.rows.resize(view.height);
    for (uint32_t y = 0; y < view.height; ++y)
        view.rows[y] = image.rowPointer((int) y);
    return view;
}

// Histogram of a sample whose pixels are rotated to R, G, B, A in place.
std::unique_ptr<ColourHistogram> sampleHistogram(SxImageRgbaBytes& sample, unsigned speed)
{
    sample.argbToRgba();
    QuantImage view = makeQuantImage(sample);
    // The map comes first: buildColourHistogram reads it as pixel weights and then empties it.
    buildImportanceMap(view, speed);
    return buildColourHistogram(view, speed);
}

inline uint8_t toByte(float v)
{
    // Full intensity arrives as 256 and is capped at 255; fractions are cut off. The value must
    // not be negative.
    return (uint8_t) std::min(255.0f, v);
}
}

std::unique_ptr<IndexedImage> remapToPalette(Palette& palette, const QuantImage& image)
{
    auto result = std::make_unique<IndexedImage>();
    result->width = image.width;
    result->height = image.height;
    result->indices.resize((size_t) image.width * image.height);

    const float* gamma = buildGammaTable(kQuantGamma);
    const uint32_t count = palette.count;
    std::vector<double> sums((size_t) count * 5, 0.0);
    {
        const auto map = buildNearestMap(palette);
        // Opacity below 1/256 means alpha byte 0, as 1/255 is already above it. Such a pixel
        // premultiplies to zero in each channel, so one search answers for them all.
        const uint32_t transparentIndex = nearestSearch(*map, FloatPixel {});
        uint8_t* out = result->indices.data();
        for (uint32_t y = 0; y < image.height; ++y)
        {
            const uint8_t* p = image.rows[y];
            for (uint32_t x = 0; x < image.width; ++x, p += 4)
            {
                const FloatPixel colour = toFloatPixel(gamma, p[0], p[1], p[2], p[3]);
                const uint32_t index = colour.a < 1.0f / 256.0f ? transparentIndex : nearestSearch(*map, colour);
                *out++ = (uint8_t) index;
                double* s = sums.data() + (size_t) index * 5;
                s[0] += colour.a;
                s[1] += colour.r;
                s[2] += colour.g;
                s[3] += colour.b;
                s[4] += 1.0;
            }
        }
    }

    // Entries move only after the last pixel is assigned, since the map was built from their old
    // positions. The bytes written below are thus the means of the assigned pixels.
    moveEntriesToMeans(palette, sums, true);

    result->paletteCount = std::min<uint32_t>(count, 256);
    // Undoes the table's exponent 0.5499 / gamma. Dividing by opacity first removes the
    // premultiplication: a ratio of 0.5 gives 0.5^0.8266 = 0.564, times 256 is 144.
    const float exponent = (float) kQuantGamma / 0.5499f;
    for (uint32_t i = 0; i < result->paletteCount; ++i)
    {
        const FloatPixel& c = palette.entries[i].colour;
        // Also keeps the divisions below away from zero opacity.
        if (c.a < 1.0f / 256.0f)
        {
            result->rgb[i][0] = result->rgb[i][1] = result->rgb[i][2] = 0;
            result->alpha[i] = 0;
            continue;
        }
        result->rgb[i][0] = toByte(256.0f * std::pow(c.r / c.a, exponent));
        result->rgb[i][1] = toByte(256.0f * std::pow(c.g / c.a, exponent));
        result->rgb[i][2] = toByte(256.0f * std::pow(c.b / c.a, exponent));
        result->alpha[i] = toByte(256.0f * c.a);
    }
    return result;
}

SxImageRgbaBytes* paletteSample(const SxImageRgbaBytes& image)
{
    return makePaletteSample(image, image, 0);
}

void extractPalette(std::vector<uint32_t>& colours, const SxImageRgbaBytes& image, int wantedColours,
                    bool sortByBrightness, int speed)
{
    colours.clear();
    if (image.data == nullptr || image.width <= 0 || image.height <= 0)
        return;

    std::unique_ptr<Palette> palette;
    {
        SxRef<SxImageRgbaBytes> sample(makePaletteSample(image, image, 0));
        auto histogram = sampleHistogram(*sample, (unsigned) std::max(speed, 0));
        palette = findBestPalette(*histogram, (uint32_t) std::max(wantedColours, 1), speed);
    }

    for (const PaletteEntry& entry : palette->entries)
    {
        const uint32_t r = (uint32_t) (255.0f * entry.colour.r);
        const uint32_t g = (uint32_t) (255.0f * entry.colour.g);
        const uint32_t b = (uint32_t) (255.0f * entry.colour.b);
        colours.push_back(SxImageRgbaBytes::packPixel(255, r, g, b));
    }

    if (sortByBrightness)
    {
        // Sums R, G and B and leaves out the alpha in the low byte. The exchange sort puts the
        // darkest colour first.
        auto brightness = [](uint32_t c) { return ((c >> 8) & 255) + ((c >> 16) & 255) + (c >> 24); };
        for (size_t i = 0; i + 1 < colours.size(); ++i)
            for (size_t j = i + 1; j < colours.size(); ++j)
                if (brightness(colours[j]) < brightness(colours[i]))
                    std::swap(colours[i], colours[j]);
    }
}

void extractPaletteRefined(std::vector<uint32_t>& colours, SxImageRgbaBytes& target, int wantedColours, bool,
                           const SxImageRgbaBytes& paletteSource)
{
    colours.clear();
    if (target.data == nullptr || target.width <= 0 || target.height <= 0 || paletteSource.data == nullptr
        || paletteSource.width <= 0 || paletteSource.height <= 0)
        return;

    // Indexes are bytes.
    const uint32_t wanted = (uint32_t) juce::jlimit(1, 256, wantedColours);
    constexpr int speed = 6;

    std::unique_ptr<ColourHistogram> histogram;
    {
        // Taken before the target is rotated: if both arguments are the same image, the sample
        // must still be in A, R, G, B order, because sampleHistogram does its own rotation.
        SxRef<SxImageRgbaBytes> sample(makePaletteSample(paletteSource, target, 1));
        histogram = sampleHistogram(*sample, speed);
    }
    target.argbToRgba();
    const QuantImage view = makeQuantImage(target);

    auto palette = findBestPalette(*histogram, wanted, speed);
    histogram.reset();
    const auto indexed = remapToPalette(*palette, view);
    palette.reset();

    for (uint32_t i = 0; i < indexed->paletteCount; ++i)
        colours.push_back(SxImageRgbaBytes::packPixel(255, indexed->rgb[i][0], indexed->rgb[i][1], indexed->rgb[i][2]));

    const uint8_t* index = indexed->indices.data();
    for (uint32_t y = 0; y < view.height; ++y)
    {
        uint8_t* p = view.rows[y];
        for (uint32_t x = 0; x < view.width; ++x, p += 4)
        {
            const uint8_t* rgb = indexed->rgb[*index++];
            // Returns the pixel to A, R, G, B order. Alpha is saved from p[3] before blue
            // overwrites it, so the target keeps its own opacity and not that of the palette
            // entry.
            p[0] = p[3];
            p[1] = rgb[0];
            p[2] = rgb[1];
            p[3] = rgb[2];
        }
    }
}
