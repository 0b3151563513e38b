#pragma once

#include "ui/SxControlChangedCallback.h"
#include "ui/SxLayoutComponent.h"
#include "ui/SxMainTabComponentCallback.h"
#include "ui/SxTabSegmentButton.h"
#include "ui/SxToolCallback.h"

class SxMainTabComponentCallback;
class SxSlider;
class SxTabSegmentButton;

// One tab page of the effect control area: a layout component (always with
// the inset placement) that carries its own tab button, which the tab row
// takes over when the page is added to the tab controller.
class SxMainTabComponent : public SxLayoutComponent, public SxToolCallback, public SxControlChangedCallback
{
public:
    SxMainTabComponent(bool fullWidth, bool showScrollBar);
    ~SxMainTabComponent() override;

    // The name is also the title of the page and of its button.
    void setName(const juce::String& name) override;
    void paint(juce::Graphics&) override {}
    void dismiss() override {}
    void toolControlChanged(juce::Component*) override {}
    void toolActivationChanged(juce::Component*, bool) override {}
    void controlChanged(juce::Component*) override {}
    void reset(int spacing, int topMargin) override;

    using SxLayoutComponent::addControl;
    virtual void setTabImages(const juce::Image& normal, const juce::Image& pressed, const juce::Image& selected);
    virtual void addControl(juce::Component* control);
    virtual void addControlTriple(juce::Component* first, juce::Component* second, juce::Component* third,
                                  bool keepHorizontalBounds);
    virtual SxSlider* findSliderByName(const juce::String& name);

    SxTabSegmentButton* getTabButton() const { return tabButton; }
    const juce::String& getTitle() const { return title; }
    // The tab row owns the button from now on.
    SxTabSegmentButton* handOverTabButton();

    SxMainTabComponentCallback* ownerCallback = nullptr;

private:
    void replaceTabButton(SxTabSegmentButton* button);

public:

    SxTabSegmentButton* tabButton = nullptr;
    bool tabButtonHandedOver = false;
    juce::String title;
};
