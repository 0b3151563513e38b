#pragma once

#include "ui/ThreadedActivityWindow.h"

class GenericAppComponent;

// Writes a project file on the activity window's thread.
class SaveProjectActivityWindow : public ThreadedActivityWindow
{
public:
    SaveProjectActivityWindow(const juce::String& message, int stopTimeoutMs, GenericAppComponent* owner,
                              const juce::String& projectPath);

    // Calls the owner's writeProject with the path, when the owner is set.
    void run() override;

    GenericAppComponent* owner;
    juce::String projectPath;
};
