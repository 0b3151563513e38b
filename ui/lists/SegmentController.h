#pragma once

#include "ui/SegmentControllerCallback.h"
#include "ui/SxComponentOperations.h"
#include "ui/lists/SxSegmentButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

// A strip of joined buttons of which one is drawn as chosen. Names are added,
// the buttons built once for the row's current size, then selection follows
// clicks (reported to the callback) and setSelectedSegment (not reported).
class SegmentController : public juce::Component, public juce::Button::Listener, public SxComponentOperations
{
public:
    explicit SegmentController(bool fullWidth);
    ~SegmentController() override;

    // Appends count entries named name; an empty name gives each entry the
    // decimal text of its position counted from 1.
    void addSegments(const juce::String& name, int count);
    void buildSegmentButtons();
    // Removes the names, buttons and labels; the shared tooltip stays.
    void clearSegments();
    // Selects min(index, n - 1) (negative: the last) without reporting.
    void setSelectedSegment(int index);
    SxSegmentButton* getSegmentButton(int index) const;

    // Only decides whether clicks are taken; the component's enablement and
    // so its drawing stay as they are.
    void setEnabled(bool shouldBeEnabled) override;
    void setSize(int width, int height) override { juce::Component::setSize(width, height); }
    void addAndMakeVisible(juce::Component* child, int zOrder = -1) override
    {
        juce::Component::addAndMakeVisible(child, zOrder);
    }
    void setPositioner(juce::Component::Positioner* positioner) override { juce::Component::setPositioner(positioner); }
    int getWidth() const override { return juce::Component::getWidth(); }
    int getHeight() const override { return juce::Component::getHeight(); }

    void buttonClicked(juce::Button* button) override;

    int getNumSegments() const { return (int) buttons.size(); }
    const juce::StringArray& getSegmentNames() const { return segmentNames; }
    SxSegmentButton* getSelectedButton() const { return selectedButton; }
    bool acceptsUserClicks() const { return acceptsClicks; }

    std::unique_ptr<juce::Component> rowContainer;
    bool fullWidth;
    std::vector<SxSegmentButton*> buttons;
    juce::StringArray segmentNames;
    SegmentControllerCallback* callback = nullptr;
    SxSegmentButton* selectedButton = nullptr;
    juce::String sharedTooltip;
    bool acceptsClicks = true;
};
