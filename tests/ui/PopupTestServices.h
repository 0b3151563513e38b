#pragma once

// Stand-ins for the main component and the document view of pop-up tests.

#include "ui/GenericAppDocumentMouseInterceptCallback.h"
#include "ui/SxControlChangedCallback.h"
#include "ui/SxDocumentViewServices.h"
#include "ui/SxMainComponentServices.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace popuptest
{
// Counts the mouse presses it receives.
struct RecordingComponent : juce::Component
{
    int presses = 0;
    explicit RecordingComponent(const juce::String& name) : juce::Component(name) {}
    void mouseDown(const juce::MouseEvent&) override { ++presses; }
};

// The main component (also the main window) with a document view in it,
// registered for one test. Modal overlays go through the default services and
// are counted.
struct MainServices : SxMainComponentServices
{
    juce::Component* main;
    juce::Component* document;
    bool quitting = false;
    int presented = 0;
    int dismissedOverlays = 0;
    int tooltipsApplied = 0;
    int tooltipsRemoved = 0;
    int rebuilds = 0;
    juce::Array<bool> useImageLocationFlags;
    juce::Array<juce::Button*> clickedButtons;

    MainServices(juce::Component* mainComponent, juce::Component* documentView)
        : main(mainComponent), document(documentView)
    {
        SxMainComponentServices::setInstance(this);
    }
    ~MainServices() override { SxMainComponentServices::setInstance(nullptr); }

    juce::Component* getMainComponent() override { return main; }
    juce::Component* getMainWindow() override { return main; }
    juce::Component* getDocumentView() override { return document; }
    bool isQuitting() override { return quitting; }
    void presentModalOverlay(juce::Component* c, bool overlay) override
    {
        ++presented;
        SxMainComponentServices::presentModalOverlay(c, overlay);
    }
    void dismissModalOverlay(juce::Component* c) override
    {
        ++dismissedOverlays;
        SxMainComponentServices::dismissModalOverlay(c);
    }
    void applyTooltipSetting() override { ++tooltipsApplied; }
    void removeTooltipWindow() override { ++tooltipsRemoved; }
    void setUseImageLocation(bool flag) override { useImageLocationFlags.add(flag); }
    void rebuildDefaultPresets() override { ++rebuilds; }
    void buttonClicked(juce::Button* button) override { clickedButtons.add(button); }
};

// A document showing a preview of the given size at view offset 0 and zoom 1,
// whose pixels all have one packed colour.
struct DocumentServices : SxDocumentViewServices
{
    GenericAppDocumentMouseInterceptCallback* interceptor = nullptr;
    int interceptorChanges = 0;
    int previewWidth = 0, previewHeight = 0;
    juce::uint32 pixel = 0;

    DocumentServices() { SxDocumentViewServices::setInstance(this); }
    ~DocumentServices() override { SxDocumentViewServices::setInstance(nullptr); }

    void setMouseInterceptor(GenericAppDocumentMouseInterceptCallback* i) override
    {
        interceptor = i;
        ++interceptorChanges;
    }
    juce::uint32 getPixelAtViewPoint(juce::Point<float> p) override
    {
        return p.x >= 0 && p.y >= 0 && p.x < (float) previewWidth && p.y < (float) previewHeight ? pixel : 0u;
    }
    bool getLastPreviewImageSize(int& w, int& h) override
    {
        w = previewWidth;
        h = previewHeight;
        return previewWidth > 0;
    }
};

// The first component of that type and name below root, depth first.
template <typename T>
T* findNamed(juce::Component& root, const juce::String& name)
{
    for (auto* child : root.getChildren())
    {
        if (child->getName() == name)
            if (auto* typed = dynamic_cast<T*>(child))
                return typed;
        if (auto* inner = findNamed<T>(*child, name))
            return inner;
    }
    return nullptr;
}

// Records the components that report.
struct Reports : SxControlChangedCallback
{
    juce::Array<juce::Component*> reports;
    void controlChanged(juce::Component* c) override { reports.add(c); }
};
}
