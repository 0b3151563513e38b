#pragma once

#include <juce_core/juce_core.h>

#include <memory>

class SxProShareSendToAppController;

// The search for applications a picture can be sent to, among the desktop
// entries: first the image viewer (the desktop id in the setting
// "sendToImageViewer", else the default application for image/png), on the
// thread "Gather Thread"; then, on the message thread, every entry whose id
// contains "Varnolt" (case ignored) in order of display name. The running
// application's own entry (its bundle identifier) and a display name met
// before are left out. Only entries that open files count. It then starts the
// controller's FindVarnoltAppsThread.
class SxProShareApplicationFinder
{
public:
    SxProShareApplicationFinder();
    // Stops a running search; nothing of it reaches the controller afterwards.
    ~SxProShareApplicationFinder();

    // Starts the search for the controller (message thread).
    void findApplications(SxProShareSendToAppController* controller);

    // Parallel lists: desktop entry path and display name of each accepted application.
    juce::StringArray listOfApplicationPaths;
    juce::StringArray listOfApplicationNames;

    // The desktop id of the image viewer chosen by setting or MIME default.
    static juce::String imageViewerId();

private:
    struct Shared;
    class GatherThread;

    void queryDidFinishGathering();
    void queryDidFinishGatheringPart2();
    // Appends the entry when it opens files, is not the own one and its name is new.
    bool accept(const juce::File& entryFile);

    SxProShareSendToAppController* delegate = nullptr;
    juce::String ownIdentifier;
    std::shared_ptr<Shared> shared;
    std::unique_ptr<GatherThread> gatherThread;
};
