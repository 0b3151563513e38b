/*
 * Builds a fixed-pixel tree of mainTab, scroller and scrolling content, and passes its controls'
 * events to ownerCallback. The constructor creates everything and registers this panel as
 * listener; resized then adjusts only the two outer layers. The listener methods pick events by
 * component name, so the names given at construction tie the two halves together. Children are raw
 * pointers, which makes the order of deletion matter.
 */
#include "tools/SelectiveMaskWizardUI.h"

#include "ui/BuiltInArtwork.h"
#include "ui/SxComponent.h"
#include "ui/controls/SxBrushSizeLabelSlider.h"
#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"
#include "ui/controls/SxSliderBase.h"
#include "ui/lists/SxScroller.h"

namespace
{
// The name becomes both component name and ID, and buttonClicked compares the name, so the two
// places must change together.
SxImageButton* makeIconButton(juce::Component& parent, juce::Button::Listener* listener, const char* name,
                              const char* picture, const juce::String& tooltip, juce::Rectangle<int> bounds)
{
    auto* button = new SxImageButton(name);
    button->setComponentID(name);
    BuiltInArtwork::setButtonImages(*button, picture, false);
    button->setTooltip(tooltip);
    button->addListener(listener);
    parent.addAndMakeVisible(button);
    button->setBounds(bounds);
    return button;
}

void addFrame(juce::Component& parent, const char* name, const char* picture, juce::Rectangle<int> bounds)
{
    auto* frame = new SxImageComponent(name);
    frame->setComponentID(name);
    frame->setImage(BuiltInArtwork::getImage(picture), juce::RectanglePlacement::stretchToFit);
    // The frame is decoration: neither it nor its children may take clicks meant for the controls
    // placed over it.
    frame->setInterceptsMouseClicks(false, false);
    parent.addAndMakeVisible(frame);
    frame->setBounds(bounds);
}
}

SelectiveMaskWizardUI::SelectiveMaskWizardUI() : SxUIComponent(juce::String())
{
    mainTab = new juce::Component("mainTab");
    mainTab->setComponentID("mainTab");
    addAndMakeVisible(mainTab);

    scroller = new SxScroller("sxScroller");
    scroller->setComponentID("sxScroller");
    scroller->setScrollBarsShown(true, false);
    scroller->setScrollBarThickness(8);
    scroller->dragHorizontally = false;
    mainTab->addAndMakeVisible(scroller);

    scrollerInsideComponent = new SxComponent("scrollerInsideComponent");
    // With the scroller 253 wide and its bar 8 thick, 245 remain, so a content width of 243 fits
    // without sideways scrolling.
    scrollerInsideComponent->setSize(243, 268);
    scroller->setViewedComponent(scrollerInsideComponent, true);
    // The scroller also hears mouse events from controls nested in the content, not just from its
    // bare background.
    scrollerInsideComponent->addMouseListener(scroller, true);

    auto& content = *scrollerInsideComponent;
    addFrame(content, "ToolHolder", "selectiveMaskToolHolder", { 0, 7, 254, 47 });
    addFrame(content, "ToolHolder2", "selectiveMaskToolHolder2", { 0, 56, 254, 47 });
    resetButton = makeIconButton(content, this, "resetButton", "selectiveMaskReset", {}, { 167, 11, 24, 24 });
    randomizeButton = makeIconButton(content, this, "randomizeButton", "selectiveMaskRandom", "Randomize Mask",
                                     { 88, 58, 27, 27 });
    invertButton = makeIconButton(content, this, "invertButton", "selectiveMaskInvert", "Invert Mask",
                                  { 141, 60, 24, 24 });
    infoButton = makeIconButton(content, this, "infoButton", "selectiveMaskInfo", {}, { 197, 60, 24, 24 });

    brushSizeSlider = new SxBrushSizeLabelSlider("brushSizeSlider", nullptr, "Brush Size", 0);
    brushSizeSlider->setLabelInline(0);
    brushSizeSlider->slider->setRange(10.0, 200.0, 0.01);
    brushSizeSlider->addSliderListener(this);
    content.addAndMakeVisible(brushSizeSlider);
    brushSizeSlider->setBounds(14, 110, 222, 46);

    // Setting the size calls resized, which uses mainTab and scroller, so both must exist by now.
    setSize(253, 456);
}

SelectiveMaskWizardUI::~SelectiveMaskWizardUI()
{
    // The plain "mainTab" does not delete its children: the scroller goes first,
    // and with it the content and everything in it.
    delete scroller;
    // Deleting the scroller has also detached it from mainTab, which is the child deleted next.
    scroller = nullptr;
    deleteAllChildren();
}

void SelectiveMaskWizardUI::updateFromModel()
{
    SxUIComponent::updateFromModel();
    brushSizeSlider->updateFromModel();
}

void SelectiveMaskWizardUI::resized()
{
    mainTab->setBounds(0, 0, getWidth(), getHeight());
    // The width stays 253 whatever the panel's width; only the height follows.
    scroller->setBounds(0, 0, 253, getHeight());
}

void SelectiveMaskWizardUI::sliderValueChanged(juce::Slider* slider)
{
    if (slider != nullptr && slider->getName() == "brushSizeSlider" && ownerCallback != nullptr)
        ownerCallback->controlChanged(slider);
}

void SelectiveMaskWizardUI::buttonClicked(juce::Button* button)
{
    if (button == nullptr || ownerCallback == nullptr)
        return;
    const juce::String name = button->getName();
    // A new button needs its name in this list too, or its clicks end here.
    if (name == "resetButton" || name == "infoButton" || name == "invertButton" || name == "randomizeButton")
        ownerCallback->controlChanged(button);
}
