#pragma once

#include "ui/controls/SxImageButton.h"
#include "ui/controls/SxImageComponent.h"

class SxImageComponent;

// The icon button of the main component's top bar. With press-and-release
// reporting it tells the main component when it is pressed, released, and
// left while held.
class SxMainMenuButton : public SxImageButton
{
public:
    SxMainMenuButton(const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxMainMenuButton() override;

    void mouseMove(const juce::MouseEvent& e) override;
    void mouseEnter(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void resized() override;

    SxImageComponent* getIconComponent() const { return iconComponent; }

    bool reportsPressAndRelease = false;
    bool isHeld = false;

private:
    SxImageComponent* iconComponent = nullptr;
};
