#pragma once

#include "ui/SegmentControllerCallback.h"
#include "ui/SxComponentOperations.h"
#include "ui/SxScrollerCallback.h"
#include "ui/lists/SxScroller.h"
#include "ui/lists/SxSegmentButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <vector>

class SegmentController;

// A segment row of fixed-width segments on a strip inside a drag scroller,
// with arrows at both ends that show when the strip is wider than the room.
// Every click on a segment is reported, also on the chosen one; clicks on
// the arrows are not.
class SxScrollingSegmentController : public juce::Component,
                                     public juce::Button::Listener,
                                     public SxScrollerCallback,
                                     public SxComponentOperations
{
public:
    explicit SxScrollingSegmentController(bool centred);
    ~SxScrollingSegmentController() override;

    void addSegment(const juce::String& name);
    // Builds strip, scroller, strips and arrows for the current size; once.
    void buildSegmentButtons();
    // Selects a valid index without reporting; other indexes do nothing.
    void setSelectedSegment(int index);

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
    void scrollerMoved(SxScroller*) override {}
    void paint(juce::Graphics&) override {}
    void resized() override;

    // The source pointer this row reports with: the callback interface names
    // the plain row's type, so owners compare the report's source with this.
    SegmentController* asSource() const
    {
        return reinterpret_cast<SegmentController*>(static_cast<juce::Component*>(const_cast<SxScrollingSegmentController*>(this)));
    }

    int getNumSegments() const { return (int) buttons.size(); }
    SxSegmentButton* getSegmentButton(int index) const;
    SxSegmentButton* getSelectedButton() const { return selectedButton; }
    SxScroller* getScroller() const { return scroller; }
    juce::Component* getStrip() const { return strip; }
    juce::ImageButton* getLeftArrow() const { return leftArrow; }
    juce::ImageButton* getRightArrow() const { return rightArrow; }

    bool centred;
    int segmentWidth = 50;
    std::vector<SxSegmentButton*> buttons;
    juce::StringArray segmentNames;
    SegmentControllerCallback* callback = nullptr;
    SxSegmentButton* selectedButton = nullptr;
    juce::Component* strip = nullptr;
    std::unique_ptr<juce::Component> rootContainer;
    SxScroller* scroller = nullptr;
    juce::ImageButton* leftArrow = nullptr;
    juce::ImageButton* rightArrow = nullptr;
    bool acceptsClicks = true;
};
