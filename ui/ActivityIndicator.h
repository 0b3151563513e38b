#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The spinning picture of the activity box: it turns by 22.5 degrees every
// 50 ms about its own centre; paused, it keeps its angle and shows the paused picture.
class ActivityIndicator : public juce::Component, public juce::Timer
{
public:
    ActivityIndicator();

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

    void start();
    void stop();
    void setPaused(bool shouldBePaused);
    bool isPaused() const { return paused; }
    int getStep() const { return step; }

    juce::Image runningImage, pausedImage;
    int step = 0;
    bool paused = false;
};
