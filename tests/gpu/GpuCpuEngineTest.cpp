// The CPU engine of the GPU pipelines against the OpenGL filters (Mesa's
// software renderer here) on the test photographs, and against itself at every
// thread count.
#include "GpuTestSupport.h"

#include "core/ImageCodec.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "imaging/TensorSmoothing.h"
#include "layers/gpu/CPUFilterEngine.h"
#include "layers/gpu/GPUFilterEngine.h"
#include "layers/gpu/GPUPipelines.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteRendererMultiplyBrush.h"
#include "layers/sprites/SpriteSheet.h"

#include <CImg.h>

#include <algorithm>
#include <functional>
#include <string>

namespace
{
using namespace gputest;

struct PhotoCase
{
    ImagePtr image;
    std::string name;
    float scale = 1.0f;   // max(width, height) / 1024, as the styles pass it
};

const std::vector<PhotoCase>& photographs()
{
    static const std::vector<PhotoCase> photos = [] {
        std::vector<PhotoCase> list;
        for (const char* name : { "astronaut.png", "chelsea.png", "coffee.png" })
        {
            PhotoCase photo;
            photo.image = ImagePtr(ImageCodec::readFile(juce::File(VARN_TESTDATA_DIR).getChildFile(name)));
            photo.name = name;
            if (photo.image != nullptr)
                photo.scale = (float) std::max(photo.image->width, photo.image->height) / 1024.0f;
            list.push_back(std::move(photo));
        }
        return list;
    }();
    return photos;
}

// A pipeline call on a copy of a photograph; false when the pipeline fails.
using FilterRun = std::function<bool(SxImageRgbaBytes& image, const PhotoCase& photo)>;

struct FilterCase
{
    const char* name;
    FilterRun run;
    bool flowImage = false;   // the result is a flow image (its direction is undefined where it has no strength)
};

// A detail mask like the portrait's: a bright ellipse on a dark ground.
SxImageAlphaByte ellipseMask(int width, int height)
{
    SxImageAlphaByte mask(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const float dx = ((float) x - 0.5f * (float) width) / (0.3f * (float) width);
            const float dy = ((float) y - 0.4f * (float) height) / (0.35f * (float) height);
            const float inside = std::clamp(1.5f - (dx * dx + dy * dy), 0.0f, 1.0f);
            mask.setPixel((uint8_t) (60.0f + 195.0f * inside), x, y);
        }
    return mask;
}

// The flow image the toolkit's mask smoothing makes of a photograph, the same
// for both engines' smoothing runs.
ImagePtr flowOf(const SxImageRgbaBytes& image, float tensorBlur)
{
    GPUFilterEngine::ScopedChoice cpu(GPUFilterEngine::Choice::cpu);
    ImagePtr flow(image.clone());
    EXPECT_TRUE(computeFlowField(*flow, false, 0.0f, tensorBlur));
    return flow;
}

const std::vector<FilterCase>& filterChain()
{
    static const std::vector<FilterCase> filters = {
        { "bilateral as the portrait calls it",
          [](SxImageRgbaBytes& image, const PhotoCase& photo) {
              return runBilateralFilter(image, 1, 12.5f, 0.5f * 0.85f, photo.scale);
          } },
        // A narrow range: some pixels lose every range weight to underflow and keep their colour.
        { "bilateral, narrow range at a fractional spacing",
          [](SxImageRgbaBytes& image, const PhotoCase&) { return runBilateralFilter(image, 1, 12.5f, 0.2f, 1.39f); } },
        { "flow field, one tensor blur",
          [](SxImageRgbaBytes& image, const PhotoCase&) { return computeFlowField(image, false, 0.0f, 12.0f); }, true },
        { "flow field at its own size, three tensor blurs",
          [](SxImageRgbaBytes& image, const PhotoCase&) { return computeFlowField(image, true, 0.0f, 25.0f); }, true },
        { "flow smoothing, one pass",
          [](SxImageRgbaBytes& image, const PhotoCase& photo) {
              const ImagePtr flow = flowOf(image, 12.0f);
              return runAnisotropicSmooth(image, *flow, 1, 3.5f, photo.scale * 0.5f);
          } },
        { "flow smoothing, six passes",
          [](SxImageRgbaBytes& image, const PhotoCase& photo) {
              const ImagePtr flow = flowOf(image, 12.0f);
              return runAnisotropicSmooth(image, *flow, 6, 7.5f, photo.scale);
          } },
        { "gaussian blur, one box stage",
          [](SxImageRgbaBytes& image, const PhotoCase&) { return runGaussianBlur(image, false, 7.0f); } },
        { "gaussian blur, two box stages",
          [](SxImageRgbaBytes& image, const PhotoCase&) { return runGaussianBlur(image, false, 40.0f); } },
        { "gaussian blur, the fractional stage",
          [](SxImageRgbaBytes& image, const PhotoCase&) { return runGaussianBlur(image, false, 2.5f); } },
        { "unsharp mask as the portrait calls it",
          [](SxImageRgbaBytes& image, const PhotoCase& photo) { return runUnsharpMask(image, 5.0f * photo.scale, 0.5f); } },
        { "resize to an eighth, one linear sample",
          [](SxImageRgbaBytes& image, const PhotoCase&) {
              return runResize(image, (float) image.width * 0.125f, (float) image.height * 0.125f, 1);
          } },
        { "resize to a third, averaged",
          [](SxImageRgbaBytes& image, const PhotoCase&) {
              return runResize(image, (float) image.width / 3.0f, (float) image.height / 3.0f, 2);
          } },
        { "local contrast as the portrait calls it",
          [](SxImageRgbaBytes& image, const PhotoCase& photo) { return runContrastFilter(image, 100.0f * photo.scale, 0.6f); } },
        { "anisotropic filter with a mask",
          [](SxImageRgbaBytes& image, const PhotoCase& photo) {
              SxTensorField field;
              computeDiffusionTensors(field, image, true, false, 1.75f, 1.0f);
              const SxImageAlphaByte mask = ellipseMask(image.width, image.height);
              const float amplitude = 0.66f * 48.0f;
              return runAnisotropicFilter(image, field, &mask, amplitude, 1.1f, 60.0f, std::sqrt(2.0f * amplitude) * photo.scale);
          } },
    };
    return filters;
}

ImagePtr runOn(const FilterCase& filter, const PhotoCase& photo, GPUFilterEngine::Choice engine)
{
    GPUFilterEngine::ScopedChoice choice(engine);
    ImagePtr image(photo.image->clone());
    EXPECT_TRUE(filter.run(*image, photo)) << filter.name;
    return image;
}

// Flow strength (byte 3 of a flow image) below which a direction is not compared:
// there the tensor is nearly zero and the direction flips with its last bit.
constexpr int kWeakFlow = 32;

struct ByteComparison
{
    int largest = 0;       // the largest difference of any byte
    size_t differing = 0;  // bytes that differ at all
    size_t overOne = 0;    // bytes that differ by more than 1
};

// With skipWeakFlow, pixels whose flow strength is weak in both images are left out.
ByteComparison compareBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b, bool skipWeakFlow = false)
{
    ByteComparison result;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width * 4; ++x)
        {
            const int strength = std::max(a.rowPointer(y)[x / 4 * 4 + 3], b.rowPointer(y)[x / 4 * 4 + 3]);
            if (skipWeakFlow && strength < kWeakFlow)
                continue;
            const int d = std::abs((int) a.rowPointer(y)[x] - (int) b.rowPointer(y)[x]);
            result.largest = std::max(result.largest, d);
            result.differing += d != 0 ? 1 : 0;
            result.overOne += d > 1 ? 1 : 0;
        }
    return result;
}

class GpuCpuEngineTest : public GpuTest
{
protected:
    void TearDown() override
    {
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(0);
        CPUFilterEngine::setVectorInstructions(true);
        GpuTest::TearDown();
    }
};
}

TEST_F(GpuCpuEngineTest, CpuEngineMatchesTheOpenGLFiltersWithinOneGreyLevel)
{
    for (const PhotoCase& photo : photographs())
    {
        ASSERT_NE(photo.image, nullptr) << photo.name;
        for (const FilterCase& filter : filterChain())
        {
            const ImagePtr gpu = runOn(filter, photo, GPUFilterEngine::Choice::gpu);
            const ImagePtr cpu = runOn(filter, photo, GPUFilterEngine::Choice::cpu);
            ASSERT_EQ(cpu->width, gpu->width) << filter.name;
            ASSERT_EQ(cpu->height, gpu->height) << filter.name;
            const ByteComparison comparison = compareBytes(*cpu, *gpu, filter.flowImage);
            EXPECT_LE(comparison.largest, 1) << filter.name << " on " << photo.name << ": " << comparison.differing
                                             << " of " << cpu->byteCount() << " bytes differ, " << comparison.overOne
                                             << " by more than 1";
            if (filter.flowImage)
            {
                // Weak directions may differ, but only at few pixels.
                const size_t weak = compareBytes(*cpu, *gpu).differing - comparison.differing;
                EXPECT_LT(weak, cpu->byteCount() / 100) << filter.name << " on " << photo.name;
            }
            // The CPU engine really filtered: it is not the photograph handed back.
            if (cpu->width == photo.image->width && cpu->height == photo.image->height)
            {
                EXPECT_GT(compareBytes(*cpu, *photo.image).differing, 0u) << filter.name << " on " << photo.name;
            }
        }
    }
}

TEST_F(GpuCpuEngineTest, CpuEngineGivesTheSameBytesAtEveryThreadCount)
{
    const PhotoCase& photo = photographs()[1];
    ASSERT_NE(photo.image, nullptr);
    RowBands::setMinimumBandWork(1);
    for (const FilterCase& filter : filterChain())
    {
        RowBands::setThreadCount(1);
        const ImagePtr one = runOn(filter, photo, GPUFilterEngine::Choice::cpu);
        RowBands::setThreadCount(0);
        const ImagePtr many = runOn(filter, photo, GPUFilterEngine::Choice::cpu);
        EXPECT_EQ(compareBytes(*one, *many).differing, 0u) << filter.name;
    }
}

// Wider than one tile: the second column of tiles reads its left margin from
// the first column's result, and only each tile's core is kept.
TEST_F(GpuCpuEngineTest, AnisotropicFilterOverTwoTileColumnsMatchesTheOpenGLFilter)
{
    const PhotoCase& photo = photographs()[1];
    ASSERT_NE(photo.image, nullptr);
    PhotoCase wide;
    wide.name = "copies of a photograph side by side";
    const int copies = 2100 / photo.image->width + 1;
    wide.image = ImagePtr(new SxImageRgbaBytes(photo.image->width * copies, photo.image->height));
    for (int y = 0; y < photo.image->height; ++y)
        for (int x = 0; x < wide.image->width; ++x)
            wide.image->setPixel(photo.image->getPixel(x % photo.image->width, y), x, y);
    wide.scale = (float) wide.image->width / 1024.0f;
    ASSERT_GT(wide.image->width, 2000);
    const FilterCase& filter = filterChain().back();
    ASSERT_EQ(std::string(filter.name), "anisotropic filter with a mask");
    const ImagePtr gpu = runOn(filter, wide, GPUFilterEngine::Choice::gpu);
    const ImagePtr cpu = runOn(filter, wide, GPUFilterEngine::Choice::cpu);
    // Long walks (a scale over 2) pass through a few places where a last-bit
    // difference of a position turns a streamline: rare bytes there differ by
    // more than one grey level. A fault of the tiling would shift whole columns.
    const ByteComparison comparison = compareBytes(*cpu, *gpu);
    EXPECT_LT(comparison.overOne, cpu->byteCount() / 10000) << comparison.differing << " of " << cpu->byteCount()
                                                            << " bytes differ, " << comparison.overOne << " by more than 1";
    const int margin = (int) (25.0f * wide.scale);
    int seamLargest = 0;
    for (int y = 0; y < cpu->height; ++y)
        for (int x = 4 * (2000 - margin); x < 4 * (2000 + margin); ++x)
            seamLargest = std::max(seamLargest, std::abs((int) cpu->rowPointer(y)[x] - (int) gpu->rowPointer(y)[x]));
    EXPECT_LE(seamLargest, 1);
    EXPECT_GT(compareBytes(*cpu, *wide.image).differing, 0u);
}

// The AVX2 loops and the portable ones do the same arithmetic: the same bytes
// on every photograph (the margins of the tensor field's walks reach the edges).
TEST_F(GpuCpuEngineTest, CpuEngineVectorAndPortableLoopsGiveTheSameBytes)
{
    for (const PhotoCase& photo : photographs())
    {
        ASSERT_NE(photo.image, nullptr) << photo.name;
        for (const FilterCase& filter : filterChain())
        {
            CPUFilterEngine::setVectorInstructions(false);
            const ImagePtr portable = runOn(filter, photo, GPUFilterEngine::Choice::cpu);
            CPUFilterEngine::setVectorInstructions(true);
            const ImagePtr vector = runOn(filter, photo, GPUFilterEngine::Choice::cpu);
            EXPECT_EQ(compareBytes(*portable, *vector).differing, 0u) << filter.name << " on " << photo.name;
        }
    }
}

namespace
{
// Brush marks over a photograph as the ink wash lays them: a grid of turned
// pictures of the brush atlas, sizes and turns from a fixed sequence.
struct SpriteScene
{
    std::unique_ptr<SpriteSheet> sheet;
    SpriteSheetList sheets;
    std::vector<std::unique_ptr<Sprite>> sprites;

    explicit SpriteScene(const SxImageRgbaBytes& photo)
    {
        sheet = std::make_unique<SpriteSheet>();
        SxImageRgbaBytes* atlas = loadResourceRgbaImage("Sumiko_Brush_Atlas", "Sumiko_Brush_Atlas");
        juce::MemoryBlock block;
        loadResourceText("Sumiko_Brush_Atlas", "Sumiko_Color_Brush_Atlas", block);
        EXPECT_NE(atlas, nullptr);
        sheet->loadSpriteSheetDescription(atlas, juce::String::fromUTF8((const char*) block.getData(), (int) block.getSize()), 1.0f);
        EXPECT_GT(sheet->getEntryCount(), 0);
        sheets.push_back(sheet.get());
        uint32_t state = 7u;
        auto next = [&state] { state = state * 1664525u + 1013904223u; return (float) (state >> 8) / 16777216.0f; };
        const float base = (float) std::max(photo.width, photo.height) / 12.0f;
        for (float y = -base * 0.5f; y < (float) photo.height; y += base * 0.6f)
            for (float x = -base * 0.5f; x < (float) photo.width; x += base * 0.6f)
            {
                auto sprite = std::make_unique<Sprite>();
                const int index = std::min(sheet->getEntryCount() - 1, (int) (next() * (float) sheet->getEntryCount()));
                const float size = base * (0.6f + next());
                const SxStrokePoint fitted = sheet->fitSpriteSize(index, SxStrokePoint(size, size));
                sprite->setSpriteIndex(*sheet, index);
                sprite->setSize(fitted.x, fitted.y);
                sprite->setPosition(x + next() * base * 0.3f, y + next() * base * 0.3f);
                sprite->setRotation(next() * 6.2831855f);
                sprite->setOpacity(0.5f + 0.5f * next());
                sprite->color[1] = (uint8_t) (next() * 255.0f);
                sprite->color[2] = (uint8_t) (next() * 255.0f);
                sprite->color[3] = (uint8_t) (next() * 255.0f);
                sprites.push_back(std::move(sprite));
            }
    }

    std::vector<Sprite*> list() const
    {
        std::vector<Sprite*> result;
        for (const auto& sprite : sprites)
            result.push_back(sprite.get());
        return result;
    }
};

enum class SpriteProgram
{
    multiply,
    tint,
    erase
};

ImagePtr paintSprites(const SxImageRgbaBytes& photo, const SpriteScene& scene, SpriteProgram program,
                      GPUFilterEngine::Choice engine)
{
    GPUFilterEngine::ScopedChoice choice(engine);
    ImagePtr canvas(photo.clone());
    if (program == SpriteProgram::multiply)
    {
        SpriteRendererMultiplyBrush renderer(scene.sheets);
        renderer.render(*canvas, scene.list(), true, canvas.get(), true, true, false);
    }
    else
    {
        SpriteRenderer renderer(scene.sheets);
        renderer.render(*canvas, scene.list(), true, canvas.get(), true, true, program == SpriteProgram::erase);
    }
    return canvas;
}
}

// The sprite brushes: multiplied marks, tinted marks and erasing marks over
// each photograph, hundreds of overlapping quads per canvas.
TEST_F(GpuCpuEngineTest, CpuSpriteCanvasMatchesTheOpenGLCanvasWithinOneGreyLevel)
{
    const std::pair<SpriteProgram, const char*> programs[] = {
        { SpriteProgram::multiply, "multiply brush" }, { SpriteProgram::tint, "tinted brush" }, { SpriteProgram::erase, "erasing brush" }
    };
    for (const PhotoCase& photo : photographs())
    {
        ASSERT_NE(photo.image, nullptr) << photo.name;
        const SpriteScene scene(*photo.image);
        for (const auto& [program, name] : programs)
        {
            const ImagePtr gpu = paintSprites(*photo.image, scene, program, GPUFilterEngine::Choice::gpu);
            const ImagePtr cpu = paintSprites(*photo.image, scene, program, GPUFilterEngine::Choice::cpu);
            const ByteComparison comparison = compareBytes(*cpu, *gpu);
            // A handful of pixels on quad edges fall to the other side of the
            // rasteriser's fill rule; everything else is within one level.
            EXPECT_LE(comparison.overOne, cpu->byteCount() / 5000)
                << name << " on " << photo.name << ": " << comparison.differing << " of " << cpu->byteCount()
                << " bytes differ, " << comparison.overOne << " by more than 1";
            EXPECT_LE(comparison.differing, cpu->byteCount() / 50) << name << " on " << photo.name;
            // Rounded apart somewhere: the two engines both ran.
            EXPECT_GT(comparison.differing, 0u) << name << " on " << photo.name;
            EXPECT_GT(compareBytes(*cpu, *photo.image).differing, cpu->byteCount() / 4) << name << " on " << photo.name;
        }
    }
}

TEST_F(GpuCpuEngineTest, CpuSpriteCanvasGivesTheSameBytesAtEveryThreadCount)
{
    const PhotoCase& photo = photographs()[1];
    ASSERT_NE(photo.image, nullptr);
    const SpriteScene scene(*photo.image);
    RowBands::setMinimumBandWork(1);
    RowBands::setThreadCount(1);
    const ImagePtr one = paintSprites(*photo.image, scene, SpriteProgram::multiply, GPUFilterEngine::Choice::cpu);
    RowBands::setThreadCount(0);
    const ImagePtr many = paintSprites(*photo.image, scene, SpriteProgram::multiply, GPUFilterEngine::Choice::cpu);
    EXPECT_EQ(compareBytes(*one, *many).differing, 0u);
}

TEST(GpuFilterEngine, SoftwareRenderersAreRecognisedByTheirRendererString)
{
    const std::pair<const char*, bool> cases[] = {
        { "llvmpipe (LLVM 15.0.6, 256 bits) | 4.5 (Compatibility Profile) Mesa 22.3.6", true },
        { "softpipe | 3.3 (Compatibility Profile) Mesa 22.3.6", true },
        { "swrast | 2.1 Mesa 22.3.6", true },
        { "Software Rasterizer | 2.1 Mesa 10.1.3", true },
        { "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0) | 4.6 (Compatibility Profile) Mesa 22.3.6", false },
        { "Mesa Intel(R) UHD Graphics 620 (KBL GT2) | 4.6 (Compatibility Profile) Mesa 22.3.6", false },
        { "NVIDIA GeForce RTX 3060/PCIe/SSE2 | 4.6.0 NVIDIA 525.147.05", false },
        { "", false },
    };
    for (const auto& [renderer, software] : cases)
        EXPECT_EQ(GPUFilterEngine::isSoftwareRenderer(renderer), software) << renderer;
}

// A software renderer gives the neighbourhood filters and the sprites to the
// CPU engine and keeps the streamline filters; a real graphics processor keeps both.
TEST_F(GpuCpuEngineTest, AutomaticChoiceFollowsTheRenderer)
{
    using Workload = GPUFilterEngine::Workload;
    GPUFilterEngine::ScopedChoice automatic(GPUFilterEngine::Choice::automatic);
    const bool software = GPUFilterEngine::isSoftwareRenderer(GPUImageOpenGLESContext::getRendererDescription());
    EXPECT_EQ(GPUFilterEngine::usesCpu(Workload::neighbourhood), software);
    EXPECT_EQ(GPUFilterEngine::usesCpu(Workload::sprites), software);
    EXPECT_EQ(GPUFilterEngine::usesCpu(Workload::tensorWalk), software);
    EXPECT_FALSE(GPUFilterEngine::usesCpu(Workload::streamline));
    for (const Workload workload : { Workload::neighbourhood, Workload::streamline, Workload::tensorWalk, Workload::sprites })
    {
        GPUFilterEngine::setChoice(GPUFilterEngine::Choice::gpu);
        EXPECT_FALSE(GPUFilterEngine::usesCpu(workload));
        GPUFilterEngine::setChoice(GPUFilterEngine::Choice::cpu);
        EXPECT_TRUE(GPUFilterEngine::usesCpu(workload));
    }
}
