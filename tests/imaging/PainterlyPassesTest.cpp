/*
 * Checks the texture, line mask and watercolour passes by comparing bytes between repeated runs,
 * with a recipe spelled out here, or with and without a texture cache. The passes work in place,
 * so each run starts from a fresh copy of the photo. Where a pass picks textures at random, the
 * test seeds the toolkit generator with the pass's seed and makes the same draws in the same
 * order. Tests that read textures from the archive call requireArchiveTextures first.
 */
#include "core/ResourceArchive.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/ArchiveTextureCache.h"
#include "imaging/Edges.h"
#include "imaging/PainterlyPasses.h"
#include "imaging/RandomNumbers.h"
#include "imaging/Relief.h"
#include "imaging/Tone.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <utility>

namespace
{
// An opaque picture with a disc of radius h / 3, constant in red and blue, over colour bands.
// Outside the disc red climbs by 3 per column and wraps at 200, so column 67 starts again at 1 and
// makes a hard edge.
SxImageRgbaBytes photoLike(int w, int h)
{
    SxImageRgbaBytes image(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const bool disc = (x - w / 2) * (x - w / 2) + (y - h / 2) * (y - h / 2) < (h / 3) * (h / 3);
            image.setPixel(SxImageRgbaBytes::packPixel(255, disc ? 210 : (uint32_t) (x * 3 % 200), (uint32_t) (y * 2 % 256),
                                                       disc ? 60 : 140),
                           x, y);
        }
    return image;
}

// The byte counts are compared first, so memcmp never runs past the smaller image. Width and
// height are not compared.
bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.byteCount() == b.byteCount() && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

bool sameBytes(const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    return a.byteCount() == b.byteCount() && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

// ASSERT_NE returns without a value on failure, so this helper has to be void.
void requireArchiveTextures()
{
    for (const char* name : { "Black_Straight1", "Black_Straight4", "Gouche2" })
        ASSERT_NE(std::unique_ptr<SxImageAlphaByte>(loadResourceAlphaImage("Oil_Effect_General", name)), nullptr)
            << name << ": run through CTest, which points VARN_RESOURCE_ARCHIVE at the generated archive";
    ASSERT_NE(std::unique_ptr<SxImageAlphaByte>(loadResourceAlphaImage("Likenista_Effect_General", "Realism-3")),
              nullptr);
}
}

TEST(PainterlyPasses, TexturePassesRepeatForASeed)
{
    requireArchiveTextures();
    const SxImageRgbaBytes photo = photoLike(160, 120);
    auto oil = [&](int seed, float scale) {
        SxImageRgbaBytes image(photo);
        paintOilTexturePass(image, seed, "Oil_Effect_General", "Black_Straight", 0.6f, scale);
        return image;
    };
    EXPECT_TRUE(sameBytes(oil(3, 1.0f), oil(3, 1.0f)));
    // Without this, a pass that did nothing would meet the repeat check above.
    EXPECT_FALSE(sameBytes(oil(3, 1.0f), photo));
    EXPECT_TRUE(sameBytes(oil(3, 1.5f), oil(3, 1.0f))); // a scale above 1 counts as 1
    EXPECT_FALSE(sameBytes(oil(3, 0.5f), oil(3, 1.0f)));

    auto gouache = [&](int seed, bool keep) {
        SxImageRgbaBytes image(photo);
        paintGoucheTexturePass(image, seed, "Oil_Effect_General", keep, 0.5f, 1.0f, 1.0f);
        return image;
    };
    EXPECT_TRUE(sameBytes(gouache(11, true), gouache(11, true)));
    EXPECT_FALSE(sameBytes(gouache(11, true), gouache(11, false)));
    EXPECT_FALSE(sameBytes(gouache(11, true), photo));

    // A texture name the archive does not hold leaves the image as it was.
    SxImageRgbaBytes missing(photo);
    paintOilTexturePass(missing, 3, "Oil_Effect_General", "NoSuchTexture", 0.6f, 1.0f);
    EXPECT_TRUE(sameBytes(missing, photo));
}

TEST(PainterlyPasses, RealismPassLightsTheChosenPair)
{
    requireArchiveTextures();
    const SxImageRgbaBytes photo = photoLike(150, 100);
    for (int seed : { 1, 2, 77 })
    {
        SxImageRgbaBytes image(photo);
        paintRealismTexturePass(image, seed, "Likenista_Effect_General", 0.8f, 1.25f);

        // The choice worked out by hand from the generator's draws.
        seedToolkitRandom(seed);
        // A draw of 0.6 gives 3.4, truncated to 3; draws from 0 to just under 1 give 1 to 4.
        const int a = (int) (4.0f * toolkitRandomFloat() + 1.0f);
        int b = (int) (4.0f * toolkitRandomFloat() + 1.0f);
        // Equal picks cost one more draw, and just one, so a and b may still agree. The extra draw
        // also shifts which draw w gets.
        if (a == b)
            b = (int) (4.0f * toolkitRandomFloat() + 1.0f);
        const int w = (int) (256.0f * toolkitRandomFloat());
        std::unique_ptr<SxImageAlphaByte> t1(loadResourceAlphaImage("Likenista_Effect_General", "Realism-" + juce::String(a)));
        std::unique_ptr<SxImageAlphaByte> t2(loadResourceAlphaImage("Likenista_Effect_General", "Realism-" + juce::String(b)));
        t1->resize(150, 100, 1);
        t2->resize(150, 100, 1);
        // Both textures are inverted and mixed with weights that add up to 256. For bytes 55 and
        // 155 with w = 64, 200 * 192 + 100 * 64 + 127 = 44927, and >> 8 gives 175. The largest
        // sum, 255 * 256 + 127, still fits a byte after the shift.
        for (size_t i = 0; i < t1->byteCount(); ++i)
            t1->data[i] = (uint8_t) (((255 - t1->data[i]) * (256 - w) + (255 - t2->data[i]) * w + 127) >> 8);
        SxImageRgbaBytes expected(photo);
        // The last two numbers given to the pass multiply into one strength, 50 * 0.8 * 1.25 = 50.
        applyLighting(expected, *t1, nullptr, nullptr, 1.0f, -45.0f, 55.0f, 50.0f * 0.8f * 1.25f, 0.0f, 0.35f);
        EXPECT_TRUE(sameBytes(image, expected)) << "seed " << seed;
    }
}

TEST(PainterlyPasses, EntriesOfAPassAreTheOnesItDrawsAndLeaveTheGeneratorAlone)
{
    for (int seed : { 1, 2, 30, 77 })
    {
        seedToolkitRandom(seed);
        const int a = (int) (4.0f * toolkitRandomFloat() + 1.0f);
        int b = (int) (4.0f * toolkitRandomFloat() + 1.0f);
        if (a == b)
            b = (int) (4.0f * toolkitRandomFloat() + 1.0f);

        // The call sits between two draws. Seeding with 9 again and drawing twice in a row must
        // give the same pair, which fails if the call leaves the generator at another place.
        seedToolkitRandom(9);
        const float first = toolkitRandomFloat();
        const juce::StringArray entries = texturePassEntries(seed, "Gouche");
        const float second = toolkitRandomFloat();
        EXPECT_EQ(entries, juce::StringArray("Gouche" + juce::String(a), "Gouche" + juce::String(b))) << seed;
        seedToolkitRandom(9);
        EXPECT_EQ(toolkitRandomFloat(), first);
        EXPECT_EQ(toolkitRandomFloat(), second) << "the generator moved on " << seed;
    }
}

TEST(PainterlyPasses, TextureCacheKeepsEachEntryAndChangesNoPass)
{
    requireArchiveTextures();
    ArchiveTextureCache cache;
    const SxRef<SxImageAlphaByte> first = archiveMask("Oil_Effect_General", "Gouche2", &cache);
    ASSERT_NE(first.get(), nullptr);
    // The same pointer, not just equal bytes, shows that the second request was served from the
    // cache.
    EXPECT_EQ(archiveMask("Oil_Effect_General", "Gouche2", &cache).get(), first.get());
    const std::unique_ptr<SxImageAlphaByte> plain(loadResourceAlphaImage("Oil_Effect_General", "Gouche2"));
    EXPECT_TRUE(sameBytes(*first, *plain));
    EXPECT_EQ(archiveMask("Oil_Effect_General", "NoSuchTexture", &cache).get(), nullptr);
    EXPECT_EQ(archiveMask("NoSuchGroup", "Gouche2", &cache).get(), nullptr);

    // Every pass at two sizes through one cache, against the same pass
    // without it: a pass that changed a shared texture would spoil the next.
    using Pass = std::function<void(SxImageRgbaBytes&, ArchiveTextureCache*)>;
    const std::pair<const char*, Pass> passes[] = {
        { "oil", [](SxImageRgbaBytes& i, ArchiveTextureCache* t) {
             paintOilTexturePass(i, 3, "Oil_Effect_General", "Black_Straight", 0.6f, 0.8f, t);
         } },
        { "gouache", [](SxImageRgbaBytes& i, ArchiveTextureCache* t) {
             paintGoucheTexturePass(i, 11, "Oil_Effect_General", true, 0.5f, 1.0f, 1.0f, t);
         } },
        { "realism", [](SxImageRgbaBytes& i, ArchiveTextureCache* t) {
             paintRealismTexturePass(i, 5, "Likenista_Effect_General", 0.8f, 1.25f, t);
         } },
        { "canvas", [](SxImageRgbaBytes& i, ArchiveTextureCache* t) {
             // The source is copied before the target changes, as the pass takes the two as
             // separate images.
             const SxImageRgbaBytes source(i);
             applyCanvasTexture(source, i, 4.0f, t);
         } },
    };
    // The first size comes back after another one, so a shared texture resized in place for 97 x
    // 131 would show in the third run.
    for (const auto& [name, pass] : passes)
        for (const auto& [w, h] : { std::pair { 160, 120 }, std::pair { 97, 131 }, std::pair { 160, 120 } })
        {
            SxImageRgbaBytes cached = photoLike(w, h), uncached = photoLike(w, h);
            pass(cached, &cache);
            pass(uncached, nullptr);
            EXPECT_TRUE(sameBytes(cached, uncached)) << name << " at " << w << " x " << h;
            EXPECT_FALSE(sameBytes(cached, photoLike(w, h))) << name;
        }
    // plain was loaded without the cache, so no pass has had it in hand.
    EXPECT_TRUE(sameBytes(*archiveMask("Oil_Effect_General", "Gouche2", &cache), *plain));

    cache.clear();
    EXPECT_NE(archiveMask("Oil_Effect_General", "Gouche2", &cache).get(), nullptr);
    EXPECT_TRUE(sameBytes(*first, *plain)); // a holder keeps its image after the cache forgets it
}

TEST(PainterlyPasses, LineMask)
{
    SxImageAlphaByte source(90, 70);
    // A checkerboard of 9 x 7 fields gives edges in both directions.
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < 90; ++x)
            source.setPixel((uint8_t) ((x / 9 + y / 7) % 2 ? 220 : 40), x, y);

    SxImageAlphaByte plain(90, 70), other(90, 70), blurred(90, 70), faded(90, 70), expected(90, 70);
    buildLineMask(source, plain, nullptr, 3.0f, 0.0f, 0.0f, 0.0f, 0.5f);
    buildLineMask(source, other, nullptr, 3.0f, 9.0f, -4.0f, 0.0f, 0.5f);
    EXPECT_TRUE(sameBytes(plain, other)); // the two spare values change nothing

    // The recipe step by step: divide by the blur, invert, then adjust brightness and contrast
    // with one image as both source and target.
    divideByBlurMaskEntry(source, expected, 3.0f, 0.0f, 0.35f, 0.5f);
    for (size_t i = 0; i < expected.byteCount(); ++i)
        expected.data[i] = (uint8_t) (255 - expected.data[i]);
    adjustBrightnessContrastAlpha(expected, expected, 0.4f, 0.985f);
    EXPECT_TRUE(sameBytes(plain, expected));

    // The seventh argument, 0 in the calls above, must have an effect.
    buildLineMask(source, blurred, nullptr, 3.0f, 0.0f, 0.0f, 2.0f, 0.5f);
    EXPECT_FALSE(sameBytes(plain, blurred));

    SxImageAlphaByte half(90, 70);
    std::fill(half.data, half.data + half.byteCount(), (uint8_t) 128);
    // The extra mask scales the result by its value / 255 and truncates: at 128, a plain value of
    // 200 becomes 100.39 and is stored as 100.
    buildLineMask(source, faded, &half, 3.0f, 0.0f, 0.0f, 0.0f, 0.5f);
    for (size_t i = 0; i < faded.byteCount(); ++i)
        ASSERT_EQ(faded.data[i], (uint8_t) (128.0f / 255.0f * (float) plain.data[i]));
}

TEST(PainterlyPasses, WashWorkingSizeAndOutline)
{
    int w, h;
    watercolorWorkingSize(600, 400, false, w, h);
    EXPECT_EQ(w, 601);
    EXPECT_EQ(h, 400);
    watercolorWorkingSize(400, 600, false, w, h);
    EXPECT_EQ(w, 267); // k = 267 / 400: the working height is about the width
    // 600 * 0.6675 = 400.5, truncated to 400.
    EXPECT_EQ(h, 400);
    watercolorWorkingSize(3000, 2000, true, w, h);
    EXPECT_EQ(w, 1500); // 3000 x (1501 / 3000 in float) falls just short of 1501
    // 2000 * 1501 / 3000 = 1000.67, truncated to 1000.
    EXPECT_EQ(h, 1000);

    const SxImageRgbaBytes photo = photoLike(120, 90);
    // A solid brush made here, so this test needs no archive.
    SxImageAlphaByte brush(16, 16);
    std::fill(brush.data, brush.data + brush.byteCount(), (uint8_t) 255);
    // The pass hands its outline back through the pointer and the caller owns it. It is given up
    // with release(), hence the custom deleter.
    auto wash = [&](SxImageRgbaBytes& image) {
        SxImageAlphaByte* outline = nullptr;
        paintWatercolorPass(image, outline, &brush, false, 0.5f, 0.5f, 0.5f, 2.0f);
        return std::unique_ptr<SxImageAlphaByte, void (*)(SxImageAlphaByte*)>(outline,
                                                                            [](SxImageAlphaByte* m) { m->release(); });
    };
    SxImageRgbaBytes first(photo), second(photo);
    const auto outline = wash(first);
    const auto again = wash(second); // the same again: nothing is carried between runs
    ASSERT_NE(outline, nullptr);
    // The outline comes back at the size of the photo, whatever size the pass worked at.
    EXPECT_EQ(outline->width, 120);
    EXPECT_EQ(outline->height, 90);
    EXPECT_TRUE(sameBytes(first, second));
    EXPECT_TRUE(sameBytes(*outline, *again));
    EXPECT_FALSE(sameBytes(first, photo));

    // An image without pixels still yields an outline object, with no bytes, so the caller can
    // treat it the same way.
    SxImageRgbaBytes empty;
    const auto none = wash(empty);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->byteCount(), 0u);
}
