#include "core/SxImageRgbaBytes.h"
#include "effects/chalkboard/ChalkboardEffect.h"
#include "effects/chalkboard/SxChalkboardImageItem.h"
#include "layers/LayerRenderContext.h"

#include "BenchStyleSupport.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/photo.hpp>

#include <memory>

// The chalkboard at the preview size (1425 x 950) and the full size
// (4000 x 3000): a whole render with the photograph as a chalk item prepared
// afresh, beside cv::pencilSketch on the same photo; the drawing of the
// whole-image photo item alone beside cv::warpAffine plus cv::addWeighted; and
// a 200 x 200 brush region. Arguments: width, height, OpenCV thread count
// (both sides run under it; the item drawing uses two bands whenever the
// machine has two processors).
namespace
{
using namespace benchstyle;

struct Board
{
    ChalkboardEffect effect;
    LayerRenderContext context;

    explicit Board(const Frame& frame)
    {
        effect.chalkItems.clear();
        SxImageRgbaBytes& image = *frame.argb;
        effect.smudgeFileName = "smudge-02";
        effect.borderColorStrength = 0.75f;
        auto made = std::make_unique<SxChalkboardImageItem>();
        auto* item = made.get();
        item->image.own(image.clone());
        item->scale = SxStrokePoint((float) image.width, (float) image.height);
        item->center = SxStrokePoint((float) image.width / 2.0f, (float) image.height / 2.0f);
        item->shadingTextureFileName = "chalk-03";
        item->updateCorners();
        effect.chalkItems.add(std::move(made));
        effect.chalkTextureCache.clear();
        context.scale = scaleOf(image.width);
        context.inputImage = context.sourceImage = &image;
        context.fullResolution = image.width == benchphoto::kWidth;
        whole();
    }
    void whole()
    {
        context.dirtyRect[0] = context.dirtyRect[1] = 0.0f;
        context.dirtyRect[2] = (float) (context.inputImage->width - 1);
        context.dirtyRect[3] = (float) (context.inputImage->height - 1);
    }
};

void BM_ChalkboardRender(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Board board(frame);
    for (auto _ : state)
    {
        static_cast<SxChalkboardFunItem*>(board.effect.chalkItems[0])->needsChalkUpdate = true;
        board.effect.setNeedsRender(true);
        board.whole();
        benchmark::DoNotOptimize(board.effect.getRenderedImage(&board.context));
    }
}

void BM_ChalkboardPhotoItem(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Board board(frame);
    SxImageRgbaBytes* output = board.effect.getRenderedImage(&board.context);
    for (auto _ : state)
        board.effect.renderFunItems(*output, &board.context);
}

// The peer of drawing one rotated item over the board: a warp of the item's
// image into place and a weighted blend with the board.
void BM_OpenCvWarpAndBlend(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    const cv::Mat transform = cv::getRotationMatrix2D(cv::Point2f((float) frame.bgr.cols / 2.0f,
                                                                  (float) frame.bgr.rows / 2.0f),
                                                      0.0, 1.0);
    cv::Mat board(frame.bgr.size(), CV_8UC3, cv::Scalar(50, 60, 50)), warped, out;
    for (auto _ : state)
    {
        cv::warpAffine(frame.bgr, warped, transform, frame.bgr.size(), cv::INTER_LINEAR);
        cv::addWeighted(board, 0.5, warped, 0.5, 0.0, out);
    }
}

void BM_ChalkboardBrushRegion(benchmark::State& state)
{
    const Frame& frame = frameOf((int) state.range(0), (int) state.range(1));
    OpenCvThreads threads(state);
    Board board(frame);
    board.effect.getRenderedImage(&board.context);
    const float x = (float) frame.argb->width / 2.0f, y = (float) frame.argb->height / 2.0f;
    for (auto _ : state)
    {
        const float rect[4] = { x, y, x + 199.0f, y + 199.0f };
        std::copy(rect, rect + 4, board.context.dirtyRect);
        benchmark::DoNotOptimize(board.effect.getRenderedImage(&board.context));
    }
}
}

BENCHMARK(BM_ChalkboardRender)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChalkboardPhotoItem)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvWarpAndBlend)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ChalkboardBrushRegion)->Apply(sizesAndThreads)->Unit(benchmark::kMillisecond)->UseRealTime();
