/*
 * Draws sprites onto small canvases with the plain and the multiply brush and checks single pixels
 * against blend results worked out by hand. A case first builds a sheet, then adds sprites that
 * refer to it, and passes raw pointers from spriteList to a renderer while the fixture keeps
 * ownership. The canvas is usually handed over twice, as the image to write and as the image to
 * start from. The suite is instantiated once per engine, so the expected numbers have to hold for
 * OpenGL and CPU alike, within small tolerances for rounding.
 */
#include "GpuTestSupport.h"

#include "layers/gpu/GPUFilterEngine.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteRendererMultiplyBrush.h"
#include "layers/sprites/SpriteSheet.h"

#include <cmath>
#include <memory>

using namespace gputest;

namespace
{
// Every case on both engines: the OpenGL canvas and the CPU canvas.
class GpuSpriteRendererTest : public GpuTest, public ::testing::WithParamInterface<GPUFilterEngine::Choice>
{
protected:
    void SetUp() override
    {
        // The base SetUp selects the GPU engine, so it has to run before the parameter is applied;
        // the other way round, the CPU cases would run on OpenGL.
        GpuTest::SetUp();
        GPUFilterEngine::setChoice(GetParam());
    }

    // A sheet of one picture covering an atlas of one colour (A, R, G, B).
    void makeSheet(uint32_t atlasColour)
    {
        auto* atlas = new SxImageRgbaBytes(16, 16);
        atlas->fill(atlasColour);
        // Assigning a new sheet destroys the previous one, which leaves the raw pointer in sheets
        // stale until the list is rebuilt below. Call this before addSprite, which dereferences
        // sheet.
        sheet = std::make_unique<SpriteSheet>();
        sheet->loadSpriteSheetDescription(atlas,
                                          "<plist><dict><key>count</key><string>1</string>"
                                          "<key>1_width</key><string>16</string><key>1_height</key><string>16</string>"
                                          "</dict></plist>",
                                          1.0f);
        sheets.clear();
        sheets.push_back(sheet.get());
    }

    Sprite* addSprite(float x, float y, float w, float h, float rotation = 0.0f)
    {
        // Each sprite has its own allocation, so the returned pointer stays valid when the vector
        // grows. It dies with sprites.clear().
        sprites.push_back(std::make_unique<Sprite>());
        Sprite* sprite = sprites.back().get();
        sprite->setSpriteIndex(*sheet, 0);
        sprite->setSize(w, h);
        sprite->setPosition(x, y);
        sprite->setRotation(rotation);
        return sprite;
    }

    std::vector<Sprite*> spriteList() const
    {
        // The list borrows its pointers and is a snapshot: sprites added afterwards aren't in it.
        std::vector<Sprite*> list;
        for (const auto& sprite : sprites)
            list.push_back(sprite.get());
        return list;
    }

    std::unique_ptr<SpriteSheet> sheet;
    SpriteSheetList sheets;
    std::vector<std::unique_ptr<Sprite>> sprites;
};

TEST_P(GpuSpriteRendererTest, MultiplyBrushScalesTheCanvasUnderItsTexels)
{
    // Grey multiplies by 128 / 255, so red 200 becomes 100.4, and green and blue follow in
    // proportion at 60 and 20. A fully transparent texel must leave the canvas alone, although its
    // colour bytes are zero.
    const struct { const char* name; uint32_t texel; int expectedRed; } cases[] = {
        { "50 % grey", SxImageRgbaBytes::packPixel(255, 128, 128, 128), 100 },
        { "transparent black", SxImageRgbaBytes::packPixel(0, 0, 0, 0), 200 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        makeSheet(c.texel);
        sprites.clear();
        // The sprite spans -10..110 by -10..90 and so overhangs the 100 x 80 canvas by 10 on each
        // side, which keeps its edges away from the sampled pixel.
        addSprite(-10.0f, -10.0f, 120.0f, 100.0f);
        ImagePtr canvas = makeFlatImage(100, 80, 255, 200, 120, 40);
        {
            SpriteRendererMultiplyBrush renderer(sheets);
            renderer.render(*canvas, spriteList(), true, canvas.get(), true, true, false);
        }
        const uint8_t* p = canvas->rowPointer(40) + 4 * 50;
        EXPECT_EQ(255, p[0]);
        EXPECT_NEAR(c.expectedRed, p[1], 1);
        EXPECT_NEAR(c.expectedRed * 120 / 200, p[2], 1);
        EXPECT_NEAR(c.expectedRed * 40 / 200, p[3], 1);
    }
}

TEST_P(GpuSpriteRendererTest, TintedBrushMixesItsColourByOpacity)
{
    makeSheet(0xffffffffu);
    Sprite* sprite = addSprite(20.0f, 10.0f, 40.0f, 30.0f);
    sprite->color[1] = 255;   // opaque red
    sprite->setOpacity(0.5f);
    ImagePtr canvas = makeFlatImage(80, 60, 255, 0, 0, 200);
    {
        SpriteRenderer renderer(sheets);
        renderer.render(*canvas, spriteList(), true, canvas.get(), true, true, false);
    }
    const uint8_t* inside = canvas->rowPointer(25) + 4 * 40;
    EXPECT_EQ(255, inside[0]);
    // White texels tinted red at half opacity give 255 * 0.5 = 127.5 for red, and the blue below
    // drops to 200 * 0.5 = 100.
    EXPECT_NEAR(128, inside[1], 1);
    EXPECT_NEAR(100, inside[3], 1);
    const uint8_t* outside = canvas->rowPointer(5) + 4 * 5;
    EXPECT_EQ(0, outside[1]);
    EXPECT_EQ(200, outside[3]);

    // Erasing takes colour alpha x opacity x brush alpha away from every channel.
    ImagePtr erased = makeFlatImage(80, 60, 255, 0, 0, 200);
    {
        SpriteRenderer renderer(sheets);
        renderer.render(*erased, spriteList(), true, erased.get(), true, true, true);
    }
    // Alpha halves from 255 to 128 while blue still reads about 200. The premultiplied blue halves
    // too, to 100, and dividing by the new alpha gives 100 * 255 / 128 = 199, hence the wider
    // tolerance.
    const uint8_t* halfGone = erased->rowPointer(25) + 4 * 40;
    EXPECT_NEAR(128, halfGone[0], 1);
    EXPECT_NEAR(200, halfGone[3], 2);
}

TEST_P(GpuSpriteRendererTest, TiledRenderMatchesTheWholeCanvas)
{
    makeSheet(SxImageRgbaBytes::packPixel(255, 90, 160, 220));
    uint32_t state = 99u;
    // The top 24 bits divided by 2^24 give a float from 0 up to but not including 1, and the fixed
    // seed keeps the sequence repeatable.
    auto next = [&state] { state = state * 1664525u + 1013904223u; return (float) (state >> 8) / 16777216.0f; };
    // Positions start at -20, so some sprites can hang over the canvas edge. C++ leaves the order
    // of evaluating the arguments open, so the layout may differ between compilers; both renders
    // share one set of sprites, so the comparison is unaffected.
    for (int i = 0; i < 60; ++i)
        addSprite(next() * 430.0f - 20.0f, next() * 300.0f - 20.0f, 20.0f + next() * 60.0f, 10.0f + next() * 40.0f,
                  next() * 6.2831855f);
    ImagePtr whole = makePatternImage(450, 330, true);
    ImagePtr tiled(whole->clone());
    {
        SpriteRendererMultiplyBrush renderer(sheets);
        renderer.render(*whole, spriteList(), true, whole.get(), true, true, false);
    }
    // The first render ran with the limit cleared by SetUp. Tiles of 200 cut the 450 x 330 canvas
    // into three columns and two rows.
    GPUImageOpenGLESContext::setTextureSizeLimit(296);   // tiles of 200
    {
        SpriteRendererMultiplyBrush renderer(sheets);
        renderer.render(*tiled, spriteList(), true, tiled.get(), true, true, false);
    }
    // Without this check, two renders that both drew nothing would pass the comparison below.
    EXPECT_FALSE(sameBytes(*makePatternImage(450, 330, true), *whole));
    // Shifted vertices may round an edge pixel the other way; seams show no gaps.
    int differing = 0;
    // Counts pixels, not bytes: a pixel that differs in several channels adds one.
    for (int y = 0; y < whole->height; ++y)
        for (int x = 0; x < whole->width; ++x)
            differing += std::memcmp(whole->rowPointer(y) + 4 * x, tiled->rowPointer(y) + 4 * x, 4) != 0 ? 1 : 0;
    EXPECT_LE(differing, 10);
}

TEST_P(GpuSpriteRendererTest, PassesBetweenFirstAndLastWriteOnlyTheirDirtyRectangle)
{
    makeSheet(SxImageRgbaBytes::packPixel(255, 255, 255, 255));
    Sprite* sprite = addSprite(10.0f, 12.0f, 20.0f, 8.0f);
    sprite->color[3] = 255;   // opaque blue
    ImagePtr target = makeFlatImage(64, 48, 255, 250, 0, 0);
    SpriteRenderer renderer(sheets);
    float dirty[4] = {};
    // The flags after dirty mark this as a first pass that isn't the last, so the painted box is
    // reported through dirty.
    renderer.renderSprites(*target, spriteList(), true, target.get(), dirty, true, false, false, SpriteOffset());
    // The box of 21 x 9 about (20.5, 16.5) has corners 10..31 and 12..21, less one at the far edges.
    EXPECT_EQ(10.0f, dirty[0]);
    EXPECT_EQ(12.0f, dirty[1]);
    EXPECT_EQ(30.0f, dirty[2]);
    EXPECT_EQ(20.0f, dirty[3]);
    // Inside the rectangle the canvas came back premultiplied as A, R, G, B; outside nothing changed.
    const uint8_t* painted = target->rowPointer(15) + 4 * 15;
    EXPECT_EQ(255, painted[0]);
    EXPECT_EQ(255, painted[3]);
    EXPECT_EQ(0, painted[1]);
    EXPECT_EQ(250, target->rowPointer(30)[4 * 40 + 1]);

    // The closing pass goes to the same renderer without a starting image. The first square must
    // still be there next to the new one, which spans about 40..60 by 30..38, and the corner at
    // (5, 45) must keep its red of 250.
    sprite->setPosition(40.0f, 30.0f);
    renderer.renderSprites(*target, spriteList(), true, nullptr, dirty, false, true, false, SpriteOffset());
    EXPECT_EQ(255, target->rowPointer(15)[4 * 15 + 3]);
    EXPECT_EQ(255, target->rowPointer(34)[4 * 50 + 3]);
    EXPECT_EQ(250, target->rowPointer(45)[4 * 5 + 1]);
}

TEST_P(GpuSpriteRendererTest, RoundBrushPaintsADiscAndAnEmptyListKeepsTheCanvas)
{
    makeSheet(0xffffffffu);
    Sprite* sprite = addSprite(20.0f, 20.0f, 60.0f, 60.0f);
    sprite->color[1] = 255;
    ImagePtr target = makeFlatImage(100, 100, 255, 0, 80, 0);
    SpriteRenderer renderer(sheets);
    EXPECT_EQ(1, renderer.getBrushSheet()->getEntryCount());
    float dirty[4];
    renderer.renderWithBrush(*target, spriteList(), 100, 100, true, target.get(), dirty, true, true, false);
    EXPECT_EQ(0, sprite->spriteIndex);
    // The disc is centred at (50, 50) with a radius of about 30. Pixel (22, 22) lies inside the
    // sprite's square but 28 * sqrt(2) = 39.6 from the centre, so it keeps the green of 80.
    EXPECT_EQ(255, target->rowPointer(50)[4 * 50 + 1]);
    EXPECT_EQ(0, target->rowPointer(50)[4 * 50 + 2]);
    // The disc's corners stay untouched.
    EXPECT_EQ(0, target->rowPointer(22)[4 * 22 + 1]);
    EXPECT_EQ(80, target->rowPointer(22)[4 * 22 + 2]);

    // With no sprites the canvas still makes the trip through the renderer, so a rounding
    // difference of one level is accepted.
    ImagePtr unchanged = makePatternImage(70, 50, true);
    renderer.render(*unchanged, {}, true, unchanged.get(), true, true, false);
    EXPECT_LE(maxByteDifference(*makePatternImage(70, 50, true), *unchanged), 1);
}

INSTANTIATE_TEST_SUITE_P(Engines, GpuSpriteRendererTest,
                         ::testing::Values(GPUFilterEngine::Choice::gpu, GPUFilterEngine::Choice::cpu),
                         [](const ::testing::TestParamInfo<GPUFilterEngine::Choice>& info) {
                             // The returned text ends the test's name, and GoogleTest accepts just
                             // letters, digits and underscores there.
                             return info.param == GPUFilterEngine::Choice::gpu ? "OpenGL" : "CPU";
                         });
}
