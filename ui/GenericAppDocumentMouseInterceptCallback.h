#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Takes the document view's mouse events away from the current tool while it
// is registered with the view (wheel and double-click events are not taken).
class GenericAppDocumentMouseInterceptCallback
{
public:
    virtual void interceptedMouseUp(const juce::MouseEvent& event) {}
    virtual void interceptedMouseMove(const juce::MouseEvent& event) {}
    virtual void interceptedMouseDown(const juce::MouseEvent& event) {}
    virtual void interceptedMouseDrag(const juce::MouseEvent& event) {}
    virtual void interceptedMouseEnter(const juce::MouseEvent& event) {}
    virtual void interceptedMouseExit(const juce::MouseEvent& event) {}

protected:
    ~GenericAppDocumentMouseInterceptCallback() = default;
};
