/*
 * Checks the look-and-feel by drawing into off-screen images and reading single pixels back, and
 * the alert sound by catching what goes to standard output. AlertFlag installs itself as the main
 * component services, so a test can switch the sound on and off between calls. The drawing helper
 * returns a picture of one menu item, and two scanning helpers reduce a picture to one number: the
 * leftmost bright column or the strongest red. The expected positions are worked out from item
 * height, font size and box size.
 */
#include "ui/SxMainComponentServices.h"
#include "ui/SxMainLookAndFeel.h"
#include "ui/controls/SxNoDisableButton.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>

namespace
{
// The main component's alert-sound flag, as the look-and-feel reads it.
class AlertFlag : public SxMainComponentServices
{
public:
    // Registration lasts as long as the object. The destructor resets the instance to null, so two
    // of these must not overlap: the first to go would unregister the other.
    AlertFlag() { SxMainComponentServices::setInstance(this); }
    ~AlertFlag() override { SxMainComponentServices::setInstance(nullptr); }
    bool allowsAlertSound() override { return allowed; }
    bool allowed = false;
};

// What playAlertSound writes to standard output (the beep of this platform).
juce::String beepOutput(SxMainLookAndFeel& look)
{
    std::ostringstream captured;
    // The old buffer has to go back before the local stream dies, or std::cout would keep writing
    // into a destroyed buffer.
    auto* old = std::cout.rdbuf(captured.rdbuf());
    look.playAlertSound();
    std::cout.rdbuf(old);
    return captured.str();
}

// Draws one pop-up item on black with white text, menu colours set plainly.
juce::Image drawItem(SxMainLookAndFeel& look, int width, int height, bool active, bool highlighted,
                     const juce::String& text = "Wide text")
{
    look.setColour(juce::PopupMenu::textColourId, juce::Colours::white);
    look.setColour(juce::PopupMenu::highlightedBackgroundColourId, juce::Colour(0, 0, 255));
    look.setColour(juce::PopupMenu::highlightedTextColourId, juce::Colours::white);
    juce::Image image(juce::Image::ARGB, width, height, true);
    juce::Graphics g(image);
    g.fillAll(juce::Colours::black);
    // The item is no separator and has no tick, submenu arrow, shortcut, icon or colour of its
    // own, so bright pixels can only come from the text and the highlight.
    look.drawPopupMenuItem(g, { 0, 0, width, height }, false, active, highlighted, false, false, text, {}, nullptr,
                           nullptr);
    return image;
}

// The leftmost column holding a pixel brighter than the threshold in red, or -1.
int firstBrightColumn(const juce::Image& image, int threshold)
{
    // Columns form the outer loop, so the first hit is the leftmost one whatever its row. Red is
    // enough to find white or grey text, and the blue highlight has a red of 0.
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            if (image.getPixelAt(x, y).getRed() > threshold)
                return x;
    return -1;
}

// Takes the maximum because smoothed glyph edges are dimmer than the strokes; the strongest pixel
// comes closest to the colour the text was drawn in. A picture without red gives 0.
int brightestRed(const juce::Image& image)
{
    int best = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = 0; y < image.getHeight(); ++y)
            best = juce::jmax(best, (int) image.getPixelAt(x, y).getRed());
    return best;
}
}

TEST(MainLookAndFeel, BeepsOnlyWhileTheMainComponentAllowsIt)
{
    AlertFlag flag;
    SxMainLookAndFeel look;
    EXPECT_EQ(beepOutput(look), "");
    flag.allowed = true;
    EXPECT_EQ(beepOutput(look), "\a");
    // The pop-over combo box's look keeps the same rule.
    SxNoDisableButton noDisable;
    flag.allowed = false;
    EXPECT_EQ(beepOutput(noDisable), "");
}

TEST(MainLookAndFeel, TooltipIsItsBoldTextPlusEightAndWrapsAtThreeHundred)
{
    SxMainLookAndFeel look;
    int w = 0, h = 0;
    look.getTooltipSize("Hi", w, h);
    const juce::Font bold(13.0f, juce::Font::bold);
    EXPECT_NEAR(w, bold.getStringWidthFloat("Hi") + 8.0f, 1.0f);
    // The cast cuts off fractions: a 13-pixel font gives 13 + 8 = 21.
    EXPECT_EQ(h, (int) (bold.getHeight() + 8.0f));

    const juce::String longTip = "Randomizes the Styles. This feature creates thousands of variations by switching "
                                 "'Styles' and adjusting their settings.";
    look.getTooltipSize(longTip, w, h);
    // 308 is the wrap width of 300 plus the margin of 8. Two lines of 13 pixels need a height of
    // at least 26.
    EXPECT_LE(w, 308);
    EXPECT_GE(h, (int) (2.0f * bold.getHeight()));
    const auto layout = SxMainLookAndFeel::layoutTooltipText(longTip, juce::Colours::white);
    ASSERT_GE(layout.getNumLines(), 2);
    // Balanced: the lines are of similar length, unlike a greedy wrap at 300.
    const float first = layout.getLine(0).getLineBoundsX().getLength();
    const float last = layout.getLine(layout.getNumLines() - 1).getLineBoundsX().getLength();
    // A first line of 280 pixels needs a last line longer than 140; a greedy wrap could leave a
    // single word there.
    EXPECT_GT(last, first * 0.5f);
}

TEST(MainLookAndFeel, TooltipIsADarkBoxWithAWhiteOutline)
{
    SxMainLookAndFeel look;
    juce::Image image(juce::Image::ARGB, 60, 24, true);
    {
        juce::Graphics g(image);
        look.drawTooltip(g, "Hi", 60, 24);
    }
    // The samples are the left edge, the bottom right corner and a spot well to the right of the
    // short text, where only the box fill shows.
    EXPECT_EQ(image.getPixelAt(0, 10), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(59, 23), juce::Colours::white);
    EXPECT_EQ(image.getPixelAt(50, 20), juce::Colour(66, 66, 66));
    // The text starts at the left, four pixels in.
    juce::Image inside = image.getClippedImage({ 1, 1, 58, 22 });
    // The crop removes the white outline, which would otherwise be the first bright column. Column
    // 3 here is column 4 of the full picture.
    EXPECT_GE(firstBrightColumn(inside, 150), 3);
    EXPECT_LE(firstBrightColumn(inside, 150), 6);
}

TEST(MainLookAndFeel, PopupItemTextStartsAtFiveQuartersOfItsHeight)
{
    SxMainLookAndFeel look;
    const auto item = drawItem(look, 200, 20, true, false);
    const int first = firstBrightColumn(item, 100);
    // 20 * 1.25 = 25, with up to three columns allowed for the blank space before the first glyph.
    // The 40-pixel item below starts at 40 * 1.25 = 50.
    EXPECT_GE(first, 25);
    EXPECT_LE(first, 28);
    const auto tall = drawItem(look, 200, 40, true, false);
    EXPECT_GE(firstBrightColumn(tall, 100), 50);

    // A 20-pixel item's font is limited to 20 / 1.3: the glyphs stay in the item.
    int top = 20, bottom = -1;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 200; ++x)
            if (item.getPixelAt(x, y).getRed() > 100)
            {
                top = juce::jmin(top, y);
                bottom = juce::jmax(bottom, y);
            }
    // 20 / 1.3 is about 15.4, so the glyph rows may span 16 at most.
    EXPECT_LE(bottom - top + 1, 16);
}

TEST(MainLookAndFeel, DisabledItemsAreFadedAndHighlightedOnesStillFilled)
{
    SxMainLookAndFeel look;
    EXPECT_GT(brightestRed(drawItem(look, 200, 20, true, false)), 240);
    const int faded = brightestRed(drawItem(look, 200, 20, false, false));
    // White at 30 percent over black is 76.5, so values from 65 to 88 pass.
    EXPECT_NEAR(faded, 255 * 0.3, 12);
    const auto highlighted = drawItem(look, 200, 20, false, true, "");
    // Empty text keeps glyphs away from the samples. The fill is inset by one pixel: (0, 0) and
    // (199, 19) stay black while (1, 1) and (198, 18) are blue.
    EXPECT_EQ(highlighted.getPixelAt(0, 0), juce::Colours::black);
    EXPECT_EQ(highlighted.getPixelAt(1, 1), juce::Colour(0, 0, 255));
    EXPECT_EQ(highlighted.getPixelAt(198, 18), juce::Colour(0, 0, 255));
    EXPECT_EQ(highlighted.getPixelAt(199, 19), juce::Colours::black);
}

TEST(MainLookAndFeel, PopupBackgroundHasATintedRowEveryThreePixels)
{
    SxMainLookAndFeel look;
    const juce::Colour background(40, 40, 40);
    look.setColour(juce::PopupMenu::backgroundColourId, background);
    juce::Image image(juce::Image::ARGB, 10, 9, true);
    {
        juce::Graphics g(image);
        look.drawPopupMenuBackground(g, 10, 9);
    }
    // An alpha of 43 out of 255 mixes in about 17 percent of the light blue. Rows 0, 3 and 6 of
    // the nine carry it.
    const auto tinted = background.overlaidWith(juce::Colour((juce::uint8) 173, 216, 230, (juce::uint8) 43));
    for (int y = 0; y < 9; ++y)
        EXPECT_EQ(image.getPixelAt(5, y), y % 3 == 0 ? tinted : background) << y;
    // No outline at the edges.
    EXPECT_EQ(image.getPixelAt(0, 1), background);
}
