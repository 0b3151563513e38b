#pragma once

#include <juce_core/juce_core.h>

class SxNewsController;
class SxNewsObject;

// The news download: fetches the list, then every entry that is not cached,
// and hands the result to the controller's asynchronous update (also when the
// list could not be fetched). It stops between entries when asked to exit.
class SxSetupNewsObjects : public juce::Thread
{
public:
    SxSetupNewsObjects(const juce::String& listAddress, juce::OwnedArray<SxNewsObject>* downloaded,
                       juce::Array<int>* listedNumbers, SxNewsController* controller);
    ~SxSetupNewsObjects() override;

    void run() override;

    juce::String listAddress;
    juce::OwnedArray<SxNewsObject>* downloadedNewsObjects;
    juce::Array<int>* listedNewsNumbers;
    SxNewsController* controller;
};
