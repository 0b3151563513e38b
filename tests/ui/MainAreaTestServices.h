#pragma once

// A stand-in main component laid out like the application's window, for the
// slide-in panels, alerts, dialogs and tool bars.

#include "ui/SxMainComponentServices.h"
#include "ui/SxMainTabController.h"

#include "PopupTestServices.h"
#include "UiTestHelpers.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace mainarea
{
// Main component 1024 x 660: the document view on the left (0, 40, 768,
// 620), the 256-pixel control column "effectControlComponent" on the right
// below the top bar (768, 33, 256, 627) holding the main tab controller at
// (0, 35) down to the bottom, and the preset strip "presetControlComponent"
// from y 500. Modal overlays go through the default services and are logged.
struct MainArea : SxMainComponentServices
{
    juce::Component main { "main" };
    juce::Component document { "document" };
    juce::Component column { "effectControlComponent" };
    juce::Component presetStrip { "presetControlComponent" };
    SxMainTabController tabs;
    juce::Array<juce::Component*> presented, dismissed;
    juce::Array<bool> overlayFlags;

    MainArea()
    {
        main.setBounds(0, 0, 1024, 660);
        for (auto* child : { &document, &column, &presetStrip })
        {
            child->setComponentID(child->getName());
            main.addAndMakeVisible(child);
        }
        document.setBounds(0, 40, 768, 620);
        column.setBounds(768, 33, 256, 627);
        presetStrip.setBounds(0, 500, 768, 160);
        column.addAndMakeVisible(tabs);
        tabs.setBounds(0, 35, 256, 592);
        SxMainComponentServices::setInstance(this);
    }
    ~MainArea() override
    {
        SxMainComponentServices::setInstance(nullptr);
        // Whatever the tests left behind goes before the stand-in parents.
        for (auto* parent : { &main, &column, static_cast<juce::Component*>(&tabs) })
            for (int i = parent->getNumChildComponents(); --i >= 0;)
            {
                auto* child = parent->getChildComponent(i);
                if (child != &document && child != &column && child != &presetStrip && child != &tabs)
                    delete child;
            }
    }

    juce::Component* getMainComponent() override { return &main; }
    juce::Component* getMainWindow() override { return &main; }
    juce::Component* getDocumentView() override { return &document; }
    void presentModalOverlay(juce::Component* component, bool overlay) override
    {
        presented.add(component);
        overlayFlags.add(overlay);
        SxMainComponentServices::presentModalOverlay(component, overlay);
    }
    void dismissModalOverlay(juce::Component* component) override
    {
        dismissed.add(component);
        SxMainComponentServices::dismissModalOverlay(component);
    }
};

using popuptest::findNamed;

// The message loop's clock in milliseconds.
inline double now() { return juce::Time::getMillisecondCounterHiRes(); }

// The framework's timers may fire this much early (a timer started between
// two wake-ups of the timer thread counts from the earlier one), so lower
// bounds on timer steps leave this margin.
constexpr double timerSlackMs = 100.0;
}
