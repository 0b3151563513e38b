#include "tools/SxPanTool.h"

#include "core/Helpers.h"
#include "imaging/Brushes.h"
#include "ui/SxDocumentViewServices.h"

#include <algorithm>

namespace
{
juce::Point<int> whole(juce::Point<float> p)
{
    return p.roundToInt();
}

juce::Point<int> midpoint(juce::Point<int> a, juce::Point<int> b)
{
    return { (a.x + b.x) / 2, (a.y + b.y) / 2 };
}
}

SxPanTool::SxPanTool(const juce::String& name, const juce::Image& normal, const juce::Image& over,
                     const juce::Image& down)
    : SxTool(name, normal, over, down)
{
}

void SxPanTool::scrollTo(juce::Point<int> position)
{
    SxStrokePoint delta((float) (position.x - anchor.x), (float) (position.y - anchor.y));
    document->clampScrollOffset(delta);
    anchor = position;
}

void SxPanTool::documentMouseDown(const juce::MouseEvent& event)
{
    anchor = {};
    if (document == nullptr)
        return;
    const auto pointers = document->getMouseInterceptCallbacks();
    if (pointers.size() == 2)
    {
        anchor = midpoint(whole(pointers[0].position), whole(pointers[1].position));
        lastPinchDistance = pointers[0].mouseDownPosition.getDistanceFrom(pointers[1].mouseDownPosition);
    }
    else if (pointers.size() == 1)
        anchor = event.getPosition();
}

void SxPanTool::documentMouseDrag(const juce::MouseEvent& event)
{
    if (! hasAnchor() || document == nullptr)
        return;
    const auto pointers = document->getMouseInterceptCallbacks();
    const auto position = event.getPosition();
    const int fromPress = truncToInt(event.mouseDownPosition.getDistanceFrom(event.position));
    if ((fromPress > 8 || moved) && pointers.size() == 1)
    {
        moved = true;
        scrollTo(position);
        return;
    }
    if (pointers.size() == 2 && event.source.getIndex() == 0)
    {
        const float d = pointers[0].position.getDistanceFrom(pointers[1].position);
        float z = d / lastPinchDistance * document->zoom;
        lastPinchDistance = d;
        z = std::min(3.0f, z);
        z = std::max(0.125f, z);
        document->setZoom(false, z);
        scrollTo(midpoint(whole(pointers[0].position), whole(pointers[1].position)));
    }
}

void SxPanTool::documentMouseUp(const juce::MouseEvent& event)
{
    if (document != nullptr)
    {
        const SxStrokePoint image = document->getImageSize();
        const float fit = std::min((float) document->getViewWidth() * 0.85f / image.x,
                                   (float) document->getViewHeight() * 0.85f / image.y);
        const float zoom = document->zoom;
        if (event.getNumberOfClicks() >= 2)
        {
            if (zoom >= fit + 0.1f || zoom <= fit - 0.1f)
                document->fitInWindow(true);
            else
            {
                const auto at = event.getPosition();
                document->zoomAtPoint(SxStrokePoint((float) at.x, (float) at.y), true, 2.0f * fit);
            }
        }
        else if (hasAnchor() && document->activePointers.size() == 1 && fit >= zoom)
            document->fitInWindow(true);
    }
    lastPinchDistance = 0.0f;
    anchor = {};
    moved = false;
}
