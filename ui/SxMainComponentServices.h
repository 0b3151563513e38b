#pragma once

namespace juce
{
class Button;
class Component;
}

// What the component library asks of the application's main component. The main
// component registers its implementation at start-up; until then (and in tests)
// the defaults apply: no main component and no document view, and a modal
// overlay is the framework's plain modal state.
class SxMainComponentServices
{
public:
    virtual ~SxMainComponentServices() = default;

    // The main component: parent and coordinate space of value bubbles, pop-ups
    // and title bubbles. Null before it exists.
    virtual juce::Component* getMainComponent() { return nullptr; }

    // The main component's right-hand control column (component ID
    // "effectControlComponent"). By default the main component's child of that ID.
    virtual juce::Component* getEffectControlComponent();

    // The main component's tab controller inside the control column. By
    // default the first SxMainTabController found in the column.
    virtual juce::Component* getMainTabController();

    // The document view, which shows the activity window's box.
    virtual juce::Component* getDocumentView() { return nullptr; }

    // Puts the component into the modal state (no keyboard focus, no callback,
    // not deleted when the state ends); a click outside it calls its dismiss.
    virtual void presentModalOverlay(juce::Component* component, bool overlay);

    // Ends that component's modal state with result 1; harmless for a
    // component that was never presented.
    virtual void dismissModalOverlay(juce::Component* component);

    // Whether a click outside a modal overlay may beep now (the main
    // component's alert-sound flag); silent without a main component.
    virtual bool allowsAlertSound() { return false; }

    // Removes the main component's own busy indicator when one is shown.
    virtual void hideActivityIndicator() {}

    // The main component's button handler (top-bar buttons report to it).
    virtual void buttonClicked(juce::Button* button) {}

    // The application's main window: parent of most call-out boxes. Null
    // before it exists (callers then use the main component).
    virtual juce::Component* getMainWindow() { return nullptr; }

    // Set once the application is about to close; pop-ups then leave the modal
    // bookkeeping alone.
    virtual bool isQuitting() { return false; }

    // Creates the tooltip window when "showToolTips" is set and none exists.
    virtual void applyTooltipSetting() {}
    // Deletes the tooltip window when there is one.
    virtual void removeTooltipWindow() {}

    // Where the save panel starts: the image's folder (true) or the last one.
    virtual void setUseImageLocation(bool useImageLocation) {}

    // Rebuilds the factory presets of every effect, keeping the user's own.
    virtual void rebuildDefaultPresets() {}

    // The registered services, or the default ones. Never null.
    static SxMainComponentServices& get();

    // Registers services (null restores the default). The caller keeps ownership.
    static void setInstance(SxMainComponentServices* services);
};
