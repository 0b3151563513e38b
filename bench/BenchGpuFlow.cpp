// Smoothing along the flow field and the line-integral filter on Mesa's
// software OpenGL next to CImg's anisotropic blur on a 1425 x 1069 preview, and
// a sprite render of 5000 marks into a 4000 x 3000 canvas. BM_Cpu* run the same pipelines on the CPU engine
// with the thread count of the toolkit's row engine as their last argument; the
// OpenGL runs use the software renderer's own threads (every core by default).
#include "core/RowBands.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/TensorSmoothing.h"
#include "layers/gpu/GPUFilterEngine.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUPipelines.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteRendererMultiplyBrush.h"
#include "layers/sprites/SpriteSheet.h"

#include <benchmark/benchmark.h>

#include <CImg.h>
#include <opencv2/core/utility.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace
{
constexpr int kPreviewWidth = 1425;
constexpr int kPreviewHeight = 1069;
// The toolkit's call: length 7.5 steps of max(w, h) / 1024 pixels, 5 x strength + 1 passes.
constexpr float kLength = 7.5f;
constexpr float kTensorBlur = 12.0f;

// Soft strokes and edges of a line mask, grey and opaque.
std::unique_ptr<SxImageRgbaBytes> makePreview()
{
    auto image = std::make_unique<SxImageRgbaBytes>(kPreviewWidth, kPreviewHeight);
    for (int y = 0; y < kPreviewHeight; ++y)
        for (int x = 0; x < kPreviewWidth; ++x)
        {
            const double wave = std::sin(x * 0.021 + 3.0 * std::sin(y * 0.011)) * std::cos(y * 0.017 - x * 0.004);
            const auto v = (uint32_t) std::lround(127.5 + 120.0 * std::tanh(4.0 * wave));
            image->setPixel(SxImageRgbaBytes::packPixel(255, v, v, v), x, y);
        }
    return image;
}

const SxImageRgbaBytes& preview()
{
    static const std::unique_ptr<SxImageRgbaBytes> image = makePreview();
    return *image;
}

float previewScale()
{
    return (float) std::max(kPreviewWidth, kPreviewHeight) / 1024.0f;
}

// Set while a BM_Cpu* twin runs its OpenGL benchmark's body on the CPU engine.
bool cpuEngineRun = false;

struct CpuEngineRun
{
    CpuEngineRun() { cpuEngineRun = true; }
    ~CpuEngineRun() { cpuEngineRun = false; }
};

// The engine a run takes: OpenGL for BM_Gpu*, the CPU engine on `threads`
// row-engine threads for BM_Cpu*.
struct EngineForRun
{
    EngineForRun(benchmark::State& state, int threadsArgument)
        : cpu(cpuEngineRun),
          choice(cpu ? GPUFilterEngine::Choice::cpu : GPUFilterEngine::Choice::gpu)
    {
        threads = cpu ? (int) state.range(threadsArgument) : 0;
        RowBands::setThreadCount(threads);
    }
    ~EngineForRun() { RowBands::setThreadCount(0); }

    std::string label() const { return cpu ? std::to_string(threads) + " threads" : std::string("OpenGL"); }

    bool cpu;
    GPUFilterEngine::ScopedChoice choice;
    int threads = 0;
};

void BM_GpuComputeFlowField(benchmark::State& state)
{
    EngineForRun engine(state, 0);
    GPUImageOpenGLESContext::getMaxTextureSize();   // context made outside the timing
    SxImageRgbaBytes working(preview());
    for (auto _ : state)
    {
        state.PauseTiming();
        working.resize(preview().width, preview().height, 50);
        std::memcpy(working.data, preview().data, preview().byteCount());
        state.ResumeTiming();
        if (! computeFlowField(working, false, 0.0f, kTensorBlur))
            state.SkipWithError("GPU pipeline failed");
    }
    state.SetLabel(engine.label());
}
BENCHMARK(BM_GpuComputeFlowField)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuComputeFlowField(benchmark::State& state) { CpuEngineRun cpu; BM_GpuComputeFlowField(state); }
BENCHMARK(BM_CpuComputeFlowField)->Arg(1)->Arg(std::max(1, cv::getNumberOfCPUs()))->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GpuAnisotropicSmooth(benchmark::State& state)
{
    const int passes = (int) state.range(0);
    EngineForRun engine(state, 1);
    GPUImageOpenGLESContext::getMaxTextureSize();
    SxImageRgbaBytes flow(preview());
    if (! computeFlowField(flow, false, 0.0f, kTensorBlur))
        state.SkipWithError("no flow field");
    SxImageRgbaBytes working(preview());
    for (auto _ : state)
    {
        std::memcpy(working.data, preview().data, preview().byteCount());
        if (! runAnisotropicSmooth(working, flow, passes, kLength, previewScale()))
            state.SkipWithError("GPU pipeline failed");
        benchmark::ClobberMemory();
    }
    state.SetLabel(std::to_string(passes) + " passes, " + engine.label());
}
BENCHMARK(BM_GpuAnisotropicSmooth)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuAnisotropicSmooth(benchmark::State& state) { CpuEngineRun cpu; BM_GpuAnisotropicSmooth(state); }
BENCHMARK(BM_CpuAnisotropicSmooth)
    ->ArgsProduct({ { 1, 6 }, { 1, std::max(1, cv::getNumberOfCPUs()) } })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// The portrait style's line-integral filter at its default strokes: tensors of
// the preview, a detail mask that keeps a centre sharp, amplitude about 42.
void BM_GpuAnisotropicFilter(benchmark::State& state)
{
    EngineForRun engine(state, 0);
    GPUImageOpenGLESContext::getMaxTextureSize();
    SxTensorField field;
    computeDiffusionTensors(field, preview(), true, false, 1.75f, 1.0f);
    SxImageAlphaByte mask(kPreviewWidth, kPreviewHeight);
    for (int y = 0; y < kPreviewHeight; ++y)
        for (int x = 0; x < kPreviewWidth; ++x)
        {
            const float dx = ((float) x - 0.5f * kPreviewWidth) / (0.3f * kPreviewWidth);
            const float dy = ((float) y - 0.4f * kPreviewHeight) / (0.35f * kPreviewHeight);
            mask.setPixel((uint8_t) (255.0f - 195.0f * std::clamp(1.5f - (dx * dx + dy * dy), 0.0f, 1.0f)), x, y);
        }
    const float amplitude = 42.0f;
    SxImageRgbaBytes working(preview());
    for (auto _ : state)
    {
        std::memcpy(working.data, preview().data, preview().byteCount());
        if (! runAnisotropicFilter(working, field, &mask, amplitude, 1.1f, 60.0f,
                                   std::sqrt(2.0f * amplitude) * previewScale()))
            state.SkipWithError("GPU pipeline failed");
        benchmark::ClobberMemory();
    }
    state.SetLabel(engine.label());
}
BENCHMARK(BM_GpuAnisotropicFilter)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CpuAnisotropicFilter(benchmark::State& state) { CpuEngineRun cpu; BM_GpuAnisotropicFilter(state); }
BENCHMARK(BM_CpuAnisotropicFilter)->Arg(1)->Arg(std::max(1, cv::getNumberOfCPUs()))->Unit(benchmark::kMillisecond)->UseRealTime();

// The same job through CImg: one blur per pass, each along streamlines of the
// same length (amplitude = 7.5 x scale pixels, step dl = scale), the tensors
// smoothed like the flow field's blur (sigma about 3 pixels of the 1000-pixel
// field) and no pre-blur, over 30-degree direction steps.
void BM_CImgBlurAnisotropic(benchmark::State& state)
{
    const int passes = (int) state.range(0);
    const SxImageRgbaBytes& source = preview();
    cimg_library::CImg<float> rgb(source.width, source.height, 1, 3);
    for (int y = 0; y < source.height; ++y)
        for (int x = 0; x < source.width; ++x)
            for (int c = 0; c < 3; ++c)
                rgb(x, y, 0, c) = source.rowPointer(y)[4 * x + 1 + c];
    const float scale = previewScale();
    const float tensorSigma = 3.0f * (float) kPreviewWidth / 1000.0f;
    for (auto _ : state)
    {
        cimg_library::CImg<float> working(rgb);
        for (int pass = 0; pass < passes; ++pass)
            working.blur_anisotropic(kLength * scale, 0.7f, 0.6f, 0.0f, tensorSigma, scale, 30.0f, 2.0f, 0, true);
        benchmark::DoNotOptimize(working.data());
    }
    state.SetLabel(std::to_string(passes) + " passes");
}
BENCHMARK(BM_CImgBlurAnisotropic)->Arg(1)->Arg(6)->Unit(benchmark::kMillisecond)->UseRealTime();

// An atlas of 16 soft round marks in a 4 x 4 grid of 256-pixel cells.
struct MarkSheet
{
    MarkSheet()
    {
        auto* atlas = new SxImageRgbaBytes(1024, 1024);
        atlas->fill(0xffffffffu);
        juce::String description = "<plist><dict><key>count</key><string>16</string>";
        for (int i = 0; i < 16; ++i)
        {
            const int cx = (i % 4) * 256 + 128, cy = (i / 4) * 256 + 128;
            for (int y = cy - 120; y < cy + 120; ++y)
                for (int x = cx - 120; x < cx + 120; ++x)
                {
                    const float d = std::hypot((float) (x - cx), (float) (y - cy)) / 110.0f;
                    const float coverage = std::clamp((1.0f - d) * 8.0f, 0.0f, 1.0f);
                    const auto v = (uint32_t) std::lround(255.0f * (1.0f - coverage * 0.4f));
                    atlas->setPixel(SxImageRgbaBytes::packPixel(255, v, (v * (i + 5)) / 21, 255 - (255 - v) / 2), x, y);
                }
            const juce::String n(i + 1);
            description << "<key>" << n << "_x</key><string>" << (cx - 120) << "</string>"
                        << "<key>" << n << "_y</key><string>" << (cy - 120) << "</string>"
                        << "<key>" << n << "_width</key><string>240</string>"
                        << "<key>" << n << "_height</key><string>240</string>";
        }
        sheet.loadSpriteSheetDescription(atlas, description + "</dict></plist>", 1.0f);
        list.push_back(&sheet);
        list.equalizeAtlasSizes();
    }

    SpriteSheet sheet;
    SpriteSheetList list;
};

void BM_GpuSpriteRender(benchmark::State& state)
{
    GPUImageOpenGLESContext::getMaxTextureSize();
    static MarkSheet marks;
    std::vector<std::unique_ptr<Sprite>> owned;
    std::vector<Sprite*> sprites;
    juce::Random random(7);
    for (int i = 0; i < 5000; ++i)
    {
        auto sprite = std::make_unique<Sprite>();
        const int index = random.nextInt(16);
        const float size = 150.0f + 250.0f * random.nextFloat();
        const SxStrokePoint fitted = marks.sheet.fitSpriteSize(index, { size, size });
        sprite->setSpriteIndex(marks.sheet, index);
        sprite->setSize(fitted.x, fitted.y);
        sprite->setPosition(random.nextFloat() * 4000.0f - fitted.x / 2, random.nextFloat() * 3000.0f - fitted.y / 2);
        sprite->setRotation(random.nextFloat() * 6.2831855f);
        sprites.push_back(sprite.get());
        owned.push_back(std::move(sprite));
    }
    SxImageRgbaBytes canvas(4000, 3000);
    for (auto _ : state)
    {
        canvas.fill(0xffffffffu);
        SpriteRendererMultiplyBrush renderer(marks.list);
        renderer.render(canvas, sprites, true, &canvas, true, true, false);
        benchmark::ClobberMemory();
    }
    state.SetLabel("5000 sprites, 4000x3000");
}
BENCHMARK(BM_GpuSpriteRender)->Unit(benchmark::kMillisecond)->UseRealTime();
}
