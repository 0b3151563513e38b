#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The application's main window: resizable from 1024 x 660 up to 15000 x 15000.
class VarnMainWindow : public juce::DocumentWindow
{
public:
    explicit VarnMainWindow(const juce::String& name);
    ~VarnMainWindow() override;

    void closeButtonPressed() override;

    static constexpr int minimumWidth = 1024;
    static constexpr int minimumHeight = 660;
    static constexpr int maximumSize = 15000;
};
