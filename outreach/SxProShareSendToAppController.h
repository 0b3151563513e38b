#pragma once

#include "ui/SxComponent.h"

#include <memory>

class FindVarnoltAppsThread;
class OutreachAppServices;
class SxProShareApplicationFinder;

// Sends the finished picture to another installed application. The search
// (SxProShareApplicationFinder, then a FindVarnoltAppsThread) starts with the
// controller and runs once; the main component offers the found applications
// as share entries 100 upwards once the search has finished. A choice renders
// the picture at full size, writes it as a PNG into "<Pictures>/Varnolt/" and
// opens that file with the application's desktop entry. The component is never
// shown; it holds the modal state while the file is written.
class SxProShareSendToAppController : public SxComponent
{
public:
    explicit SxProShareSendToAppController(OutreachAppServices* owner);
    ~SxProShareSendToAppController() override;

    // The icon made for the path (exact comparison), or a null image.
    juce::Image getApplicationIcon(const juce::String& path);
    // Entry id (100 + index) of the share dialog was chosen.
    virtual void sendToMenuItemChosen(int id);
    // Whether the lists are complete (the FindVarnoltAppsThread has ended).
    bool hasFinishedSearch() const;

    // The machine's model from DMI ("product_name"), or "Apple" when there is none.
    static juce::String getMachineModel();

    OutreachAppServices* owner;
    // The found applications' desktop entries and display names, in found order.
    juce::Array<juce::File> applications;
    juce::StringArray applicationNames;
    // Paths for which an icon was made, and the icons, index by index.
    juce::StringArray iconPaths;
    juce::Array<juce::Image> icons;
    std::unique_ptr<SxProShareApplicationFinder> finder;
    FindVarnoltAppsThread* finderThread = nullptr;

private:
    void openWithApplication(const juce::File& picture, const juce::File& application);
};
