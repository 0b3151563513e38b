#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class GenericAppDocumentMouseInterceptCallback;
class SxTool;

// The document view in the middle of the main window, which shows the
// photograph being edited. The main component makes the one main instance at
// start-up and keeps it for the life of the application.
class GenericAppDocument : public juce::Component, public juce::Button::Listener, public juce::MultiTimer
{
public:
    explicit GenericAppDocument(bool isMainInstance);
    ~GenericAppDocument() override;

    void buttonClicked(juce::Button* button) override;
    void timerCallback(int timerId) override;

    // The document made with the main-instance flag; null before it exists.
    static GenericAppDocument* mainInstance;

    bool suspendToolPaint = false;
    // The tool that receives mouse events and paints; not owned.
    SxTool* currentTool = nullptr;
    GenericAppDocumentMouseInterceptCallback* mouseInterceptCallback = nullptr;
};
