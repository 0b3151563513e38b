/*
 * Passes a borrowed image through as the layer's output, together with a coverage mask cleared
 * over the region being drawn.
 */
#include "app/StaticImageLayer.h"

#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"

StaticImageLayer::StaticImageLayer() = default;

StaticImageLayer::~StaticImageLayer() = default;

Layer* StaticImageLayer::newInstance()
{
    return new StaticImageLayer();
}

SxImageRgbaBytes* StaticImageLayer::getRenderedImage(LayerRenderContext* context)
{
    setNeedsRender(false);
    if (image == nullptr)
        return nullptr;
    if (coverageMask == nullptr || coverageMask->width != image->width || coverageMask->height != image->height)
        coverageMask = std::make_unique<SxImageAlphaByte>(image->width, image->height);
    if (context != nullptr)
    {
        // The bounds hold the last pixel's index, not the size: 100 by 80 gives 0, 0, 99, 79.
        // Clipping first keeps the fill inside the mask.
        const float bounds[4] = { 0.0f, 0.0f, (float) (image->width - 1), (float) (image->height - 1) };
        clipRectToBounds(context->dirtyRect, bounds);
        coverageMask->fillRect(context->dirtyRect, 0);
        context->mask = coverageMask.get();
    }
    return image;
}
