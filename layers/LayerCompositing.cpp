#include "core/Helpers.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/BlendModes.h"
#include "layers/Layer.h"

void Layer::compositeLayer(LayerRenderContext* context, SxImageRgbaBytes* layerImage, SxImageRgbaBytes* destination)
{
    if (destination == nullptr || layerImage == nullptr || context == nullptr || context->inputImage == nullptr)
        return;
    if (layerImage->width <= 0 || layerImage->height <= 0 || destination->width <= 0 || destination->height <= 0)
        return;

    float rect[4] = { context->dirtyRect[0], context->dirtyRect[1], context->dirtyRect[2], context->dirtyRect[3] };
    const float layerBounds[4] = { 0.0f, 0.0f, (float) (layerImage->width - 1), (float) (layerImage->height - 1) };
    clipRectToBounds(rect, layerBounds);
    // The blends visit the rectangle in the destination, which may be smaller.
    rect[2] = juce::jmin(rect[2], (float) (destination->width - 1));
    rect[3] = juce::jmin(rect[3], (float) (destination->height - 1));
    if (rect[2] < rect[0] || rect[3] < rect[1])
        return;

    // The copy stays inside both images, whatever their sizes.
    const float destinationPoint[2] = { rect[0], rect[1] };
    destination->copyRegion(*context->inputImage, rect, destinationPoint);

    // A mode outside the table keeps the copied image below.
    applyCompositeMode(compositeMode, *destination, *layerImage, rect);
}
