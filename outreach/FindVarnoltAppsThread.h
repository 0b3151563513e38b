#pragma once

#include <juce_core/juce_core.h>

class SxProShareSendToAppController;

// Builds the send-to controller's lists from its finder's results: the entry
// files, their display names and, once per path, their icons.
class FindVarnoltAppsThread : public juce::Thread
{
public:
    explicit FindVarnoltAppsThread(SxProShareSendToAppController* controller);
    ~FindVarnoltAppsThread() override;

    void run() override;

    SxProShareSendToAppController* controller;
};
