#pragma once

#include "core/SxServiceSlot.h"

#include <juce_core/juce_core.h>

// What the outreach features ask of the application's main component. The main
// component registers its implementation at start-up; until then (and in
// tests) nothing is opened and no file drop is taken.
class OutreachAppServices
{
public:
    virtual ~OutreachAppServices() = default;

    // The main component's file-drop handling: whether it takes the files, and
    // taking them (a dropped picture is opened).
    virtual bool isInterestedInFileDrag(const juce::StringArray& files) { return false; }
    virtual void filesDropped(const juce::StringArray& files, int x, int y) {}

    // Opens the product's information page, or an address, in the browser.
    virtual void showInfoPage() {}
    virtual void openUrl(const juce::String& address) {}

    // The registered services, or the default ones. Never null.
    static OutreachAppServices& get() { return SxServiceSlot<OutreachAppServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(OutreachAppServices* services) { SxServiceSlot<OutreachAppServices>::set(services); }
};
