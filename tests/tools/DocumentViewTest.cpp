/*
 * Checks the fake document's image-to-view conversions and the way its list of held pointers
 * follows a press, a drag and releases.
 */
#include "ToolTestSupport.h"

#include <gtest/gtest.h>

using namespace tooltest;

TEST(SxDocumentView, ConversionsMoveXAndYOnly)
{
    FakeDocument document;
    document.zoom = 2.5f;
    document.offsetX = 30.0f;
    document.offsetY = -12.0f;
    const SxStrokePoint image(10.0f, 4.0f, 0.4f, 0.3f, 0.2f, 0.1f);
    const SxStrokePoint view = document.imageToView(image);
    // Positions go through zoom and then offset: 10 x 2.5 + 30 = 55 and 4 x 2.5 - 12 = -2.
    // Pressure and tilt must pass unchanged.
    EXPECT_EQ(view, SxStrokePoint(55.0f, -2.0f, 0.4f, 0.3f, 0.2f, 0.1f));
    const SxStrokePoint back = document.viewToImage(view);
    EXPECT_FLOAT_EQ(back.x, 10.0f);
    EXPECT_FLOAT_EQ(back.y, 4.0f);
    EXPECT_EQ(back.pressure, 0.4f);
    EXPECT_EQ(back.tiltY, 0.1f);
    const float rect[4] = { 0.0f, 0.0f, 9.0f, 19.0f };
    const auto v = document.imageRectToView(rect);
    // The rectangle's ends convert as plain points, without widening for the last pixel: 9 x 2.5 +
    // 30 = 52.5 and 19 x 2.5 - 12 = 35.5.
    EXPECT_EQ(v, (std::array<float, 4> { 30.0f, -12.0f, 52.5f, 35.5f }));
}

TEST(SxDocumentView, HeldPointerListFollowsPressDragAndRelease)
{
    FakeDocument document;
    const auto press = mouseAt(10, 20, 10, 20);
    document.holdPointer(press);
    ASSERT_EQ(document.getMouseInterceptCallbacks().size(), 1u);
    // The drag updates the entry in place, so the position moves while the mouse-down position
    // stays at (10, 20).
    document.moveHeldPointer(mouseAt(15, 25, 10, 20));
    auto held = document.getMouseInterceptCallbacks();
    EXPECT_EQ(held[0].position, juce::Point<float>(15.0f, 25.0f));
    EXPECT_EQ(held[0].mouseDownPosition, juce::Point<float>(10.0f, 20.0f));

    // With two held, a release removes the entries of its own source only.
    document.activePointers.push_back({ 1, { 300.0f, 300.0f }, { 300.0f, 300.0f } });
    document.releaseHeldPointer(mouseAt(15, 25, 10, 20));
    held = document.getMouseInterceptCallbacks();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_EQ(held[0].sourceIndex, 1);
    // With one held, a release drops it whatever its source.
    document.releaseHeldPointer(mouseAt(15, 25, 10, 20));
    EXPECT_TRUE(document.getMouseInterceptCallbacks().empty());
}
