#pragma once

#include "ui/SxComponentOperations.h"
#include "ui/SxUpdateComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

// A pill-shaped button drawn from three turquoise slices (left cap, stretched
// middle, right cap) with an optional centred caption. The outline set is the
// normal look and the filled set the pressed one; with filledWhenEnabled the
// button looks filled while it is enabled.
class SxThreeImageButton : public juce::Button, public SxUpdateComponent, public SxComponentOperations
{
public:
    SxThreeImageButton(const juce::String& name, const juce::String& text, bool filledWhenEnabled);
    ~SxThreeImageButton() override;

    virtual juce::Label* getLabel() { return label; }

    void setEnabled(bool shouldBeEnabled) override;
    void setSize(int width, int height) override { juce::Button::setSize(width, height); }
    void addAndMakeVisible(juce::Component* child, int zOrder = -1) override
    {
        juce::Button::addAndMakeVisible(child, zOrder);
    }
    void setPositioner(juce::Component::Positioner* positioner) override { juce::Button::setPositioner(positioner); }
    int getWidth() const override { return juce::Button::getWidth(); }
    int getHeight() const override { return juce::Button::getHeight(); }

    // Whether the normal pieces are currently the filled set.
    bool showsFilledPieces() const { return normalIsFilled; }

public:
    void paintButton(juce::Graphics& g, bool isMouseOver, bool isButtonDown) override;

private:
    void loadSlices();

public:

    juce::Image leftImage, middleImage, rightImage;
    juce::Image leftDownImage, middleDownImage, rightDownImage;
    bool filledWhenEnabled;
    juce::String text;
    juce::Label* label = nullptr;
    bool normalIsFilled = false;
};
