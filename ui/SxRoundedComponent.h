#pragma once

#include "ui/SxComponent.h"

// A dark box with round corners, an optional title band and footer band, and an
// optional drop shadow (shadow style 1) rendered once at the first layout.
class SxRoundedComponent : public SxComponent
{
public:
    SxRoundedComponent(const juce::String& name, bool titleBand, bool alternativeCorners, int shadowStyle,
                       bool footerBand, float cornerArgument);
    ~SxRoundedComponent() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    virtual void rebuildPaths();

    const juce::Path& getOutlinePath() const { return outlinePath; }

public:
    float strokeThickness = 3.0f;
    int footerHeight = 30;
    bool titleBand;
    bool alternativeCorners;
    int shadowStyle;
    bool footerBand;
    int cornerArgument;
    juce::Path outlinePath, titlePath, footerPath;
    juce::Image shadowImage;
};
