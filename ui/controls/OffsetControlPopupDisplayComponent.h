#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class SxOffsetControl;

// The value bubble of an offset control: one line of bold text, always on top.
class OffsetControlPopupDisplayComponent : public juce::BubbleComponent, public juce::Timer
{
public:
    explicit OffsetControlPopupDisplayComponent(SxOffsetControl& owner);
    ~OffsetControlPopupDisplayComponent() override;

    void getContentSize(int& width, int& height) override;
    void paintContent(juce::Graphics& g, int width, int height) override;
    // Clears the owner's bubble pointer and deletes the bubble.
    void timerCallback() override;

    void setText(const juce::String& newText) { text = newText; }
    const juce::String& getText() const { return text; }

    SxOffsetControl* owner;
    juce::Font font;
    juce::String text;
};
