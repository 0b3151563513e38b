// The ink-wash styles' model: names and bases, random draws, keys with the
// selective mask, legacy lines, the control page, which rows each colour area
// shows, the selective-mask workflow and the caches.

#include "WoodblockTestSupport.h"

#include "core/ResourceArchive.h"
#include "core/SxPropertySet.h"
#include "effects/inkwash/AbstractWaterColor.h"
#include "effects/inkwash/PaperChoiceUI.h"
#include "effects/inkwash/StylizedWatercolor.h"
#include "layers/EffectStyleFactory.h"
#include "tools/SelectiveMaskWizard.h"
#include "ui/PackedColour.h"
#include "ui/SxLayoutController.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SegmentController.h"
#include "ui/lists/SxLabelImageList.h"
#include "ui/lists/SxLabelSegmentController.h"

#include <gtest/gtest.h>

#include <memory>

using namespace woodblocktest;

namespace
{
// Drives the two ink-wash layer classes through their fields and calls and reads the outcome back,
// without rendering a photograph. Both classes are handled as StylizedWatercolor, so one set of
// expectations covers them and only the differences are spelled out. Curves and strokes made by
// the helpers here stand in for a selective mask that a user has drawn. Tests that look at rows
// call buildControls first and releaseControls at the end, because the page, the border list and
// the paper panel exist only between the two. What a style reports to its owner is counted by a
// small callback object.
SxBezierCurve squareCurve(float x0, float y0, float x1, float y1, bool positive)
{
    SxBezierCurve curve;
    curve.closed = true;
    curve.positivePath = positive;
    // Corners run from (x0, y0) by way of (x1, y0), so points[2] is the corner (x1, y1) that later
    // tests read. The three points of a corner coincide, which keeps the sides straight.
    for (const auto& p : { SxStrokePoint(x0, y0), SxStrokePoint(x1, y0), SxStrokePoint(x1, y1), SxStrokePoint(x0, y1) })
        curve.points.push_back({ p, p, p });
    return curve;
}

SxStroke strokeOf(std::initializer_list<SxStrokePoint> points)
{
    SxStroke stroke;
    for (const auto& p : points)
        stroke.mLine.push_back(p);
    return stroke;
}

// Whether the page shows the row (a hidden row is faded out).
bool shown(juce::Component& page, const char* name)
{
    // A missing row and a hidden one both give false, so a false result proves hiding only where
    // the row is known to exist.
    juce::Component* row = styletest::findByName(page, name);
    return row != nullptr && row->isVisible() && row->getAlpha() > 0.0f;
}

// An owner with a photograph that records tool switches and snapshots.
struct MaskOwner : LayerCallback
{
    // The owner keeps the photograph; callers get a borrowed pointer that is valid as long as this
    // object.
    SxImageRgbaBytes* getWorkingImage() override { return photo.get(); }
    void layerStackChanged() override { ++snapshots; }
    void setActiveTool(SxTool* tool) override
    {
        // The style may only clear the tool in these tests, so a switch to a real tool is recorded
        // as a failure.
        ++toolClears;
        EXPECT_EQ(tool, nullptr);
    }
    std::unique_ptr<SxImageRgbaBytes> photo { new SxImageRgbaBytes(64, 48) };
    int snapshots = 0;
    int toolClears = 0;
};
}

TEST(InkWashStyles, NamesBasesAndRegistry)
{
    for (const auto& [className, name, longName] :
         { std::tuple { "StylizedWatercolor", "Stylized", "Stylized Watercolor" },
           std::tuple { "AbstractWaterColor", "Abstract", "Abstract Watercolor" } })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        // The cast succeeds for both names only while AbstractWaterColor derives from
        // StylizedWatercolor; the other tests rely on that too.
        auto* style = dynamic_cast<StylizedWatercolor*>(layer.get());
        ASSERT_NE(style, nullptr) << className;
        EXPECT_EQ(layer->getClassName(), className);
        EXPECT_EQ(layer->getStyleName(), name);
        EXPECT_EQ(layer->getStyleLongName(), longName);
        EXPECT_TRUE(layer->usesScrollingTabPages());
        EXPECT_EQ(layer->getMainTabCount(), 0);
        EXPECT_EQ(layer->buildToolPanel(), nullptr);
        // The layer itself is the receiver for brush, control and mask callbacks, so dropping one
        // of these public bases would break the casts.
        EXPECT_NE(dynamic_cast<SxBrushToolCallback*>(layer.get()), nullptr);
        EXPECT_NE(dynamic_cast<SxUIComponentCallback*>(layer.get()), nullptr);
        EXPECT_NE(dynamic_cast<SelectiveMaskDelegate*>(layer.get()), nullptr);
        // The caller owns the new layer. An instance made from AbstractWaterColor has to report
        // that class and not its base.
        std::unique_ptr<Layer> other(layer->newInstance());
        EXPECT_EQ(other->getClassName(), className);
        // Fields that are never drawn keep their reset values.
        EXPECT_FLOAT_EQ(style->overallStrength, 1.0f);
        EXPECT_EQ(style->backgroundStyleMode, 1);
        EXPECT_EQ(style->backgroundColor, packedFromChannels(255, 255, 255, 255));
        EXPECT_FLOAT_EQ(style->mWetEdge, 0.0f);
        EXPECT_FLOAT_EQ(style->sepiaStrength, 0.9f);
        EXPECT_EQ(packedAlpha(style->sepiaColor), 255);
        EXPECT_TRUE(style->selectiveMask.curves.empty());
    }
}

TEST(InkWashStyles, RandomSettingsAreDrawnInTableOrder)
{
    const juce::StringArray papers = resourceEntryNames("Sumiko_Backgrounds", false);
    const juce::StringArray borders = resourceEntryNames("Sumiko_Borders", false);
    // Odd rounds have a mask curve and even ones do not, 20 of each, so both ways of drawing the
    // colour area are run. The border branch is taken about once in eight rounds.
    for (int round = 0; round < 40; ++round)
    {
        StylizedWatercolor style;
        const bool withCurve = round % 2 == 1;
        if (withCurve)
            style.selectiveMask.curves.push_back(squareCurve(1, 1, 9, 9, true));
        // The old names are kept for the case of an empty resource group: the draw is still used
        // up, but the name stays.
        const juce::String paperBefore = style.edgeFileName;
        const juce::String borderBefore = style.borderFileName;
        // The copy must be taken before randomizeParameters, so that it replays the numbers the
        // style is about to draw. From here on the reads must follow the style's own order: one
        // read too many or too few shifts every later expectation.
        styletest::SharedGeneratorCopy random;
        ASSERT_TRUE(random.found);
        style.randomizeParameters();
        const float r1 = random.nextFloat();
        // The cast cuts off the fraction, so a draw below 1 stays inside the list. With 35 papers
        // a draw of 0.5 gives 17.5 and picks entry 17.
        EXPECT_EQ(style.edgeFileName, papers.isEmpty() ? paperBefore : papers[(int) (r1 * (float) papers.size())]);
        // The draw for the border's index exists only on this branch, so the rounds use different
        // numbers of draws. With 9 borders a draw of 0.5 picks entry 4, "border-04"; entry 0 is
        // the blank one, so this branch can also end without a border.
        if (random.nextFloat() > 0.875f)
        {
            const float r3 = random.nextFloat();
            EXPECT_EQ(style.borderFileName,
                      borders.isEmpty() ? borderBefore : borders[(int) (r3 * (float) borders.size())]);
        }
        else
            EXPECT_EQ(style.borderFileName, "0a-none");
        // The factor is the width of the range and the addend its lower end: here 0.75 up to 1, a
        // draw of 0.4 giving 0.85.
        EXPECT_FLOAT_EQ(style.mStrength, random.nextFloat() * 0.25f + 0.75f);
        EXPECT_FLOAT_EQ(style.paintFill, random.nextFloat() * 0.25f + 0.25f);
        EXPECT_FLOAT_EQ(style.paintSize, random.nextFloat() * 0.5f + 0.25f);
        EXPECT_FLOAT_EQ(style.mEdge, random.nextFloat() * 0.25f + 0.25f);
        EXPECT_FLOAT_EQ(style.mVariation, random.nextFloat());
        EXPECT_FLOAT_EQ(style.mOutline, random.nextFloat() * 0.5f + 0.125f);
        EXPECT_FLOAT_EQ(style.mOutlineDetail, random.nextFloat() * 0.5f + 0.125f);
        EXPECT_FLOAT_EQ(style.mOutlineThreshold, random.nextFloat() * 0.25f + 0.25f);
        EXPECT_FLOAT_EQ(style.hueShift, random.nextFloat() * 0.25f + 0.75f);
        EXPECT_FLOAT_EQ(style.saturation, random.nextFloat() * 0.25f + 0.75f);
        EXPECT_FLOAT_EQ(style.edgeCanvasTexture, random.nextFloat() * 0.25f + 0.125f);
        // Separate declarators are evaluated from left to right, which fixes the order red, green,
        // blue. As arguments of one call the three draws would have no fixed order. The channels
        // come out as 0 to 54, so the ink is dark.
        const int r = (int) (random.nextFloat() * 55.0f), g = (int) (random.nextFloat() * 55.0f),
                  b = (int) (random.nextFloat() * 55.0f);
        EXPECT_EQ(style.sepiaColor, packedFromChannels(r, g, b, 255));
        // Without curves a second number is drawn even if the first already gave an area below 4.
        // A draw of 0.9 gives 4 with curves; without them the next number decides, and 0.9 there
        // gives 3.
        int area = (int) (random.nextFloat() * 5.0f);
        if (! withCurve)
            area = (int) (random.nextFloat() * 4.0f);
        EXPECT_EQ(style.mInsideColor, area);
        // "Mask" only comes with curves to fill.
        if (! withCurve)
            EXPECT_LT(style.mInsideColor, 4);
    }
}

TEST(InkWashStyles, KeysRoundTripWithTheSelectiveMask)
{
    StylizedWatercolor style;
    style.hueShift = 0.0f;
    // The channels differ from one another and alpha is not 255, so a swapped or dropped channel
    // shows up after loading.
    style.backgroundColor = packedFromChannels(10, 20, 30, 40);
    style.backgroundPaperColor = packedFromChannels(200, 190, 180, 255);
    style.sepiaColor = packedFromChannels(50, 14, 3, 255);
    style.canvasColor = packedFromChannels(240, 230, 220, 250);
    style.edgeFileName = "Pictora-02";
    style.borderFileName = "border-03";
    style.mInsideColor = 4;
    style.selectiveMask.strokes.push_back(strokeOf({ { 1, 2 }, { 3, 4 }, { 5, 6 } }));
    style.selectiveMask.curves.push_back(squareCurve(2, 2, 30, 20, true));
    // The second curve has the opposite sign, so the test sees whether the flag is stored for each
    // curve.
    style.selectiveMask.curves.push_back(squareCurve(8, 6, 12, 10, false));
    SxPropertySet set;
    style.saveParameters(set, nullptr);
    // The stored number lies 0.5 above the field: 0 is written as 0.5 and loads as 0 again. The
    // fallback of -1 makes a missing key fail instead of passing by chance.
    EXPECT_FLOAT_EQ((float) set.getDoubleValue("hueShift", -1.0), 0.5f);
    EXPECT_EQ(set.getIntValue("backgroundColor.red", -1), 10);
    EXPECT_EQ(set.getIntValue("backgroundColor.alpha", -1), 40);
    EXPECT_EQ(set.getIntValue("canvasColor.alpha", -1), 250);
    EXPECT_TRUE(set.getValue("SelectiveMaskData", {}).contains("plist"));

    // The set saved by one class is loaded into the other, which holds both to the same keys.
    AbstractWaterColor other;
    other.loadParameters(set, nullptr);
    EXPECT_FLOAT_EQ(other.hueShift, 0.0f);
    EXPECT_EQ(other.backgroundColor, style.backgroundColor);
    EXPECT_EQ(other.backgroundPaperColor, style.backgroundPaperColor);
    EXPECT_EQ(other.sepiaColor, style.sepiaColor);
    EXPECT_EQ(other.canvasColor, style.canvasColor);
    EXPECT_EQ(other.edgeFileName, "Pictora-02");
    EXPECT_EQ(other.borderFileName, "border-03");
    EXPECT_EQ(other.mInsideColor, 4);
    ASSERT_EQ(other.selectiveMask.strokes.size(), 1u);
    ASSERT_EQ(other.selectiveMask.strokes[0].mLine.size(), 3u);
    EXPECT_FLOAT_EQ(other.selectiveMask.strokes[0].mLine[2].y, 6.0f);
    ASSERT_EQ(other.selectiveMask.curves.size(), 2u);
    EXPECT_TRUE(other.selectiveMask.curves[0].positivePath);
    EXPECT_FALSE(other.selectiveMask.curves[1].positivePath);
    EXPECT_FLOAT_EQ(other.selectiveMask.curves[1].points[2].mAnchor.x, 12.0f);
    SxPropertySet again;
    other.saveParameters(again, nullptr);
    // The two fallbacks differ on purpose: a key missing from both sets would compare -7 with -8
    // and fail.
    for (const char* key : { "overallStrength", "backgroundStyleMode", "backgroundPaperTintStrength",
                             "edgeCanvasTexture", "mInsideColor", "mWetEdge", "mEdge", "paintFill", "paintSize",
                             "mVariation", "mStrength", "mOutline", "mOutlineDetail", "mOutlineThreshold", "hueShift",
                             "sepiaStrength", "saturation" })
        EXPECT_DOUBLE_EQ(again.getDoubleValue(key, -7.0), set.getDoubleValue(key, -8.0)) << key;

    // A sparse set: -0.5 shift, white backgrounds, no mask, names without
    // endings, and the paint fill and size kept.
    SxPropertySet sparse;
    sparse.setString("edgeFileName", "Pictora-03.JPG");
    sparse.setString("borderFileName", "border-02.png");
    // Unusual values, so that a reset to a default could not be mistaken for keeping them.
    other.paintFill = 0.33f;
    other.paintSize = 0.66f;
    other.loadParameters(sparse, nullptr);
    // Fits a missing key read as 0 with the stored offset of 0.5 taken off.
    EXPECT_FLOAT_EQ(other.hueShift, -0.5f);
    EXPECT_FLOAT_EQ(other.overallStrength, 1.0f);
    EXPECT_EQ(other.backgroundStyleMode, 1);
    EXPECT_EQ(other.backgroundColor, packedFromChannels(255, 255, 255, 255));
    EXPECT_EQ(other.backgroundPaperColor, packedFromChannels(255, 255, 255, 255));
    // Unlike the two background colours, which fall back to opaque white, a missing ink colour
    // reads as 0 in every channel, alpha included.
    EXPECT_EQ(other.sepiaColor, 0u);
    EXPECT_FLOAT_EQ(other.paintFill, 0.33f);
    EXPECT_FLOAT_EQ(other.paintSize, 0.66f);
    EXPECT_EQ(other.edgeFileName, "Pictora-03");
    EXPECT_EQ(other.borderFileName, "border-02");
    EXPECT_TRUE(other.selectiveMask.curves.empty());
    EXPECT_TRUE(other.selectiveMask.strokes.empty());

    // Empty names are not written.
    other.edgeFileName = {};
    other.borderFileName = {};
    SxPropertySet noNames;
    other.saveParameters(noNames, nullptr);
    EXPECT_FALSE(noNames.containsKey("edgeFileName"));
    EXPECT_FALSE(noNames.containsKey("borderFileName"));
}

TEST(InkWashStyles, LegacyTextsOf21To24Lines)
{
    juce::StringArray lines { "1",   "0.2", "0.3", "0.4", "0.8", "0.35", "0.45", "0.55", "12",  "9",  "40",
                              "20",  "10",  "255", "0.7", "7",   "250",  "240",  "230",  "255", "Aged-Paper13.jpg" };
    struct Case
    {
        int lineCount;
        float saturation, canvasTexture;
        const char* border;
    };
    for (const Case& c : { Case { 21, 0.11f, 0.22f, "" }, Case { 22, 0.9f, 0.22f, "" },
                           Case { 23, 0.9f, 0.22f, "border-02" }, Case { 24, 0.9f, 0.6f, "border-02" } })
    {
        juce::StringArray text = lines;
        // Adds extras only up to the wanted count: 23 takes "0.9" and the border but not "0.6",
        // and 21 takes none.
        for (const char* extra : { "0.9", "border-02.png", "0.6" })
            if (text.size() < c.lineCount)
                text.add(extra);
        StylizedWatercolor style;
        style.saturation = 0.11f;
        style.edgeCanvasTexture = 0.22f;
        style.borderFileName = "border-01";
        style.loadLegacyParameters(text);
        SCOPED_TRACE(c.lineCount);
        EXPECT_EQ(style.mInsideColor, 1);
        EXPECT_FLOAT_EQ(style.mWetEdge, 0.2f);
        EXPECT_FLOAT_EQ(style.mEdge, 0.3f);
        EXPECT_FLOAT_EQ(style.mVariation, 0.4f);
        EXPECT_FLOAT_EQ(style.mStrength, 0.8f);
        EXPECT_FLOAT_EQ(style.mOutline, 0.35f);
        EXPECT_FLOAT_EQ(style.mOutlineDetail, 0.45f);
        EXPECT_FLOAT_EQ(style.mOutlineThreshold, 0.55f);
        // The legacy text holds the shift as it is, without the 0.5 offset of the keyed form.
        EXPECT_FLOAT_EQ(style.hueShift, 12.0f);
        EXPECT_EQ(style.sepiaColor, packedFromChannels(40, 20, 10, 255));
        EXPECT_FLOAT_EQ(style.sepiaStrength, 0.7f);
        EXPECT_EQ(style.canvasColor, packedFromChannels(250, 240, 230, 255));
        EXPECT_EQ(style.edgeFileName, "Aged-Paper13");
        EXPECT_FLOAT_EQ(style.saturation, c.saturation);
        EXPECT_FLOAT_EQ(style.edgeCanvasTexture, c.canvasTexture);
        EXPECT_EQ(style.borderFileName, c.border);
    }
    // Missing lines read as empty.
    StylizedWatercolor style;
    // Missing numbers come out as 0, so the ink colour loses its alpha as well.
    style.loadLegacyParameters({ "2", "0.5" });
    EXPECT_EQ(style.mInsideColor, 2);
    EXPECT_FLOAT_EQ(style.mWetEdge, 0.5f);
    EXPECT_FLOAT_EQ(style.mStrength, 0.0f);
    EXPECT_EQ(style.sepiaColor, 0u);
    EXPECT_TRUE(style.edgeFileName.isEmpty());
}

TEST(InkWashStyles, AdjustPageRowsAndVisibilityByColourArea)
{
    // The expected rows from top to bottom; a bar joins the names of controls that share a row.
    const juce::StringArray stylized {
        "overallStrengthSlider", "insideColorSegmentControl", "maskHolder", "edgeSizeSlider", "strengthSlider",
        "paintFillSlider | paintSizeSlider", "variationSlider | hueShiftSlider", "wetEdgeSizeSlider",
        "outlineSlider | outlineDetailSlider", "outlineThresholdSlider", "sepiaStrengthSlider", "mainTab", "edgeImageList"
    };
    // "ninth" is the ninth control when they are counted singly, the second name of the seventh
    // row. It is the only row name in which the two classes differ.
    for (const auto& [className, ninth] : { std::pair { "StylizedWatercolor", "hueShiftSlider" },
                                            std::pair { "AbstractWaterColor", "paintVibrancy" } })
    {
        std::unique_ptr<Layer> layer(EffectStyleFactory::create(className));
        auto* style = dynamic_cast<StylizedWatercolor*>(layer.get());
        ASSERT_NE(style, nullptr);
        style->mInsideColor = 0;
        style->buildControls();
        ASSERT_EQ(style->mainTabs.size(), 1);
        auto* page = dynamic_cast<SxMainTabComponent*>(style->mainTabs[0]);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getName(), "Adjust");
        juce::StringArray expected = stylized;
        // Index 6 is that shared row. A row added above it in the list moves the index.
        expected.set(6, juce::String("variationSlider | ") + ninth);
        // The paper panel is the row without a name of its own.
        ASSERT_NE(style->paperChoicePanel, nullptr);
        EXPECT_EQ(rowNames(*page).joinIntoString(", "), expected.joinIntoString(", ")) << className;
        EXPECT_EQ(style->paperChoicePanel->getParentComponent(), page->getController());
        // The panel works on the style's own field by address, so the style has to outlive the
        // panel.
        EXPECT_EQ(style->paperChoicePanel->modePointer, &style->backgroundStyleMode);
        ASSERT_NE(style->borderList, nullptr);
        // The list shows the thumbnails, while a pick names an entry of Sumiko_Borders by the same
        // index. That works only while both groups hold the same names in the same order.
        EXPECT_EQ(style->borderList->imageList->getGroupName(), "Sumiko_Thumbnail_Borders");
        EXPECT_NE(styletest::findByName(*page, "selectiveMaskButton"), nullptr);
        EXPECT_EQ(styletest::findByName(*page, juce::String(ninth) == "paintVibrancy" ? "hueShiftSlider"
                                                                                         : "paintVibrancy"),
                  nullptr);
        auto* segments =
            dynamic_cast<SxLabelSegmentController*>(styletest::findByName(*page, "insideColorSegmentControl"));
        ASSERT_NE(segments, nullptr);
        // The order of the segments gives mInsideColor its meaning: 0 is "Dark", 3 "Full" and 4
        // "Mask".
        EXPECT_EQ(segments->getSegmentController()->getSegmentNames(),
                  juce::StringArray({ "Dark", "Mid", "Light", "Full", "Mask" }));
        if (juce::String(ninth) == "hueShiftSlider")
        {
            auto* hue = innerSlider(styletest::findByName(*page, "hueShiftSlider"));
            EXPECT_DOUBLE_EQ(hue->getMinimum(), -50.0);
            EXPECT_DOUBLE_EQ(hue->getMaximum(), 50.0);
        }
        else
            EXPECT_TRUE(labelTexts(*page).contains("Paint Vibrancy"));

        struct Row
        {
            int area;
            bool mask, wetEdge, areaFill;
        };
        // "Full" hides all three rows checked here. "Mask" keeps the wet edge, replaces the edge
        // size with the mask holder, and areas 0 to 2 do the reverse.
        for (const Row& row : { Row { 0, false, true, true }, Row { 1, false, true, true }, Row { 2, false, true, true },
                                Row { 3, false, false, false }, Row { 4, true, true, false } })
        {
            style->mInsideColor = row.area;
            style->updateControlVisibility(true);
            SCOPED_TRACE(row.area);
            EXPECT_EQ(shown(*page, "maskHolder"), row.mask);
            EXPECT_EQ(shown(*page, "wetEdgeSizeSlider"), row.wetEdge);
            EXPECT_EQ(shown(*page, "edgeSizeSlider"), row.areaFill);
        }
        style->mInsideColor = 4;
        style->updateControlVisibility(true);
        page->layoutControls();
        EXPECT_TRUE(styletest::saveSnapshot(*page, 900, juce::String(className) + "-adjust.png"));
        // Releasing must also null the style's pointers to the panel and the list, or later code
        // could reach deleted controls.
        style->releaseControls();
        EXPECT_EQ(style->paperChoicePanel, nullptr);
        EXPECT_EQ(style->borderList, nullptr);
    }
}

TEST(InkWashStyles, ListPicksNameTexturesAndDropTheInkMask)
{
    StylizedWatercolor style;
    Owner owner;
    style.ownerCallback = &owner;
    style.buildControls();
    const juce::StringArray borders = resourceEntryNames("Sumiko_Borders", false);
    const juce::StringArray papers = resourceEntryNames("Sumiko_Backgrounds", false);
    struct Case
    {
        GenericImageList* list;
        const juce::StringArray* names;
        juce::String* field;
    };
    // The lists are reached through the built controls, so this table can only be filled after
    // buildControls.
    for (const Case& c : { Case { style.borderList->imageList, &borders, &style.borderFileName },
                           Case { style.paperChoicePanel->paperList, &papers, &style.edgeFileName } })
    {
        // A new mask for each list, since the pick before has dropped it.
        style.inkMask.reset(new SxImageAlphaByte(4, 4));
        *c.field = "unchanged";
        // An index past the end leaves the name alone but still drops the ink mask.
        style.imageListItemChosen(c.list, 1000);
        EXPECT_EQ(*c.field, "unchanged");
        EXPECT_EQ(style.inkMask, nullptr);
        // Entry 1 needs a group of at least two names.
        if (c.names->size() > 1)
        {
            style.imageListItemChosen(c.list, 1);
            EXPECT_EQ(*c.field, (*c.names)[1]);
        }
    }
    // At least one snapshot for each list; the lower bound leaves open whether an index out of
    // range counts too.
    EXPECT_GE(owner.snapshots, 2);
    // The ink sliders drop the ink mask; another slider keeps it.
    style.inkMask.reset(new SxImageAlphaByte(4, 4));
    style.controlChanged(styletest::findByName(*style.mainTabs[0], "strengthSlider"));
    EXPECT_NE(style.inkMask, nullptr);
    for (const char* name : { "outlineSlider", "outlineDetailSlider", "outlineThresholdSlider" })
    {
        // The mask must exist before the call, otherwise the check after it would pass without the
        // slider having done anything.
        if (style.inkMask == nullptr)
            style.inkMask.reset(new SxImageAlphaByte(4, 4));
        style.controlChanged(styletest::findByName(*style.mainTabs[0], name));
        EXPECT_EQ(style.inkMask, nullptr) << name;
    }
    style.releaseControls();
}

TEST(InkWashStyles, SelectiveMaskWorkflow)
{
    // Declared first so that it is destroyed last: the JUCE components below need the GUI set up
    // for their whole life.
    juce::ScopedJuceInitialiser_GUI gui;
    StylizedWatercolor style;
    MaskOwner owner;
    style.ownerCallback = &owner;
    juce::Component host;
    style.buildControls();
    host.addAndMakeVisible(style.mainTabs[0]);
    host.setSize(256, 800);
    auto* segment = styletest::findByName(*style.mainTabs[0], "insideColorSegmentControl");
    ASSERT_NE(segment, nullptr);

    // "Mask" without curves opens the wizard at once and asks for no render.
    style.setNeedsRender(false);
    // The field is written by hand because the segment is not really clicked; controlChanged only
    // learns which control moved.
    style.mInsideColor = 4;
    style.controlChanged(segment);
    ASSERT_NE(style.maskWizard, nullptr);
    EXPECT_FALSE(style.needsRender());
    EXPECT_EQ(owner.snapshots, 1);
    EXPECT_GE(owner.toolClears, 1);
    // The style is about to forget the wizard, so the test keeps its own handle for the clean-up.
    // A SafePointer turns null by itself once the component is deleted.
    juce::Component::SafePointer<SelectiveMaskWizard> wizard = style.maskWizard.getComponent();

    // Apply copies the data, clears the tool, renders, and forgets the wizard,
    // which its panel deletes.
    SelectMaskData applied;
    applied.curves.push_back(squareCurve(4, 4, 40, 30, true));
    applied.strokes.push_back(strokeOf({ { 5, 5 }, { 6, 6 } }));
    style.selectiveMaskApplied(applied);
    EXPECT_EQ(style.maskWizard, nullptr);
    EXPECT_TRUE(style.needsRender());
    ASSERT_EQ(style.selectiveMask.curves.size(), 1u);
    EXPECT_EQ(style.selectiveMask.strokes.size(), 1u);
    // No event loop runs here to close the panel, so the test deletes it by hand. Deleting the
    // panel may take the wizard with it.
    if (auto* w = wizard.getComponent())
        if (auto* panel = w->getParentComponent())
            delete panel;
    // Frees a wizard that had no panel or survived it. If it is already gone, the handle gives
    // null and the delete does nothing.
    delete wizard.getComponent();

    // With curves, "Mask" re-renders without the wizard.
    style.setNeedsRender(false);
    // mInsideColor is still 4 and the curve applied above is still there, so only the render flag
    // may change.
    style.controlChanged(segment);
    EXPECT_EQ(style.maskWizard, nullptr);
    EXPECT_TRUE(style.needsRender());

    // The button always opens it; a close forgets it.
    style.controlChanged(styletest::findByName(*style.mainTabs[0], "selectiveMaskButton"));
    ASSERT_NE(style.maskWizard, nullptr);
    // The handle is moved to the second wizard before the close makes the style forget it.
    wizard = style.maskWizard.getComponent();
    style.closeSelectiveMask();
    EXPECT_EQ(style.maskWizard, nullptr);
    if (auto* w = wizard.getComponent())
        if (auto* panel = w->getParentComponent())
            delete panel;
    delete wizard.getComponent();

    // The host does not own the page, so it lets go of it before releaseControls takes the page
    // down.
    host.removeAllChildren();
    style.releaseControls();
}

TEST(InkWashStyles, CachesAndTheFullSizeSwitch)
{
    StylizedWatercolor style;
    style.selectiveMask.curves.push_back(squareCurve(10, 20, 100, 80, true));
    style.selectiveMask.strokes.push_back(strokeOf({ { 10, 20 } }));
    // The two axes grow by different factors, 800 / 200 = 4 across and 300 / 100 = 3 down, so
    // mixed-up axes would show. The corner (100, 80) becomes (400, 240), and the stroke's y of 20
    // becomes 60.
    SxImageRgbaBytes preview(200, 100), full(800, 300);
    style.inkMask.reset(new SxImageAlphaByte(4, 4));
    style.paperImage.reset(new SxImageRgbaBytes(4, 4));
    style.beginFullResolution(&preview, &full);
    // Pictures made at preview size do not fit the full size, so the switch has to drop them.
    EXPECT_EQ(style.inkMask, nullptr);
    EXPECT_EQ(style.paperImage, nullptr);
    EXPECT_FLOAT_EQ(style.selectiveMask.curves[0].points[2].mAnchor.x, 400.0f);
    EXPECT_FLOAT_EQ(style.selectiveMask.curves[0].points[2].mAnchor.y, 240.0f);
    EXPECT_FLOAT_EQ(style.selectiveMask.strokes[0].mLine[0].y, 60.0f);
    // Takes the same two pictures in the same order and scales the mask back, 400 / 4 = 100.
    style.endFullResolution(&preview, &full);
    EXPECT_FLOAT_EQ(style.selectiveMask.curves[0].points[2].mAnchor.x, 100.0f);
    EXPECT_FLOAT_EQ(style.selectiveMask.strokes[0].mLine[0].x, 10.0f);
    style.borderImage.reset(new SxImageRgbaBytes(4, 4));
    // Besides the cached pictures this empties the mask, so settings that are still needed must be
    // saved before the call.
    style.releaseRenderCaches(nullptr, false);
    EXPECT_EQ(style.borderImage, nullptr);
    EXPECT_TRUE(style.selectiveMask.curves.empty());
    EXPECT_TRUE(style.selectiveMask.strokes.empty());
}
