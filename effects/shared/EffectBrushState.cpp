/*
 * Keeps one removal mask for each effect family behind a lock, so that a render can take its copy
 * while the mask is being replaced, resized or cleared elsewhere. Changes go straight to the
 * shared mask, while copyForRender hands out a separate image that stays usable after the lock is
 * released.
 */
#include "effects/shared/EffectBrushState.h"

#include "core/Helpers.h"
#include "core/RectRange.h"
#include "core/SxImageAlphaByte.h"
#include "layers/LayerRenderContext.h"

#include <cstring>
#include <mutex>
#include <utility>

namespace
{
// Indexed by the Family value, so the length must cover all families.
EffectBrushState states[5];
}

EffectBrushState& EffectBrushState::of(Family family)
{
    return states[(int) family];
}

EffectBrushState::~EffectBrushState()
{
    brushMask.reset();
}

void EffectBrushState::replaceMask(int width, int height)
{
    // The new mask is allocated before the lock and the old reference is let go after it, which
    // keeps the locked part down to a pointer swap.
    SxRef<SxImageAlphaByte> fresh(width > 0 && height > 0 ? new SxImageAlphaByte(width, height) : nullptr);
    SxRef<SxImageAlphaByte> old;
    {
        const std::lock_guard<std::mutex> lock(maskLock);
        old = std::exchange(brushMask, std::move(fresh));
    }
}

void EffectBrushState::resizeMask(int width, int height)
{
    const std::lock_guard<std::mutex> lock(maskLock);
    if (brushMask != nullptr && width > 0 && height > 0)
        brushMask->resize(width, height, 1);
}

bool EffectBrushState::clearMask()
{
    const std::lock_guard<std::mutex> lock(maskLock);
    if (brushMask == nullptr || brushMask->width <= 0 || brushMask->height <= 0)
        return false;
    std::memset(brushMask->data, 0, brushMask->byteCount());
    return true;
}

SxImageAlphaByte* EffectBrushState::copyForRender(const LayerRenderContext* context) const
{
    const std::lock_guard<std::mutex> lock(maskLock);
    if (brushMask == nullptr || brushMask->data == nullptr)
        return nullptr;
    const int w = brushMask->width, h = brushMask->height;
    auto* copy = new SxImageAlphaByte(w, h);
    float rect[4] = { kEmptyRect[0], kEmptyRect[1], kEmptyRect[2], kEmptyRect[3] };
    if (context != nullptr)
        std::memcpy(rect, context->dirtyRect, sizeof(rect));
    const float bounds[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
    clipRectToBounds(rect, bounds);
    // Whole rows are copied even for a narrow rectangle, and y1 is inclusive: rows 10 to 19 of a
    // mask 200 wide make 10 x 200 = 2000 bytes.
    const RectRange rows = RectRange::of(rect, w, h);
    if (! rows.isEmpty())
        std::memcpy(copy->rowPointer(rows.y0), brushMask->rowPointer(rows.y0),
                    (size_t) (rows.y1 - rows.y0 + 1) * (size_t) w);
    return copy;
}
