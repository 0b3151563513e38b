/*
 * Splits a heavy filter pass over one image between two threads. renderDualCore runs the base
 * render and preRender, gives each band a private copy of its rows to write and a view of the work
 * image to read, then joins both threads and copies the finished rows back. A cancelled band ends
 * its thread quietly; renderDualCore then throws on the calling thread, after the join.
 */
#include "layers/DualCoreEffect.h"

#include "layers/BottomHalfThread.h"
#include "layers/TopHalfThread.h"

#include "core/Helpers.h"
#include "core/RowBands.h"
#include "core/SxImageRgbaBytes.h"

#include <cmath>
#include <cstring>
#include <exception>
#include <memory>

DualCoreBandThread::DualCoreBandThread(const juce::String& name, DualCoreEffect* l, BandRenderer r, SxImageRgbaBytes* copy,
                                       SxImageRgbaBytes* view, LayerRenderContext* c)
    : juce::Thread(name), layer(l), renderer(r), bandCopy(copy), bandView(view), context(c)
{
}

void DualCoreBandThread::run()
{
    // Row-engine loops of the band stop with the render; the caller sees the flag.
    const RowBands::CancelScope cancellable(context != nullptr ? context->cancel : nullptr);
    // The exception must not leave the thread. renderDualCore checks the context again after
    // joining and throws there.
    try
    {
        (layer->*renderer)(context, bandCopy, bandView);
    }
    catch (const RowBands::Cancelled&)
    {
    }
}

TopHalfThread::TopHalfThread(DualCoreEffect* l, SxImageRgbaBytes* copy, SxImageRgbaBytes* view, LayerRenderContext* c)
    : DualCoreBandThread("DualCoreEffectTopThread", l, &DualCoreEffect::renderTopHalf, copy, view, c)
{
}

BottomHalfThread::BottomHalfThread(DualCoreEffect* l, SxImageRgbaBytes* copy, SxImageRgbaBytes* view, LayerRenderContext* c)
    : DualCoreBandThread("DualCoreEffectBottomThread", l, &DualCoreEffect::renderBottomHalf, copy, view, c)
{
}

namespace
{
// An owned copy of rows [firstRow, firstRow + rows) of image.
SxImageRgbaBytes* copyRows(const SxImageRgbaBytes& image, int firstRow, int rows)
{
    auto* copy = new SxImageRgbaBytes(image.width, rows);
    // One block copy for all the rows, which relies on both images having the same bytes per row.
    std::memcpy(copy->data, image.rowPointer(firstRow), (size_t) image.bytesPerRow() * (size_t) rows);
    return copy;
}

struct Band
{
    // Images are given back with release() instead of delete. The thread is declared last, so it
    // is destroyed before the images it points to.
    std::unique_ptr<SxImageRgbaBytes, void (*)(SxImageRgbaBytes*)> copy { nullptr, [](SxImageRgbaBytes* i) { i->release(); } };
    std::unique_ptr<SxImageRgbaBytes, void (*)(SxImageRgbaBytes*)> view { nullptr, [](SxImageRgbaBytes* i) { i->release(); } };
    std::unique_ptr<DualCoreBandThread> thread;
};
}

SxImageRgbaBytes* DualCoreEffect::getWorkImage()
{
    return outputImage;
}

float DualCoreEffect::getBandOverlap()
{
    return 0.0f;
}

void DualCoreEffect::preRender(LayerRenderContext*)
{
}

void DualCoreEffect::renderBesideBands(LayerRenderContext*)
{
}

void DualCoreEffect::renderDualCore(LayerRenderContext* context)
{
    // The qualified call is not virtual, so a render override can call renderDualCore without
    // ending up in itself again.
    Layer::render(context);
    preRender(context);

    // A superseded preview stops before the bands and after them by throwing
    // (so that no caller keeps the unfinished image); the layer renders again
    // (Layer::getRenderedImage).
    const auto stopIfCancelled = [context] {
        if (context != nullptr && context->isCancelled())
            throw RowBands::Cancelled();
    };
    stopIfCancelled();
    // Fetched only after preRender, which may still be preparing it.
    SxImageRgbaBytes* work = getWorkImage();
    if (work == nullptr || work->data == nullptr || work->width <= 0 || work->height <= 0)
        return;

    const int width = work->width;
    const int height = work->height;
    const int half = height / 2;
    const float scale = context != nullptr ? context->scale : 1.0f;
    const float overlap = std::trunc(getBandOverlap() * scale);
    // A low, wide image could ask for more overlap than half its height.
    const int o = overlap > 0.0f ? (int) juce::jmin((float) half, overlap) : 0;

    // With height 101, scale 0.5 and an overlap of 40, half is 50 and o is 20: the top band has
    // rows 0 to 69, the bottom band starts at row 30 and has 71 rows.
    const int topRows = half + o;
    const int bottomStart = half - o;
    const int bottomRows = height - bottomStart;

    Band top, bottom;
    // An image one row high has half 0 and no overlap, so the bottom band does all the work.
    if (topRows > 0)
    {
        top.copy.reset(copyRows(*work, 0, topRows));
        top.view.reset(new SxImageRgbaBytes(width, topRows, work->rowPointer(0)));
        top.thread = std::make_unique<TopHalfThread>(this, top.copy.get(), top.view.get(), context);
    }
    bottom.copy.reset(copyRows(*work, bottomStart, bottomRows));
    bottom.view.reset(new SxImageRgbaBytes(width, bottomRows, work->rowPointer(bottomStart)));
    bottom.thread = std::make_unique<BottomHalfThread>(this, bottom.copy.get(), bottom.view.get(), context);

    // A band whose thread cannot start is filtered here instead.
    for (auto* band : { &top, &bottom })
        if (band->thread != nullptr && !band->thread->startThread())
            band->thread->run();
    // The bands are joined before anything the work beside them throws goes on.
    std::exception_ptr besideFailed;
    try
    {
        renderBesideBands(context);
    }
    catch (...)
    {
        besideFailed = std::current_exception();
    }
    // Both threads use band images that are local to this method, so it must not return or throw
    // before they have ended.
    for (auto* band : { &top, &bottom })
        if (band->thread != nullptr)
            band->thread->waitForThreadToExit(-1);
    if (besideFailed)
        std::rethrow_exception(besideFailed);

    stopIfCancelled();
    const size_t rowBytes = (size_t) work->bytesPerRow();
    // Only the rows a band is responsible for go back; its overlap rows are dropped. In the
    // example the top band gives rows 0 to 49, and the bottom copy, read from its row 20 (30 + 20
    // = 50), gives the remaining 51.
    if (top.copy != nullptr && half > 0)
        std::memcpy(work->rowPointer(0), top.copy->data, rowBytes * (size_t) half);
    std::memcpy(work->rowPointer(half), bottom.copy->rowPointer(o), rowBytes * (size_t) (height - half));
}
