#include "ui/SxDocumentViewServices.h"

#include <algorithm>

namespace
{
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
    image.x = point.x / zoom - offsetX / zoom;
    image.y = point.y / zoom - offsetY / zoom;
    return image;
}

std::array<float, 4> SxDocumentViewServices::imageRectToView(const float* rect) const
{
    return { zoom * rect[0] + offsetX, zoom * rect[1] + offsetY, zoom * rect[2] + offsetX,
             zoom * rect[3] + offsetY };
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
    static SxDocumentViewServices defaults;
    return registered != nullptr ? *registered : defaults;
}

void SxDocumentViewServices::setInstance(SxDocumentViewServices* services)
{
    registered = services;
}
