#pragma once

#include "app/VarnMainWindow.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The application object.
class SingleApp : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Varn Pack"; }
    const juce::String getApplicationVersion() override { return "1.0.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise(const juce::String& commandLine) override;
    void shutdown() override;
    void systemRequestedQuit() override { quit(); }

private:
    std::unique_ptr<VarnMainWindow> mainWindow;
};
