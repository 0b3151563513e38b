#pragma once

#include "ui/EaseComponentAnimator.h"
#include "ui/controls/SxPanelComponent.h"

// The panel as the body of a modal dialog, with an optional header strip.
class SxDialogPanelComponent : public SxPanelComponent
{
public:
    SxDialogPanelComponent() : SxPanelComponent(false, false) {}
    ~SxDialogPanelComponent() override { deleteAllChildren(); }

    virtual void addHeaderStrip();

protected:
    // The slide-down dialogs: from above the top edge until 24 pixels of the
    // dialog stay hidden (450 ms, easing 10), and back up by its height and 47
    // more (400 ms, easing 9). Each drops the dialog's relative positioner first.
    void slideIntoView(EaseComponentAnimator& animator);
    void slideOutOfView(EaseComponentAnimator& animator);

    // Return clicks ok, Escape clicks cancel (both answer true); other keys false.
    static bool clickForKey(const juce::KeyPress& key, juce::Button::Listener& listener, juce::Button* ok,
                            juce::Button* cancel);
};
