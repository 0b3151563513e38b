#pragma once

#include "ui/SxMainLookAndFeel.h"

// A look-and-feel whose labels keep full opacity when disabled.
class SxNoDisableButton : public SxMainLookAndFeel
{
public:
    void drawLabel(juce::Graphics& g, juce::Label& label) override;

    // The process-wide instance, made on first use and never freed.
    static SxNoDisableButton& getSharedInstance();
};
