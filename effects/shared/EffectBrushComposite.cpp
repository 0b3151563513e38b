/*
 * Rebuilds the brushed output inside one rectangle in two steps: the picture with the effect is
 * copied in, then the picture without it is composited on top through the mask. The order matters,
 * because the copy would wipe out the composited layer if it came second. The functions keep no
 * state; a missing picture or mask skips its step and leaves the output's pixels as they stand.
 */
#include "effects/shared/EffectBrushComposite.h"

#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/LayerRenderContext.h"

#include <cstring>

void EffectBrushComposite::dirtyRectangle(const LayerRenderContext* context, const SxImageRgbaBytes& output,
                                          float* rect)
{
    // Without a context the empty rectangle goes into the clip. The bounds are inclusive pixel
    // positions: a 100 by 50 output gives 0, 0, 99, 49.
    std::memcpy(rect, context != nullptr ? context->dirtyRect : kEmptyRect, 4 * sizeof(float));
    const float bounds[4] = { 0.0f, 0.0f, (float) (output.width - 1), (float) (output.height - 1) };
    clipRectToBounds(rect, bounds);
}

void EffectBrushComposite::layWithPicture(SxImageRgbaBytes& output, const float* rect,
                                          const SxImageRgbaBytes* withPicture)
{
    // The output may itself be the picture with the effect; its pixels are then already in place.
    if (withPicture == nullptr || withPicture == &output)
        return;
    output.copyRegion(*withPicture, rect, rect);
}

bool EffectBrushComposite::layWithoutPicture(SxImageRgbaBytes& output, const float* rect,
                                             const SxImageRgbaBytes* withoutPicture, const SxImageAlphaByte* mask,
                                             const LayerRenderContext* context)
{
    if (withoutPicture == nullptr || mask == nullptr)
        return false;
    if (context != nullptr && context->presetPreview)
        return false;
    if (mask->width != withoutPicture->width || mask->height != withoutPicture->height)
        return false;
    output.compositeOverThroughMask(*withoutPicture, *mask, rect);
    return true;
}

void EffectBrushComposite::recomposite(SxImageRgbaBytes& output, const LayerRenderContext* context,
                                       const SxImageRgbaBytes* withPicture, const SxImageRgbaBytes* withoutPicture,
                                       const SxImageAlphaByte* mask)
{
    float rect[4];
    dirtyRectangle(context, output, rect);
    layWithPicture(output, rect, withPicture);
    // The result is dropped on purpose: when this step declines, the output simply keeps the
    // effect laid by the step before.
    layWithoutPicture(output, rect, withoutPicture, mask, context);
}
