#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The randomize hint behind one randomize button: it paints nothing and, on a
// 50 ms timer, pulses the button's colours for 239 steps, then restores them
// and hides itself. With the property "randomizeHintFillColour" on the button
// its two colours pulse toward that colour and its label toward black;
// otherwise only the label pulses from (250, 250, 250) toward (255, 20, 20).
class SxGlobalRandomizeHintGlow : public juce::Component, public juce::Timer
{
public:
    explicit SxGlobalRandomizeHintGlow(juce::Button& button);

    void paint(juce::Graphics&) override {}
    void timerCallback() override;

    // Starts the pulse from its first step.
    void start();
    // Puts the button's saved colours and a (250, 250, 250) label back.
    void restoreButton();

    // The pulse amount of step t: a triangle wave of period 50 under an
    // envelope rising over 20 steps and falling over the last 40.
    static float amountAt(int t);

    juce::Button& button;
    int step = 0;
    float cornerSize = 8.0f;

private:
    void applyStep(int t);

    juce::uint32 savedOutline = 0, savedFill = 0;
};
