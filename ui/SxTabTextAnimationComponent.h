#pragma once

#include "ui/SxComponent.h"
#include "ui/SxLabel.h"
#include "ui/controls/SxImageComponent.h"

class SxImageComponent;
class SxLabel;

// The small bubble that shows a tab's title above its button for a moment:
// it fades in, holds for a second, fades out and deletes itself.
class SxTabTextAnimationComponent : public SxComponent, public juce::MultiTimer
{
public:
    static constexpr int holdTimerId = 101;
    static constexpr int deleteTimerId = 103;

    SxTabTextAnimationComponent();
    ~SxTabTextAnimationComponent() override;

    void timerCallback(int timerId) override;
    virtual void setText(const juce::String& text);
    virtual void show(int fadeMs);
    virtual void hide(int fadeMs);
    virtual void placeAbove(juce::Component* anchor, int yOffset);

    SxLabel* getLabel() const { return label; }
    bool isFadingOut() const { return fadingOut; }

    juce::ComponentAnimator animator;
    SxImageComponent* bubble = nullptr;
    SxLabel* label = nullptr;
    int holdTime = 1000;
    bool fadingOut = false;
};
