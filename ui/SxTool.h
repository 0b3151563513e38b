#pragma once

#include "core/SxStrokePoint.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxComponent;
class SxDocumentViewServices;
class SxToolCallback;

// A document tool: the image button that stands for it in a tool strip, and
// the handler of the document view's mouse events, key events and overlay
// painting while it is the document's current tool and switched on. It owns an
// option panel into which its owner puts the tool's controls; the tool strip
// shows the panel of the tool that is on.
class SxTool : public juce::ImageButton, public juce::Button::Listener, public juce::MultiTimer
{
public:
    SxTool(const juce::String& name, const juce::Image& normalImage, const juce::Image& overImage,
           const juce::Image& downImage);
    ~SxTool() override;

    bool isActive() const { return active; }

    // Rebuilds the tool's own cursor; nothing here.
    virtual void refreshCursor() {}
    // Makes this tool current, or no tool when this one is on.
    void buttonClicked(juce::Button* button) override;
    // Switches the tool on or off: tells the listeners (also when nothing
    // changes), shows the state on the button and, switched off, lets go of the
    // document (its current tool when it was this one, and the cursor).
    virtual void setActive(bool on);
    // Refreshes the option panel's direct children that show bound values.
    virtual void updateOptionPanel();
    virtual void repaintDocument();
    void timerCallback(int timerId) override {}
    virtual void paintUnderLayers(juce::Graphics& g) {}
    // imageRect: the shown image in view coordinates {x1, y1, x2, y2}.
    virtual void paintOverlay(juce::Graphics& g, const float* imageRect) {}
    virtual bool handleKeyPress(const juce::KeyPress& key) { return false; }
    virtual bool handleKeyStateChange(bool isKeyDown) { return false; }
    // A stroke drawn from code at whole view coordinates.
    virtual void beginStroke(int x, int y) {}
    virtual void continueStroke(int x, int y) {}
    virtual void endStroke(int x, int y) {}
    // The document view's events, in view coordinates.
    virtual void documentMouseUp(const juce::MouseEvent& event) {}
    virtual void documentMouseMove(const juce::MouseEvent& event) {}
    virtual void documentMouseDown(const juce::MouseEvent& event) {}
    virtual void documentMouseDrag(const juce::MouseEvent& event) {}
    virtual void documentMouseEnter(const juce::MouseEvent& event) {}
    virtual void documentMouseExit(const juce::MouseEvent& event) {}

    // Named "toolUIComponent"; fills its parent. Owned.
    SxComponent* optionPanel = nullptr;
    juce::Image normalImage;
    juce::Image overImage;
    juce::Image downImage;
    // Told when the tool is switched on or off; the first is the tool strip's.
    SxToolCallback* listeners[2] = { nullptr, nullptr };
    // The view that hands the tool its events; not owned.
    SxDocumentViewServices* document = nullptr;

protected:
    bool active = false;

    // The event's whole-pixel position as a stroke point (pressure 1, the rest 0).
    static SxStrokePoint viewPointOf(const juce::MouseEvent& event);
    // The event's pressure; a pointer without pressure (0) counts as 1.
    static float pressureOf(const juce::MouseEvent& event);
    // A view point in image coordinates (unchanged without a document).
    SxStrokePoint toImage(const SxStrokePoint& viewPoint) const;
    // The number of pointers held on the document.
    int heldPointerCount() const;
    // Whether a drag event is a step of a one-pointer gesture: not while
    // pinching; an event of a two-pointer gesture goes to the base.
    bool isSinglePointerDrag(const juce::MouseEvent& event, bool pinching);
    // Whether a press starts a one-pointer gesture: not while pinching; the
    // press of a second pointer starts pinching and goes to the base.
    bool isSinglePointerPress(const juce::MouseEvent& event, bool& pinching);

private:
    void showImages(bool on);
};
