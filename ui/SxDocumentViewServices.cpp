/*
 * Converts between image and view coordinates, keeps the list of held pointers, and gives access
 * to the one registered view. The conversions read zoom and the offsets at the moment of the call,
 * so results kept by a caller go stale when the view scrolls or zooms. get returns the registered
 * object or a shared default.
 */
#include "ui/SxDocumentViewServices.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxPlacement.h"

#include <algorithm>

namespace
{
// Not owned. A view has to be unregistered before it is destroyed, or get would return a dangling
// reference.
SxDocumentViewServices* registered = nullptr;
}

SxStrokePoint SxDocumentViewServices::imageToView(const SxStrokePoint& point) const
{
    SxStrokePoint view = point;
    view.x = zoom * point.x + offsetX;
    view.y = zoom * point.y + offsetY;
    return view;
}

SxStrokePoint SxDocumentViewServices::viewToImage(const SxStrokePoint& point) const
{
    SxStrokePoint image = point;
    // The inverse of imageToView, so zoom must not be 0. With zoom 2 and offset 10, image x 5 maps
    // to view x 20, and 20 / 2 - 10 / 2 gives 5 again.
    image.x = point.x / zoom - offsetX / zoom;
    image.y = point.y / zoom - offsetY / zoom;
    return image;
}

std::array<float, 4> SxDocumentViewServices::imageRectToView(const float* rect) const
{
    return { zoom * rect[0] + offsetX, zoom * rect[1] + offsetY, zoom * rect[2] + offsetX,
             zoom * rect[3] + offsetY };
}

juce::AffineTransform SxDocumentViewServices::getPlacementTransform(const SxPlacement& placement,
                                                                    const SxImageRgbaBytes& itemImage) const
{
    const float w = placement.scale.x, h = placement.scale.y;
    const float cx = placement.center.x, cy = placement.center.y;
    const float angle = (float) placement.orientation;
    const float iw = (float) itemImage.width, ih = (float) itemImage.height;
    // The item image needs a width and height above 0. An item 200 pixels wide, placed 100 wide at
    // zoom 2, gets the factor 1.
    const float sx = w / iw * zoom, sy = h / ih * zoom;
    // The order matters: the scaled item is centred on the origin so that it turns about its
    // middle, and moved back. Then the view offset and the placement's top-left corner, its centre
    // less half its size, are added.
    return juce::AffineTransform::scale(sx, sy)
        .translated(sx * -0.5f * iw, sy * -0.5f * ih)
        .rotated(-angle)
        .translated(sx * 0.5f * iw, sy * 0.5f * ih)
        .translated(offsetX, offsetY)
        .translated((cx - 0.5f * w) * zoom, (cy - 0.5f * h) * zoom);
}

float SxDocumentViewServices::getImageScaleFactor()
{
    const SxStrokePoint size = getImageSize();
    // An image of 2048 x 1536 gives 2.
    return std::max(size.x, size.y) / 1024.0f;
}

void SxDocumentViewServices::holdPointer(const juce::MouseEvent& event)
{
    activePointers.push_back(SxHeldPointer::fromEvent(event));
}

void SxDocumentViewServices::moveHeldPointer(const juce::MouseEvent& event)
{
    const int source = event.source.getIndex();
    for (auto& pointer : activePointers)
        if (pointer.sourceIndex == source)
        {
            // Replaced in place, so the pointers stay in the order they were pressed.
            pointer = SxHeldPointer::fromEvent(event);
            return;
        }
}

void SxDocumentViewServices::releaseHeldPointer(const juce::MouseEvent& event)
{
    if (activePointers.size() >= 2)
    {
        const int source = event.source.getIndex();
        activePointers.erase(std::remove_if(activePointers.begin(), activePointers.end(),
                                            [source](const SxHeldPointer& p) { return p.sourceIndex == source; }),
                             activePointers.end());
    }
    else
        activePointers.clear();
}

SxDocumentViewServices& SxDocumentViewServices::get()
{
    // Made on the first call and shared, so state written to it stays for later callers.
    static SxDocumentViewServices defaults;
    return registered != nullptr ? *registered : defaults;
}

void SxDocumentViewServices::setInstance(SxDocumentViewServices* services)
{
    registered = services;
}
