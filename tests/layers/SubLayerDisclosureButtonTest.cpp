/*
 * Paints the disclosure button into a small off-screen image and samples single pixels to check
 * the triangle's shape, direction and colour. Sample points keep clear of the slanted edges, where
 * antialiasing would blend the colour.
 */
#include "layers/SubLayerDisclosureButton.h"

#include <gtest/gtest.h>

namespace
{
// The image starts out transparent, so a pixel with alpha 0 was never painted. The state is set
// without notification, as only the drawing matters.
juce::Image render(bool unfolded, bool over)
{
    SubLayerDisclosureButton button("subLayerDisclosureButton");
    button.setSize(16, 16);
    button.setToggleState(unfolded, juce::dontSendNotification);
    juce::Image image(juce::Image::ARGB, 16, 16, true);
    juce::Graphics g(image);
    button.paintButton(g, over, false);
    return image;
}
}

TEST(SubLayerDisclosureButton, DrawsTheFoldedAndUnfoldedTriangles)
{
    const juce::Colour fill(81, 196, 212);
    struct Case
    {
        bool unfolded;
        std::vector<juce::Point<int>> inside, outside;
    };
    // Folded: (6, 4), (6, 12), (11, 8). Unfolded: (4, 6), (12, 6), (8, 11).
    const Case cases[] = {
        { false, { { 7, 7 }, { 8, 8 }, { 9, 8 }, { 6, 10 } }, { { 5, 8 }, { 12, 8 }, { 7, 2 }, { 7, 13 }, { 9, 5 } } },
        { true, { { 8, 7 }, { 6, 6 }, { 10, 6 }, { 8, 9 } }, { { 8, 4 }, { 8, 12 }, { 2, 7 }, { 13, 7 }, { 5, 9 } } },
    };
    for (const auto& c : cases)
    {
        const auto image = render(c.unfolded, false);
        for (const auto& p : c.inside)
            EXPECT_EQ(image.getPixelAt(p.x, p.y), fill) << c.unfolded << " " << p.x << "," << p.y;
        for (const auto& p : c.outside)
            EXPECT_EQ(image.getPixelAt(p.x, p.y).getAlpha(), 0) << c.unfolded << " " << p.x << "," << p.y;
    }
    // Under the mouse the fill is darker, in the same hue.
    const auto over = render(false, true).getPixelAt(8, 8);
    // The margin of 0.05 asks for a visible change, not a rounding difference.
    EXPECT_LT(over.getBrightness(), fill.getBrightness() - 0.05f);
    EXPECT_NEAR(over.getHue(), fill.getHue(), 0.01f);
}
