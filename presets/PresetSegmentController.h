#pragma once

#include "ui/SxComponentOperations.h"

#include <juce_gui_basics/juce_gui_basics.h>

class PresetSegmentControllerCallback;

// A row of image tabs with a text label on each, exactly one shown as
// selected; a click on another tab selects it and tells the owner. The owner
// adds every tab, then calls layoutTabs once; to change the tabs it builds a
// new row. The row does not scroll.
class PresetSegmentController : public juce::Component, public juce::Button::Listener, public SxComponentOperations
{
public:
    explicit PresetSegmentController(bool centred);
    ~PresetSegmentController() override;

    // Calls the base and stores the flag; a disabled row ignores clicks.
    void setEnabled(bool shouldBeEnabled) override;
    void paint(juce::Graphics&) override {}
    void buttonClicked(juce::Button* tab) override;

    using juce::Component::addAndMakeVisible;
    using juce::Component::getHeight;
    using juce::Component::getWidth;
    using juce::Component::setPositioner;
    using juce::Component::setSize;

    // Appends a tab (an image button named "newButton") with its label.
    void addTab(const juce::Image& normal, const juce::Image& over, const juce::Image& down, const juce::String& label);
    // Measures, names ("0".."N-1") and places every tab, then selects tab 0.
    void layoutTabs();
    // Shows the tab as selected without telling the owner.
    void selectTab(int index);

    // The stored width, or the base width outside the stored widths.
    int getTabWidth(int index) const;
    // The sum of the widths of the tabs before index.
    int getTabX(int index) const;
    int getTotalTabWidth() const;
    // At least the base width.
    int getWidestTabWidth() const;

    bool centred;
    int baseTabWidth = 0;
    int tabHeight = 0;
    bool variableWidths = false;
    juce::Array<int> tabWidths;
    juce::Colour selectedLabelColour { juce::Colours::white };
    juce::Colour unselectedLabelColour { juce::Colours::black };
    juce::Array<juce::ImageButton*> tabs;
    juce::StringArray labels;
    PresetSegmentControllerCallback* callback = nullptr;
    juce::ImageButton* selectedTab = nullptr;
    // The selected tab's own normal, mouse-over and pressed images.
    juce::Image savedNormalImage, savedOverImage, savedDownImage;
    juce::Component* innerStrip = nullptr;
    bool enabled = true;

    JUCE_DECLARE_NON_COPYABLE(PresetSegmentController)
};
