#pragma once

#include "ui/SxComponent.h"

// The message area of the sliding alerts: light text of height 17 wrapped
// from the top left into at most eight lines, never squeezed sideways.
class SxAlertPaintComponent : public SxComponent
{
public:
    SxAlertPaintComponent() = default;
    ~SxAlertPaintComponent() override { deleteAllChildren(); }

    void paint(juce::Graphics& g) override;

    juce::String text;
};
