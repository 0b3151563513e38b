#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Framework operations that the library's components may replace. The
// framework's own versions are not virtual, so every call site of the library
// goes through the sx... functions below, which reach a replacement wherever
// the component implements this interface, whatever the static type of the
// pointer. SxComponent implements it; a framework-derived control of the
// library that replaces one of these operations implements it as well (and
// re-declares the operations it keeps, so that the names stay unambiguous).
class SxComponentOperations
{
public:
    virtual ~SxComponentOperations() = default;

    virtual void setSize(int width, int height);
    virtual void addAndMakeVisible(juce::Component* child, int zOrder = -1);
    virtual void setEnabled(bool shouldBeEnabled);
    virtual void setPositioner(juce::Component::Positioner* newPositioner);
    virtual int getWidth() const;
    virtual int getHeight() const;

    // Asks the component to close itself; nothing unless a class gives it a body.
    virtual void dismiss() {}

protected:
    juce::Component& asComponent() const;
};

void sxSetSize(juce::Component& component, int width, int height);
void sxAddAndMakeVisible(juce::Component& parent, juce::Component* child, int zOrder = -1);
void sxSetEnabled(juce::Component& component, bool shouldBeEnabled);
// The component takes ownership of the positioner (null removes the current one).
void sxSetPositioner(juce::Component& component, juce::Component::Positioner* positioner);
int sxGetWidth(const juce::Component& component);
int sxGetHeight(const juce::Component& component);
void sxDismiss(juce::Component& component);

// Places the component by a relative-bounds expression of four comma-separated
// terms (left, top, right, bottom), such as "0, 35, left + parent.width,
// parent.height"; sibling components are named by their component ID. An
// expression that refers to the parent, the component or siblings installs a
// positioner (through sxSetPositioner) that keeps the bounds up to date; a
// constant one removes the positioner and sets the bounds once. The text is
// remembered on the component.
void sxSetBounds(juce::Component& component, const juce::String& expression);

// The last expression text given to sxSetBounds, or empty.
juce::String sxGetBoundsExpression(const juce::Component& component);
