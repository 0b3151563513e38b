/*
 * Checks the push buttons and the check box by calling their handlers directly and reading back
 * bounds, labels and single pixels of a rendered snapshot. One test reads the built-in artwork
 * itself, so a wrong source image can be told apart from wrong drawing. Change reports go to a
 * callback that keeps the reporting component, bar button reports to a services object. Sizes are
 * set before images and snapshots because the layout depends on them.
 */
#include "ui/BuiltInArtwork.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/controls/SxCheckbox.h"
#include "ui/controls/SxCheckboxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxMainMenuButton.h"
#include "ui/controls/SxNotifyButton.h"
#include "ui/controls/SxRoundRectangleButton.h"
#include "ui/controls/SxScaleToFillImageButton.h"
#include "ui/controls/SxThreeImageButton.h"

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

using uitest::snapshot;
using uitest::solidImage;

namespace
{
struct ChangeCounter : SxControlChangedCallback
{
    juce::Array<juce::Component*> changes;
    void controlChanged(juce::Component* control) override { changes.add(control); }
};

// One image at full opacity with an empty overlay colour serves all three button states, so pixel
// checks do not depend on the mouse. The leading false keeps the size already set.
void setPlainImages(SxImageButton& button, const juce::Image& image, bool scale, bool proportional)
{
    button.setImages(false, scale, proportional, image, 1.0f, {}, image, 1.0f, {}, image, 1.0f, {});
}
}

TEST(Buttons, ThreeImageButtonSlicesAndFilledState)
{
    SxThreeImageButton outlined("plain", "Apply", false);
    outlined.setSize(100, 27);
    ASSERT_NE(outlined.getLabel(), nullptr);
    EXPECT_EQ(outlined.getLabel()->getName(), "plainlabel");
    EXPECT_EQ(outlined.getLabel()->getBounds(), outlined.getLocalBounds());
    // The artwork is 12 x 54 and the button 27 high, so the pieces are drawn at half size: a cap
    // is 6 wide, and x 15 lies well inside the middle slice.
    auto image = snapshot(outlined);
    // Outline pieces: the middle slice is two lines, the inside is empty.
    EXPECT_EQ(image.getPixelAt(15, 13).getAlpha(), 0);
    EXPECT_GT(image.getPixelAt(15, 0).getAlpha(), 100);
    // The right cap starts at x 94: its outline sits near the right edge.
    EXPECT_GT(image.getPixelAt(99, 13).getAlpha(), 100);

    SxThreeImageButton filled("filled", {}, true);
    filled.setSize(100, 27);
    EXPECT_EQ(filled.getLabel(), nullptr);
    EXPECT_TRUE(filled.showsFilledPieces());
    // getPixelAt divides the alpha out again, so red reads about 81 and not 0.9 * 81 = 73. The
    // tolerance absorbs the rounding of that round trip.
    const juce::Colour inside = snapshot(filled).getPixelAt(50, 13);
    EXPECT_NEAR(inside.getRed(), 81, 2);
    EXPECT_NEAR(inside.getGreen(), 196, 2);
    EXPECT_NEAR(inside.getBlue(), 212, 2);
    EXPECT_NEAR(inside.getAlpha(), 230, 2); // drawn at opacity 0.9

    // Disabling swaps in the outline pieces, so the centre turns transparent, while the filled
    // choice itself is remembered and returns on enabling.
    sxSetEnabled(filled, false);
    EXPECT_FALSE(filled.showsFilledPieces());
    EXPECT_EQ(snapshot(filled).getPixelAt(50, 13).getAlpha(), 0);
    sxSetEnabled(filled, true);
    EXPECT_TRUE(filled.showsFilledPieces());
}

TEST(Buttons, BuiltInButtonArtwork)
{
    const juce::Colour turquoise(81, 196, 212);
    for (const juce::String set : { "pillOutline", "pillFilled" })
        for (const juce::String piece : { "Left", "Middle", "Right" })
        {
            const auto image = BuiltInArtwork::getImage(set + piece);
            EXPECT_EQ(image.getWidth(), 12) << set + piece;
            EXPECT_EQ(image.getHeight(), 54) << set + piece;
        }

    // The middle slices: two horizontal turquoise lines, or one solid column.
    const auto outline = BuiltInArtwork::getImage("pillOutlineMiddle");
    const auto filled = BuiltInArtwork::getImage("pillFilledMiddle");
    for (int y = 0; y < 54; ++y)
    {
        // All columns must equal column 0, because the slice is stretched sideways between the
        // caps and differing columns would show as a gradient.
        const juce::Colour first = outline.getPixelAt(0, y);
        for (int x = 1; x < 12; ++x)
            EXPECT_EQ(outline.getPixelAt(x, y).getARGB(), first.getARGB()) << x << "," << y;
        // Only opaque pixels are compared exactly: a partly covered one is stored multiplied by
        // its alpha and may come back slightly off.
        if (first.getAlpha() == 255)
        {
            EXPECT_EQ(first.getARGB(), turquoise.getARGB()) << y;
        }
        for (int x = 0; x < 12; ++x)
            EXPECT_EQ(filled.getPixelAt(x, y).getARGB(), turquoise.getARGB()) << x << "," << y;
    }
    EXPECT_EQ(outline.getPixelAt(6, 0).getARGB(), turquoise.getARGB());
    EXPECT_EQ(outline.getPixelAt(6, 53).getARGB(), turquoise.getARGB());
    EXPECT_EQ(outline.getPixelAt(6, 27).getAlpha(), 0);

    const auto clear = BuiltInArtwork::getImage("barButtonClear");
    const auto pressed = BuiltInArtwork::getImage("barButtonPressed");
    ASSERT_EQ(pressed.getBounds(), juce::Rectangle<int>(0, 0, 102, 60));
    ASSERT_EQ(clear.getBounds(), pressed.getBounds());
    for (const auto point : { juce::Point<int>(0, 0), juce::Point<int>(51, 30), juce::Point<int>(101, 59) })
    {
        EXPECT_EQ(clear.getPixelAt(point.x, point.y).getAlpha(), 0);
        EXPECT_EQ(pressed.getPixelAt(point.x, point.y).getARGB(), juce::Colour(46, 46, 47).getARGB());
    }

    const auto badge = BuiltInArtwork::getImage("notifyBadge");
    ASSERT_EQ(badge.getBounds(), juce::Rectangle<int>(0, 0, 26, 26));
    EXPECT_EQ(badge.getPixelAt(0, 0).getAlpha(), 0);
    const juce::Colour centre = badge.getPixelAt(13, 13);
    EXPECT_NEAR(centre.getRed(), 235, 3);
    EXPECT_NEAR(centre.getGreen(), 32, 3);
    EXPECT_NEAR(centre.getBlue(), 16, 3);

    // The check box square is grey 50 right into its corners.
    const auto square = BuiltInArtwork::getImage("checkboxSquare");
    ASSERT_EQ(square.getBounds(), juce::Rectangle<int>(0, 0, 32, 32));
    EXPECT_EQ(square.getPixelAt(0, 0).getARGB(), juce::Colour(50, 50, 50).getARGB());
    EXPECT_EQ(square.getPixelAt(16, 3).getARGB(), juce::Colour(50, 50, 50).getARGB());
}

TEST(Buttons, RoundRectangleButton)
{
    // Packed colours carry alpha in the lowest byte, so 0x343434ff is opaque grey 0x34 = 52, the
    // value expected at the centre. An empty text creates no label child.
    SxRoundRectangleButton empty("ok", {}, "tip", 6, 0xffffffffu, 0xffffffffu, 0x343434ffu, 0x101010ffu);
    EXPECT_EQ(empty.getNumChildComponents(), 0);
    EXPECT_EQ(empty.getComponentID(), "ok");
    EXPECT_EQ(empty.getTooltip(), "tip");
    empty.setSize(80, 30);
    const auto image = snapshot(empty);
    EXPECT_EQ(image.getPixelAt(40, 15).getARGB(), juce::Colour(52, 52, 52).getARGB());
    EXPECT_EQ(image.getPixelAt(0, 0).getAlpha(), 0);

    SxRoundRectangleButton withText("ok", "OK", {}, 6, 0, 0, 0, 0);
    ASSERT_NE(withText.getLabel(), nullptr);
    EXPECT_EQ(withText.getLabel()->getText(), "OK");
}

TEST(Buttons, ImageBoxesOfScaleToFillAndCheckboxButtons)
{
    SxScaleToFillImageButton cover("cover");
    cover.setSize(200, 100);
    setPlainImages(cover, solidImage(100, 100, juce::Colours::red), true, true);
    // The larger ratio wins: 200 / 100 = 2 against 100 / 100 = 1, so the image becomes 200 x 200.
    // Centred in a height of 100 it starts at (100 - 200) / 2 = -50.
    EXPECT_EQ(cover.getImageBox(), juce::Rectangle<int>(0, -50, 200, 200));
    const auto image = snapshot(cover);
    EXPECT_EQ(image.getPixelAt(1, 1).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ(image.getPixelAt(198, 98).getARGB(), juce::Colours::red.getARGB());
    EXPECT_FALSE(cover.isInterestedInFileDrag({ "/tmp/a.png" }));

    SxCheckboxImageButton box("box");
    box.setSize(20, 20);
    setPlainImages(box, solidImage(20, 20, juce::Colours::red), true, true);
    EXPECT_EQ(box.getImageBox(), juce::Rectangle<int>(4, 4, 13, 13));
    // The square follows the height, not the width, and stays at the left. It covers x 6 to 25, so
    // the probe at 15 hits it while 3 and 30 miss.
    box.setSize(190, 31);
    setPlainImages(box, solidImage(32, 32, juce::Colours::red), true, true);
    EXPECT_EQ(box.getImageBox(), juce::Rectangle<int>(6, 6, 20, 20));
    const auto drawn = snapshot(box);
    EXPECT_EQ(drawn.getPixelAt(15, 15).getARGB(), juce::Colours::red.getARGB());
    EXPECT_EQ(drawn.getPixelAt(3, 15).getAlpha(), 0);
    EXPECT_EQ(drawn.getPixelAt(30, 15).getAlpha(), 0);
}

TEST(Buttons, NotifyBadgeCount)
{
    SxNotifyButton button("news", solidImage(40, 40, juce::Colours::white), "News");
    EXPECT_EQ(button.getBounds(), juce::Rectangle<int>(0, 0, 51, 30));
    EXPECT_EQ(button.getBadge()->getBounds(), juce::Rectangle<int>(35, 14, 16, 16));
    EXPECT_FALSE(button.getBadge()->isVisible());
    // Counts are clamped to 0 to 9, so 12 reads back as 9 from both getCount() and the label; -3
    // becomes 0, and 0 hides the badge.
    button.setCount(12);
    EXPECT_EQ(button.getCount(), 9);
    EXPECT_EQ(button.getCountLabel()->getText(), "9");
    EXPECT_TRUE(button.getBadge()->isVisible());
    EXPECT_TRUE(button.getCountLabel()->isVisible());
    button.setCount(-3);
    EXPECT_EQ(button.getCount(), 0);
    EXPECT_FALSE(button.getBadge()->isVisible());
}

TEST(Buttons, BarButtonPressAndReleaseReporting)
{
    // The button is not handed this object, yet its reports arrive here. Declared first, the
    // services exist before the button and outlive it.
    uitest::TestMainServices services;
    SxMainMenuButton button("originalButton", solidImage(40, 24, juce::Colours::white), "Original");
    EXPECT_EQ(button.getIconComponent()->getBounds(), juce::Rectangle<int>(15, 9, 20, 12));
    const auto event = uitest::mouseEvent(&button, { 10, 10 }, 0, { 10, 10 });
    button.mouseDown(event);
    button.mouseUp(event);
    EXPECT_TRUE(services.clickedButtons.isEmpty());

    button.reportsPressAndRelease = true;
    button.mouseDown(event);
    EXPECT_TRUE(button.isHeld);
    // Leaving with the mouse down ends the hold without waiting for the release. Press, exit and
    // release together add three entries.
    button.mouseExit(event);
    EXPECT_FALSE(button.isHeld);
    button.mouseUp(event);
    EXPECT_EQ(services.clickedButtons.size(), 3);
}

TEST(Buttons, CheckboxTogglesAndReports)
{
    ChangeCounter counter;
    SxCheckbox checkbox("useImageLocation", "Use image location", &counter);
    EXPECT_EQ(checkbox.getBounds(), juce::Rectangle<int>(0, 0, 190, 31));
    EXPECT_FALSE(checkbox.isChecked());
    EXPECT_EQ(checkbox.getBox()->getImageBox(), juce::Rectangle<int>(6, 6, 20, 20));
    EXPECT_EQ(checkbox.getLabel()->getX(), 26);

    checkbox.setChecked(true);
    checkbox.setChecked(true);
    EXPECT_TRUE(checkbox.isChecked());
    EXPECT_TRUE(counter.changes.isEmpty());

    // Setting the state in code reported nothing, but two clicks report twice although the state
    // ends where it began. The check box is named, not its inner button.
    checkbox.buttonClicked(checkbox.getBox());
    checkbox.buttonClicked(checkbox.getBox());
    EXPECT_TRUE(checkbox.isChecked());
    EXPECT_EQ(counter.changes.size(), 2);
    EXPECT_EQ(counter.changes[0], &checkbox);

    checkbox.setChecked(false);
    // triggerClick() posts a message instead of clicking at once, so the queue must run before the
    // new state and the third report can be seen.
    checkbox.getBox()->triggerClick();
    testsupport::runPendingMessages();
    EXPECT_TRUE(checkbox.isChecked());
    EXPECT_EQ(counter.changes.size(), 3);

    // The unchecked square has a turquoise frame; checked, the square is turquoise.
    const juce::Colour frame = checkbox.getUncheckedImage().getPixelAt(1, 16);
    // The thresholds of 150 accept a blended turquoise (green 196, blue 212) but rule out the grey
    // 50 of the square.
    EXPECT_GT(frame.getBlue(), 150);
    EXPECT_GT(frame.getGreen(), 150);
    const juce::Colour face = checkbox.getCheckedImage().getPixelAt(4, 4);
    EXPECT_EQ(face.getARGB(), juce::Colour(81, 196, 212).getARGB());
    EXPECT_EQ(checkbox.getUncheckedImage().getPixelAt(16, 16).getARGB(), juce::Colour(50, 50, 50).getARGB());
}
