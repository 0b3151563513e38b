#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Paints over the document view after everything else while it is the view's
// paint callback (the wizards set themselves there and clear it on closing).
// document is the view being painted.
class GenericAppDocumentPaintCallback
{
public:
    virtual void paintOverDocument(juce::Component* document, juce::Graphics& g) {}

protected:
    ~GenericAppDocumentPaintCallback() = default;
};
