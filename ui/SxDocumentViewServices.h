#pragma once

#include <juce_graphics/juce_graphics.h>

class GenericAppDocumentMouseInterceptCallback;

// What the component library asks of the document view (the photograph on
// screen). The application registers its implementation when it creates the
// view; until then (and in tests) the defaults apply: no image, no interceptor.
class SxDocumentViewServices
{
public:
    virtual ~SxDocumentViewServices() = default;

    // Sends the view's mouse up, move, down, drag, enter and exit events to the
    // interceptor instead of the current tool; null gives them back to the tool.
    virtual void setMouseInterceptor(GenericAppDocumentMouseInterceptCallback* interceptor) {}

    // A point of the view in image coordinates: (point - offset) / zoom.
    virtual juce::Point<float> viewToImage(juce::Point<float> viewPoint) { return viewPoint; }

    // The shown image's pixel under a view point as a packed colour (alpha in
    // the low byte); 0 when no image is shown or the point lies outside it.
    virtual juce::uint32 getPixelAtViewPoint(juce::Point<float> viewPoint) { return 0; }

    // The size of the most recent rendered preview; false before the first one.
    virtual bool getLastPreviewImageSize(int& width, int& height) { return false; }

    // The registered services, or the default ones. Never null.
    static SxDocumentViewServices& get();

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxDocumentViewServices* services);
};
