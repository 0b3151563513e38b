// The cubist styles' renders on other threads: they read the settings, the
// brush points and the paper the layer's thread last published, and hand
// their layout back to it; the paper panel's rows go with the controls.

#include "StyleTestSupport.h"

#include "core/SxPropertySet.h"
#include "effects/cubist/Blokkert.h"
#include "effects/cubist/Blokkia_Plane.h"
#include "effects/cubist/Okkerlapping.h"
#include "effects/cubist/OkkiaShapes.h"
#include "effects/cubist/PhotoGrid.h"
#include "layers/LayerCallback.h"
#include "ui/lists/GenericImageList.h"
#include "ui/lists/SxCustomImageComponent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <thread>

namespace
{
struct Owner : LayerCallback
{
    SxImageRgbaBytes* working = nullptr;
    SxImageRgbaBytes* getWorkingImage() override { return working; }
};

std::unique_ptr<SxImageRgbaBytes> smallPhoto()
{
    std::unique_ptr<SxImageRgbaBytes> photo(styletest::loadTestPhoto("coffee.png"));
    if (photo != nullptr)
        photo->resize(300, 300 * photo->height / photo->width, 4);
    return photo;
}

constexpr float kScale = 300.0f / 1024.0f;

std::unique_ptr<SxImageRgbaBytes> renderHere(Blokkia_Plane& style, SxImageRgbaBytes& photo)
{
    return std::unique_ptr<SxImageRgbaBytes>(styletest::renderAt(style, photo, kScale, false));
}

std::unique_ptr<SxImageRgbaBytes> renderElsewhere(Blokkia_Plane& style, SxImageRgbaBytes& photo)
{
    std::unique_ptr<SxImageRgbaBytes> image;
    std::thread([&] { image = renderHere(style, photo); }).join();
    return image;
}

// Erase points every 15 pixels over the photo, through the tool's callback.
void eraseEverywhere(Blokkia_Plane& style, const SxImageRgbaBytes& photo)
{
    std::vector<SxStrokePoint> points;
    for (int y = 0; y < photo.height; y += 15)
        for (int x = 0; x < photo.width; x += 15)
            points.emplace_back((float) x, (float) y);
    style.addPointListPoints(points, 1);
}

// After an edit of the fields that nothing published, a render on another
// thread draws what was published; one on the layer's own thread draws the edit.
void expectOtherThreadsRenderThePublished(Blokkia_Plane& style, SxImageRgbaBytes& photo, const char* what,
                                          const std::function<void()>& edit)
{
    const auto published = renderHere(style, photo);
    edit();
    const auto other = renderElsewhere(style, photo);
    const auto edited = renderHere(style, photo);
    ASSERT_TRUE(published && other && edited);
    EXPECT_TRUE(styletest::sameBytes(*published, *other)) << style.getStyleName() << ": " << what;
    EXPECT_FALSE(styletest::sameBytes(*published, *edited)) << style.getStyleName() << ": " << what;
    style.controlChanged(nullptr);
}
}

TEST(CubistRender, ARenderOnAnotherThreadReadsThePublishedSettingsAndClicks)
{
    const auto photo = smallPhoto();
    ASSERT_NE(photo, nullptr);
    for (const char* className : { "Blokkia_Plane", "Blokkert", "Okkerlapping", "OkkiaShapes", "PhotoGrid" })
    {
        auto style = styletest::makeStyleAs<Blokkia_Plane>(className);
        ASSERT_NE(style, nullptr) << className;
        style->seed = 77;
        style->tileStyle = 0;
        style->tileSize = 0.3f;
        style->gutterSize = 0.2f;
        style->paperStyle = 0;
        style->backgroundFileName = "1_Cream";
        style->controlChanged(nullptr);
        eraseEverywhere(*style, *photo);
        // Only some tiles off: the points of the left half.
        style->userClicks.resize(style->userClicks.size() / 2);
        style->controlChanged(nullptr);

        expectOtherThreadsRenderThePublished(*style, *photo, "shape size", [&] { style->tileSize = 0.7f; });
        expectOtherThreadsRenderThePublished(*style, *photo, "clicks", [&] { style->userClicks.clear(); });
        expectOtherThreadsRenderThePublished(*style, *photo, "paper", [&] { style->backgroundFileName = "2_Gray"; });
        if (auto* grid = dynamic_cast<PhotoGrid*>(style.get()))
            expectOtherThreadsRenderThePublished(*style, *photo, "border", [&] { grid->borderSize = 0.9f; });
    }
}

// A render elsewhere hands its layout to the layer's thread: the saved tile
// count is that layout's; a full-size render leaves the brush points as they were.
TEST(CubistRender, TheLayoutOfARenderElsewhereReachesTheLayersThread)
{
    const auto photo = smallPhoto();
    ASSERT_NE(photo, nullptr);
    Owner owner;
    owner.working = photo.get();
    for (const char* className : { "Blokkia_Plane", "OkkiaShapes" })
    {
        auto style = styletest::makeStyleAs<Blokkia_Plane>(className);
        style->ownerCallback = &owner;
        style->seed = 5;
        style->tileSize = 0.3f;
        style->controlChanged(nullptr);
        auto copy = styletest::makeStyleAs<Blokkia_Plane>(className);
        copy->settings() = style->settings();
        copy->generateTiles(*photo);
        ASSERT_FALSE(copy->tiles.empty()) << className;

        ASSERT_TRUE(style->tiles.empty());
        renderElsewhere(*style, *photo);
        EXPECT_TRUE(style->tiles.empty()) << className << ": the render thread leaves the field alone";
        SxPropertySet set;
        style->saveParameters(set, nullptr);
        EXPECT_EQ(set.getIntValue("tileCount", -1), (int) copy->tiles.size()) << className;
        ASSERT_EQ(style->tiles.size(), copy->tiles.size()) << className;
        EXPECT_EQ(style->tiles.back().center, copy->tiles.back().center) << className;

        // A new source clears the kept layout with the field.
        style->sourceImageChanged();
        SxPropertySet cleared;
        style->saveParameters(cleared, nullptr);
        EXPECT_EQ(cleared.getIntValue("tileCount", -1), 0) << className;

        eraseEverywhere(*style, *photo);
        const std::vector<UserClick> clicks = style->userClicks;
        std::thread([&] {
            std::unique_ptr<SxImageRgbaBytes> full(styletest::renderAt(*style, *photo, 1.0f, true));
        }).join();
        ASSERT_EQ(style->userClicks.size(), clicks.size());
        for (size_t i = 0; i < clicks.size(); ++i)
            ASSERT_EQ(style->userClicks[i].position, clicks[i].position) << className << " " << i;
    }
}

// The rows of the paper style not shown are deleted with the controls too.
TEST(CubistRender, ReleasedControlsTakeTheHiddenPaperRowsAlong)
{
    juce::ScopedJuceInitialiser_GUI gui;
    for (int paperStyle : { 0, 1 })
    {
        Blokkia_Plane style;
        style.paperStyle = paperStyle;
        style.buildControls();
        ASSERT_NE(style.paperList, nullptr);
        ASSERT_NE(style.customImageComponent, nullptr);
        juce::Component::SafePointer<juce::Component> list(style.paperList);
        juce::Component::SafePointer<juce::Component> custom(style.customImageComponent);
        style.releaseControls();
        EXPECT_EQ(list.getComponent(), nullptr) << paperStyle;
        EXPECT_EQ(custom.getComponent(), nullptr) << paperStyle;
    }
}
