#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the main component asks of the save-and-share panel (made by the
// outreach library, OutreachServices::createShareController): sections with a
// header and items with a text, an icon and an id; the panel reports a chosen
// id through its SxProShareDialogCallback.
class ShareControllerInterface
{
public:
    virtual ~ShareControllerInterface() = default;

    // The panel as a component.
    virtual juce::Component* getComponent() = 0;
    // The button the panel belongs to.
    virtual void setButton(juce::Component* button) = 0;
    virtual void addSection(const juce::String& header) = 0;
    virtual void addItem(const juce::String& text, const juce::Image& icon, int itemId) = 0;
    // Set once the items are in, so that they are added once.
    virtual bool isFilled() const = 0;
    virtual void setFilled(bool filled) = 0;
    // The height the sections and items need.
    virtual int getContentHeight() const = 0;
    // The panel's own handling of a choice, before its call-out is dismissed.
    virtual void finishChoice() = 0;
};
