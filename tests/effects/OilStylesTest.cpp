// The oil styles' model: names, random draws, keys and legacy lines, the
// control pages and which events keep or drop the render caches.

#include "WoodblockTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/oil/OilFamily.h"
#include "effects/oil/PhotoPictoraOil.h"
#include "effects/oil/TexturedOil.h"
#include "effects/woodblock/GraphicNovel.h"
#include "layers/EffectStyleFactory.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace woodblocktest;

namespace
{
// A small piece of the cat photograph, quick to paint.
SxImageRgbaBytes* smallPhoto()
{
    // The full photograph is held only while it is scaled down; the new copy is returned as a bare
    // pointer, so the caller has to take ownership, as CachesFollowTheirEvents does with its
    // SxRef.
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("chelsea.png"));
    if (photo.get() == nullptr)
        return nullptr;
    auto* small = new SxImageRgbaBytes(240, 160);
    // Both rectangles name the first and last pixel rather than a width and height, so a 240 by
    // 160 copy ends at 239 and 159.
    const float from[4] = { 0.0f, 0.0f, (float) (photo->width - 1), (float) (photo->height - 1) };
    const float to[4] = { 0.0f, 0.0f, 239.0f, 159.0f };
    small->copyScaledRegion(*photo, from, to, 4);
    return small;
}

// Fixed settings that later checks count on: the key test reads 210, 15 and 1 back from them, and
// the cache test needs a variation other than 0.71 and 0.12 so that its later values are real
// changes. The channels of each colour differ, so swapped channels show up.
void setUpPainting(PhotoPictoraOil& style)
{
    style.edgeFileName = "Pictora-02";
    style.mBrushSize = 0.4f;
    style.mDepth = 0.5f;
    style.mVariation = 0.33f;
    style.mCanvas = 0.4f;
    style.contrast = 0.3f;
    style.hueShift = 0.02f;
    style.mEdgeZoom = 0.2f;
    style.brushStyle = 1;
    style.edgeCanvasTexture = 0.5f;
    style.sepiaColor = packedFromChannels(40, 15, 0, 255);
    style.sepiaStrength = 0.2f;
    style.canvasColor = packedFromChannels(210, 205, 200, 255);
}
}

TEST(OilStyles, NamesAndRegistry)
{
    for (const auto& [className, name, scrolling] :
         { std::tuple { "PhotoPictoraOil", "Oil", true }, std::tuple { "TexturedOil", "Impressionism", false } })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        // The cast has to succeed for both names, since the impressionist style is built on the
        // oil style and is used through its type in these tests.
        ASSERT_NE(dynamic_cast<PhotoPictoraOil*>(layer.get()), nullptr) << className;
        EXPECT_EQ(layer->getClassName(), className);
        EXPECT_EQ(layer->getStyleName(), name);
        EXPECT_EQ(layer->getStyleLongName(), name);
        EXPECT_EQ(layer->usesScrollingTabPages(), scrolling);
        EXPECT_EQ(layer->getMainTabCount(), 0);
        EXPECT_EQ(layer->buildToolPanel(), nullptr);
    }
}

TEST(OilStyles, RandomSettingsAreDrawnInTableOrder)
{
    const juce::StringArray edges = resourceEntryNames("Oil_Edges", false);
    ASSERT_FALSE(edges.isEmpty());
    // Each round takes a fresh copy of the generator, so a draw too many or too few shows up
    // within its own round and does not carry over to the next.
    for (int round = 0; round < 4; ++round)
    {
        PhotoPictoraOil style;
        // An alpha of 77 marks the colour, so that the later comparison can tell a kept alpha from
        // one that was overwritten with 255.
        style.canvasColor = packedFromChannels(1, 2, 3, 77);
        // The copy has to be taken just before randomizeParameters: it replays the same numbers
        // only if nothing draws in between. From here on the order of the expectations is the
        // order of the draws, so moving one of them breaks those after it.
        styletest::SharedGeneratorCopy random;
        ASSERT_TRUE(random.found);
        style.randomizeParameters();
        // The draw is scaled by the number of names and cut to an index: with 6 names, 0.5 gives
        // 3.
        EXPECT_EQ(style.edgeFileName, edges[(int) (random.nextFloat() * (float) edges.size())]);
        // These settings stay between 0.25 and 0.6; a draw of 0.5 gives 0.175 + 0.25 = 0.425.
        EXPECT_FLOAT_EQ(style.mBrushSize, random.nextFloat() * 0.35f + 0.25f);
        EXPECT_FLOAT_EQ(style.mDepth, random.nextFloat() * 0.35f + 0.25f);
        EXPECT_FLOAT_EQ(style.mVariation, random.nextFloat() * 0.35f + 0.25f);
        EXPECT_FLOAT_EQ(style.contrast, random.nextFloat() * 0.35f + 0.25f);
        EXPECT_FLOAT_EQ(style.mCanvas, random.nextFloat() * 0.35f + 0.25f);
        // The shift is drawn evenly about zero, so 0.5 means no shift and the ends are -0.075 and
        // 0.075.
        EXPECT_FLOAT_EQ(style.hueShift, random.nextFloat() * 0.15f - 0.075f);
        EXPECT_FLOAT_EQ(style.mEdgeZoom, random.nextFloat() * 0.35f);
        // Only styles 0 and 1 are expected from a draw; style 2 can still come from a stored
        // setting, as the legacy lines show.
        EXPECT_EQ(style.brushStyle, random.nextFloat() <= 0.5f ? 1 : 0);
        EXPECT_FLOAT_EQ(style.edgeCanvasTexture, random.nextFloat() * 0.35f + 0.25f);
        // Declarators are initialised from left to right, which fixes red, green, blue as the
        // order of the draws. Drawn inside the call to packedFromChannels, they would come in an
        // unspecified order. Each channel is cut to a whole number, so 0.5 gives 212.5 and then
        // 212.
        const int cr = (int) (random.nextFloat() * 25.0f + 200.0f), cg = (int) (random.nextFloat() * 25.0f + 200.0f),
                  cb = (int) (random.nextFloat() * 25.0f + 200.0f);
        // The canvas colour's alpha is never drawn.
        EXPECT_EQ(style.canvasColor, packedFromChannels(cr, cg, cb, 77));
        EXPECT_FLOAT_EQ(style.sepiaStrength, random.nextFloat() * 0.15f + 0.05f);
        // Tone channels stay dark, from 0 to 74, and the strength is drawn before them. Unlike the
        // canvas colour, the tone is expected with a full alpha of 255.
        const int sr = (int) (random.nextFloat() * 75.0f), sg = (int) (random.nextFloat() * 75.0f),
                  sb = (int) (random.nextFloat() * 75.0f);
        EXPECT_EQ(style.sepiaColor, packedFromChannels(sr, sg, sb, 255));
    }
}

TEST(OilStyles, KeysRoundTripAndHueShiftIsStoredAboutHalf)
{
    PhotoPictoraOil style;
    setUpPainting(style);
    style.hueShift = 0.0f;
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    // The key holds the shift plus 0.5, so a shift of 0 is written as 0.5. The fallback of -1
    // makes a missing key fail.
    EXPECT_FLOAT_EQ((float) set.getDoubleValue("hueShift", -1.0), 0.5f);
    EXPECT_EQ(set.getValue("edgeFileName", {}), "Pictora-02");
    EXPECT_EQ(set.getIntValue("canvasColor.red", -1), 210);
    EXPECT_EQ(set.getIntValue("sepiaColor.green", -1), 15);
    EXPECT_EQ(set.getIntValue("brushStyle", -1), 1);

    // The keys are written by one style and read by the other, which also checks that both use the
    // same names and the same offset for the hue.
    TexturedOil other;
    other.loadParameters(set, nullptr);
    SxPropertySet again;
    other.saveParameters(again, nullptr);
    // The two fallbacks differ on purpose: a key missing from both sets compares -7 with -8 and
    // fails, where a common fallback would let it pass.
    for (const char* key : { "edgeCanvasTexture", "mBrushSize", "mDepth", "mVariation", "contrast", "mCanvas",
                             "hueShift", "mEdgeZoom", "brushStyle", "sepiaColor.red", "sepiaColor.green",
                             "sepiaColor.blue", "sepiaColor.alpha", "sepiaStrength", "canvasColor.red",
                             "canvasColor.green", "canvasColor.blue", "canvasColor.alpha" })
        EXPECT_DOUBLE_EQ(again.getDoubleValue(key, -7.0), set.getDoubleValue(key, -8.0)) << key;
    EXPECT_EQ(other.edgeFileName, "Pictora-02");
    EXPECT_EQ(other.canvasColor, style.canvasColor);

    // Without a hue key the shift is -0.5; an empty edge name is not written
    // and loads as no edge; file endings of any case are dropped.
    SxPropertySet sparse;
    // The style still holds the values of the load before, so a hue of -0.5 also shows that a
    // missing key replaces the old shift: it counts as 0, less the offset of 0.5.
    sparse.setString("edgeFileName", "Pictora-03.JPG");
    other.loadParameters(sparse, nullptr);
    EXPECT_FLOAT_EQ(other.hueShift, -0.5f);
    EXPECT_EQ(other.edgeFileName, "Pictora-03");
    other.edgeFileName = {};
    SxPropertySet noEdge;
    other.saveParameters(noEdge, nullptr);
    EXPECT_FALSE(noEdge.containsKey("edgeFileName"));
    // A name is set first, so that the load has something to clear; otherwise an untouched field
    // would pass as well.
    other.edgeFileName = "Pictora-01";
    other.loadParameters(noEdge, nullptr);
    EXPECT_TRUE(other.edgeFileName.isEmpty());
}

TEST(OilStyles, LegacyLines)
{
    struct Case
    {
        juce::StringArray lines;
        float brush, hue, toneStrength, edgeTexture;
        int brushStyle;
        uint32_t tone, canvas;
        const char* edge;
    };
    // The order of the lines is the format: brush size, depth, variation, contrast, canvas, hue,
    // brush style, four tone channels, tone strength, edge texture, four canvas channels and the
    // edge name. The hue line carries the same offset as the key, so 0.55 loads as 0.05.
    const juce::StringArray full { "0.3", "0.4", "0.5", "0.6", "0.7", "0.55", "2", "10", "20", "30", "255",
                                   "0.15", "0.45", "200", "210", "220", "255", "Pictora-04.png" };
    // This list stops after the tone's green. What follows is expected as zero or empty: the tone
    // becomes 10, 20, 0 with alpha 0, and the canvas colour is zero in all channels.
    const juce::StringArray shortList { "0.3", "0.4", "0.5", "0.6", "0.7", "0.55", "1", "10", "20" };
    for (const Case& c : { Case { full, 0.3f, 0.05f, 0.15f, 0.45f, 2, packedFromChannels(10, 20, 30, 255),
                                  packedFromChannels(200, 210, 220, 255), "Pictora-04" },
                           Case { shortList, 0.3f, 0.05f, 0.0f, 0.0f, 1, packedFromChannels(10, 20, 0, 0),
                                  packedFromChannels(0, 0, 0, 0), "" } })
    {
        PhotoPictoraOil style;
        style.loadLegacyParameters(c.lines);
        EXPECT_FLOAT_EQ(style.mBrushSize, c.brush);
        EXPECT_FLOAT_EQ(style.mDepth, 0.4f);
        EXPECT_FLOAT_EQ(style.mVariation, 0.5f);
        EXPECT_FLOAT_EQ(style.contrast, 0.6f);
        EXPECT_FLOAT_EQ(style.mCanvas, 0.7f);
        // Taking 0.5 from 0.55 leaves a rounding error that is large beside 0.05, so the check
        // allows a fixed tolerance.
        EXPECT_NEAR(style.hueShift, c.hue, 1e-6f);
        EXPECT_EQ(style.brushStyle, c.brushStyle);
        EXPECT_EQ(style.sepiaColor, c.tone);
        EXPECT_FLOAT_EQ(style.sepiaStrength, c.toneStrength);
        EXPECT_FLOAT_EQ(style.edgeCanvasTexture, c.edgeTexture);
        EXPECT_EQ(style.canvasColor, c.canvas);
        EXPECT_EQ(style.edgeFileName, c.edge);
    }
}

TEST(OilStyles, AdjustPages)
{
    // Row names in page order. They are compared as one joined string, so a row that is moved,
    // missing or added fails.
    const juce::StringArray oil { "brushStyleSegmentControl", "brushSizeSlider", "depthSlider", "canvasSlider",
                                  "variationSlider", "toneStrengthColorSlider", "contrastSlider", "hueShiftSlider",
                                  "edgeZoomSlider", "canvasTextureImageSlider" };
    const juce::StringArray impressionism { "brushSizeSlider", "depthSlider", "variationSlider",
                                            "toneStrengthColorSlider", "contrastSlider", "hueShiftSlider",
                                            "edgeZoomSlider", "canvasTextureImageSlider" };
    for (const auto& [className, rows] : { std::pair { "PhotoPictoraOil", &oil },
                                           std::pair { "TexturedOil", &impressionism } })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        auto* style = dynamic_cast<PhotoPictoraOil*>(layer.get());
        ASSERT_NE(style, nullptr);
        // The page and canvasTextureControl are looked up only after this call, which builds them.
        style->buildControls();
        ASSERT_EQ(style->mainTabs.size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(style->mainTabs[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        EXPECT_EQ(rowNames(*page).joinIntoString(", "), rows->joinIntoString(", ")) << className;
        ASSERT_NE(style->canvasTextureControl, nullptr);

        // The paint colour shift shows and sets negative shifts.
        style->hueShift = -0.3f;
        // syncControls carries the field to the slider; setValue below goes the other way, and the
        // field is read straight after it, so the change has to arrive without a message loop
        // running in between.
        style->syncControls();
        auto* hue = innerSlider(styletest::findByName(*page, "hueShiftSlider"));
        EXPECT_NEAR(hue->getValue(), -0.3, 1e-6);
        // The limits match the stored form: -0.5 to 0.5 is 0 to 1 once the offset is added.
        EXPECT_DOUBLE_EQ(hue->getMinimum(), -0.5);
        EXPECT_DOUBLE_EQ(hue->getMaximum(), 0.5);
        hue->setValue(0.25);
        EXPECT_NEAR(style->hueShift, 0.25f, 1e-6f);
        EXPECT_TRUE(labelTexts(*page).contains("Paint Color Shift"));
        if (style->getStyleName() == "Oil")
        {
            auto* segments =
                dynamic_cast<SxLabelSegmentController*>(styletest::findByName(*page, "brushStyleSegmentControl"));
            ASSERT_NE(segments, nullptr);
            EXPECT_EQ(segments->getSegmentController()->getSegmentNames(),
                      juce::StringArray({ "Straight", "Soft Curve", "Circular" }));
        }

        // An edge pick takes the thumbnail group's name and keeps the caches.
        style->canvasCache.reset(new SxImageRgbaBytes(4, 4));
        // The pick below uses index 2, the third thumbnail, so at least three are needed, and the
        // control has to list them in the order of the archive.
        const juce::StringArray thumbnails = resourceEntryNames("Oil_Thumbnail_Edges", false);
        ASSERT_GE(thumbnails.size(), 3);
        style->imageListItemChosen(style->canvasTextureControl->imageList, 2);
        EXPECT_EQ(style->edgeFileName, thumbnails[2]);
        EXPECT_NE(style->canvasCache.get(), nullptr);
        // A brush size change drops them; another slider does not.
        style->controlChanged(styletest::findByName(*page, "depthSlider"));
        EXPECT_NE(style->canvasCache.get(), nullptr);
        style->controlChanged(styletest::findByName(*page, "brushSizeSlider"));
        EXPECT_EQ(style->canvasCache.get(), nullptr);

        page->layoutControls();
        EXPECT_TRUE(styletest::saveSnapshot(*page, 720, juce::String(className) + "-adjust.png"));
        style->releaseControls();
        EXPECT_EQ(style->canvasTextureControl, nullptr);
    }
}

namespace
{
// The strokes the oil layers share now.
std::vector<SxStroke> sharedStrokes()
{
    // Returns a copy, so a stroke taken from it stays valid after the shared list is emptied or
    // traced again. Callers that use front() need a list that is not empty.
    return OilFamily::get().strokes.current()->strokes;
}
}

TEST(OilStyles, CachesFollowTheirEvents)
{
    SxRef<SxImageRgbaBytes> photo(smallPhoto());
    ASSERT_NE(photo.get(), nullptr);
    PhotoPictoraOil oil;
    setUpPainting(oil);
    StyleRenderSession session(oil, *photo);
    SxRef<SxImageRgbaBytes> first(session.render({}));
    ASSERT_NE(first.get(), nullptr);
    ASSERT_FALSE(OilFamily::get().strokes.isEmpty());
    // Bare addresses, kept to tell a reused cache from a rebuilt one; they own nothing and are
    // only compared.
    const SxImageRgbaBytes* canvas = oil.canvasCache.get();
    const SxImageRgbaBytes* strokes = oil.strokeCache.get();
    ASSERT_NE(canvas, nullptr);
    ASSERT_NE(strokes, nullptr);
    const SxStroke firstStroke = sharedStrokes().front();

    // Tone, colour enhance and bristle depth repaint over the kept caches.
    oil.sepiaStrength = 0.6f;
    oil.contrast = 0.1f;
    oil.mDepth = 0.8f;
    SxRef<SxImageRgbaBytes> toned(session.render({}));
    EXPECT_EQ(oil.canvasCache.get(), canvas);
    EXPECT_EQ(oil.strokeCache.get(), strokes);
    EXPECT_FALSE(styletest::sameBytes(*first, *toned));
    EXPECT_EQ(sharedStrokes().front().mLine.size(), firstStroke.mLine.size());

    // Another variation value retraces and reshuffles for the oil style.
    oil.mVariation = 0.71f;
    SxRef<SxImageRgbaBytes> varied(session.render({}));
    // The list remembers the variation as a whole number of hundredths, so 0.71 becomes 71. The
    // impressionist part below relies on this value still being there.
    EXPECT_EQ(OilFamily::get().strokes.lastVariation(), 71);
    ASSERT_FALSE(OilFamily::get().strokes.isEmpty());
    // One difference in the first stroke, in its point count or its starting point, is enough to
    // show a new order.
    const bool reordered = sharedStrokes().front().mLine.size() != firstStroke.mLine.size()
                        || sharedStrokes().front().mLine[0].x != firstStroke.mLine[0].x
                        || sharedStrokes().front().mLine[0].y != firstStroke.mLine[0].y;
    EXPECT_TRUE(reordered);

    // The impressionist style keeps strokes and caches on a variation change.
    TexturedOil impression;
    setUpPainting(impression);
    {
        StyleRenderSession second(impression, *photo);
        SxRef<SxImageRgbaBytes> a(second.render({}));
        ASSERT_NE(a.get(), nullptr);
        const SxImageRgbaBytes* kept = impression.strokeCache.get();
        const size_t count = sharedStrokes().size();
        const float firstX = sharedStrokes().front().mLine[0].x;
        impression.mVariation = 0.12f;
        SxRef<SxImageRgbaBytes> b(second.render({}));
        EXPECT_EQ(impression.strokeCache.get(), kept);
        EXPECT_EQ(sharedStrokes().size(), count);
        EXPECT_EQ(sharedStrokes().front().mLine[0].x, firstX);
        // Still the oil style's 71, although this style was rendered with 0.33 and then 0.12: it
        // never hands its variation to the shared list.
        EXPECT_EQ(OilFamily::get().strokes.lastVariation(), 71);
        // The gouache pass follows the new value at once.
        EXPECT_FALSE(styletest::sameBytes(*a, *b));
    }

    // A woodblock style's cache release empties the shared strokes.
    ASSERT_FALSE(OilFamily::get().strokes.isEmpty());
    // This style has rendered nothing itself, and the strokes were just seen to be there, so only
    // its release can have emptied them.
    GraphicNovel woodblock;
    woodblock.releaseRenderCaches(photo.get(), false);
    EXPECT_TRUE(OilFamily::get().strokes.isEmpty());
}
