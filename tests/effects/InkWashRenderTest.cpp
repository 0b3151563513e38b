// The ink-wash renders: the paint area by colour area, the mark layout, and
// renders of a photograph (repeatable on the software OpenGL, transparency
// kept, the overall mix, the empty mask, paper without a paper, the abstract
// style's indifference to the colour shift).

#include "StyleTestSupport.h"

#include "core/Helpers.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "core/SxSmartPtr.h"
#include "imaging/RandomNumbers.h"
#include "effects/inkwash/AbstractWaterColor.h"
#include "effects/inkwash/InkWashTextures.h"
#include "effects/inkwash/StylizedWatercolor.h"
#include "imaging/Relief.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteSheet.h"
#include "ui/PackedColour.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
// A piece of the coffee photograph, quick to paint.
SxImageRgbaBytes* smallPhoto(int width = 300, int height = 200)
{
    // The full-size photo is held by a reference that lets go of it on return, while the small
    // copy goes out as a raw pointer. The tests put it into an SxRef at once and check for null,
    // which is what a missing photo gives.
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    if (photo.get() == nullptr)
        return nullptr;
    auto* small = new SxImageRgbaBytes(width, height);
    // Both regions are given by their first and last pixel, hence the minus one. With the default
    // size the target runs from 0, 0 to 299, 199.
    const float from[4] = { 0.0f, 0.0f, (float) (photo->width - 1), (float) (photo->height - 1) };
    const float to[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    small->copyScaledRegion(*photo, from, to, 4);
    return small;
}

// Gives every test the same starting look; a test overrides single settings afterwards, so the
// call has to come first. The variation also decides the random seed of the marks: 0.45 times 1000
// gives 450.
void setUpWash(StylizedWatercolor& style)
{
    style.mInsideColor = 1;
    style.mEdge = 0.4f;
    style.mWetEdge = 0.2f;
    style.paintFill = 0.4f;
    style.paintSize = 0.3f;
    style.mVariation = 0.45f;
    style.mStrength = 0.85f;
    style.mOutline = 0.4f;
    style.mOutlineDetail = 0.5f;
    style.mOutlineThreshold = 0.4f;
    style.hueShift = 0.0f;
    style.edgeFileName = "Pictora-01";
    style.borderFileName = "0a-none";
    style.edgeCanvasTexture = 0.2f;
    style.saturation = 0.8f;
    style.sepiaColor = packedFromChannels(40, 14, 2, 255);
}

// The returned image belongs to the caller, and the tests take it into an SxRef. Calling this
// twice with one style also exercises what the style keeps between renders.
SxImageRgbaBytes* render(StylizedWatercolor& style, SxImageRgbaBytes& photo)
{
    return styletest::renderInSession(style, photo);
}

// The brush atlas and its description read from the archive into sheet;
// false when the atlas is missing.
bool loadArchiveBrushSheet(SpriteSheet& sheet)
{
    SxImageRgbaBytes* atlas = loadResourceRgbaImage(StylizedWatercolor::atlasGroup, "Sumiko_Brush_Atlas");
    if (atlas == nullptr)
        return false;
    juce::MemoryBlock block;
    loadResourceText(StylizedWatercolor::atlasGroup, "Sumiko_Color_Brush_Atlas", block);
    // The text goes in with its byte count because a MemoryBlock is plain bytes and promises no
    // terminating zero. The atlas is handed over as a raw pointer and is not released here.
    sheet.loadSpriteSheetDescription(atlas, juce::String::fromUTF8((const char*) block.getData(), (int) block.getSize()),
                                     1.0f);
    return true;
}

// Builds a closed rectangle from two opposite corners. Each corner is stored three times, as the
// point and both its handles, so the Bezier segments between corners are straight lines. The
// positive flag tells a filling curve from a cutting one.
SxBezierCurve squareCurve(float x0, float y0, float x1, float y1, bool positive)
{
    SxBezierCurve curve;
    curve.closed = true;
    curve.positivePath = positive;
    for (const auto& p : { SxStrokePoint(x0, y0), SxStrokePoint(x1, y0), SxStrokePoint(x1, y1), SxStrokePoint(x0, y1) })
        curve.points.push_back({ p, p, p });
    return curve;
}
}

TEST(InkWashRender, PaintAreaByColourArea)
{
    // Grey rises along x: column x holds grey x.
    const auto greyRamp = []
    {
        // A width of 256 gives each grey value its own column, so a painted band of greys can be
        // read off as a range of x.
        auto mask = std::make_unique<SxImageAlphaByte>(256, 40);
        for (int y = 0; y < mask->height; ++y)
            for (int x = 0; x < 256; ++x)
                mask->setPixel((uint8_t) x, x, y);
        return mask;
    };
    LayerRenderContext context;
    context.scale = 1.0f;
    struct Case
    {
        int area;
        float edge, strength;
        int low, high; // painted grey band [low, high)
    };
    // Area 0 opens the dark end up to a limit that rises with the edge, 35 at 0 and 135 at 0.5.
    // Area 1 opens a middle band, area 2 the light end, and area 3 the whole ramp at either
    // strength. Area 4 goes by curves; none are set here, so low equals high and no column may
    // open.
    for (const Case& c : { Case { 0, 0.0f, 0.75f, 0, 35 }, Case { 0, 0.5f, 1.0f, 0, 135 },
                           Case { 1, 0.5f, 0.8f, 75, 125 }, Case { 2, 0.5f, 0.9f, 120, 256 },
                           Case { 3, 0.3f, 0.75f, 0, 256 }, Case { 3, 0.3f, 1.0f, 0, 256 },
                           Case { 4, 0.3f, 1.0f, 0, 0 } })
    {
        StylizedWatercolor style;
        style.mInsideColor = c.area;
        style.mEdge = c.edge;
        style.mWetEdge = 0.0f;
        style.mStrength = c.strength;
        auto mask = greyRamp();
        style.buildAreaMask(*mask, context);
        // An open band is shaped to 128 and scaled by mStrength + 0.5.
        const int open = std::min(255, (int) (128.0f * (c.strength + 0.5f)));
        // Worked values for the open level: strength 0.75 gives 128 * 1.25 = 160, strength 1 gives
        // 192, and 0.9 gives 179.2, cut to 179. Mismatches are counted and checked once per case,
        // so a failure prints one line instead of up to 10240.
        int wrong = 0;
        for (int y = 0; y < mask->height; ++y)
            for (int x = 0; x < 256; ++x)
                wrong += mask->getPixel(x, y) != (x >= c.low && x < c.high ? open : 0);
        EXPECT_EQ(wrong, 0) << "area " << c.area << " edge " << c.edge;
    }

    // "Mask" fills the positive curves and cuts the negative ones.
    StylizedWatercolor style;
    // A strength of 0.5 makes the factor 1, so an open pixel keeps the plain 128 expected below.
    style.mInsideColor = 4;
    style.mWetEdge = 0.0f;
    style.mStrength = 0.5f;
    style.selectiveMask.curves.push_back(squareCurve(10, 5, 200, 35, true));
    style.selectiveMask.curves.push_back(squareCurve(50, 10, 100, 30, false));
    auto mask = greyRamp();
    style.buildAreaMask(*mask, context);
    // The row y = 20 crosses both rectangles: x = 5 lies left of the outer one, 30 and 150 inside
    // it only, 75 inside the cut, and 230 to the right of both. Since column x holds grey x, equal
    // results at 30 and 150 also show that the curves decide here and not the grey.
    EXPECT_EQ(mask->getPixel(5, 20), 0);
    EXPECT_EQ(mask->getPixel(30, 20), 128);
    EXPECT_EQ(mask->getPixel(75, 20), 0);
    EXPECT_EQ(mask->getPixel(150, 20), 128);
    EXPECT_EQ(mask->getPixel(230, 20), 0);
}

TEST(InkWashRender, MarkLayoutFollowsTheGridAndTheScale)
{
    // One square picture: every mark fits as size x size, so m is the base size.
    SpriteSheet sheet;
    // The description lists a single entry of 16 x 16, matching the blank atlas. With one picture
    // to choose from, the choice cannot affect the mark sizes.
    sheet.loadSpriteSheetDescription(new SxImageRgbaBytes(16, 16),
                                     "<plist><dict><key>count</key><string>1</string>"
                                     "<key>1_width</key><string>16</string><key>1_height</key><string>16</string>"
                                     "</dict></plist>",
                                     1.0f);
    ASSERT_EQ(sheet.getEntryCount(), 1);
    const float paintSize = 0.2f, paintFill = 0.6f, variation = 0.3f;
    const auto layOut = [&](int w, int h, float scale)
    {
        // Seeding inside the helper restarts the random sequence for each layout. The mark-by-mark
        // comparison of two layouts below depends on this.
        seedToolkitRandom(300);
        return layOutInkWashMarks(sheet, w, h, scale, paintSize, paintFill, variation);
    };
    std::vector<Sprite*> preview = layOut(900, 600, 1.0f);
    // The worked layout: base is 0.2 * 275 + 100 = 155 and t is 0.6 * 1.25 + 1.3 = 2.05. That
    // gives 7 rows (600 / 155 * 2.05 = 7.9, cut) and 11 columns (11.9, cut), so 8 * 13 = 104 marks
    // are expected.
    const float base = paintSize * 275.0f + 100.0f;
    const float t = paintFill * 1.25f + 1.3f;
    const int rows = (int) (600.0f / base * t), cols = (int) (900.0f / base * t);
    ASSERT_EQ(preview.size(), (size_t) ((rows + 1) * (cols + 2)));
    for (const Sprite* mark : preview)
    {
        EXPECT_NEAR(mark->width, mark->height, 1e-3f);
        // With a variation of 0.3 the size factor runs from 0.775 to 1.15, so widths lie between
        // about 120.1 and 178.3. The small slack absorbs float rounding.
        EXPECT_GE(mark->width, (1.0f - variation + 0.25f * variation) * base - 1e-3f);
        EXPECT_LE(mark->width, (1.0f + 0.5f * variation) * base + 1e-3f);
        EXPECT_GE(mark->rotation, 0.0f);
        // The rotation is in radians and stays below one full turn; the bound is two pi rounded
        // up.
        EXPECT_LT(mark->rotation, 6.2832f);
    }
    // Twice the picture at twice the scale: the same marks, twice as far and as large.
    std::vector<Sprite*> full = layOut(1800, 1200, 2.0f);
    // The base size grows with the scale, so the ratio of picture to mark, and with it the number
    // of marks, stays the same. Equal counts must hold before the loop, which indexes both lists.
    ASSERT_EQ(full.size(), preview.size());
    for (size_t i = 0; i < full.size(); ++i)
    {
        EXPECT_NEAR(full[i]->width, 2.0f * preview[i]->width, 1e-2f);
        EXPECT_NEAR(full[i]->positionX, 2.0f * preview[i]->positionX, 2.5f);
        EXPECT_NEAR(full[i]->positionY, 2.0f * preview[i]->positionY, 2.5f);
        // An angle does not depend on the scale, so it is compared without the factor of 2.
        EXPECT_FLOAT_EQ(full[i]->rotation, preview[i]->rotation);
    }
    // A picture smaller than a mark gets none; so does a sheet without pictures.
    EXPECT_TRUE(layOut(50, 50, 1.0f).empty());
    // This call goes past the layOut helper, which is tied to the one-picture sheet, and therefore
    // seeds the generator itself.
    SpriteSheet empty;
    seedToolkitRandom(1);
    EXPECT_TRUE(layOutInkWashMarks(empty, 900, 600, 1.0f, paintSize, paintFill, variation).empty());
    // The layout returns raw sprites that the caller has to delete. The lists checked as empty
    // have nothing to free.
    for (auto* list : { &preview, &full })
        for (Sprite* mark : *list)
            delete mark;
}

TEST(InkWashRender, RepeatableAndSeededByVariation)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto());
    ASSERT_NE(photo.get(), nullptr);
    for (const char* className : { "StylizedWatercolor", "AbstractWaterColor" })
    {
        // Both classes are handled through the StylizedWatercolor type, so one set of helpers
        // serves them. Two separate objects are used so that equal bytes come from equal settings,
        // not from marks one object kept.
        auto first = styletest::makeStyleAs<StylizedWatercolor>(className);
        auto second = styletest::makeStyleAs<StylizedWatercolor>(className);
        setUpWash(*first);
        setUpWash(*second);
        SxRef<SxImageRgbaBytes> a(render(*first, *photo));
        SxRef<SxImageRgbaBytes> b(render(*second, *photo));
        ASSERT_NE(a.get(), nullptr);
        ASSERT_NE(b.get(), nullptr);
        EXPECT_TRUE(styletest::sameBytes(*a, *b)) << className;
        // Equal results alone would also pass if nothing were painted; a largest difference above
        // 60 from the photo rules that out.
        EXPECT_GT(styletest::largestDifference(*a, *photo), 60) << className;
        styletest::keepForALook(*a, juce::String("inkwash-") + className);
        // The second style has already rendered, so this also requires that a changed variation is
        // not answered with the old marks.
        second->mVariation = 0.8f;
        SxRef<SxImageRgbaBytes> c(render(*second, *photo));
        EXPECT_FALSE(styletest::sameBytes(*a, *c)) << className;
    }
}

TEST(InkWashRender, OverallMixAndTransparency)
{
    // At 160 columns, 0 to 39 become fully transparent, 40 to 79 get alpha 128, and the right half
    // keeps the photo's own alpha.
    SxRef<SxImageRgbaBytes> photo(smallPhoto(160, 120));
    ASSERT_NE(photo.get(), nullptr);
    // The left quarter fully transparent, the next quarter half.
    for (int y = 0; y < photo->height; ++y)
        for (int x = 0; x < photo->width / 2; ++x)
            photo->rowPointer(y)[4 * x] = x < photo->width / 4 ? 0 : 128;
    for (const char* className : { "StylizedWatercolor", "AbstractWaterColor" })
    {
        auto style = styletest::makeStyleAs<StylizedWatercolor>(className);
        setUpWash(*style);
        // At zero strength the photo must come back byte for byte, including the colour bytes
        // under fully transparent pixels.
        style->overallStrength = 0.0f;
        SxRef<SxImageRgbaBytes> none(render(*style, *photo));
        ASSERT_NE(none.get(), nullptr);
        EXPECT_TRUE(styletest::sameBytes(*none, *photo)) << className;
        for (float strength : { 1.0f, 0.6f })
        {
            style->overallStrength = strength;
            SxRef<SxImageRgbaBytes> out(render(*style, *photo));
            int alphaChanged = 0;
            // Alpha is the first of the four bytes of a pixel, so stepping by 4 looks at alpha
            // alone.
            for (size_t i = 0; i < out->byteCount(); i += 4)
                alphaChanged += out->data[i] != photo->data[i];
            EXPECT_EQ(alphaChanged, 0) << className << " " << strength;
            // Shows that painting did take place, so that the unchanged alpha is not simply an
            // unchanged picture.
            EXPECT_FALSE(styletest::sameBytes(*out, *photo));
        }
    }
}

TEST(InkWashRender, EmptyMaskAndPaperWithoutPaperShowTheBackgroundColour)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(160, 120));
    ASSERT_NE(photo.get(), nullptr);
    const uint32_t colour = packedFromChannels(200, 120, 60, 255);
    for (const char* className : { "StylizedWatercolor", "AbstractWaterColor" })
    {
        auto style = styletest::makeStyleAs<StylizedWatercolor>(className);
        setUpWash(*style);
        // No curves, no ink, no canvas toning: nothing but the background.
        style->mInsideColor = 4;
        // These overrides must follow setUpWash, which sets a canvas texture of 0.2 that would
        // otherwise tone the flat colour.
        style->sepiaStrength = 0.0f;
        style->edgeCanvasTexture = 0.0f;
        style->backgroundColor = colour;
        // Both pairs must end in the same flat colour; in mode 0 the paper named beside it must
        // not show.
        for (const auto& [mode, paper] : { std::pair { 0, "Pictora-01" }, std::pair { 1, "" } })
        {
            style->backgroundStyleMode = mode;
            style->edgeFileName = paper;
            SxRef<SxImageRgbaBytes> out(render(*style, *photo));
            ASSERT_NE(out.get(), nullptr);
            // The whole packed value is compared, so each pixel must match in alpha, 255, as well
            // as in colour.
            int wrong = 0;
            for (int y = 0; y < out->height; ++y)
                for (int x = 0; x < out->width; ++x)
                    wrong += out->getPixel(x, y) != colour;
            EXPECT_EQ(wrong, 0) << className << " mode " << mode;
        }
    }
}

TEST(InkWashRender, OnlyTheStylizedStyleReadsTheColourShift)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(200, 140));
    ASSERT_NE(photo.get(), nullptr);
    for (const auto& [className, shiftMatters] :
         { std::pair { "StylizedWatercolor", true }, std::pair { "AbstractWaterColor", false } })
    {
        auto style = styletest::makeStyleAs<StylizedWatercolor>(className);
        setUpWash(*style);
        // Area 3 opens the mask over all greys, so paint lands across the picture and a colour
        // shift has somewhere to show.
        style->mInsideColor = 3;
        SxRef<SxImageRgbaBytes> plain(render(*style, *photo));
        style->hueShift = 40.0f;
        SxRef<SxImageRgbaBytes> shifted(render(*style, *photo));
        // The test works both ways: the stylized style must give different bytes after the shift,
        // and the abstract one must give identical bytes.
        EXPECT_EQ(! styletest::sameBytes(*plain, *shifted), shiftMatters) << className;
    }
}

// A style keeps the marks of its last layout between renders: after each
// change the render equals a fresh style's render of the same settings.
TEST(InkWashRender, KeptMarksGiveTheBytesOfAFreshRender)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto());
    ASSERT_NE(photo.get(), nullptr);
    // The changes add up, since each is applied to the same style on top of the earlier ones. The
    // empty ones at both ends render again with nothing changed, and the saturation goes from 0.8
    // to 0.3 and back, so returning to an earlier value is covered too.
    const std::function<void(StylizedWatercolor&)> changes[] = {
        [](StylizedWatercolor&) {},
        [](StylizedWatercolor& s) { s.overallStrength = 0.6f; },
        [](StylizedWatercolor& s) { s.backgroundPaperTintStrength = 0.5f; },
        [](StylizedWatercolor& s) { s.backgroundPaperColor = packedFromChannels(200, 150, 90, 255); },
        [](StylizedWatercolor& s) { s.paintSize = 0.7f; },
        [](StylizedWatercolor& s) { s.paintFill = 0.1f; },
        [](StylizedWatercolor& s) { s.mVariation = 0.9f; },
        [](StylizedWatercolor& s) { s.hueShift = 20.0f; },
        [](StylizedWatercolor& s) { s.saturation = 0.3f; },
        [](StylizedWatercolor& s) { s.saturation = 0.8f; },
        [](StylizedWatercolor&) {},
    };
    for (const char* className : { "StylizedWatercolor", "AbstractWaterColor" })
    {
        auto style = styletest::makeStyleAs<StylizedWatercolor>(className);
        setUpWash(*style);
        // This first render gives the style marks to keep; the picture itself is dropped at once
        // by the temporary reference.
        SxRef<SxImageRgbaBytes>(render(*style, *photo));
        for (size_t i = 0; i < std::size(changes); ++i)
        {
            changes[i](*style);
            SxRef<SxImageRgbaBytes> kept(render(*style, *photo));
            auto fresh = styletest::makeStyleAs<StylizedWatercolor>(className);
            // Assigning through the InkWashSettings base copies the settings alone. The fresh
            // style therefore starts without kept marks and has to lay out its own.
            static_cast<InkWashSettings&>(*fresh) = *style;
            SxRef<SxImageRgbaBytes> made(render(*fresh, *photo));
            ASSERT_NE(kept.get(), nullptr);
            ASSERT_NE(made.get(), nullptr);
            EXPECT_TRUE(styletest::sameBytes(*kept, *made)) << className << ": change " << i;
        }
        // A photo with new bytes, as the application reports it.
        for (int x = 0; x < photo->width; ++x)
            photo->setPixel(packedFromChannels(10, 200, 30, 255), x, photo->height / 2);
        // The photo was edited in place, so it is still the same object with the same size. The
        // style is told after the pixels are written and before it renders again.
        style->sourceImageChanged();
        SxRef<SxImageRgbaBytes> kept(render(*style, *photo));
        auto fresh = styletest::makeStyleAs<StylizedWatercolor>(className);
        static_cast<InkWashSettings&>(*fresh) = *style;
        SxRef<SxImageRgbaBytes> made(render(*fresh, *photo));
        EXPECT_TRUE(styletest::sameBytes(*kept, *made)) << className << ": photo";
    }
}

// The layer's kept fibres shape a mask as the toolkit does from the archive,
// after the size changes and back; its brush sheet holds the atlas and the
// pictures of a sheet loaded from the archive.
TEST(InkWashRender, KeptTexturesMatchTheArchive)
{
    InkWashTextures textures;
    // Coming back to 300 x 200 after 120 x 90 checks that the fibres follow the size asked for,
    // not the one used last.
    for (const auto& [width, height] : { std::pair { 300, 200 }, std::pair { 120, 90 }, std::pair { 300, 200 } })
    {
        SxImageAlphaByte ours(width, height), theirs(width, height);
        // Both masks get the same pattern of values from 0 to 60; pixel 9, for example, gets 63 %
        // 61 = 2. Neither width is a multiple of 61, so the pattern shifts from row to row.
        for (int i = 0; i < width * height; ++i)
            ours.data[i] = theirs.data[i] = (uint8_t) ((i * 7) % 61);
        SxRef<SxImageAlphaByte> fibres(textures.fibres(width, height));
        ASSERT_TRUE(fibres);
        shapeMaskWithFibres(ours, fibres.get(), 1.25f);
        applyFiberTexture(theirs, StylizedWatercolor::generalGroup, 1.25f);
        EXPECT_EQ(std::memcmp(ours.data, theirs.data, ours.byteCount()), 0) << width << " x " << height;
    }

    SpriteSheet loaded;
    ASSERT_TRUE(loadArchiveBrushSheet(loaded));
    // The second pass asks the same textures object again, so a sheet given out after the first
    // use must match the archive as well.
    for (int pass = 0; pass < 2; ++pass)
    {
        const std::unique_ptr<SpriteSheet> kept = textures.brushSheet();
        ASSERT_TRUE(kept->atlas != nullptr);
        // The counts must agree before the loop indexes both sheets, and a count above zero keeps
        // the loop from passing without comparing a picture.
        ASSERT_EQ(kept->getEntryCount(), loaded.getEntryCount());
        EXPECT_GT(kept->getEntryCount(), 0);
        for (int i = 0; i < kept->getEntryCount(); ++i)
            EXPECT_EQ(kept->getTextureCoords(i), loaded.getTextureCoords(i)) << "picture " << i;
        // The sizes are checked first because memcmp reads that many bytes from both atlases.
        ASSERT_EQ(kept->atlas->byteCount(), loaded.atlas->byteCount());
        EXPECT_EQ(std::memcmp(kept->atlas->data, loaded.atlas->data, loaded.atlas->byteCount()), 0) << "pass " << pass;
    }
}

// Renders of one layer at a new picture size, and back, give the bytes of a
// fresh layer at that size.
TEST(InkWashRender, KeptTexturesFollowThePictureSize)
{
    SxRef<SxImageRgbaBytes> wide(smallPhoto(300, 200)), tall(smallPhoto(180, 240));
    ASSERT_TRUE(wide && tall);
    for (const char* className : { "StylizedWatercolor", "AbstractWaterColor" })
    {
        auto style = styletest::makeStyleAs<StylizedWatercolor>(className);
        setUpWash(*style);
        // The sizes differ in both directions, one side shrinking while the other grows. The
        // return to the wide photo would expose anything left over from the tall one.
        for (SxImageRgbaBytes* photo : { wide.get(), tall.get(), wide.get() })
        {
            SxRef<SxImageRgbaBytes> kept(render(*style, *photo));
            auto fresh = styletest::makeStyleAs<StylizedWatercolor>(className);
            static_cast<InkWashSettings&>(*fresh) = *style;
            SxRef<SxImageRgbaBytes> made(render(*fresh, *photo));
            ASSERT_TRUE(kept && made);
            EXPECT_TRUE(styletest::sameBytes(*kept, *made)) << className << ", " << photo->width << " x " << photo->height;
        }
    }
}

// Both styles give one thread's bytes on every core, their loops split into
// the smallest bands, texture decoding side by side included.
TEST(InkWashRender, SameBytesOnOneThreadAndOnAll)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(420, 280));
    ASSERT_TRUE(photo);
    for (const char* className : { "StylizedWatercolor", "AbstractWaterColor" })
    {
        // Slot 0 holds the single-threaded result and slot 1 the one on all cores, since the index
        // is the truth value of threads == 0.
        SxRef<SxImageRgbaBytes> results[2];
        for (const int threads : { 1, 0 })
        {
            RowBands::setThreadCount(threads);
            // A minimum of 1 lets even tiny loops be split in the threaded run; 0 is the value the
            // test also puts back at the end.
            RowBands::setMinimumBandWork(threads == 0 ? 1 : 0);
            // A new style for each thread setting makes both runs do the full work, with nothing
            // carried over from the other.
            auto style = styletest::makeStyleAs<StylizedWatercolor>(className);
            setUpWash(*style);
            results[threads == 0].reset(render(*style, *photo));
        }
        // The settings apply to the whole process, so they are put back before the assertion,
        // which may leave the test early.
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(0);
        ASSERT_TRUE(results[0] && results[1]);
        EXPECT_TRUE(styletest::sameBytes(*results[0], *results[1])) << className;
    }
}

// A render leaves the rendering thread's generator where seeding it and laying
// out the marks leave it, whichever thread drew them, also when the marks of
// the last render were kept.
TEST(InkWashRender, RenderLeavesTheGeneratorAfterItsMarks)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto(420, 280));
    ASSERT_TRUE(photo);
    SpriteSheet sheet;
    ASSERT_TRUE(loadArchiveBrushSheet(sheet));
    // The layout below and the renders must use the same scale, because the mark sizes depend on
    // it.
    const float scale = 0.5f;
    for (const char* className : { "StylizedWatercolor", "AbstractWaterColor" })
    {
        auto style = styletest::makeStyleAs<StylizedWatercolor>(className);
        setUpWash(*style);
        // Repeats by hand what a render is expected to do: seed from the variation, here 450, then
        // lay out the marks. The sprites are deleted straight away, as only their effect on the
        // generator matters.
        seedToolkitRandom((int) (style->mVariation * 1000.0f));
        for (Sprite* mark : layOutInkWashMarks(sheet, photo->width, photo->height, scale, style->paintSize,
                                               style->paintFill, style->mVariation))
            delete mark;
        // The state has to be read here, after the layout and before the next seeding overwrites
        // it.
        const int64_t afterMarks = toolkitRandomState();
        for (const char* pass : { "drawn", "kept" })
        {
            // An unrelated seed is set before each render, so a render that left the generator
            // alone would not end in the expected state. This matters most in the second pass,
            // where the marks are reused and no drawing of random numbers is needed for them.
            seedToolkitRandom(4321);
            SxRef<SxImageRgbaBytes>(styletest::renderAt(*style, *photo, scale, false));
            EXPECT_EQ(toolkitRandomState(), afterMarks) << className << ", marks " << pass;
        }
    }
}
