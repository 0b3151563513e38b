// The watercolour style: settings, stored keys, load rules, caches, the
// render over a real photograph, its resources and its control page.

#include "RinsewellTestSupport.h"
#include "StyleRender.h"
#include "StyleRenderSession.h"

#include "core/ResourceArchive.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "effects/watercolor/RinsewellImaging.h"
#include "effects/watercolor/Watercolor.h"
#include "imaging/ColorSpaces.h"
#include "imaging/RandomNumbers.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "ui/SxMainTabComponent.h"
#include "ui/controls/SxLabelImageListSlider.h"
#include "ui/controls/SxLabelImageListTwoSliders.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelSegmentController.h"

#include "core/RowBands.h"
#include "effects/watercolor/TwoTone.h"

#include <gtest/gtest.h>
#include <opencv2/core/utility.hpp>

#include <atomic>
#include <cmath>
#include <memory>
#include <thread>

namespace
{
// The coffee photograph at the given width with a transparent stripe of
// eight columns a third of the way across.
SxImageRgbaBytes* stripedPhoto(int width)
{
    // A failed load is passed on as null, and callers assert on it before use. The image that
    // comes back is theirs to own, so they put it straight into an SxRef.
    SxImageRgbaBytes* photo = StyleRender::loadPhoto(juce::File(VARN_TESTDATA_DIR).getChildFile("coffee.png"));
    if (photo == nullptr)
        return nullptr;
    // The height follows from the width in whole numbers, which keeps the photograph's proportions
    // to within a pixel.
    photo->resize(width, width * photo->height / photo->width, 4);
    // Only the alpha byte is cleared; the colour under the stripe stays. At width 150 the stripe
    // covers columns 50 to 57. The width must be at least 12, or the eight columns would run past
    // the end of the row.
    for (int y = 0; y < photo->height; ++y)
        for (int x = width / 3; x < width / 3 + 8; ++x)
            photo->rowPointer(y)[4 * x] = 0;
    return photo;
}

bool inStripe(const SxImageRgbaBytes& image, int x)
{
    // This repeats the arithmetic of stripedPhoto and must change along with it. It takes the
    // width from the image it's given, so it holds only for results of the same width as the
    // photograph.
    return x >= image.width / 3 && x < image.width / 3 + 8;
}

SxImageRgbaBytes* render(Layer& style, SxImageRgbaBytes& photo, bool thumbnail = true, bool fullResolution = false)
{
    // Each call makes a new session, so whatever carries over between two renders of one style is
    // held by the style itself. The tests on caches rely on this. The caller owns the returned
    // image.
    StyleRenderSession session(style, photo);
    StyleRenderSession::Options options;
    options.presetPreview = thumbnail;
    options.fullResolution = fullResolution;
    return session.render(options);
}

bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    // The sizes are compared first so that one byte count fits both buffers. The comparison covers
    // alpha and also the colours hidden under transparent pixels.
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

class WatercolorTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the photo
    // without checking it again.
    void SetUp() override
    {
        photo.reset(stripedPhoto(150));
        ASSERT_TRUE(photo);
    }

    SxRef<SxImageRgbaBytes> photo;
};

TEST_F(WatercolorTest, NewStyleHoldsTheDefaults)
{
    // These are the constructor's values. They aren't what an empty property set loads: there the
    // wash strength becomes 0, for example, and not 0.25.
    Watercolor style;
    EXPECT_EQ(style.getStyleName(), "Rinsewell");
    EXPECT_EQ(style.getClassName(), "Watercolor");
    EXPECT_FLOAT_EQ(style.overallStrength, 1.0f);
    EXPECT_FLOAT_EQ(style.paintAreaSize, 0.5f);
    EXPECT_FLOAT_EQ(style.saturation, 0.25f);
    EXPECT_FLOAT_EQ(style.wetEdgeStrength, 0.5f);
    EXPECT_FLOAT_EQ(style.wetEdgeDetail, 0.75f);
    EXPECT_EQ(style.textureStyle, 0);
    EXPECT_EQ(style.washFile, "A10");
    EXPECT_FLOAT_EQ(style.washHueShift, 0.0f);
    EXPECT_FLOAT_EQ(style.washStrength, 0.25f);
    EXPECT_EQ(style.bloomFile, "bloom-01");
    EXPECT_FLOAT_EQ(style.bloomStrength, 0.5f);
    EXPECT_EQ(style.bloomStyle, 0);
    EXPECT_FALSE(style.washFlippedHorizontal || style.washFlippedVerticle || style.bloomFlippedHorizontal
                 || style.bloomFlippedVerticle);
    EXPECT_TRUE(EffectStyleFactory::isRegistered("Watercolor"));
}

TEST_F(WatercolorTest, SavesEveryKeyInOrderAndLoadsThemBack)
{
    Watercolor style;
    // Each value set here differs from its default, and the decimal settings differ from one
    // another, so a key that is skipped or swapped on the way shows up. Of each pair of flip flags
    // only one is set, for the same reason.
    style.overallStrength = 0.6f;
    style.paintAreaSize = 0.3f;
    style.saturation = 0.7f;
    style.wetEdgeStrength = 0.4f;
    style.wetEdgeDetail = 0.2f;
    style.textureStyle = 4;
    style.washFile = "G22";
    style.washHueShift = 0.35f;
    style.washStrength = 0.45f;
    style.washFlippedHorizontal = true;
    style.bloomFile = "bloom-07";
    style.bloomStrength = 0.65f;
    style.bloomStyle = 1;
    style.bloomFlippedVerticle = true;

    SxPropertySet set;
    style.saveParameters(set, {});
    // The first five keys belong to the general layer settings and the rest to this style. The
    // whole list is compared, so a new key has to be entered here at the place where it's written.
    const juce::StringArray expected { "layerName", "subLayersShown", "layerOpacity", "visible", "compositeMode",
                                       "overallStrength", "paintAreaSize", "saturation", "wetEdgeStrength",
                                       "wetEdgeDetail", "textureStyle", "washFile", "washHueShift", "washStrength",
                                       "washFlippedHorizontal", "washFlippedVerticle", "bloomFile", "bloomStrength",
                                       "bloomStyle", "bloomFlippedHorizontal", "bloomFlippedVerticle" };
    EXPECT_EQ(set.getAllProperties().getAllKeys(), expected);
    // Flags are stored as the digits 1 and 0, and a cleared flag is written too instead of being
    // left out.
    EXPECT_EQ(set.getValue("washFlippedHorizontal", {}), "1");
    EXPECT_EQ(set.getValue("washFlippedVerticle", {}), "0");
    EXPECT_EQ(set.getValue("bloomFlippedVerticle", {}), "1");

    Watercolor loaded;
    loaded.loadParameters(set, {});
    EXPECT_FLOAT_EQ(loaded.overallStrength, 0.6f);
    EXPECT_FLOAT_EQ(loaded.paintAreaSize, 0.3f);
    EXPECT_FLOAT_EQ(loaded.saturation, 0.7f);
    EXPECT_FLOAT_EQ(loaded.wetEdgeStrength, 0.4f);
    EXPECT_FLOAT_EQ(loaded.wetEdgeDetail, 0.2f);
    EXPECT_EQ(loaded.textureStyle, 4);
    EXPECT_EQ(loaded.washFile, "G22");
    EXPECT_FLOAT_EQ(loaded.washHueShift, 0.35f);
    EXPECT_FLOAT_EQ(loaded.washStrength, 0.45f);
    EXPECT_TRUE(loaded.washFlippedHorizontal);
    EXPECT_FALSE(loaded.washFlippedVerticle);
    EXPECT_EQ(loaded.bloomFile, "bloom-07");
    EXPECT_FLOAT_EQ(loaded.bloomStrength, 0.65f);
    EXPECT_EQ(loaded.bloomStyle, 1);
    EXPECT_FALSE(loaded.bloomFlippedHorizontal);
    EXPECT_TRUE(loaded.bloomFlippedVerticle);
    // Loading must mark the style as changed, or the picture on show would keep the old settings.
    EXPECT_TRUE(loaded.needsRender());

    // An empty name is not written.
    Watercolor unnamed;
    // The key is left out, so loading this set again takes the path for a missing name, which
    // picks the first wash in the archive.
    unnamed.washFile = {};
    SxPropertySet withoutWash;
    unnamed.saveParameters(withoutWash, {});
    EXPECT_FALSE(withoutWash.containsKey("washFile"));
}

TEST_F(WatercolorTest, LoadCutsExtensionsAndFillsMissingNames)
{
    // A name that can't be used falls back to the first entry of its group. The two assertions tie
    // the names spelled out in the table to the archive, so a reordered archive fails here with a
    // clear cause.
    const juce::String firstWash = resourceEntryNames(Watercolor::washesGroup, false)[0];
    const juce::String firstBloom = resourceEntryNames(Watercolor::bloomsGroup, false)[0];
    ASSERT_EQ(firstWash, "A10");
    ASSERT_EQ(firstBloom, "bloom-01");
    struct Case
    {
        const char* stored; // null: the key is missing
        const char* wash;
        const char* bloom;
    };
    // Both keys get the same text, so the bloom column shows that loading doesn't swap a wash's
    // name for a bloom's. The ending is cut before the test for an empty name, which is why
    // \".jpg\" falls back to the first entry. An ending of .tif isn't cut and stays part of the
    // name.
    const Case cases[] = {
        { "A10.jpg", "A10", "A10" },
        { "G22.JPG", "G22", "G22" },
        { "bloom-05.Png", "bloom-05", "bloom-05" },
        { "a-none", "A10", "bloom-01" },
        { "", "A10", "bloom-01" },
        { nullptr, "A10", "bloom-01" },
        { ".jpg", "A10", "bloom-01" },
        { "A10.tif", "A10.tif", "A10.tif" },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        // A null entry leaves the keys out altogether, which is a different path from the stored
        // empty string in the row above it.
        if (c.stored != nullptr)
        {
            set.setString("washFile", c.stored);
            set.setString("bloomFile", c.stored);
        }
        Watercolor style;
        style.loadParameters(set, {});
        EXPECT_EQ(style.washFile, c.wash) << (c.stored ? c.stored : "(missing)");
        EXPECT_EQ(style.bloomFile, c.bloom) << (c.stored ? c.stored : "(missing)");
        // Missing numbers load as 0, the strength as 1.
        EXPECT_FLOAT_EQ(style.overallStrength, 1.0f);
        EXPECT_FLOAT_EQ(style.washStrength, 0.0f);
        EXPECT_EQ(style.textureStyle, 0);
    }
}

TEST_F(WatercolorTest, RandomisingKeepsStrengthFlagsAndPlainPaperOut)
{
    Watercolor style;
    style.overallStrength = 0.4f;
    // One flag is set in each pair, so the checks after the loop catch both a flag that was
    // cleared and one that was set by the draw.
    style.washFlippedHorizontal = style.bloomFlippedVerticle = true;
    const juce::StringArray washes = resourceEntryNames(Watercolor::washesGroup, false);
    const juce::StringArray blooms = resourceEntryNames(Watercolor::bloomsGroup, false);
    bool sawInverse = false, sawNormal = false;
    juce::StringArray washesSeen;
    // The count has to be large enough for each wash to turn up at least once, since the last
    // check demands it. If the archive grows a lot, this number has to grow with it.
    for (int i = 0; i < 1000; ++i)
    {
        style.randomizeParameters();
        ASSERT_GE(style.textureStyle, 0);
        // Paper 6 is a valid choice on the control page but must not be drawn at random, so the
        // limit is one below the highest style that loading accepts.
        ASSERT_LE(style.textureStyle, 5);
        ASSERT_TRUE(washes.contains(style.washFile)) << style.washFile;
        ASSERT_TRUE(blooms.contains(style.bloomFile)) << style.bloomFile;
        // The lower bound belongs to the range and the upper one doesn't, as with a draw from 0 up
        // to but not including 1 that is scaled and shifted: 0.25 + 0.5 x draw stays below 0.75.
        ASSERT_TRUE(style.paintAreaSize >= 0.25f && style.paintAreaSize < 0.75f);
        ASSERT_TRUE(style.saturation >= 0.125f && style.saturation < 0.625f);
        ASSERT_TRUE(style.wetEdgeStrength >= 0.35f && style.wetEdgeStrength < 0.9f);
        ASSERT_TRUE(style.wetEdgeDetail >= 0.35f && style.wetEdgeDetail < 0.75f);
        ASSERT_TRUE(style.washHueShift >= 0.0f && style.washHueShift < 0.5f);
        ASSERT_TRUE(style.washStrength >= 0.25f && style.washStrength < 0.5f);
        ASSERT_TRUE(style.bloomStrength >= 0.25f && style.bloomStrength < 0.75f);
        sawInverse |= style.bloomStyle == 1;
        sawNormal |= style.bloomStyle == 0;
        washesSeen.addIfNotAlreadyThere(style.washFile);
    }
    EXPECT_FLOAT_EQ(style.overallStrength, 0.4f);
    EXPECT_TRUE(style.washFlippedHorizontal && style.bloomFlippedVerticle);
    EXPECT_FALSE(style.washFlippedVerticle || style.bloomFlippedHorizontal);
    EXPECT_TRUE(sawInverse && sawNormal);
    // The names were gathered without repeats, and each was found in the archive's list, so equal
    // counts mean that each wash was picked.
    EXPECT_EQ(washesSeen.size(), washes.size());
}

TEST_F(WatercolorTest, SameSettingsGiveTheSameBytesAndKeepTheStripeTransparent)
{
    Watercolor first, second;
    SxRef<SxImageRgbaBytes> a(render(first, *photo));
    SxRef<SxImageRgbaBytes> b(render(second, *photo));
    ASSERT_TRUE(a && b);
    EXPECT_TRUE(sameBytes(*a, *b));
    // A second render of the same style, from its caches, is the same too.
    first.setNeedsRender(true);
    SxRef<SxImageRgbaBytes> again(render(first, *photo));
    EXPECT_TRUE(sameBytes(*a, *again));
    // One thread gives the bytes of many (on a photograph large enough to be split).
    SxRef<SxImageRgbaBytes> larger(stripedPhoto(480));
    Watercolor threaded, single;
    SxRef<SxImageRgbaBytes> manyThreads(render(threaded, *larger));
    // The thread count is a setting of the whole process. It's remembered here and put back right
    // after the single-threaded render so that later tests run as before.
    const int threads = cv::getNumThreads();
    cv::setNumThreads(1);
    SxRef<SxImageRgbaBytes> oneThread(render(single, *larger));
    cv::setNumThreads(threads);
    EXPECT_TRUE(sameBytes(*manyThreads, *oneThread));

    int changed = 0;
    for (int y = 0; y < a->height; ++y)
        for (int x = 0; x < a->width; ++x)
        {
            const uint8_t* p = a->rowPointer(y) + 4 * x;
            const uint8_t* q = photo->rowPointer(y) + 4 * x;
            ASSERT_EQ(p[0], inStripe(*a, x) ? 0 : 255) << x << ", " << y;
            // The three channel differences are added up before the comparison. Differences of 12,
            // 10 and 9 make 31 and count as a change; 10 in each channel makes 30 and doesn't.
            changed += std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]) + std::abs(p[3] - q[3]) > 30 ? 1 : 0;
        }
    // It is a painting, not the photograph.
    EXPECT_GT(changed, a->width * a->height / 4);
}

TEST_F(WatercolorTest, LowerStrengthTintsThePaintingTowardWhite)
{
    // No paper and no bloom: the painted image itself.
    const auto paintedOnly = [this](float strength) {
        Watercolor style;
        // The strength works as a mix with white in which the painting's share is 0.25 + 0.75 x
        // strength. Even at 0 a quarter of the painting remains, and at 1 it's unchanged, so the
        // full render can serve as the reference for the other two.
        style.overallStrength = strength;
        style.textureStyle = 99;
        style.bloomFile = "no such bloom";
        return render(style, *photo);
    };
    SxRef<SxImageRgbaBytes> full(paintedOnly(1.0f));
    SxRef<SxImageRgbaBytes> none(paintedOnly(0.0f));
    SxRef<SxImageRgbaBytes> half(paintedOnly(0.5f));
    ASSERT_TRUE(full && none && half);
    for (int y = 0; y < full->height; ++y)
        for (int x = 0; x < full->width; ++x)
        {
            const uint8_t* f = full->rowPointer(y) + 4 * x;
            const uint8_t* n = none->rowPointer(y) + 4 * x;
            const uint8_t* h = half->rowPointer(y) + 4 * x;
            ASSERT_EQ(n[0], f[0]);
            // Under the transparent stripe only the alpha is compared; the tint rule below isn't
            // asked of colours nobody can see.
            if (f[0] == 0)
                continue;
            for (int c = 1; c < 4; ++c)
            {
                // The constants are the shares of white: 0.75 x 255 = 191.25 and 0.375 x 255 =
                // 95.625. A channel of 100 becomes 216.25, cut to 216, at strength 0, and 158.125,
                // cut to 158, at one half. The match is exact, so rounding to nearest would fail.
                ASSERT_EQ(n[c], (int) ((float) f[c] * 0.25f + 191.25f)) << x << ", " << y;
                ASSERT_EQ(h[c], (int) ((float) f[c] * 0.625f + 95.625f)) << x << ", " << y;
            }
        }
}

TEST_F(WatercolorTest, MissingPaperWashOrBloomSkipsThatStage)
{
    Watercolor plain;
    plain.textureStyle = 99;
    plain.bloomFile = "no such bloom";
    SxRef<SxImageRgbaBytes> painted(render(plain, *photo));

    // A paper style outside 0..6 set in code: no paper, and the painted image is the result.
    SxPropertySet damaged;
    // Saving from a style with odd values gives a set that holds all the keys. The cases below
    // then overwrite three of them and leave the rest in place.
    plain.saveParameters(damaged, {});
    ASSERT_TRUE(painted);
    EXPECT_EQ(plain.paperImage, nullptr);
    // Stored numbers outside the ranges are held to them; what is not a
    // number gives the default.
    struct Case
    {
        const char* stored;
        int textureStyle, bloomStyle;
        float saturation;
    };
    // The same text goes to a setting of 0 to 6, one of 0 to 1 and a decimal of 0 to 1. The value
    // 1e30 fits no int, so the limit has to be applied before the conversion to a whole number.
    // Infinity counts as not a number: it gives the default saturation of 0.25, not the upper
    // limit.
    for (const Case& c : { Case { "-3", 0, 0, 0.0f }, Case { "99", 6, 1, 1.0f }, Case { "1e30", 6, 1, 1.0f },
                           Case { "-1e30", 0, 0, 0.0f }, Case { "nan", 0, 0, 0.25f }, Case { "inf", 0, 0, 0.25f } })
    {
        // Each case works on its own copy, so no stored value is left over from the case before.
        SxPropertySet set = damaged;
        for (const char* key : { "textureStyle", "bloomStyle", "saturation" })
            set.setString(key, c.stored);
        Watercolor style;
        style.loadParameters(set, {});
        EXPECT_EQ(style.textureStyle, c.textureStyle) << c.stored;
        EXPECT_EQ(style.bloomStyle, c.bloomStyle) << c.stored;
        EXPECT_EQ(style.saturation, c.saturation) << c.stored;
    }

    // A wash that is not in the archive leaves the paper alone, and so does
    // a wash of strength 0 (tinted to white) but for the rounding of the multiply.
    LayerRenderContext context;
    // buildPaperImage is called directly, without a session. The input image is the one field set
    // here, and the paper comes out as wide as that image.
    context.inputImage = photo.get();
    const auto paperWith = [&context](const char* wash, float strength) {
        Watercolor style;
        style.washFile = wash;
        style.washStrength = strength;
        // The style is destroyed when the lambda returns, so the paper has to be held by a
        // reference of its own.
        return SxRef<SxImageRgbaBytes>(style.buildPaperImage(&context));
    };
    const auto maxDifference = [](const SxImageRgbaBytes& a, const SxImageRgbaBytes& b) {
        // This finds the largest difference in any one byte. The loop runs to the first image's
        // byte count, so both images must have the same size; here they're all built from one
        // context.
        int most = 0;
        for (size_t i = 0; i < a.byteCount(); ++i)
            most = std::max(most, std::abs((int) a.data[i] - (int) b.data[i]));
        return most;
    };
    const auto bare = paperWith("Z99", 1.0f);
    const auto white = paperWith("A10", 0.0f);
    const auto strong = paperWith("A10", 1.0f);
    ASSERT_TRUE(bare && white && strong);
    EXPECT_EQ(bare->width, photo->width);
    EXPECT_LE(maxDifference(*bare, *white), 1);
    // This is the control for the check above it: the same wash at full strength must be plain to
    // see, or the near equality at strength 0 would prove nothing.
    EXPECT_GT(maxDifference(*bare, *strong), 60);
}

// With an archive that holds none of the groups, picks and loads give empty
// names and every stage that needs the archive is skipped.
TEST_F(WatercolorTest, EmptyGroupsSkipTheirStages)
{
    // The reference is rendered with the full archive but with its stages switched off through the
    // settings. The other render keeps the default settings and lacks the images, so equal bytes
    // show that both ways of skipping agree.
    Watercolor reference;
    reference.textureStyle = 99;
    reference.bloomFile = {};
    SxRef<SxImageRgbaBytes> painted(render(reference, *photo));

    SxRef<SxImageRgbaBytes> result;
    {
        // The empty archive takes effect for this block only. The result is declared outside so
        // that it can be compared once the usual archive is back.
        styletest::EmptyResourceArchive empty;
        ASSERT_EQ(resourceEntryCount(Watercolor::washesGroup), 0);

        Watercolor style;
        style.randomizeParameters();
        EXPECT_TRUE(style.washFile.isEmpty() && style.bloomFile.isEmpty());
        SxPropertySet set;
        // With entries present this name would be replaced by the first wash. Here there is no
        // first wash, so the name must end up empty.
        set.setString("washFile", "a-none");
        style.loadParameters(set, {});
        EXPECT_TRUE(style.washFile.isEmpty() && style.bloomFile.isEmpty());
        style.buildControls();
        // The image list exists only after buildControls. Index 0 is already outside an empty
        // list, so the pick must leave the name as it was.
        style.imageListItemChosen(style.washControl->imageList, 0);
        EXPECT_TRUE(style.washFile.isEmpty());
        style.releaseControls();

        Watercolor defaults; // paper-01, A10 and bloom-01, none of which is there
        result.reset(render(defaults, *photo));
    }
    ASSERT_TRUE(painted && result);
    EXPECT_TRUE(sameBytes(*painted, *result));
}

TEST_F(WatercolorTest, CachesFollowTheControlsThatChangeThem)
{
    Watercolor style;
    SxRef<SxImageRgbaBytes> original(render(style, *photo));
    // One render fills all three caches. Checking that first matters, because the null checks
    // further down would otherwise pass on caches that were never built.
    ASSERT_TRUE(style.paperImage && style.washImage && style.bloomMask);
    EXPECT_EQ(style.paperImage->width, photo->width);
    EXPECT_EQ(style.bloomMask->height, photo->height);

    // controlChanged tells the controls apart by component name, so bare components with the right
    // names will do and no control page is needed.
    juce::Component flipWash, flipBloom;
    flipWash.setName("flipWashHorizontalButton");
    flipBloom.setName("flipBloomVerticleButton");
    // The style keeps ownership. The address is taken only to show that the flip leaves the same
    // paper object in place, and not merely an equal one.
    SxImageRgbaBytes* paper = style.paperImage.get();

    style.controlChanged(&flipWash);
    EXPECT_TRUE(style.washFlippedHorizontal);
    EXPECT_EQ(style.washImage, nullptr);
    EXPECT_EQ(style.paperImage.get(), paper);
    style.controlChanged(&flipBloom);
    EXPECT_TRUE(style.bloomFlippedVerticle);
    EXPECT_EQ(style.bloomMask, nullptr);
    SxRef<SxImageRgbaBytes> flipped(render(style, *photo));
    EXPECT_FALSE(sameBytes(*original, *flipped));

    // Each call toggles its flag, so a second one restores the original setting. The render after
    // it must match the first byte for byte although the wash and the bloom mask were dropped
    // twice.
    style.controlChanged(&flipWash);
    style.controlChanged(&flipBloom);
    EXPECT_FALSE(style.washFlippedHorizontal || style.bloomFlippedVerticle);
    SxRef<SxImageRgbaBytes> back(render(style, *photo));
    EXPECT_TRUE(sameBytes(*original, *back));

    // A new source drops every cache, and so does a load.
    style.sourceImageChanged();
    EXPECT_TRUE(style.paperImage == nullptr && style.washImage == nullptr && style.bloomMask == nullptr);
    // This render is needed for its effect on the style: it fills the caches again, so that the
    // load below has something to drop.
    SxRef<SxImageRgbaBytes> rebuilt(render(style, *photo));
    SxPropertySet set;
    style.saveParameters(set, {});
    // The values loaded are the ones the style already holds. The caches go all the same, because
    // loading doesn't compare old and new settings.
    style.loadParameters(set, {});
    EXPECT_TRUE(style.paperImage == nullptr && style.washImage == nullptr && style.bloomMask == nullptr);
}

// The painting kept from the last preview stands in for the pass only while
// the prepared colours and the pass's settings match, and the washed paper
// only while the wash's hue and strength do: after each change the
// render equals a fresh style's with the same settings, generator state
// included.
TEST_F(WatercolorTest, KeptPaintingFollowsItsInputs)
{
    // Each step names a setting through a pointer to member, and null means that nothing changes.
    // The steps add up: a value stays in force until a later step sets it again.
    struct Change
    {
        const char* what;
        float WatercolorSettings::*setting;
        float value;
    };
    // The two steps back matter as much as the changes. When the paint area returns to 0.5, the
    // kept painting was made at 0.35, so matching some earlier render isn't enough to reuse it.
    const Change changes[] = {
        { "unchanged", nullptr, 0.0f },
        { "after the pass", &WatercolorSettings::overallStrength, 0.6f },
        { "prepared colours", &WatercolorSettings::saturation, 0.45f },
        { "wet edges", &WatercolorSettings::wetEdgeStrength, 0.3f },
        { "paint area", &WatercolorSettings::paintAreaSize, 0.35f },
        { "back again", &WatercolorSettings::paintAreaSize, 0.5f },
        { "wash hue", &WatercolorSettings::washHueShift, 0.3f },
        { "wash strength", &WatercolorSettings::washStrength, 0.6f },
        { "wash hue back", &WatercolorSettings::washHueShift, 0.0f },
    };
    for (const bool thumbnail : { true, false })
    {
        Watercolor kept;
        SxRef<SxImageRgbaBytes> first(render(kept, *photo, thumbnail));
        ASSERT_TRUE(first);
        for (const Change& change : changes)
        {
            if (change.setting != nullptr)
                kept.*change.setting = change.value;
            kept.setNeedsRender(true);
            // The two renders start from different seeds, 777 and 12345. Equal bytes and equal end
            // states are possible only if the render sets the generator itself and doesn't depend
            // on what ran before.
            seedToolkitRandom(777);
            SxRef<SxImageRgbaBytes> ours(render(kept, *photo, thumbnail));
            // The state has to be read before the fresh style renders, as both use the same
            // generator. Reusing the kept painting must leave the generator where the full pass
            // would, or later random draws would differ.
            const int64_t ourState = toolkitRandomState();

            Watercolor fresh;
            // Only the settings part is assigned. The fresh style therefore has equal settings but
            // empty caches and has to compute everything.
            static_cast<WatercolorSettings&>(fresh) = static_cast<const WatercolorSettings&>(kept);
            seedToolkitRandom(12345);
            SxRef<SxImageRgbaBytes> theirs(render(fresh, *photo, thumbnail));
            ASSERT_TRUE(ours && theirs) << change.what;
            EXPECT_TRUE(sameBytes(*ours, *theirs)) << change.what << ", thumbnail " << thumbnail;
            EXPECT_EQ(ourState, toolkitRandomState()) << change.what;
        }
    }
}

// Control changes on one thread while another renders: no cache is freed
// under the render, and none built from old settings outlives the change.
TEST_F(WatercolorTest, ControlChangesDuringRendersLeaveNoStaleCache)
{
    SxRef<SxImageRgbaBytes> small(stripedPhoto(90));
    Watercolor style;
    // The controls are built before the second thread starts, since the loop below reaches the
    // image list and the segment controller through the style's pointers.
    style.buildControls();
    std::atomic<bool> done { false };
    // All twelve renders share one session and one style, so caches built by one render are there
    // for the next, while the main thread drops them in between.
    std::thread renderer([&] {
        StyleRenderSession session(style, *small);
        StyleRenderSession::Options options;
        options.presetPreview = true;
        for (int i = 0; i < 12; ++i)
            SxRef<SxImageRgbaBytes>(session.render(options));
        done = true;
    });
    juce::Component flipWash, flipBloom;
    flipWash.setName("flipWashVerticleButton");
    flipBloom.setName("flipBloomHorizontalButton");
    auto* paper = style.paperSegmentController;
    int changes = 0;
    while (! done)
    {
        // The changes reach all three caches. Even counts flip the wash and odd ones the bloom,
        // while the paper cycles through segments 0 to 2 and the wash through entries 0 to 3.
        style.controlChanged(changes % 2 == 0 ? &flipWash : &flipBloom);
        paper->segmentChanged(changes % 3, paper->getSegmentController());
        style.imageListItemChosen(style.washControl->imageList, changes % 4);
        ++changes;
        std::this_thread::yield();
    }
    // The join comes before the controls are released and before the style is rendered here, so
    // from this line on only one thread uses it.
    renderer.join();
    style.releaseControls();

    SxRef<SxImageRgbaBytes> settled(render(style, *small));
    // The reference gets its settings by saving and loading, so it shares no cache with the style
    // under test. A cache left over from old settings would show up as a difference between the
    // two.
    std::unique_ptr<Layer> fresh(style.newInstance());
    SxPropertySet set;
    style.saveParameters(set, {});
    fresh->loadParameters(set, {});
    SxRef<SxImageRgbaBytes> reference(render(*fresh, *small));
    // If no change was made during the renders, the test would have checked nothing.
    EXPECT_GT(changes, 0);
    EXPECT_TRUE(sameBytes(*settled, *reference));
}

TEST_F(WatercolorTest, FullSizeRenderLooksLikeThePreview)
{
    SxRef<SxImageRgbaBytes> source(StyleRender::loadPhoto(juce::File(VARN_TESTDATA_DIR).getChildFile("coffee.png")));
    ASSERT_TRUE(source);
    // resize works in place, so each size starts from its own clone; the full-size image is never
    // made from the reduced one.
    SxRef<SxImageRgbaBytes> fullPhoto(source->clone());
    fullPhoto->resize(4000, 3000, 1);
    SxRef<SxImageRgbaBytes> previewPhoto(source->clone());
    previewPhoto->resize(1425, 1069, 1);

    // One style does both renders, in this order, so its caches hold preview sizes when the
    // full-size render starts and must be replaced.
    Watercolor style;
    SxRef<SxImageRgbaBytes> preview(render(style, *previewPhoto, false, false));
    SxRef<SxImageRgbaBytes> full(render(style, *fullPhoto, false, true));
    ASSERT_TRUE(preview && full);
    ASSERT_EQ(full->width, 4000);
    // The caches were rebuilt at the full size.
    EXPECT_EQ(style.paperImage->width, 4000);
    EXPECT_EQ(style.bloomMask->width, 4000);

    full->resize(preview->width, preview->height, 4);
    // The sum covers all four bytes of a pixel but is divided by three per pixel. As long as the
    // alphas agree, the result is the mean difference per colour channel, on the scale of 0 to
    // 255.
    double difference = 0.0;
    for (size_t i = 0; i < preview->byteCount(); ++i)
        difference += std::abs((int) preview->data[i] - (int) full->data[i]);
    difference /= (double) (preview->width * preview->height * 3);
    EXPECT_LT(difference, 9.0);
}

// The two watercolour styles give one thread's bytes on every core, their
// loops split into the smallest bands, texture decoding side by side included.
TEST_F(WatercolorTest, SameBytesOnOneThreadAndOnAll)
{
    SxRef<SxImageRgbaBytes> larger(stripedPhoto(420));
    ASSERT_TRUE(larger);
    for (const bool twoTone : { false, true })
    {
        SxRef<SxImageRgbaBytes> results[2];
        // A count of 1 fills results[0], and 0, which stands for all cores, fills results[1].
        for (const int threads : { 1, 0 })
        {
            RowBands::setThreadCount(threads);
            // A minimum of 1 forces even the shortest loops to be split in the threaded run.
            // Without it small loops might stay on one thread, and an error at a band's edge would
            // go unseen.
            RowBands::setMinimumBandWork(threads == 0 ? 1 : 0);
            std::unique_ptr<Watercolor> style(twoTone ? new TwoTone() : new Watercolor());
            results[threads == 0].reset(render(*style, *larger));
        }
        // Both settings are shared by the whole process. They're reset before the assertions,
        // because a failed ASSERT leaves the test at once and would skip the reset.
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(0);
        ASSERT_TRUE(results[0] && results[1]);
        EXPECT_TRUE(sameBytes(*results[0], *results[1])) << (twoTone ? "TwoTone" : "Watercolor");
    }
}

TEST(WatercolorImaging, BloomMovesLightnessByTheMask)
{
    // A row of colours; every case checks each pixel against the lightness
    // change worked out from the pixel's own HSL values.
    SxImageRgbaBytes colours(6, 1);
    // Besides two strong colours the row holds a half-transparent grey, a fully transparent pixel,
    // and black and white, whose lightness is already at a limit.
    const uint32_t pixels[6] = { SxImageRgbaBytes::packPixel(255, 200, 60, 30), SxImageRgbaBytes::packPixel(255, 20, 90, 200),
                                 SxImageRgbaBytes::packPixel(128, 128, 128, 128), SxImageRgbaBytes::packPixel(0, 250, 250, 240),
                                 SxImageRgbaBytes::packPixel(255, 0, 0, 0), SxImageRgbaBytes::packPixel(255, 255, 255, 255) };
    for (int x = 0; x < 6; ++x)
        colours.setPixel(pixels[x], x, 0);
    struct Case
    {
        int style, maskByte;
        float strength;
        float change; // added to the lightness before truncation
    };
    // The neutral byte depends on the style: 127 for style 0 and 128 for style 1. For style 0 the
    // change is (127 - byte) x 0.35 x strength, so byte 255 darkens by 44.8. For style 1 it's
    // (byte - 128) x 0.35 x strength, so byte 255 at strength 0.5 lightens by 22.225.
    const Case cases[] = {
        { 0, 127, 1.0f, 0.0f },  { 1, 128, 1.0f, 0.0f },   { 0, 255, 1.0f, -128.0f * 0.35f },
        { 1, 255, 0.5f, 127.0f * 0.175f }, { 0, 0, 1.0f, 127.0f * 0.35f }, { 0, 128, 1.0f, -0.35f },
    };
    for (const auto& c : cases)
    {
        SxImageRgbaBytes image(colours);
        SxImageAlphaByte mask(6, 1);
        std::memset(mask.data, c.maskByte, 6);
        applyBloomLightness(image, mask, c.strength, c.style);
        for (int x = 0; x < 6; ++x)
        {
            const uint8_t* before = colours.rowPointer(0) + 4 * x;
            int h = before[1], s = before[2], l = before[3];
            rgbToHsl(h, s, l);
            // The fraction is cut before the limit is applied. A change of -0.35 takes a lightness
            // of 128 to 127.65 and so to 127, and white raised by 44.45 comes to 299 and is held
            // at 255.
            l = juce::jlimit(0, 255, (int) ((float) l + c.change));
            // The conversion works in place, so h, s and l now hold red, green and blue. Expected
            // values go through the same round trip even for a change of 0, which allows for any
            // rounding in the conversions.
            hslToRgb(h, s, l);
            const uint8_t* after = image.rowPointer(0) + 4 * x;
            EXPECT_EQ(after[0], before[0]);
            EXPECT_EQ((int) after[1], h) << "style " << c.style << " byte " << c.maskByte << " pixel " << x;
            EXPECT_EQ((int) after[2], s);
            EXPECT_EQ((int) after[3], l);
        }
    }
    // A mask of another size changes nothing.
    SxImageRgbaBytes image(colours);
    SxImageAlphaByte wrong(3, 1);
    applyBloomLightness(image, wrong, 1.0f, 0);
    EXPECT_TRUE(sameBytes(image, colours));
}

TEST(WatercolorImaging, OctagonIsTheOnlyShape)
{
    SxRef<SxImageAlphaByte> octagon(loadShapeImage("Octagon"));
    ASSERT_TRUE(octagon);
    EXPECT_EQ(octagon->width, 500);
    EXPECT_EQ(octagon->height, 500);
    EXPECT_GT(octagon->getPixel(250, 250), 240);
    EXPECT_LT(octagon->getPixel(2, 2), 10);
    // The corners of the square are cut off.
    EXPECT_LT(octagon->getPixel(40, 40), 10);
    EXPECT_GT(octagon->getPixel(250, 60), 240);
    // The lookup minds upper and lower case, and an unknown name gives null, so a caller has to
    // check the result.
    EXPECT_EQ(loadShapeImage("octagon"), nullptr);
    EXPECT_EQ(loadShapeImage("Circle"), nullptr);
}

TEST(WatercolorResources, GroupsExistAndThumbnailsMatchTheirImages)
{
    // The names count from 01 while the style setting counts from 0: the default textureStyle of 0
    // uses paper-01.
    for (int i = 1; i <= 6; ++i)
    {
        SxRef<SxImageRgbaBytes> paper(loadResourceRgbaImage(Watercolor::texturesGroup, juce::String::formatted("paper-%02d", i)));
        ASSERT_TRUE(paper) << i;
        EXPECT_GE(paper->width, 1500);
    }
    const juce::StringArray washes = resourceEntryNames(Watercolor::washesGroup, false);
    const juce::StringArray blooms = resourceEntryNames(Watercolor::bloomsGroup, false);
    EXPECT_TRUE(washes.contains("A10") && washes.contains("G22"));
    EXPECT_TRUE(blooms.contains("bloom-01"));
    // Order matters here, not only content. The control page lists the thumbnails, but a pick is
    // turned into a name by its index in the list of full images, so a different order would
    // select the wrong wash.
    EXPECT_EQ(resourceEntryNames(Watercolor::washThumbnailsGroup, false), washes);
    EXPECT_EQ(resourceEntryNames(Watercolor::bloomThumbnailsGroup, false), blooms);
    for (const auto& name : washes)
    {
        SxRef<SxImageRgbaBytes> wash(loadResourceRgbaImage(Watercolor::washesGroup, name));
        ASSERT_TRUE(wash) << name;
    }
    for (const auto& name : blooms)
    {
        SxRef<SxImageAlphaByte> bloom(loadResourceAlphaImage(Watercolor::bloomsGroup, name));
        ASSERT_TRUE(bloom) << name;
        // A mask around the neutral 128 with blooms on both sides of it.
        int low = 0, high = 0;
        // One byte on each side is enough to pass. Both sides are needed because bytes below the
        // neutral value move the lightness one way and those above it the other; a one-sided mask
        // could only lighten or only darken.
        for (size_t i = 0; i < bloom->byteCount(); ++i)
        {
            low += bloom->data[i] < 100 ? 1 : 0;
            high += bloom->data[i] > 160 ? 1 : 0;
        }
        EXPECT_GT(low, 0) << name;
        EXPECT_GT(high, 0) << name;
    }
}

TEST(WatercolorFactoryPresets, CarryTheStoredKeys)
{
    registerFactoryPresetTables();
    const auto tables = FactoryPresets::getTables(FactoryPresets::tableKey("Watercolor"));
    // The 64 entries are 32 pairs, with the picture at the even index and its settings right after
    // it. The numbering in the names follows from the index: 0 gives 01 and 62 gives 32.
    ASSERT_EQ(tables.count, 64);
    const juce::StringArray washes = resourceEntryNames(Watercolor::washesGroup, false);
    for (int i = 0; i < tables.count; i += 2)
    {
        const juce::String number = juce::String(i / 2 + 1).paddedLeft('0', 2);
        EXPECT_EQ(juce::String(tables.fileNames[i]), "Style " + number + ".jpg");
        EXPECT_EQ(juce::String(tables.fileNames[i + 1]), "Style " + number + ".pre");
        const auto xml = juce::parseXML(juce::String::fromUTF8((const char*) tables.fileData[i + 1], tables.fileSizes[i + 1]));
        ASSERT_TRUE(xml);
        SxPropertySet set;
        set.fromXml(*xml);
        // Presets store names with an ending, while the archive lists them without one. They match
        // only because loading cuts it, which the check on washFile below confirms.
        EXPECT_TRUE(set.getValue("washFile", {}).endsWith(".jpg"));
        EXPECT_TRUE(set.getValue("bloomFile", {}).endsWith(".jpg"));
        // These keys must stay out of the presets. An absent strength loads as 1, so applying a
        // preset always gives the effect in full.
        for (const char* key : { "overallStrength", "washFlippedHorizontal", "washFlippedVerticle",
                                 "bloomFlippedHorizontal", "bloomFlippedVerticle" })
            EXPECT_FALSE(set.containsKey(key)) << key;
        Watercolor style;
        style.loadParameters(set, {});
        EXPECT_TRUE(washes.contains(style.washFile));
        EXPECT_FLOAT_EQ(style.overallStrength, 1.0f);
    }
}

TEST(WatercolorControls, AdjustPageHoldsTheRowsAndReportsChoices)
{
    Watercolor style;
    // The name is set before the controls are built, since the list takes its selected entry from
    // the style at that point.
    style.washFile = "B08";
    style.buildControls();
    ASSERT_EQ(style.getMainTabs().size(), 1);
    auto* page = dynamic_cast<SxMainTabComponent*>(style.getMainTabs()[0]);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->getTitle(), "Adjust");
    EXPECT_EQ(page->getTabButton()->getWidth(), 24);
    EXPECT_EQ(page->getTabButton()->getHeight(), 24);

    struct Row
    {
        const char* name;
        const char* tooltip;
    };
    const Row rows[] = {
        { "overallStrengthSlider", "Adjusts the overall strength of the effect on the image." },
        { "paintAreaSizeSlider", "Move the slider to the left to add more colors to your image which will increase "
                                 "detail in your image." },
        { "saturationSlider", "Increase the Saturation of the image making the image more bright and colorful." },
        { "wetEdgeStrengthSlider", "" },
        { "wetEdgeDetailSlider", "" },
    };
    for (const auto& row : rows)
    {
        auto* slider = dynamic_cast<SxSlider*>(rinsewelltest::findByName(*page, row.name));
        ASSERT_NE(slider, nullptr) << row.name;
        // The named component is a row that wraps the actual slider, and the tooltip sits on the
        // inner one. The empty texts in the table are checked as well, so a tooltip added to the
        // wet edge rows needs an entry there.
        EXPECT_EQ(slider->slider->getTooltip(), row.tooltip) << row.name;
    }
    for (const char* name : { "paperTextureSegmentController", "washBarLabel", "flipWashHorizontalButton",
                              "flipWashVerticleButton", "washStrengthSlider", "bloomBarLabel",
                              "flipBloomHorizontalButton", "flipBloomVerticleButton", "bloomStrengthSlider",
                              "bloomStyleSegmentController" })
        EXPECT_NE(rinsewelltest::findByName(*page, name), nullptr) << name;
    auto* flip = dynamic_cast<juce::Button*>(rinsewelltest::findByName(*page, "flipBloomVerticleButton"));
    EXPECT_EQ(flip->getTooltip(), "Flip the image vertically.");
    EXPECT_EQ(flip->getBounds(), juce::Rectangle<int>(180, 2, 26, 24));
    // The seven segments match the textureStyle range of 0 to 6 that loading enforces, and a
    // segment's index is stored as the setting without conversion.
    EXPECT_EQ(style.paperSegmentController->getSegmentController()->getNumSegments(), 7);
    EXPECT_EQ(style.bloomStyleSegmentController->getSegmentController()->getSegmentNames(),
              juce::StringArray({ "Normal", "Inverse" }));
    EXPECT_EQ(style.washControl->secondSlider->getTooltip(), "Move the slider to change the colors of the chosen Wash. ");
    // The lists show the small pictures. Indices from them are used with the full-size groups,
    // which relies on both groups holding the same names in the same order.
    EXPECT_EQ(style.washControl->imageList->getGroupName(), Watercolor::washThumbnailsGroup);
    EXPECT_EQ(style.bloomControl->imageList->getGroupName(), Watercolor::bloomThumbnailsGroup);

    // The lists show the current names.
    const juce::StringArray washes = resourceEntryNames(Watercolor::washesGroup, false);
    EXPECT_EQ(style.washControl->imageList->getSelectedIndex(), washes.indexOf("B08"));

    // A pick sets the name and drops the cache; an index outside the list does nothing.
    style.imageListItemChosen(style.washControl->imageList, 2);
    EXPECT_EQ(style.washFile, washes[2]);
    // The size of the list is the first index past its end, so this is the nearest value that must
    // be turned away.
    style.imageListItemChosen(style.washControl->imageList, washes.size());
    EXPECT_EQ(style.washFile, washes[2]);
    style.imageListItemChosen(style.bloomControl->imageList, 4);
    EXPECT_EQ(style.bloomFile, resourceEntryNames(Watercolor::bloomsGroup, false)[4]);

    // Choosing a paper segment writes the style and drops the paper.
    SxRef<SxImageRgbaBytes> photo(stripedPhoto(60));
    // The image itself is dropped at once; the render serves to fill the paper cache, so that the
    // null check after the segment change means something.
    SxRef<SxImageRgbaBytes>(render(style, *photo));
    ASSERT_NE(style.paperImage, nullptr);
    style.paperSegmentController->segmentChanged(3, style.paperSegmentController->getSegmentController());
    EXPECT_EQ(style.textureStyle, 3);
    EXPECT_EQ(style.paperImage, nullptr);

    page->layoutControls();
    EXPECT_TRUE(rinsewelltest::saveSnapshot(*page, 760, "watercolor-adjust.png"));

    // Releasing the controls must clear the style's pointers to them, so that later code can tell
    // from null that no page is there.
    style.releaseControls();
    EXPECT_TRUE(style.washControl == nullptr && style.bloomControl == nullptr && style.paperSegmentController == nullptr
                && style.bloomStyleSegmentController == nullptr);
}
}
