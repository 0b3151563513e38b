#pragma once

#include <juce_core/juce_core.h>

// What host detection reads of other processes, from /proc. A process's
// identifier is the application id of its sandbox (FLATPAK_ID in its
// environment) when it runs in one, else its executable's file name.
class ProcessTable
{
public:
    virtual ~ProcessTable() = default;

    // The parent process's identifier; false when its information cannot be read.
    virtual bool parentIdentifier(juce::String& identifier);
    // Whether a process with exactly this identifier runs.
    virtual bool isRunning(const juce::String& identifier);

    // The identifier of one process, empty when it cannot be read.
    static juce::String identifierOf(int processId);
};
