/*
 * Checks the speech bubble item: drawing its text into the picture, loading, saving, copying, its
 * editor and its display size, and finally the background of its menu. BubbleFixture supplies a
 * plain white picture, so whatever inkOf() finds that isn't white must be text. Installed fonts
 * differ between machines, so the text tests compare positions with limits and with each other
 * rather than with fixed pixels. A test sets the bubble's fields or loads a property set, calls
 * renderBubbleText() and then reads renderedImage.
 */
#include "ToolTestSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "tools/SxBubbleItem.h"
#include "tools/SxBubbleLookAndFeel.h"
#include "ui/UiTestHelpers.h"
#include "ui/controls/SxPanelComponent.h"
#include "ui/controls/SxThreeImageButton.h"
#include "ui/lists/SxComboBox.h"

#include <gtest/gtest.h>

using namespace tooltest;

namespace
{
// A white bubble picture (artwork size) whose text may go into the box
// (150, 150) - (1349, 1149), placed at its own size.
struct BubbleFixture
{
    FakeApp app;
    SxBubbleItem* bubble = new SxBubbleItem();

    explicit BubbleFixture(int width = 1500, int height = 1300)
    {
        auto* picture = new SxImageRgbaBytes(width, height);
        picture->fill(0xffffffffu);
        bubble->image.own(picture);
        // Left, top, right and bottom, with the last pixel included: 1349 - 150 + 1 = 1200 wide
        // and 1149 - 150 + 1 = 1000 high.
        const float box[4] = { 150.0f, 150.0f, 1349.0f, 1149.0f };
        std::copy(std::begin(box), std::end(box), std::begin(bubble->textBox));
        placeAtOwnSize();
    }
    // With the scale equal to the picture's size and the centre at half of it, one picture pixel
    // covers one document pixel. The corners are derived values, so updateCorners() has to follow
    // a change of either.
    void placeAtOwnSize()
    {
        bubble->center = SxStrokePoint((float) bubble->image->width / 2.0f, (float) bubble->image->height / 2.0f);
        bubble->scale = SxStrokePoint((float) bubble->image->width, (float) bubble->image->height);
        bubble->updateCorners();
    }
    ~BubbleFixture()
    {
        // The panel isn't left to the bubble's destructor: it is deleted here, and first, while
        // the bubble still exists.
        delete bubble->editPanel;
        delete bubble;
    }
};

// The box around every pixel that is not white, and the darkest pixel.
struct Ink
{
    // Stays empty when no ink is found.
    juce::Rectangle<int> box;
    uint32_t darkest = 0xffffffffu;
    // The sum of red, green and blue; 765 is white.
    int darkestSum = 255 * 3;
    bool opaque = true;
};

Ink inkOf(const SxImageRgbaBytes& image)
{
    Ink ink;
    // The limits start inside out, so the first inked pixel sets all four, and x1 still at -1
    // afterwards means that none was found.
    int x0 = image.width, y0 = image.height, x1 = -1, y1 = -1;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            const uint32_t p = image.getPixel(x, y);
            // Tested before white pixels are skipped, so one transparent pixel anywhere clears the
            // flag.
            ink.opaque = ink.opaque && (p & 0xffu) == 255;
            const int sum = (int) ((p >> 8) & 0xff) + (int) ((p >> 16) & 0xff) + (int) ((p >> 24) & 0xff);
            if (sum == 255 * 3)
                continue;
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
            // Strictly less, so the first of several equally dark pixels is kept.
            if (sum < ink.darkestSum)
            {
                ink.darkestSum = sum;
                ink.darkest = p;
            }
        }
    // Both limits are inclusive, hence the + 1: a single inked pixel at (5, 7) gives a box of 1 x
    // 1.
    if (x1 >= 0)
        ink.box = { x0, y0, x1 - x0 + 1, y1 - y0 + 1 };
    return ink;
}
}

TEST(BubbleItem, StartsWithASampleWordInAnInstalledFont)
{
    SxBubbleItem bubble;
    const juce::StringArray words { "Aha!", "Yes!", "Huh?", "Hey", "Hi", "Whats Up?", "Cool Beans", "Sup?" };
    // The starting word may be any of these, so the test asks for membership rather than one word.
    EXPECT_TRUE(words.contains(bubble.text));
    EXPECT_EQ(bubble.alignmentMode, 1);
    EXPECT_EQ(bubble.textColour[0], 255);
    // Alpha comes first in textColour. The channels can't be negative, so a sum of 0 means that
    // all three are 0: black.
    EXPECT_EQ(bubble.textColour[1] + bubble.textColour[2] + bubble.textColour[3], 0);
    EXPECT_EQ(bubble.getDefaultSize(), SxStrokePoint(340.0f, 330.0f));
    EXPECT_EQ(bubble.getTypeName(), "BubbleItem");
    const int fonts = (int) bubble.fonts.size();
    EXPECT_EQ(bubble.fontComboBox->getName(), "textFontComboBox");
    EXPECT_EQ(bubble.fontComboBox->getNumItems(), fonts);
    if (fonts > 0)
    {
        EXPECT_GE(bubble.currentSelectedFont, 0);
        // With 10 fonts the index may reach 8; with one font the max() keeps the limit at 0
        // instead of -1.
        EXPECT_LE(bubble.currentSelectedFont, std::max(0, fonts - 2));
        // Combo box ids start at 1, because JUCE uses 0 for "nothing selected".
        EXPECT_EQ(bubble.fontComboBox->getSelectedId(), bubble.currentSelectedFont + 1);
    }
}

TEST(BubbleItem, WithoutColourKeysTheTextStillDrawsOpaqueBlack)
{
    BubbleFixture f;
    SxPropertySet set;
    set.setString("text", "Hello");
    f.bubble->load(set);
    // The missing key replaces the starting value of 1 with 0, and the colour below likewise loses
    // its alpha of 255.
    EXPECT_EQ(f.bubble->alignmentMode, 0);
    for (uint8_t channel : f.bubble->textColour)
        EXPECT_EQ(channel, 0);
    // Places the bubble again after load(), so that the bounds checked below are those of the
    // picture.
    f.placeAtOwnSize();

    f.bubble->renderBubbleText();
    ASSERT_NE(f.bubble->renderedImage.get(), nullptr);
    EXPECT_EQ(f.bubble->getImage(), f.bubble->renderedImage.get());
    const Ink ink = inkOf(*f.bubble->renderedImage);
    ASSERT_FALSE(ink.box.isEmpty());
    // The alpha is the lowest byte, so this is opaque black although the loaded alpha is 0.
    EXPECT_EQ(ink.darkest, 0x000000ffu);
    EXPECT_TRUE(ink.opaque);
    // A region render of the bubble's bounds, not interactive.
    ASSERT_FALSE(f.app.renders.empty());
    // The far edges are the last pixels, 1500 - 1 and 1300 - 1.
    EXPECT_EQ(f.app.renders.back().rect, (std::array<float, 4> { 0.0f, 0.0f, 1499.0f, 1299.0f }));
    EXPECT_FALSE(f.app.renders.back().interactive);
}

// The inset takes a twentieth of each side: 60 of 1200 and 50 of 1000, so the left edge is 150 +
// 60 = 210 and the top 150 + 50 = 200.
TEST(BubbleItem, TextStaysInsideTheInsetBoxAndFollowsTheAlignment)
{
    // The box is 1200 x 1000: text goes into (210, 200) - (1290, 1100).
    const juce::Rectangle<int> inset(210, 200, 1080, 900);
    const struct
    {
        const char* text;
        int alignment;
    } cases[] = { { "Wow", 0 }, { "Wow", 1 }, { "Wow", 2 },
                  { "a longer text that the layout has to break into several lines", 1 } };
    int lefts[3] = {}, rights[3] = {};
    for (const auto& c : cases)
    {
        BubbleFixture f;
        f.bubble->text = c.text;
        f.bubble->alignmentMode = c.alignment;
        f.bubble->renderBubbleText();
        const Ink ink = inkOf(*f.bubble->renderedImage);
        ASSERT_FALSE(ink.box.isEmpty());
        // One pixel of slack on each side allows for smoothed glyph edges.
        EXPECT_TRUE(inset.expanded(1).contains(ink.box)) << c.text << ": " << ink.box.toString();
        if (juce::String(c.text) != "Wow")
        {
            // Several lines, each shorter than the box is high.
            EXPECT_GT(ink.box.getHeight(), 300);
            // The long text also has alignment 1, so without this it would overwrite the position
            // of the centred "Wow".
            continue;
        }
        // Top-justified: the first line's capitals start near the top.
        EXPECT_LT(ink.box.getY() - inset.getY(), 80);
        lefts[c.alignment] = ink.box.getX();
        rights[c.alignment] = ink.box.getRight();
    }
    // Alignments 0, 1 and 2 are left, centred and right, so both edges must move right from one to
    // the next.
    EXPECT_LT(lefts[0], lefts[1]);
    EXPECT_LT(lefts[1], lefts[2]);
    EXPECT_LT(rights[0], rights[1]);
    EXPECT_LT(rights[1], rights[2]);
    EXPECT_LE(lefts[0] - inset.getX(), 40);
    EXPECT_LE(inset.getRight() - rights[2], 40);
    // The inset's centre is 210 + 1080 / 2 = 750.
    EXPECT_NEAR((lefts[1] + rights[1]) / 2, inset.getCentreX(), 20);
}

TEST(BubbleItem, EmptyTextRendersTheBarePicture)
{
    BubbleFixture f;
    f.bubble->text = {};
    f.bubble->renderBubbleText();
    ASSERT_NE(f.bubble->renderedImage.get(), nullptr);
    // Even without text a rendered picture is made, byte for byte equal to the original.
    EXPECT_EQ(std::memcmp(f.bubble->renderedImage->data, f.bubble->image->data, f.bubble->image->byteCount()), 0);
}

TEST(BubbleItem, AFontIndexOutsideTheListUsesTheDefaultFont)
{
    BubbleFixture f;
    SxPropertySet set;
    // Counted from the list's size, so the index lies outside it however many fonts are installed.
    set.setInt("currentSelectedFont", (int) f.bubble->fonts.size() + 40);
    set.setString("text", "Far");
    set.setInt("textColorRed", 255);
    f.bubble->load(set);
    // No entry can match the index, so the box shows no selection.
    EXPECT_EQ(f.bubble->fontComboBox->getSelectedId(), 0);
    f.bubble->renderBubbleText();
    const Ink ink = inkOf(*f.bubble->renderedImage);
    ASSERT_FALSE(ink.box.isEmpty());
    // The mask keeps the red byte and the alpha byte. The set holds no alpha key, yet the text
    // comes out opaque.
    EXPECT_EQ(ink.darkest & 0xffffu, 0xffffu); // red text, opaque
}

TEST(BubbleItem, EditorRemovesLineBreaksAndInsertsTheDate)
{
    uitest::TestMainServices main;
    BubbleFixture f;
    f.bubble->buildEditPanel();
    ASSERT_NE(f.bubble->textEditor, nullptr);
    EXPECT_EQ(f.bubble->textEditor->getName(), "SxBubbleItemTextEditor");
    EXPECT_EQ(f.bubble->textEditor->getTextToShowWhenEmpty(), "Bubble Text....");
    EXPECT_EQ(f.bubble->editPanel->getWidth(), 340);

    // The false stops the editor from sending its change message, so the handler is called
    // directly on the next line.
    f.bubble->textEditor->setText("Two\r\nlines\n", false);
    f.bubble->textEditorTextChanged(*f.bubble->textEditor);
    // Line breaks vanish without leaving a space, and the cleaned text also goes back into the
    // editor.
    EXPECT_EQ(f.bubble->text, "Twolines");
    EXPECT_EQ(f.bubble->textEditor->getText(), "Twolines");
    EXPECT_NE(f.bubble->renderedImage.get(), nullptr);

    // juce::Time counts months from 0, so 11 is December and 2 is March. Days and months get no
    // leading zero.
    EXPECT_EQ(SxBubbleItem::formatDate(juce::Time(2023, 11, 25, 12, 0)), "12-25-2023");
    EXPECT_EQ(SxBubbleItem::formatDate(juce::Time(2024, 2, 7, 9, 30)), "3-7-2024");
    // Emptied first, so that the inserted date is the whole text.
    f.bubble->textEditor->setText({}, false);
    const juce::String today = SxBubbleItem::formatDate(juce::Time::getCurrentTime());
    f.bubble->buttonClicked(f.bubble->dateButton);
    EXPECT_EQ(f.bubble->textEditor->getText(), today);
}

TEST(BubbleItem, SavedKeysRoundTripAndCopiesCarryTheRendering)
{
    FakeApp app;
    SxImageRgbaBytes working(1500, 1300);
    app.workingImage = &working;
    BubbleFixture f;
    f.bubble->text = "Round trip";
    f.bubble->alignmentMode = 2;
    f.bubble->currentSelectedFont = 0;
    // Alpha, red, green, blue. Four different values make a swapped channel show up.
    const uint8_t colour[4] = { 200, 10, 20, 30 };
    std::copy(std::begin(colour), std::end(colour), std::begin(f.bubble->textColour));
    SxPropertySet set;
    f.bubble->save(set);
    EXPECT_EQ(set.getValue("textColorAlpha"), "200");
    EXPECT_EQ(set.getValue("textColorBlue"), "30");
    EXPECT_EQ(set.getValue("alignmentMode"), "2");
    EXPECT_TRUE(set.containsKey("centerX"));

    SxBubbleItem loaded;
    loaded.load(set);
    EXPECT_EQ(loaded.text, "Round trip");
    EXPECT_EQ(loaded.alignmentMode, 2);
    EXPECT_EQ(loaded.currentSelectedFont, 0);
    EXPECT_TRUE(std::equal(std::begin(colour), std::end(colour), std::begin(loaded.textColour)));

    f.bubble->renderBubbleText();
    // createInstance() returns the base type, so the cast below also proves that the copy is a
    // bubble.
    std::unique_ptr<SxFunItem> copy(f.bubble->createInstance());
    copy->copyFrom(f.bubble);
    auto* bubbleCopy = dynamic_cast<SxBubbleItem*>(copy.get());
    ASSERT_NE(bubbleCopy, nullptr);
    EXPECT_EQ(bubbleCopy->text, "Round trip");
    EXPECT_EQ(bubbleCopy->textBox[2], 1349.0f);
    ASSERT_NE(bubbleCopy->renderedImage.get(), nullptr);
    // A different object with the same bytes: the copy has its own rendering and doesn't share the
    // source's.
    EXPECT_NE(bubbleCopy->renderedImage.get(), f.bubble->renderedImage.get());
    EXPECT_EQ(std::memcmp(bubbleCopy->renderedImage->data, f.bubble->renderedImage->data,
                          f.bubble->renderedImage->byteCount()),
              0);
    EXPECT_EQ(bubbleCopy->textEditor->getText(), "Round trip");
    // Deleted by hand while the copy that owns the pointer still exists; the unique_ptr deletes
    // the copy itself later.
    delete copy->editPanel;
}

TEST(BubbleItem, DisplaySizeIsTwoHundredTimesTheScale)
{
    FakeDocument document;
    document.imageSize = SxStrokePoint(1536.0f, 1024.0f);
    SxDocumentViewServices::setInstance(&document);
    SxBubbleItem bubble;
    EXPECT_FLOAT_EQ(bubble.getDisplaySize().y, 300.0f);
    EXPECT_FLOAT_EQ(bubble.getDisplaySize().x, 300.0f); // no picture: square
    bubble.image.own(new SxImageRgbaBytes(200, 100));
    // The height stays at 300 and the width follows the picture's 2:1 shape.
    EXPECT_FLOAT_EQ(bubble.getDisplaySize().x, 600.0f);
    // The document is a local object, so its registration must not outlast the test.
    SxDocumentViewServices::setInstance(nullptr);
}

TEST(BubbleItem, MenuBackgroundIsRuledEveryThirdRow)
{
    SxBubbleLookAndFeel skin;
    juce::Image picture(juce::Image::ARGB, 20, 12, true);
    {
        // The inner scope ends the Graphics object, and with it the drawing, before pixels are
        // read.
        juce::Graphics g(picture);
        skin.drawPopupMenuBackground(g, 20, 12);
    }
    const juce::Colour background = skin.findColour(juce::PopupMenu::backgroundColourId);
    // An alpha of 43 out of 255 mixes in about 17 percent of the light blue.
    const juce::Colour ruled = background.overlaidWith(juce::Colour(173, 216, 230).withAlpha((juce::uint8) 43));
    for (int y = 0; y < 12; ++y)
    {
        // Rows 0, 3, 6 and 9 carry the line. The tolerance of 1 below allows for rounding in the
        // blend.
        const juce::Colour expected = y % 3 == 0 ? ruled : background;
        const juce::Colour seen = picture.getPixelAt(10, y);
        EXPECT_NEAR(seen.getBlue(), expected.getBlue(), 1) << y;
        EXPECT_NEAR(seen.getRed(), expected.getRed(), 1) << y;
    }
}
