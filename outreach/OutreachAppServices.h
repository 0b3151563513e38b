#pragma once

#include "core/SxServiceSlot.h"

#include <juce_gui_basics/juce_gui_basics.h>

class SxImageRgbaBytes;

// What the outreach features ask of the main component beyond the services of
// the lower libraries (settings and folder name: SxAppServices; modal overlay,
// main component, main window, document view and the busy indicator's removal:
// SxMainComponentServices). The main component registers its implementation
// at start-up; until then (and in tests) the defaults answer: the application's
// own bundle identifier, nothing opened, no image, no drops.
class OutreachAppServices
{
public:
    virtual ~OutreachAppServices() = default;

    // The running application's bundle identifier.
    virtual juce::String getBundleIdentifier() { return "com.varnolt.VarnPackMac"; }

    // Opens an address in the default browser (http, https and file only).
    virtual void openUrl(const juce::String& address) {}
    // The current product's information page.
    virtual void showInfoPage() {}

    // The main component's file drops.
    virtual bool isInterestedInFileDrag(const juce::StringArray& files) { return false; }
    virtual void filesDropped(const juce::StringArray& files, int x, int y) {}

    // The full-size render of the document (modal, with its own progress
    // window); the caller releases it. Null without a photograph.
    virtual SxImageRgbaBytes* renderFullSize() { return nullptr; }
    // The file the photograph was opened from; File() when it has none.
    virtual juce::File getOpenedImageFile() { return {}; }

    // The busy indicator over the document view with a message (removed
    // through SxMainComponentServices::hideActivityIndicator).
    virtual void showActivityIndicator(const juce::String& message) {}

    // The main component's products button, at which notifications point.
    virtual juce::Component* getProductsButton() { return nullptr; }

    // The registered services, or the default ones. Never null.
    static OutreachAppServices& get() { return SxServiceSlot<OutreachAppServices>::get(); }

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(OutreachAppServices* services) { SxServiceSlot<OutreachAppServices>::set(services); }
};
