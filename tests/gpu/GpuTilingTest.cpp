/*
 * Checks how an image is cut into tiles, run through a filter chain and put back together. The
 * grid arithmetic comes first, then the order in which tiles are visited, then the main promise: a
 * tiled run gives the same bytes as an untiled one. Failures must leave the image as it was, even
 * when earlier tiles have already been processed. Tiling is provoked by lowering the global
 * texture limit or by passing a small grid directly. Filters handed to a chain stay owned by the
 * test, which cleans them up after the last run.
 */
#include "GpuTestSupport.h"

#include "layers/gpu/GPUImageGaussianBlur.h"
#include "layers/gpu/GPUPipelines.h"
#include "layers/gpu/GPUTiling.h"

#include <functional>
#include <utility>

using namespace gputest;

namespace
{
class GpuTilingTest : public GpuTest {};

// A plain TEST without the fixture, since the grid is integer arithmetic and needs no context.
TEST(GpuTileGrid, CoresTileTheImageAndMarginsStopAtItsEdges)
{
    // One pixel more than the tile size forces a second column that is a single pixel wide.
    // Coordinates are inclusive, so the first core ends at 1999, and its extended edge, 1999 + 10,
    // is clipped to the last column, 2000.
    const GPUTileGrid grid(2001, 500, 2000, 10);
    EXPECT_EQ(2, grid.columns);
    EXPECT_EQ(1, grid.rows);
    const GPUTile first = grid.tileAt(0, 0);
    EXPECT_EQ(0, first.core.x1);
    EXPECT_EQ(1999, first.core.x2);
    EXPECT_EQ(0, first.extended.x1);
    EXPECT_EQ(2000, first.extended.x2);
    const GPUTile second = grid.tileAt(1, 0);
    EXPECT_EQ(2000, second.core.x1);
    EXPECT_EQ(2000, second.core.x2);
    // The left margin reaches back into the first tile, 2000 - 10 = 1990, while the top margin is
    // 0 because the core already starts at the image's edge.
    EXPECT_EQ(1990, second.extended.x1);
    EXPECT_EQ(2000, second.extended.x2);
    EXPECT_EQ(10, second.marginLeft());
    EXPECT_EQ(0, second.marginTop());

    // A margin larger than the image is clipped on every side; no margin gives the core.
    const GPUTile clipped = GPUTileGrid(30, 20, 10, 500).tileAt(1, 1);
    EXPECT_EQ(0, clipped.extended.x1);
    EXPECT_EQ(29, clipped.extended.x2);
    EXPECT_EQ(19, clipped.extended.y2);
    const GPUTile bare = GPUTileGrid(30, 20, 10, 0).tileAt(2, 1);
    EXPECT_EQ(bare.core.x1, bare.extended.x1);
    EXPECT_EQ(bare.core.y2, bare.extended.y2);
    // A zero width gives an empty grid, whatever the height.
    EXPECT_TRUE(GPUTileGrid(0, 20, 10, 0).isEmpty());
}

TEST_F(GpuTilingTest, TilesRunColumnByColumnTopToBottom)
{
    ImagePtr image = makePatternImage(25, 25);
    auto* filter = new GPUImageFilter();
    filter->initWithFragmentShader(passThroughFragmentShader());
    std::vector<std::pair<int, int>> order;
    GPUTiledRunOptions options;
    // The callback runs once per tile, so it can record the order while returning the same filter
    // for all nine tiles of the 3 x 3 grid.
    EXPECT_TRUE(runTiledChain(*image, GPUTileGrid(25, 25, 10, 3), options, [&] (const GPUTile& tile, const SxImageRgbaBytes&) {
        order.emplace_back(tile.column, tile.row);
        return GPUTileChain { filter, filter, {} };
    }));
    const std::vector<std::pair<int, int>> expected { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 0 }, { 1, 1 }, { 1, 2 },
                                                      { 2, 0 }, { 2, 1 }, { 2, 2 } };
    EXPECT_EQ(expected, order);
    // A pass-through chain must restore every byte, including the varied alpha, so a misplaced
    // tile or a margin written back would show.
    EXPECT_TRUE(sameBytes(*makePatternImage(25, 25), *image));
    filter->cleanUp();
    delete filter;
}

// Each pipeline run with a lowered texture limit (so the image is cut into tiles)
// gives the same bytes as the same pipeline run in one tile.
TEST_F(GpuTilingTest, TiledRunsEqualUntiledRunsByteForByte)
{
    struct Case
    {
        const char* name;
        std::function<bool(SxImageRgbaBytes&)> run;
    };
    // The three blur sizes need margins of different widths. A margin narrower than a filter's
    // reach would change the pixels next to a tile's border.
    const Case cases[] = {
        { "gaussian sigma 3", [] (SxImageRgbaBytes& image) { return runGaussianBlur(image, false, 3.0f); } },
        { "gaussian sigma 14", [] (SxImageRgbaBytes& image) { return runGaussianBlur(image, false, 14.0f); } },
        { "gaussian sigma 40", [] (SxImageRgbaBytes& image) { return runGaussianBlur(image, false, 40.0f); } },
        { "unsharp mask", [] (SxImageRgbaBytes& image) { return runUnsharpMask(image, 4.0f, 0.8f); } },
        { "bilateral", [] (SxImageRgbaBytes& image) { return runBilateralFilter(image, 2, 3.0f, 2.0f, 1.5f); } },
        { "chain", [] (SxImageRgbaBytes& image) {
              auto* blur = new GPUImageGaussianBlur();
              blur->initWithRadius(2, false, 6.0f);
              const bool ok = runFilterChainTiled(image, blur, blur, 2000, 13.0f);
              blur->cleanUp();
              delete blur;
              return ok;
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        ImagePtr whole = makePatternImage(301, 173);
        ImagePtr tiled = makePatternImage(301, 173);
        // The untiled run is the reference: 301 x 173 fits into one texture once the limit is
        // cleared, while 100 forces tiles in both directions.
        GPUImageOpenGLESContext::setTextureSizeLimit(0);
        ASSERT_TRUE(c.run(*whole));
        GPUImageOpenGLESContext::setTextureSizeLimit(100);
        ASSERT_TRUE(c.run(*tiled));
        GPUImageOpenGLESContext::setTextureSizeLimit(0);
        // Guards against a pipeline that does nothing, which would also make both runs equal.
        EXPECT_FALSE(sameBytes(*makePatternImage(301, 173), *whole));
        EXPECT_EQ(0, maxByteDifference(*whole, *tiled));
    }
}

TEST_F(GpuTilingTest, FailingChainLeavesTheImageUnchanged)
{
    auto* broken = new GPUImageFilter();
    // The undeclared identifier makes the shader fail to compile, so the chain can't produce a
    // result in either the untiled or the tiled round.
    broken->initWithFragmentShader("void main() { gl_FragColor = notDeclared; }");
    for (int limit : { 0, 64 })
    {
        GPUImageOpenGLESContext::setTextureSizeLimit(limit);
        ImagePtr image = makePatternImage(150, 90);
        EXPECT_FALSE(runFilterChainTiled(*image, broken, broken, 2000, 4.0f));
        EXPECT_TRUE(sameBytes(*makePatternImage(150, 90), *image));
    }

    // A failure in a later tile also leaves the earlier tiles unwritten.
    auto* working = new GPUImageFilter();
    working->initWithFragmentShader(juce::String(GPUShaders::kSwizzleShaderText)
                                    + " varying vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
                                      " void main() { gl_FragColor = vec4(0.5); }");
    // The grid has four columns and three rows, visited column by column, so six tiles succeed
    // before column 2 returns the broken filter. Writing results as they arrive would leave grey
    // areas in the image; they have to be held back until the whole run has succeeded.
    ImagePtr image = makePatternImage(150, 90);
    EXPECT_FALSE(runTiledChain(*image, GPUTileGrid(150, 90, 40, 2), {}, [&] (const GPUTile& tile, const SxImageRgbaBytes&) {
        GPUImageFilter* filter = tile.column == 2 ? broken : working;
        return GPUTileChain { filter, filter, {} };
    }));
    EXPECT_TRUE(sameBytes(*makePatternImage(150, 90), *image));
    // Both filters have served several runs by now, so they are cleaned up here, after the last
    // chain that uses them.
    working->cleanUp();
    delete working;
    broken->cleanUp();
    delete broken;

    // An empty image gives no tiles and stays as it is.
    SxImageRgbaBytes empty;
    // Having nothing to do counts as success, in contrast to the failing chains above.
    EXPECT_TRUE(runGaussianBlur(empty, false, 4.0f));
}

TEST_F(GpuTilingTest, TextureLimitLowersTheLargestTextureSize)
{
    // SetUp has cleared the limit, so this is the context's own maximum.
    EXPECT_GE(GPUImageOpenGLESContext::getMaxTextureSize(), 2048);
    GPUImageOpenGLESContext::setTextureSizeLimit(100);
    EXPECT_EQ(100, GPUImageOpenGLESContext::getMaxTextureSize());
    // The default tile stays below the texture limit: 95 at a limit of 100.
    EXPECT_EQ(95, defaultGpuTileSize());
}
}
