/*
 * Paints small decorated components into images with uitest::snapshot and checks single pixels at
 * places where the expected colour follows from the geometry. Each snapshot is taken after the
 * size or colour was set, so a test can change a component and paint it again. The last two tests
 * leave pixels aside: one checks the arithmetic of a label's text width, the other the modal life
 * of a component that deletes itself when dismissed.
 */
#include "ui/ColorComponent.h"
#include "ui/HorizontalTileComponent.h"
#include "ui/SxBorderComponent.h"
#include "ui/SxColorComponent.h"
#include "ui/SxInputCloseComponent.h"
#include "ui/SxLabel.h"
#include "ui/SxRoundedComponent.h"
#include "ui/WhiteTurquoiseBorderComponent.h"
#include "ui/WhiteTurquoiseThickBorderComponent.h"

#include "UiTestHelpers.h"

#include <gtest/gtest.h>

using uitest::snapshot;

namespace
{
juce::Colour at(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y);
}

// Compares all four channels with no tolerance, so sample points must lie in flat areas; blended
// edge pixels are checked by alpha or brightness instead.
void expectColour(juce::Colour actual, juce::Colour expected)
{
    EXPECT_EQ(actual.getARGB(), expected.getARGB()) << actual.toString() << " != " << expected.toString();
}
}

TEST(DecoratedComponents, ColourFillsUsePackedBytes)
{
    SxColorComponent fill;
    fill.setSize(10, 10);
    fill.setFillColour(0);
    EXPECT_EQ(at(snapshot(fill), 5, 5).getAlpha(), 0);
    fill.setFillColour(0xff0000ffu);
    expectColour(at(snapshot(fill), 5, 5), juce::Colour(0, 0, 255));
    // Together with the blue above this fixes the byte order. The lowest byte is alpha, as
    // 0x343434ff is an opaque grey, so the 0xff on top of 0xff0000ff must be blue: blue, green,
    // red, alpha from high to low.
    fill.setFillColour(0x343434ffu);
    expectColour(at(snapshot(fill), 5, 5), juce::Colour(52, 52, 52));

    ColorComponent plain;
    plain.setSize(4, 4);
    EXPECT_EQ(at(snapshot(plain), 1, 1).getAlpha(), 0);
    plain.colour = juce::Colour(32, 32, 32);
    expectColour(at(snapshot(plain), 1, 1), juce::Colour(32, 32, 32));
}

TEST(DecoratedComponents, BordersAndSelectionFrames)
{
    SxBorderComponent border(juce::Colours::red);
    border.setSize(10, 10);
    auto image = snapshot(border);
    expectColour(at(image, 0, 0), juce::Colours::red);
    expectColour(at(image, 9, 5), juce::Colours::red);
    expectColour(at(image, 1, 1), juce::Colours::black);
    // The frame is a red line with a black one inside it; the interior stays transparent, so
    // whatever lies beneath remains visible.
    EXPECT_EQ(at(image, 4, 4).getAlpha(), 0);

    const juce::Colour turquoise(78, 191, 208);
    WhiteTurquoiseBorderComponent thin;
    thin.setSize(10, 10);
    image = snapshot(thin);
    expectColour(at(image, 0, 3), juce::Colours::white);
    expectColour(at(image, 1, 3), turquoise);
    EXPECT_EQ(at(image, 2, 3).getAlpha(), 0);

    WhiteTurquoiseThickBorderComponent thick;
    thick.setSize(12, 12);
    image = snapshot(thick);
    expectColour(at(image, 1, 5), juce::Colours::white);
    expectColour(at(image, 2, 5), turquoise);
    // Turquoise covers x 2 and 3 here and ends before 4, whereas the thin frame has a single
    // turquoise pixel at x 1.
    expectColour(at(image, 3, 5), turquoise);
    EXPECT_EQ(at(image, 4, 5).getAlpha(), 0);
}

TEST(DecoratedComponents, HorizontalTileDrawsCapsAtHalfWidth)
{
    HorizontalTileComponent strip(uitest::solidImage(52, 54, juce::Colours::red),
                                  uitest::solidImage(118, 54, juce::Colours::lime),
                                  uitest::solidImage(52, 54, juce::Colours::blue));
    // The 52 x 54 caps are drawn at half size, 26 x 27. In a width of 200 the left cap fills x 0
    // to 25, the right one starts at 200 - 26 = 174, and the middle takes 26 to 173. The samples
    // sit on both sides of each seam.
    strip.setSize(200, 27);
    auto image = snapshot(strip);
    expectColour(at(image, 25, 10), juce::Colours::red);
    expectColour(at(image, 26, 10), juce::Colours::lime);
    expectColour(at(image, 173, 10), juce::Colours::lime);
    expectColour(at(image, 174, 10), juce::Colours::blue);

    // Narrower than both caps: no middle, the right cap over the left one.
    strip.setSize(40, 27);
    image = snapshot(strip);
    expectColour(at(image, 5, 10), juce::Colours::red);
    // The right cap starts at 40 - 26 = 14, so x 20 belongs to both caps and shows blue only
    // because the right one is painted last.
    expectColour(at(image, 20, 10), juce::Colours::blue);
}

TEST(DecoratedComponents, RoundedBoxBands)
{
    SxRoundedComponent box("box", true, false, 0, true, 4.7f);
    box.setSize(200, 150);
    auto image = snapshot(box);
    expectColour(at(image, 100, 60), juce::Colour(53, 53, 53));
    expectColour(at(image, 100, 15), juce::Colour(77, 77, 77));
    // Footer band (25, h - 60, w - 50, 30).
    expectColour(at(image, 100, 100), juce::Colour(61, 61, 61));
    expectColour(at(image, 20, 100), juce::Colour(53, 53, 53));
    // The white stroke over the outline at x 2.
    EXPECT_GT(at(image, 2, 75).getBrightness(), 0.7f);
    EXPECT_EQ(at(image, 0, 0).getAlpha(), 0);

    // With the shadow style the outline is inset by 30; at 50 x 50 it is empty.
    SxRoundedComponent tiny("tiny", false, false, 1, false, 0.0f);
    tiny.setSize(50, 50);
    // An inset of 30 on each side would leave 50 - 60 = -10, so the outline is empty. Neither body
    // nor shadow may then be painted.
    EXPECT_TRUE(tiny.getOutlinePath().getBounds().isEmpty());
    image = snapshot(tiny);
    for (int y = 0; y < 50; y += 7)
        for (int x = 0; x < 50; x += 7)
            EXPECT_EQ(at(image, x, y).getAlpha(), 0);

    SxRoundedComponent shadowed("shadowed", false, false, 1, false, 0.0f);
    shadowed.setSize(160, 160);
    image = snapshot(shadowed);
    expectColour(at(image, 80, 80), juce::Colour(53, 53, 53));
    // The outline runs from x 30 to 130. The shadow still reaches x 24, 6 pixels outside, but has
    // ended by x 5.
    EXPECT_GT(at(image, 24, 80).getAlpha(), 0);
    EXPECT_EQ(at(image, 5, 80).getAlpha(), 0);
}

TEST(DecoratedComponents, LabelTextWidth)
{
    SxLabel label("label", {});
    EXPECT_EQ(label.getTextWidth(), label.getBorderSize().getLeft());
    label.setText("Brush  Size ", juce::dontSendNotification);
    // The double and trailing spaces count towards the width. The text width is cut to an integer
    // before the border is added, so the expectation has to cast in the same place.
    EXPECT_EQ(label.getTextWidth(),
              (int) label.getFont().getStringWidthFloat("Brush  Size ") + label.getBorderSize().getLeft());
    EXPECT_GT(label.getTextWidth(), label.getTextWidth() - 1);
    EXPECT_EQ(label.getName(), "label");
}

TEST(DecoratedComponents, InputCloseComponentIsModalUntilDismissed)
{
    uitest::TestMainServices services;
    auto* closer = new SxInputCloseComponent("about");
    services.main.addAndMakeVisible(closer);
    EXPECT_TRUE(closer->isCurrentlyModal(false));
    // Has to be set up before dismiss, which deletes the component and leaves closer dangling.
    juce::Component::SafePointer<juce::Component> watch(closer);
    closer->dismiss();
    EXPECT_EQ(watch.getComponent(), nullptr);
    // The modal stack is shared by the whole process, so an entry left here would carry over into
    // later tests.
    EXPECT_EQ(juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}
