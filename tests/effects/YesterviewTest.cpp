// The vintage styles: legacy lines, keys, paper tint, texture fitting and renders.

#include "StyleTestSupport.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "core/SxPropertySet.h"
#include "core/SxImageAlphaByte.h"
#include "effects/vintage/Antique.h"
#include "effects/vintage/Faded.h"
#include "effects/vintage/Vintage.h"
#include "imaging/RandomNumbers.h"

#include "ui/lists/SxLabelImageList.h"
#include "ui/lists/SxLabelImageListWithColorPickerInImageList.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace styletest;

namespace
{
uint32_t argb(int a, int r, int g, int b)
{
    return SxImageRgbaBytes::packPixel((uint32_t) a, (uint32_t) r, (uint32_t) g, (uint32_t) b);
}

juce::StringArray linesOf(const char* text)
{
    return juce::StringArray::fromLines(text);
}

// A render with the process-wide generator (the vignette's dither) seeded.
SxImageRgbaBytes* seededRender(Layer& style, SxImageRgbaBytes& photo)
{
    seedSharedGenerator(42);
    style.setNeedsRender(true);
    return renderAt(style, photo, 1.0f, false);
}
}

// "Vintage 04" line for line; a 15-line list keeps the paper colour, sets the
// merge to 0, empties the border and keeps the contrast; absent lines read as 0.
TEST(YesterviewKeys, LegacyLines)
{
    Vintage style;
    style.contrast = 0.3f;
    style.loadLegacyParameters(linesOf("0.3403361\n1\n0.5\n0.4728916\n0.25\n0.6295181\nAged-Paper14.jpg\n71\n99\n58\n"
                                       "255\n170\n130\n0\n255\n0\n0\n0\n255\n0\n40-border-v3.png\n"));
    EXPECT_FLOAT_EQ(style.strength, 0.3403361f);
    EXPECT_FLOAT_EQ(style.paperStrength, 1.0f);
    EXPECT_FLOAT_EQ(style.textureStrength, 0.5f);
    EXPECT_FLOAT_EQ(style.imageFadeOut, 0.4728916f);
    EXPECT_FLOAT_EQ(style.outlineStrength, 0.25f);
    EXPECT_FLOAT_EQ(style.imageFade, 0.6295181f);
    EXPECT_EQ(style.overlayName, "Aged-Paper14");
    EXPECT_EQ(style.ageColor, argb(255, 71, 99, 58));
    EXPECT_EQ(style.paperColor, argb(255, 0, 0, 0));
    EXPECT_EQ(style.mergeStyle, 0);
    EXPECT_EQ(style.borderName, "40-border-v3");
    EXPECT_FLOAT_EQ(style.contrast, 0.3f);

    style.paperColor = argb(255, 1, 2, 3);
    style.mergeStyle = 1;
    style.loadLegacyParameters(linesOf("0.5\n1\n0.5\n0.5\n0.25\n0.9\n\n170\n130\n0\n255\n1\n2\n3\n4\n"));
    EXPECT_EQ(style.paperColor, argb(255, 1, 2, 3));
    EXPECT_EQ(style.mergeStyle, 0);
    EXPECT_TRUE(style.borderName.isEmpty());
    EXPECT_TRUE(style.overlayName.isEmpty());
    EXPECT_FLOAT_EQ(style.contrast, 0.3f);

    style.loadLegacyParameters(linesOf("0.7\nnot a number\n"));
    EXPECT_FLOAT_EQ(style.strength, 0.7f);
    EXPECT_EQ(style.paperStrength, 0.0f);
    EXPECT_EQ(style.ageColor, 0u);

    // "Antique 01" keeps the border chosen before; Faded leaves the merge alone.
    Antique antique;
    antique.borderName = "49-border-v3";
    antique.loadLegacyParameters(linesOf("0.7773109\n1\n0.5\n0.5\n0.25\n0.75\ngrunge-02.png\n125\n125\n125\n255\n170\n"
                                         "130\n0\n255\n0\n0\n0\n255\n1\n170\n130\n0\n255\n0.5\n"));
    EXPECT_EQ(antique.borderName, "49-border-v3");
    EXPECT_EQ(antique.mergeStyle, 1);
    EXPECT_EQ(antique.paperAgeColor, argb(255, 170, 130, 0));
    EXPECT_FLOAT_EQ(antique.paperAge, 0.5f);
    antique.loadLegacyParameters(linesOf("0.7\n1\n0.5\n0.5\n0.25\n0.75\ngrunge-02.png\n125\n125\n125\n255\n170\n130\n0\n"
                                         "255\n0\n0\n0\n255\n1\n170\n130\n0\n255\n0.5\nphoto-border-02.PNG\n0.4\n"));
    EXPECT_EQ(antique.borderName, "photo-border-02");
    EXPECT_FLOAT_EQ(antique.contrast, 0.4f);

    Faded faded;
    faded.mergeStyle = 1;
    faded.loadLegacyParameters(linesOf("0.84\n1\n0.91\n0.92\n0.25\n0.75\nFold-Paper01.jpg\n176\n180\n142\n255\n170\n130\n"
                                       "0\n255\n0\n0\n0\n255\n170\n130\n0\n255\n0.5\naged-paper-02.png\n"));
    EXPECT_EQ(faded.mergeStyle, 1);
    EXPECT_EQ(faded.paperAgeColor, argb(255, 170, 130, 0));
    EXPECT_EQ(faded.borderName, "aged-paper-02");
    EXPECT_EQ(faded.overlayName, "Fold-Paper01");
}

// Saved keys in order with the paper age keys after "ageColor.alpha"; no
// overlay writes no key; suffixes in any case go, ".jpeg" stays.
TEST(YesterviewKeys, SavedForm)
{
    Antique style;
    style.overlayName = {};
    style.borderName = "40-border-v3";
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    EXPECT_FALSE(set.containsKey("backGroundFileName"));
    const int age = keys.indexOf("ageColor.alpha");
    EXPECT_EQ(keys[age + 1], "paperAgeColor.red");
    EXPECT_EQ(keys[age + 5], "paperAge");
    EXPECT_EQ(keys[age + 6], "paperColor.red");
    EXPECT_EQ(keys[keys.size() - 1], "contrast");

    Vintage vintage;
    SxPropertySet stored;
    stored.setString("backGroundFileName", "paper-01.PNG");
    stored.setString("borderFileName", "x.jpeg");
    vintage.loadParameters(stored, nullptr);
    EXPECT_EQ(vintage.overlayName, "paper-01");
    EXPECT_EQ(vintage.borderName, "x.jpeg");
    EXPECT_EQ(vintage.paperColor, 0u) << "absent colour bytes are 0";
    EXPECT_EQ(vintage.mergeStyle, 0);
}

// T = (255 (1 - p) + A p, 127 (1 - p) + R p, ...), truncated.
TEST(YesterviewRender, PaperTint)
{
    const uint32_t colour = argb(255, 170, 130, 0);
    EXPECT_EQ(vintageparts::paperTint(colour, 0.5f), argb(255, 148, 128, 63));
    EXPECT_EQ(vintageparts::paperTint(colour, 1.0f), colour);
    EXPECT_EQ(vintageparts::paperTint(colour, 0.0f), argb(255, 127, 127, 127));
    EXPECT_EQ(vintageparts::paperTint(argb(0, 255, 0, 255), 0.25f), argb(191, 159, 95, 159));
}

// The alpha fit copies alpha pixel for pixel at equal size and samples
// bilinearly otherwise.
TEST(YesterviewRender, AlphaFit)
{
    SxImageRgbaBytes border(6, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            border.setPixel(argb(x * 40 + y, 9, 9, 9), x, y);
    SxImageAlphaByte same(6, 4);
    const float whole[4] = { 0.0f, 0.0f, 6.0f, 4.0f };
    resampleRgbaAlphaToAlphaImage(same, border, whole, whole, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(same.getPixel(x, y), x * 40 + y);

    SxImageAlphaByte wide(11, 4);
    const float to[4] = { 0.0f, 0.0f, 11.0f, 4.0f };
    resampleRgbaAlphaToAlphaImage(wide, border, whole, to, 1);
    // x = 6 j / 11: j = 11 would be 6 (outside); j = 2 is 12 / 11 = 1.09 of the source.
    EXPECT_NEAR(wide.getPixel(2, 1), 40.0 * 12.0 / 11.0 + 1.0, 1.0);
    EXPECT_EQ(wide.getPixel(0, 2), 2);
}

// With neither texture the paper is the flat age colour: with the fade out at
// 0 nothing of the photograph shows beyond a quarter of the size; with no
// paper colour keys a transparent border hole is transparent; the source's
// transparency stays.
TEST(YesterviewRender, FlatPaperAndBorderHoles)
{
    EmptyResourceArchive empty;
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    const int w = photo->width, h = photo->height;
    for (int x = 0; x < w; ++x)
        photo->setPixel(photo->getPixel(x, h / 2) & 0xffffff00u, x, h / 2);
    for (const int merge : { 0, 1 })
    {
        SCOPED_TRACE(merge);
        Vintage style;
        style.overlayName = {};
        style.borderName = {};
        style.imageFadeOut = 0.0f;
        style.contrast = 0.0f;
        style.mergeStyle = merge;
        style.ageColor = argb(255, 120, 90, 60);
        SxRef<SxImageRgbaBytes> out(seededRender(style, *photo));
        EXPECT_EQ(out->getPixel(3, 3), style.ageColor);
        EXPECT_EQ(out->getPixel(w - 2, h / 4), style.ageColor);
        EXPECT_EQ(out->getPixel(w / 2 + (int) (0.26f * (float) w), h / 2 + 5), style.ageColor);
        EXPECT_NE(out->getPixel(w / 2, h / 2 + 5), style.ageColor) << "the photograph shows in the middle";
        EXPECT_EQ(out->getPixel(w / 3, h / 2) & 255u, 0u);
    }

    // A border with a fully transparent left third.
    Vintage style;
    style.overlayName = {};
    style.imageFadeOut = 1.0f;
    style.borderName = "test-border";
    style.borderImage.reset(new SxImageRgbaBytes(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            style.borderImage->setPixel(argb(x < w / 3 ? 0 : 255, 128, 128, 128), x, y);
    for (const uint32_t paper : { argb(0, 0, 0, 0), argb(255, 255, 255, 255) })
    {
        style.paperColor = paper;
        SxRef<SxImageRgbaBytes> out(seededRender(style, *photo));
        EXPECT_EQ(out->getPixel(5, 5), paper);
        EXPECT_EQ(out->getPixel(w / 3 - 1, h - 5), paper);
        EXPECT_EQ(out->getPixel(2 * w / 3, 5) & 255u, 255u);
    }
    EXPECT_EQ(style.borderName, "test-border");
}

// Faded without textures: the softened photograph on flat T paper without
// grain; the merge style changes nothing. Antique's two texture styles differ.
TEST(YesterviewRender, FadedAndAntiqueMerge)
{
    EmptyResourceArchive empty;
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    Faded faded;
    faded.overlayName = {};
    faded.borderName = {};
    faded.imageFadeOut = 0.0f;
    faded.paperAgeColor = argb(255, 170, 130, 0);
    faded.paperAge = 0.5f;
    faded.mergeStyle = 0;
    SxRef<SxImageRgbaBytes> normal(seededRender(faded, *photo));
    faded.mergeStyle = 1;
    SxRef<SxImageRgbaBytes> strong(seededRender(faded, *photo));
    EXPECT_TRUE(sameBytes(*normal, *strong));
    EXPECT_EQ(normal->getPixel(2, 2), argb(255, 148, 128, 63));
    EXPECT_EQ(normal->getPixel(photo->width - 3, photo->height - 3), argb(255, 148, 128, 63));

    Antique antique;
    antique.overlayName = {};
    antique.borderName = {};
    antique.mergeStyle = 0;
    SxRef<SxImageRgbaBytes> over(seededRender(antique, *photo));
    antique.mergeStyle = 1;
    SxRef<SxImageRgbaBytes> multiplied(seededRender(antique, *photo));
    EXPECT_GT(largestDifference(*over, *multiplied), 20);
}

// The three styles with paper and border, merged and enhanced, over a photo
// with a transparent row: the same draws of the shared generator give the
// same bytes on one thread and on many, and the generator ends where the
// draws of one render leave it.
TEST(YesterviewRender, SameDrawsSameBytesOnEveryThreadCount)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("coffee.png"));
    photo->resize(317, 211, 4);
    for (int x = 0; x < photo->width; ++x)
        photo->setPixel(photo->getPixel(x, 70) & 0xffffff00u, x, 70);
    Vintage vintage;
    Antique antique;
    Faded faded;
    for (Layer* layer : { (Layer*) &vintage, (Layer*) &antique, (Layer*) &faded })
    {
        SCOPED_TRACE(layer->getStyleName());
        SxPropertySet set;
        layer->saveParameters(set, nullptr);
        set.setString("backGroundFileName", "Aged-Paper14");
        set.setString("borderFileName", "40-border-v3");
        set.setInt("mergeStyle", 1);
        set.setFloat("contrast", 0.4f);
        layer->loadParameters(set, nullptr);
        const auto render = [&](int threads, int64_t seed, int64_t* after = nullptr) {
            RowBands::setThreadCount(threads);
            seedSharedGenerator(seed);
            SxRef<SxImageRgbaBytes> out(renderAt(*layer, *photo, 317.0f / 1024.0f, false));
            if (after != nullptr)
                *after = juce::Random::getSystemRandom().getSeed();
            return out;
        };
        RowBands::setMinimumBandWork(1);
        int64_t afterOne = 0, afterAll = 0;
        const SxRef<SxImageRgbaBytes> one = render(1, 5, &afterOne);
        const SxRef<SxImageRgbaBytes> all = render(0, 5, &afterAll);
        const SxRef<SxImageRgbaBytes> otherDraws = render(0, 6);
        RowBands::setMinimumBandWork(0);
        RowBands::setThreadCount(0);
        EXPECT_TRUE(sameBytes(*one, *all));
        EXPECT_FALSE(sameBytes(*all, *otherDraws)) << "the dither follows the draws";
        // One draw per vignette pixel.
        juce::Random expected(5);
        for (int i = 0; i < photo->width * photo->height; ++i)
            expected.nextFloat();
        EXPECT_EQ(afterOne, expected.getSeed());
        EXPECT_EQ(afterAll, expected.getSeed());
    }
}

// Chooser picks on this thread while renders run on another: every render
// finds its textures whole, and the textures kept afterwards are those the
// settings in force name.
TEST(YesterviewRender, PicksDuringRendersKeepNoStaleTexture)
{
    SxRef<SxImageRgbaBytes> photo(loadTestPhoto("chelsea.png"));
    photo->resize(120, 80, 4);
    Antique style;
    {
        // Its random numbers as a stored set holds them, as the fresh copy below gets them.
        SxPropertySet stored;
        style.saveParameters(stored, nullptr);
        style.loadParameters(stored, nullptr);
    }
    style.buildControls();
    ASSERT_TRUE(style.overlayList != nullptr && style.borderList != nullptr);
    std::atomic<bool> done { false };
    std::thread renderer([&] {
        for (int i = 0; i < 10; ++i)
            SxRef<SxImageRgbaBytes>(renderAt(style, *photo, 0.2f, false));
        done = true;
    });
    int picks = 0;
    while (! done)
    {
        style.imageListItemChosen(style.overlayList->imageList, picks % 3);
        style.imageListItemChosen(style.borderList->imageList, picks % 2);
        ++picks;
        std::this_thread::yield();
    }
    renderer.join();
    style.releaseControls();

    // The grain draws from this thread's toolkit generator as well.
    seedToolkitRandom(3);
    SxRef<SxImageRgbaBytes> settled(seededRender(style, *photo));
    Antique fresh;
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    fresh.loadParameters(set, nullptr);
    seedToolkitRandom(3);
    SxRef<SxImageRgbaBytes> reference(seededRender(fresh, *photo));
    EXPECT_GT(picks, 0);
    EXPECT_TRUE(sameBytes(*settled, *reference));
}

// The archive holds every name the factory presets use (never "0a-none"),
// papers opaque, borders with clear parts, and thumbnail tables in order.
TEST(YesterviewResources, GroupsHoldThePresetNames)
{
    const juce::StringArray overlays = resourceEntryNames("Vintage_Overlays", false);
    const juce::StringArray borders = resourceEntryNames("Vintage_OldBorders", false);
    EXPECT_EQ(resourceEntryNames("Vintage_Thumbnail_Overlays", false), overlays);
    EXPECT_EQ(resourceEntryNames("Vintage_Thumbnail_OldBorders", false), borders);
    for (const char* name : { "grunge-02", "Aged-Paper14", "sketch15", "photo-border-01d", "vignette-04b", "Paper03" })
        EXPECT_TRUE(overlays.contains(name)) << name;
    for (const char* name : { "40-border-v3", "52c-border-v3", "overlay-20b", "aged-paper-04", "photo-border-01a" })
        EXPECT_TRUE(borders.contains(name)) << name;
    EXPECT_FALSE(borders.contains("0a-none"));

    SxRef<SxImageRgbaBytes> border(loadResourceRgbaImage("Vintage_OldBorders", "40-border-v3"));
    ASSERT_TRUE(border);
    EXPECT_EQ(border->getPixel(0, 0) & 255u, 0u);
    EXPECT_EQ(border->getPixel(border->width / 2, border->height / 2) & 255u, 255u);
    SxRef<SxImageAlphaByte> grain(loadResourceAlphaImage("YesterviewSupport", "VintageGrain"));
    ASSERT_TRUE(grain);
    long sum = 0;
    for (size_t i = 0; i < grain->byteCount(); ++i)
        sum += grain->data[i];
    EXPECT_NEAR((double) sum / (double) grain->byteCount(), 127.0, 3.0);
}
