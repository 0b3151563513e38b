#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the main component asks of the send-to controller (made by the outreach
// library, OutreachServices::createSendToController): the installed
// applications the image can be sent to, in the order found.
class SendToControllerInterface
{
public:
    virtual ~SendToControllerInterface() = default;

    // The paths of the found applications, in the order found.
    virtual juce::StringArray getFoundApplicationPaths() = 0;
    // The icon of a found application (a null image when it has none).
    virtual juce::Image getApplicationIcon(const juce::String& applicationPath) = 0;
    // Saves the rendered image and opens it in the found application id - 100.
    virtual void sendToMenuItemChosen(int itemId) = 0;
};
