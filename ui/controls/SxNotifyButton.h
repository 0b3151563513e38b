#pragma once

#include "ui/controls/SxMainMenuButton.h"

// A bar button with a red count badge (0 to 9; no badge at 0).
class SxNotifyButton : public SxMainMenuButton
{
public:
    SxNotifyButton(const juce::String& name, const juce::Image& icon, const juce::String& tooltip);
    ~SxNotifyButton() override;

    virtual void setCount(int n);
    int getCount() const { return count; }

    juce::ImageComponent* getBadge() const { return badge; }
    juce::Label* getCountLabel() const { return countLabel; }

    int count = 0;
    juce::ImageComponent* badge = nullptr;
    juce::Label* countLabel = nullptr;
};
