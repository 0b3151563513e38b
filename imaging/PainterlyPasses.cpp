/*
 * Gives an image the relief of painted surfaces, builds line masks and runs a watercolour wash. A
 * texture pass seeds the toolkit generator, draws its texture choice, fits and mixes the textures,
 * and hands the mix to the lighting as a height map. The generator is the shared state: seeding
 * must come directly before the draws, because the entry listing repeats the same draws to name
 * the textures ahead of time. The wash runs on a resized copy and takes its outline from the
 * filtered copy, before the result is scaled back.
 */
#include "imaging/PainterlyPasses.h"

#include "core/Helpers.h"
#include "core/Resampling.h"
#include "core/SxSmartPtr.h"
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/Blurs.h"
#include "imaging/ArchiveTextureCache.h"
#include "imaging/Edges.h"
#include "imaging/OilPaint.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Relief.h"
#include "imaging/Tone.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace
{
enum class TextureFit
{
    topLeftPart,        // oil
    topLeftPartResized, // gouache
    wholeBilinear       // realism
};

constexpr int kBilinear = 1;
constexpr int kAutomatic = 4;

// f(i) for every byte index below n, in bands.
template <typename F>
void forEachByte(size_t n, F f)
{
    // Spans may run at the same time, so f may write only what belongs to its own index i.
    parallelSpans(n, [&](size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i)
            f(i);
    });
}

void invert(SxImageAlphaByte& mask)
{
    forEachByte(mask.byteCount(), [&](size_t i) { mask.data[i] = (uint8_t) (255 - mask.data[i]); });
}

// The texture brought to width x height and inverted, or null when it cannot be loaded.
std::unique_ptr<SxImageAlphaByte> fittedTexture(const juce::String& group, const juce::String& name, int width,
                                                int height, TextureFit fit, float textureScale,
                                                ArchiveTextureCache* textures)
{
    const SxRef<SxImageAlphaByte> decoded = archiveMask(group, name, textures);
    if (decoded == nullptr || decoded->width <= 0 || decoded->height <= 0)
        return nullptr;

    std::unique_ptr<SxImageAlphaByte> texture;
    if (fit == TextureFit::wholeBilinear)
    {
        // A private copy, because the decoded texture can be shared through the cache and the
        // resize and inversion below work in place.
        texture = std::make_unique<SxImageAlphaByte>(*decoded);
        texture->resize(width, height, kBilinear);
    }
    else
    {
        // Capped at 1 so the source rectangle stays inside the texture. The corners are inclusive
        // pixel positions: scale 0.5 on a texture 512 wide ends at 0.5 * 512 - 1 = 255, and a tiny
        // scale stops at 0.
        const float s = std::min(1.0f, textureScale);
        auto fitted = std::make_unique<SxImageAlphaByte>(width, height);
        float source[4] = { 0.0f, 0.0f, std::max(s * (float) decoded->width - 1.0f, 0.0f),
                            std::max(s * (float) decoded->height - 1.0f, 0.0f) };
        float target[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
        resampleAlphaImage(*fitted, *decoded, source, target, kAutomatic);
        if (fit == TextureFit::topLeftPartResized)
            fitted->resize(width, height, kAutomatic);
        texture = std::move(fitted);
    }
    invert(*texture);
    return texture;
}

// Draws the two texture numbers and the weight from the toolkit generator (as
// seeded by the caller) and returns the mixed, inverted textures; null when
// neither loads.
struct TextureChoice
{
    int a, b, w;
};

// The two texture numbers and the weight, drawn from the toolkit generator.
TextureChoice drawTextureChoice()
{
    // Truncation maps a draw of 0.6 to (int) 3.4 = 3. The order of draws is part of the result: an
    // equal b costs one more draw, which moves the weight to the fourth number, and that second
    // try may still equal a.
    const int a = (int) (4.0f * toolkitRandomFloat() + 1.0f);
    int b = (int) (4.0f * toolkitRandomFloat() + 1.0f);
    if (a == b)
        b = (int) (4.0f * toolkitRandomFloat() + 1.0f);
    return { a, b, (int) (256.0f * toolkitRandomFloat()) };
}

std::unique_ptr<SxImageAlphaByte> chooseTextures(const SxImageRgbaBytes& image, const juce::String& group,
                                                 const juce::String& prefix, TextureFit fit, float textureScale,
                                                 ArchiveTextureCache* textures)
{
    // Drawn before any loading, so a missing texture does not alter the choice. The generator must
    // already be seeded.
    const auto [a, b, weight] = drawTextureChoice();
    const int w = weight; // a plain local: lambdas capture no structured binding in C++17

    auto first = fittedTexture(group, prefix + juce::String(a), image.width, image.height, fit, textureScale, textures);
    auto second = fittedTexture(group, prefix + juce::String(b), image.width, image.height, fit, textureScale, textures);
    if (first == nullptr)
        return second;
    if (second == nullptr)
        return first;
    forEachByte(first->byteCount(), [&](size_t i) {
        // The weights sum to 256, so the result fits a byte: 200 and 100 with w = 64 give (38400 +
        // 6400 + 127) >> 8 = 175. When both numbers are equal the mix returns the texture
        // unchanged.
        first->data[i] = (uint8_t) (((int) first->data[i] * (256 - w) + (int) second->data[i] * w + 127) >> 8);
    });
    return first;
}

bool isEmpty(const SxImageRgbaBytes& image)
{
    return image.data == nullptr || image.width <= 0 || image.height <= 0;
}

void light(SxImageRgbaBytes& image, const SxImageAlphaByte& height, float depth, float specular)
{
    applyLighting(image, height, nullptr, nullptr, 1.0f, -45.0f, 55.0f, depth, 0.0f, specular);
}
}

juce::StringArray texturePassEntries(int seed, const juce::String& prefix)
{
    // Saved before seeding and restored after the draws, so listing entries does not disturb a
    // sequence in progress. The draws go through the same function as the passes; a separate copy
    // of that logic could name the wrong textures.
    const int64_t state = toolkitRandomState();
    seedToolkitRandom(seed);
    const TextureChoice choice = drawTextureChoice();
    setToolkitRandomState(state);
    return { prefix + juce::String(choice.a), prefix + juce::String(choice.b) };
}

void paintOilTexturePass(SxImageRgbaBytes& image, int seed, const juce::String& group, const juce::String& prefix,
                         float strength, float textureScale, ArchiveTextureCache* textures)
{
    if (isEmpty(image))
        return;
    seedToolkitRandom(seed);
    const auto texture = chooseTextures(image, group, prefix, TextureFit::topLeftPart, textureScale, textures);
    // The constant 10 keeps some relief even at strength 0.
    if (texture != nullptr)
        light(image, *texture, 45.0f * strength + 10.0f, 0.0f);
}

void paintGoucheTexturePass(SxImageRgbaBytes& image, int seed, const juce::String& group, bool keepShading,
                            float strength, float depthScale, float textureScale, ArchiveTextureCache* textures)
{
    if (isEmpty(image))
        return;
    seedToolkitRandom(seed);

    SxImageAlphaByte shading;
    copyGrayFromRgba(shading, image);
    invert(shading);
    // Ties the sharpening to the picture size: a longer side of 2048 gives scale 2 and a last
    // argument of 1.6.
    const float scale = (float) std::max(image.width, image.height) / 1024.0f;
    unsharpMaskAlphaFractional(shading, shading, 2.2f, (float) (0.8 * (double) scale));

    const auto texture = chooseTextures(image, group, "Gouche", TextureFit::topLeftPartResized, textureScale, textures);
    if (texture != nullptr)
    {
        // Each pair sums to 256, which keeps the mix within a byte. Shading 200 and texture 100
        // give 165 with keepShading and 135 without.
        const int keep = keepShading ? 167 : 90;
        const int add = keepShading ? 89 : 166;
        forEachByte(shading.byteCount(), [&](size_t i) {
            shading.data[i] = (uint8_t) ((keep * (int) shading.data[i] + add * (int) texture->data[i] + 127) >> 8);
        });
    }
    // Outside the texture test on purpose: with no texture loaded, the sharpened shading alone
    // still serves as the height map.
    light(image, shading, (45.0f * strength + 15.0f) * depthScale, 0.35f);
}

void paintRealismTexturePass(SxImageRgbaBytes& image, int seed, const juce::String& group, float strength,
                             float depthScale, ArchiveTextureCache* textures)
{
    if (isEmpty(image))
        return;
    seedToolkitRandom(seed);
    // The whole-texture fit does not read the scale, so the 1.0 has no effect.
    const auto texture = chooseTextures(image, group, "Realism-", TextureFit::wholeBilinear, 1.0f, textures);
    if (texture != nullptr)
        light(image, *texture, 50.0f * strength * depthScale, 0.35f);
}

void buildLineMask(const SxImageAlphaByte& source, SxImageAlphaByte& destination, const SxImageAlphaByte* modulator,
                   float radius, float spare1, float spare2, float blurRadius, float level)
{
    // Sized from destination, which must therefore be allocated beforehand. Destination is written
    // only by the final copy, after source and modulator have been read.
    SxImageAlphaByte lines(destination.width, destination.height);
    divideByBlurMaskEntry(source, lines, radius, spare1, 0.65f * spare2 + 0.35f, level);
    invert(lines);
    adjustBrightnessContrastAlpha(lines, lines, 0.4f, 0.985f);
    if (blurRadius > 0.0f)
        blurAlpha(lines, lines, blurRadius);
    if (modulator != nullptr)
        parallelRows(0, lines.height, (int64_t) lines.width * 4, [&](int y0, int y1) {
            for (int y = y0; y < y1; ++y)
            {
                uint8_t* row = lines.rowPointer(y);
                // Read at the same x, y with no scaling: 255 keeps the line value, 0 clears it,
                // and 128 turns 200 into 100.
                for (int x = 0; x < lines.width; ++x)
                    row[x] = (uint8_t) ((float) modulator->getPixel(x, y) / 255.0f * (float) row[x]);
            }
        });
    std::copy(lines.data, lines.data + lines.byteCount(), destination.data);
}

void watercolorWorkingSize(int width, int height, bool fixedWorkingSize, int& workingWidth, int& workingHeight)
{
    const float g = fixedWorkingSize ? 1500.0f : (float) width;
    const int t = (int) g;
    // u is the fitted width. With t = 1500, 3000 x 2000 gives u = 1500, while 2000 x 3000 would be
    // 2250 high, so u = 2000 * 1500 / 3000 = 1000. Without the fixed size t is the width, so a
    // 1000 x 2000 portrait shrinks to about half. The 64-bit products avoid overflow.
    const int u = (int64_t) height * t / width <= t ? t : (int) ((int64_t) width * t / height);
    const float k = (float) (int) ((float) u + 1.0f) / (float) width;
    workingWidth = std::max((int) ((float) width * k), 1);
    workingHeight = std::max((int) (k * (float) height), 1);
}

void paintWatercolorPass(SxImageRgbaBytes& image, SxImageAlphaByte*& outMask, const SxImageAlphaByte* brush,
                         bool fixedWorkingSize, float a, float b, float c, float d)
{
    const int width = image.width, height = image.height;
    // Must precede the size calculation, which divides by width and height. The caller receives a
    // mask to own on this path too.
    if (isEmpty(image))
    {
        outMask = new SxImageAlphaByte(std::max(width, 0), std::max(height, 0));
        return;
    }

    int workingWidth, workingHeight;
    watercolorWorkingSize(width, height, fixedWorkingSize, workingWidth, workingHeight);
    const float g = fixedWorkingSize ? 1500.0f : (float) width;

    SxImageRgbaBytes working(workingWidth, workingHeight);
    const float imageRect[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    const float workingRect[4] = { 0.0f, 0.0f, (float) (workingWidth - 1), (float) (workingHeight - 1) };
    working.copyScaledRegion(image, imageRect, workingRect, kBilinear);

    {
        // The fill wipes the working picture, so its pixels are kept here to be laid back over the
        // grey.
        const SxImageRgbaBytes copy(working);
        working.fill(SxImageRgbaBytes::packPixel(255, 127, 127, 127));
        working.compositeOver(copy);
    }

    // Longer working side over its target, so close to 1: 1501 / 1500 for a large picture, 11 / 10
    // for one 10 pixels wide without the fixed size. The radius runs from 19 m at c = 0 down to 9
    // m at c = 1.
    const float m = (float) std::max(workingWidth, workingHeight) / g;
    weightedOilPaintThreaded(working, brush, (10.0f * (1.0f - c) + 9.0f) * m);

    auto* outline = new SxImageAlphaByte();
    {
        SxImageAlphaByte grey;
        // Taken after the oil filter, so the outline follows the painted shapes rather than the
        // original detail.
        copyGrayFromRgba(grey, working);
        copyGrayFromRgba(*outline, working);
        buildOutlineMask(grey, *outline, true, 0.45f * b + 0.1f, 0.9f * (1.0f - a) + 0.1f, 0.0f, m);
    }
    outline->resize(width, height, kBilinear);
    // Scattered after the resize, so the radius counts image pixels, not working pixels. The
    // constant seed repeats the same scatter on each run, and it reseeds the toolkit generator.
    scatterMaskPixels(*outline, 0, (1.0f - c) * d);

    image.copyScaledRegion(working, workingRect, imageRect, kBilinear);
    outMask = outline;
}

