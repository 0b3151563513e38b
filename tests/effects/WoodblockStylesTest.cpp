// The woodblock styles' model: names, random settings, saved keys and their
// name rules, the five-colour palette and its pick from the photograph, and
// the control pages.

#include "WoodblockTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/oil/OilFamily.h"
#include "effects/woodblock/GraphicNovel.h"
#include "effects/woodblock/PaletteColors.h"
#include "imaging/Palette.h"
#include "layers/EffectStyleFactory.h"
#include "ui/PackedColour.h"
#include "ui/controls/SxColorChipImageListSlider.h"
#include "ui/controls/SxLabelFiveColorPickers.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelImageList.h"
#include "ui/lists/SxLabelSegmentController.h"
#include "ui/SxTabSegmentButton.h"

#include <gtest/gtest.h>

#include <memory>

using namespace woodblocktest;

namespace
{
// The draws of GraphicNovel::randomizeParameters, predicted from a copy of the
// shared generator with the formulas and the tint table of the style.
struct PredictedWoodblock
{
    // One full set of draws: edge and paper names, the eight shared settings, then the tint. The
    // tint is kept as separate red, green and blue, and the test packs it with alpha 255.
    juce::String edge, paper;
    int seed, blackStyle;
    float numberColors, saturation, imageStrength, smoothing, width, outline, tintStrength;
    int tint[3];
};

// Draws the eight settings both styles share. Each call to nextFloat advances the generator, so
// these lines must keep the order in which the style draws; swapping two of them shifts the values
// between fields.
void predictCommon(styletest::SharedGeneratorCopy& random, PredictedWoodblock& p)
{
    // nextFloat stays below 1, so the cast truncates to a whole seed from 0 to 1999; a draw of
    // 0.25 gives 500.
    p.seed = (int) (random.nextFloat() * 2000.0f);
    p.numberColors = random.nextFloat() * 0.5f;
    p.saturation = random.nextFloat() * 0.5f + 0.25f;
    p.imageStrength = random.nextFloat() * 0.5f + 0.35f;
    p.smoothing = random.nextFloat() * 0.5f + 0.25f;
    p.width = random.nextFloat() * 0.5f + 0.25f;
    p.outline = random.nextFloat() * 0.5f + 0.5f;
    // Just draws above 0.5 switch the black boost on: 0.6 doubles to 1.2 and gives 1, while
    // exactly 0.5 gives 1.0 and stays 0.
    p.blackStyle = 2.0f * random.nextFloat() > 1.0f ? 1 : 0;
}

// Consumes twelve draws: edge, paper, the eight common settings, tint strength and tint row. The
// generator is taken by reference, so the caller can go on drawing from where this stops.
PredictedWoodblock predictWoodblock(styletest::SharedGeneratorCopy& random)
{
    static const int tints[10][3] = { { 174, 155, 25 }, { 215, 86, 86 },   { 100, 215, 86 }, { 215, 215, 86 },
                                      { 85, 215, 215 }, { 215, 125, 86 },  { 125, 215, 185 }, { 36, 175, 175 },
                                      { 215, 155, 86 }, { 35, 215, 125 } };
    const juce::StringArray edges = resourceEntryNames(GraphicNovel::edgesGroup, false);
    const juce::StringArray papers = resourceEntryNames(GraphicNovel::backgroundsGroup, false);
    PredictedWoodblock p;
    // The cast truncates, so a list of 10 names and a draw of 0.37 pick index 3. The edge is drawn
    // before the paper.
    p.edge = edges[(int) (random.nextFloat() * (float) edges.size())];
    p.paper = papers[(int) (random.nextFloat() * (float) papers.size())];
    predictCommon(random, p);
    p.tintStrength = random.nextFloat() * 0.4f;
    // A draw of 0.73 gives row 7, (36, 175, 175). The cap at 9 keeps the index inside the ten rows
    // even if the product rounds up to 10.
    const int index = std::min(9, (int) (random.nextFloat() * 10.0f));
    for (int c = 0; c < 3; ++c)
        p.tint[c] = tints[index][c];
    return p;
}

// Compares just the eight settings from predictCommon. Names and tint are left to the caller,
// because the five-colour style draws these eight a second time and keeps the first draw of the
// others.
void expectSettings(const GraphicNovel& style, const PredictedWoodblock& p)
{
    EXPECT_EQ(style.seed, p.seed);
    EXPECT_FLOAT_EQ(style.numberColors, p.numberColors);
    EXPECT_FLOAT_EQ(style.saturation, p.saturation);
    EXPECT_FLOAT_EQ(style.imageStrength, p.imageStrength);
    EXPECT_FLOAT_EQ(style.outlineSmoothing, p.smoothing);
    EXPECT_FLOAT_EQ(style.outlineWidth, p.width);
    EXPECT_FLOAT_EQ(style.outlineStrength, p.outline);
    EXPECT_EQ(style.blackStyle, p.blackStyle);
}

// A picture of two flat colours, left and right.
SxImageRgbaBytes* twoColourPicture()
{
    // Returned as a bare pointer; the calling test hands it to an SxRef at once.
    auto* image = new SxImageRgbaBytes(60, 40);
    // Columns 0 to 29 are red and 30 to 59 blue, so each colour covers 30 x 40 = 1200 pixels and
    // neither outweighs the other.
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x)
            image->setPixel(x < 30 ? packedFromChannels(200, 30, 40, 255) : packedFromChannels(20, 90, 210, 255), x,
                            y);
    return image;
}
}

TEST(WoodblockStyles, NamesAndFolders)
{
    // The class name is the key given to the factory; the other name is the one shown to users and
    // also names the preset folder, so a change to it moves where presets are looked up.
    struct Case
    {
        const char* className;
        const char* name;
    };
    for (const Case& c : { Case { "GraphicNovel", "Multi-Color" }, Case { "PaletteColors", "Multi-Block" } })
    {
        std::unique_ptr<Layer> style(EffectStyleFactory::create(c.className));
        ASSERT_NE(style, nullptr) << c.className;
        EXPECT_EQ(style->getClassName(), c.className);
        EXPECT_EQ(style->getStyleName(), c.name);
        EXPECT_EQ(style->getStyleLongName(), c.name);
        EXPECT_EQ(Layer::getEffectPresetFolder(*style).getFileName(), c.name);
        // A new instance must be of the same concrete class, which matters for the five-colour
        // style because it derives from GraphicNovel.
        std::unique_ptr<Layer> another(style->newInstance());
        EXPECT_EQ(another->getClassName(), c.className);
        EXPECT_TRUE(style->usesScrollingTabPages());
        // No controls have been built at this point. The count is 0 and there is no tool panel,
        // although the AdjustPages test finds one entry in mainTabs after buildControls.
        EXPECT_EQ(style->getMainTabCount(), 0);
        EXPECT_EQ(style->buildToolPanel(), nullptr);
    }
}

TEST(WoodblockStyles, RandomSettingsAreDrawnInTableOrder)
{
    // Each round starts from where the previous one left the shared generator, so four rounds
    // check four different sets of draws.
    for (int round = 0; round < 4; ++round)
    {
        GraphicNovel style;
        // The copy is taken after the style is constructed and before it is randomized. Taken
        // earlier, it would fall out of step if construction drew anything, as it does for the
        // five-colour style with a source image.
        styletest::SharedGeneratorCopy random;
        ASSERT_TRUE(random.found);
        style.randomizeParameters();
        // Predicting after the call is harmless, since the copy advances on its own and the shared
        // generator does not move it.
        const PredictedWoodblock p = predictWoodblock(random);
        EXPECT_EQ(style.edgeImagePath, p.edge);
        EXPECT_EQ(style.backgroundFileName, p.paper);
        expectSettings(style, p);
        EXPECT_FLOAT_EQ(style.paperTintStrength, p.tintStrength);
        EXPECT_EQ(style.paperTintColor, packedFromChannels(p.tint[0], p.tint[1], p.tint[2], 255));

        // The five-colour style draws the shared settings once more; without
        // a source image the palette draws nothing.
        PaletteColors palette;
        // A fresh copy is needed here because the first style has already advanced the shared
        // generator.
        styletest::SharedGeneratorCopy again;
        ASSERT_TRUE(again.found);
        palette.randomizeParameters();
        // Edge and tint come from this first pass of twelve draws and are checked before the
        // second pass.
        PredictedWoodblock q = predictWoodblock(again);
        EXPECT_EQ(palette.edgeImagePath, q.edge);
        EXPECT_FLOAT_EQ(palette.paperTintStrength, q.tintStrength);
        // Overwrites the eight shared fields of q with draws 13 to 20, which are the values the
        // style ends up with. Without this call the expected settings would be the ones from the
        // first pass.
        predictCommon(again, q);
        expectSettings(palette, q);
        // Blue and (127, 0, 127) are the defaults of the first and last palette colour; they
        // remain because no source image is set.
        EXPECT_EQ(palette.paletteColor1, packedFromChannels(0, 0, 255, 255));
        EXPECT_EQ(palette.paletteColor5, packedFromChannels(127, 0, 127, 255));
    }
}

TEST(WoodblockStyles, KeysRoundTripThroughNumbers)
{
    PaletteColors saved;
    saved.backgroundFileName = "03-Wood3";
    saved.edgeImagePath = "Pictora-04";
    saved.seed = 1234;
    // The fractions in this test are sums of powers of two, such as 0.3125 = 5/16, so a float
    // holds them exactly. That is why the loaded values can be compared with EXPECT_EQ and the
    // text is exactly "0.3125".
    saved.numberColors = 0.3125f;
    saved.saturation = 0.875f;
    saved.imageStrength = 0.4375f;
    saved.outlineSmoothing = 0.625f;
    saved.outlineWidth = 0.1875f;
    saved.outlineStrength = 0.5625f;
    saved.blackStyle = 1;
    // An alpha other than 255 shows that the fourth byte is stored too and not replaced by full
    // opacity.
    saved.paperTintColor = packedFromChannels(35, 215, 125, 200);
    saved.paperTintStrength = 0.25f;
    // The channels within each colour differ, so a swapped byte or a swapped colour slot would
    // show after loading.
    const uint32_t colours[5] = { packedFromChannels(1, 2, 3, 255), packedFromChannels(40, 50, 60, 128),
                                  packedFromChannels(200, 100, 0, 255), packedFromChannels(7, 8, 9, 10),
                                  packedFromChannels(250, 251, 252, 253) };
    saved.paletteColor1 = colours[0];
    saved.paletteColor2 = colours[1];
    saved.paletteColor3 = colours[2];
    saved.paletteColor4 = colours[3];
    saved.paletteColor5 = colours[4];

    SxPropertySet set;
    saved.saveParameters(set, nullptr);
    // Every number is written as a number, names as they are.
    EXPECT_EQ(set.getValue("seed", {}), "1234");
    EXPECT_EQ(set.getValue("blackStyle", {}), "1");
    EXPECT_EQ(set.getValue("paperTintColor.green", {}), "215");
    EXPECT_EQ(set.getValue("paperTintColor.alpha", {}), "200");
    EXPECT_EQ(set.getValue("numberColors", {}), "0.3125");
    EXPECT_EQ(set.getValue("color2.alpha", {}), "128");
    EXPECT_EQ(set.getValue("edgeImagePath", {}), "Pictora-04");
    const juce::StringArray keys = set.getAllProperties().getAllKeys();
    // The expected order of the keys, not the complete list: the remaining channels of the five
    // colours are left out, and other keys may stand between these.
    const juce::StringArray styleKeys { "backgroundFileName", "edgeImagePath", "seed", "saturation", "imageStrength",
                                        "numberColors", "outlineSmoothing", "outlineWidth", "outlineStrength",
                                        "blackStyle", "paperTintColor.red", "paperTintColor.green",
                                        "paperTintColor.blue", "paperTintColor.alpha", "paperTintStrength",
                                        "color1.red" };
    // Starting at -1 lets the first key sit at index 0. A missing key makes indexOf return -1,
    // which can't exceed last, so the check fails for an absent key as well as for one out of
    // order.
    int last = -1;
    for (const auto& key : styleKeys)
    {
        const int at = keys.indexOf(key);
        EXPECT_GT(at, last) << key;
        last = at;
    }
    // The palette follows the settings, and the alpha of the fifth colour closes the set.
    EXPECT_EQ(keys.indexOf("color5.alpha"), keys.size() - 1);

    PaletteColors loaded;
    loaded.loadParameters(set, nullptr);
    EXPECT_EQ(loaded.backgroundFileName, "03-Wood3");
    EXPECT_EQ(loaded.edgeImagePath, "Pictora-04");
    EXPECT_EQ(loaded.seed, 1234);
    EXPECT_EQ(loaded.numberColors, 0.3125f);
    EXPECT_EQ(loaded.saturation, 0.875f);
    EXPECT_EQ(loaded.imageStrength, 0.4375f);
    EXPECT_EQ(loaded.outlineSmoothing, 0.625f);
    EXPECT_EQ(loaded.outlineWidth, 0.1875f);
    EXPECT_EQ(loaded.outlineStrength, 0.5625f);
    EXPECT_EQ(loaded.blackStyle, 1);
    EXPECT_EQ(loaded.paperTintColor, saved.paperTintColor);
    EXPECT_EQ(loaded.paperTintStrength, 0.25f);
    const uint32_t back[5] = { loaded.paletteColor1, loaded.paletteColor2, loaded.paletteColor3,
                               loaded.paletteColor4, loaded.paletteColor5 };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(back[i], colours[i]) << i;
    // Loading has to mark the style for rendering, or the picture would go on showing the old
    // settings.
    EXPECT_TRUE(loaded.needsRender());

    // An empty edge writes no key.
    saved.edgeImagePath = {};
    // A new set is used because the first one still holds the edge key from the earlier save.
    SxPropertySet noEdge;
    saved.saveParameters(noEdge, nullptr);
    EXPECT_FALSE(noEdge.containsKey("edgeImagePath"));
}

TEST(WoodblockStyles, StoredNamesLoseTheirFileEndings)
{
    // The first paper is the fallback for a missing, empty or "none" paper name, so the table
    // below depends on it being "01-Wood1".
    const juce::String firstPaper = resourceEntryNames(GraphicNovel::backgroundsGroup, false)[0];
    ASSERT_EQ(firstPaper, "01-Wood1");
    struct Case
    {
        const char* paper; // null: no key
        const char* edge;  // null: no key
        const char* expectedPaper;
        const char* expectedEdge;
    };
    // One ending is removed, and in lower case only: "x.png.jpg" becomes "x.png", while "x.JPG" is
    // kept whole. The ending goes before the name is judged, so "a-none.jpg" also falls back to
    // the first paper. An edge has no such fallback: "a-none" and the empty name stay as they are.
    const Case cases[] = {
        { "x.jpg", "y.png", "x", "y" },
        { "x.JPG", "y.PNG", "x.JPG", "y.PNG" },
        { "x.png.jpg", "y.jpg.png", "x.png", "y.jpg" },
        { "a-none", "a-none", "01-Wood1", "a-none" },
        { "", "", "01-Wood1", "" },
        { nullptr, nullptr, "01-Wood1", "" },
        { "a-none.jpg", "Pictora-02.jpg", "01-Wood1", "Pictora-02" },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        // A null leaves the key out altogether, whereas "" stores an empty value; both must load
        // alike.
        if (c.paper != nullptr)
            set.setString("backgroundFileName", c.paper);
        if (c.edge != nullptr)
            set.setString("edgeImagePath", c.edge);
        GraphicNovel style;
        // Set to 1 beforehand so that the 0 expected below proves loading resets it, rather than
        // leaving the field untouched when the key is absent.
        style.blackStyle = 1;
        style.loadParameters(set, nullptr);
        EXPECT_EQ(style.backgroundFileName, c.expectedPaper) << (c.paper != nullptr ? c.paper : "(none)");
        EXPECT_EQ(style.edgeImagePath, c.expectedEdge) << (c.edge != nullptr ? c.edge : "(none)");
        EXPECT_EQ(style.blackStyle, 0) << "a preset without the black boost is Normal";
    }
}

TEST(WoodblockStyles, FiveColourPaletteComesFromTheSourceImage)
{
    SxRef<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    ASSERT_TRUE(photo);
    // The source has to be in place before the style is constructed, because the constructor
    // already picks the palette from it.
    AppSource app(photo.get());
    PaletteColors style;
    // Fresh styles draw their colours from the photograph, not the defaults.
    const uint32_t first[5] = { style.paletteColor1, style.paletteColor2, style.paletteColor3, style.paletteColor4,
                                style.paletteColor5 };
    EXPECT_NE(first[0], packedFromChannels(0, 0, 255, 255));
    for (uint32_t colour : first)
        EXPECT_EQ(alpha(colour), 255);

    // "Randomize Colors" draws again and changes nothing else.
    style.buildControls();
    Owner owner;
    style.ownerCallback = &owner;
    // A sample of the settings that randomizeParameters would redraw; the button must leave them
    // alone.
    const float before[3] = { style.numberColors, style.outlineWidth, style.paperTintStrength };
    const juce::String paper = style.backgroundFileName;
    // Calls the handler directly with the button as its argument, so no mouse event or message
    // loop is needed.
    style.controlChanged(style.randomColorsButton);
    const uint32_t second[5] = { style.paletteColor1, style.paletteColor2, style.paletteColor3, style.paletteColor4,
                                 style.paletteColor5 };
    // Compares slot by slot, so one changed colour is enough to pass; single colours may come up
    // again in the second pick.
    EXPECT_FALSE(std::equal(first, first + 5, second));
    EXPECT_EQ(style.numberColors, before[0]);
    EXPECT_EQ(style.outlineWidth, before[1]);
    EXPECT_EQ(style.paperTintStrength, before[2]);
    EXPECT_EQ(style.backgroundFileName, paper);
    // One press makes one undo step, although five colours change.
    EXPECT_EQ(owner.snapshots, 1);
    // Five different entries of one palette: no colour twice.
    for (int i = 0; i < 5; ++i)
        for (int j = i + 1; j < 5; ++j)
            EXPECT_NE(second[i], second[j]);
    style.releaseControls();
    // The owner is declared after the style and so is destroyed first; clearing the pointer keeps
    // the style from holding a dangling one while it is destroyed.
    style.ownerCallback = nullptr;
}

TEST(WoodblockStyles, FewerPaletteColoursThanFiveRepeatTheFirst)
{
    SxRef<SxImageRgbaBytes> picture(twoColourPicture());
    std::vector<uint32_t> palette;
    // Reads the palette of the same picture directly, as a reference for the picks. Its order
    // matters, since entry 0 is the one that fills the spare slots.
    extractPalette(palette, *picture, 14, false, 3);
    ASSERT_EQ(palette.size(), 2u);
    AppSource app(picture.get());
    PaletteColors style;
    // The order of the pick varies, so it is repeated. With a palette of A and B the result may be
    // A, B, A, A, A or B, A, A, A, A.
    for (int round = 0; round < 5; ++round)
    {
        style.pickPaletteColors();
        const uint32_t picked[5] = { style.paletteColor1, style.paletteColor2, style.paletteColor3,
                                     style.paletteColor4, style.paletteColor5 };
        EXPECT_NE(picked[0], picked[1]);
        for (uint32_t colour : picked)
            EXPECT_TRUE(colour == palette[0] || colour == palette[1]);
        // Slots three to five find no unused entry and take the first palette colour, whichever
        // colour came first in the pick.
        for (int i = 2; i < 5; ++i)
            EXPECT_EQ(picked[i], palette[0]) << i;
    }
    // No source image: the colours stay.
    app.image = nullptr;
    // A marker that is not in the palette, so any new pick would overwrite it visibly.
    style.paletteColor3 = 0x12345678u;
    style.pickPaletteColors();
    EXPECT_EQ(style.paletteColor3, 0x12345678u);
}

TEST(WoodblockStyles, GradientPaletteSteps)
{
    PaletteColors style;
    // The channel sums are 0, 340, 340, 320 and 765. The fourth colour is darker than the third,
    // so the result is in rising order only if the steps are sorted and not left in slot order.
    style.paletteColor1 = packedFromChannels(0, 0, 0, 255);
    style.paletteColor2 = packedFromChannels(100, 200, 40, 255);
    style.paletteColor3 = packedFromChannels(100, 200, 40, 255);
    style.paletteColor4 = packedFromChannels(250, 10, 60, 255);
    style.paletteColor5 = packedFromChannels(255, 255, 255, 255);
    struct Case
    {
        float numberColors;
        size_t size;
    };
    // Five colours form four pairs, and one closing entry is added: 1 step a pair gives 4 x 1 + 1
    // = 5, 10 steps give 41 and 5 steps give 21. A value far below zero gives no steps and leaves
    // the closing entry alone.
    for (const Case c : { Case { 0.0f, 5 }, Case { 1.0f, 41 }, Case { 0.5f, 21 }, Case { -3.0f, 1 } })
    {
        style.numberColors = c.numberColors;
        const auto palette = style.gradientPalette();
        ASSERT_EQ(palette.size(), c.size) << c.numberColors;
        // Neighbours are compared by the sum of their channels, and equal sums are allowed because
        // the second and third colours are the same. With a single entry the loop does not run.
        for (size_t i = 1; i < palette.size(); ++i)
            EXPECT_LE(red(palette[i - 1]) + green(palette[i - 1]) + blue(palette[i - 1]),
                      red(palette[i]) + green(palette[i]) + blue(palette[i]));
    }
    // At 0.5, n = trunc(22.5 / 4) = 5 steps a pair: the second step from black
    // towards (100, 200, 40) is trunc(0.2 x each byte); the equal pair gives
    // five equal entries.
    style.numberColors = 0.5f;
    const auto palette = style.gradientPalette();
    EXPECT_NE(std::find(palette.begin(), palette.end(), packedFromChannels(20, 40, 8, 255)), palette.end());
    // Five entries come from the equal pair, and the sixth is the first step of the next pair,
    // which starts at the third colour.
    EXPECT_EQ(std::count(palette.begin(), palette.end(), packedFromChannels(100, 200, 40, 255)), 6);
}

TEST(WoodblockStyles, ImageChoicesAndCacheRelease)
{
    GraphicNovel style;
    Owner owner;
    style.ownerCallback = &owner;
    style.buildControls();
    const juce::StringArray papers = resourceEntryNames(GraphicNovel::backgroundsGroup, false);
    const juce::StringArray edges = resourceEntryNames(GraphicNovel::edgesGroup, false);
    // The choices below use indices 2 and 1, so both groups need enough entries for them.
    ASSERT_GE(papers.size(), 3);
    ASSERT_GE(edges.size(), 3);
    // The lists show thumbnails but the chosen index looks up a name in the full-size group, so
    // both groups must hold the same names in the same order.
    ASSERT_EQ(papers, resourceEntryNames(GraphicNovel::backgroundThumbnailsGroup, false));
    ASSERT_EQ(edges, resourceEntryNames(GraphicNovel::edgeThumbnailsGroup, false));
    EXPECT_EQ(edges[0], "Pictora-01");

    // Loaded first so that the null paper after the choice shows the cached image was dropped, and
    // not that it had yet to be loaded.
    style.loadTextures();
    ASSERT_NE(style.paperImage, nullptr);
    style.imageListItemChosen(style.paperPicker->imageList, 2);
    EXPECT_EQ(style.backgroundFileName, papers[2]);
    // Dropping the image makes the next load read the newly chosen paper; a kept image would go on
    // showing the old one.
    EXPECT_EQ(style.paperImage, nullptr);
    style.imageListItemChosen(style.edgeList->imageList, 1);
    EXPECT_EQ(style.edgeImagePath, edges[1]);
    // An index past the group keeps the name; every choice is an undo step.
    style.imageListItemChosen(style.edgeList->imageList, edges.size() + 5);
    EXPECT_EQ(style.edgeImagePath, edges[1]);
    // Paper, edge and the out-of-range choice make three: the last one changes no name but still
    // takes a snapshot.
    EXPECT_EQ(owner.snapshots, 3);

    // Releasing the render caches also empties the oil styles' shared strokes.
    OilFamily::get().strokes.fillIfEmpty([](OilStrokeList::Traced& traced) { traced.strokes.assign(3, SxStroke()); });
    // The strokes are shared by the whole process, so this makes sure there is something to empty
    // before the release is tested.
    ASSERT_FALSE(OilFamily::get().strokes.isEmpty());
    // The paper was dropped by the choice above, so it is loaded again to give the release
    // something to free.
    style.loadTextures();
    style.releaseRenderCaches(nullptr, false);
    EXPECT_TRUE(OilFamily::get().strokes.isEmpty());
    EXPECT_EQ(style.paperImage, nullptr);
    EXPECT_EQ(style.edgeImage, nullptr);

    style.releaseControls();
    // The picker pointers must be null after release, since later code could otherwise reach
    // controls that are gone.
    EXPECT_EQ(style.paperPicker, nullptr);
    EXPECT_EQ(style.edgeList, nullptr);
    style.ownerCallback = nullptr;
}

TEST(WoodblockStyles, AdjustPages)
{
    // Rows from top to bottom; a bar joins two sliders that share one row.
    const juce::StringArray multiColor { "saturationSlider",         "imageStrengthSlider",
                                         "numberColorsSlider",       "smoothOutlineSlider | outlineWidthSlider",
                                         "outlineStrengthSlider",    "blackBoostSegmentControl",
                                         "paperTintColorImageSlider", "edgeImageList" };
    // Differs from the other page in two ways: the random button and colour pickers are added, and
    // the number-of-colours slider moves down to sit below them.
    const juce::StringArray multiBlock { "saturationSlider",          "imageStrengthSlider",
                                         "smoothOutlineSlider | outlineWidthSlider",
                                         "outlineStrengthSlider",     "blackBoostSegmentControl",
                                         "randomButton",              "colorPickersComponentColor",
                                         "numberColorsSlider",        "paperTintColorImageSlider",
                                         "edgeImageList" };
    struct Case
    {
        const char* className;
        const juce::StringArray* rows;
        const char* numberColorsLabel;
    };
    for (const Case& c : { Case { "GraphicNovel", &multiColor, "Color Area" },
                           Case { "PaletteColors", &multiBlock, "Color Smoothing" } })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(c.className));
        // Works for both cases because PaletteColors derives from GraphicNovel, so the same fields
        // and controls can be checked on either.
        auto* style = dynamic_cast<GraphicNovel*>(layer.get());
        ASSERT_NE(style, nullptr);
        style->buildControls();
        ASSERT_EQ(style->mainTabs.size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(style->mainTabs[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        ASSERT_NE(page->getTabButton(), nullptr);
        EXPECT_EQ(page->getTabButton()->getWidth(), 24);
        // Joining the names compares content and order in one step, and a failure prints both full
        // lists.
        EXPECT_EQ(rowNames(*page).joinIntoString(", "), c.rows->joinIntoString(", ")) << c.className;

        auto* numberColors = styletest::findByName(*page, "numberColorsSlider");
        ASSERT_NE(numberColors, nullptr);
        // Both styles use the same slider name and field but label it differently, as the value
        // widens colour areas in one and sets the gradient steps in the other.
        EXPECT_TRUE(labelTexts(*numberColors).contains(c.numberColorsLabel));
        auto* segments = dynamic_cast<SxLabelSegmentController*>(styletest::findByName(*page, "blackBoostSegmentControl"));
        ASSERT_NE(segments, nullptr);
        // The order of the segments carries meaning: index 0 is Normal and 1 is Black Boost, the
        // values kept in blackStyle.
        EXPECT_EQ(segments->getSegmentController()->getSegmentNames(), juce::StringArray({ "Normal", "Black Boost" }));
        EXPECT_EQ(segments->getTitle(), "Switching this to Black Boost will add black to the darker parts of the image.");
        EXPECT_EQ(innerSlider(styletest::findByName(*page, "smoothOutlineSlider"))->getTooltip(),
                  "Makes the outline more fluid and loose. Move the slider left to make the outline more ragged and "
                  "rough.");
        EXPECT_EQ(style->paperPicker->colourPicker->getTooltip(), "Change the tint color.");
        EXPECT_EQ(style->edgeList->imageList->getToggleButton()->getTooltip(), "Change edge.");

        // Sliders write their fields; a refresh shows them.
        style->outlineWidth = 0.37f;
        // The field was set directly, which does not move the slider; syncControls copies it over.
        // The tolerance below covers the gap between the float 0.37f and the double 0.37.
        style->syncControls();
        EXPECT_NEAR(innerSlider(styletest::findByName(*page, "outlineWidthSlider"))->getValue(), 0.37, 1e-6);
        // The opposite direction: moving the slider has to reach the field at once, with no
        // further call before it is read.
        innerSlider(styletest::findByName(*page, "saturationSlider"))->setValue(0.12);
        EXPECT_NEAR(style->saturation, 0.12f, 1e-6f);

        // The page needs its layout before the snapshot, so that the rows have their places when
        // it is drawn.
        page->layoutControls();
        EXPECT_TRUE(styletest::saveSnapshot(*page, 640, juce::String(c.className) + "-adjust.png"));
        // Controls are released while the layer still exists, since the layer is destroyed at the
        // end of each pass.
        style->releaseControls();
    }
}
