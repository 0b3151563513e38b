#pragma once

#include <juce_events/juce_events.h>

class SxFunItem;

// Opens an item's edit call-out on a later turn of the message loop.
class OpenEditMenuMessage : public juce::CallbackMessage
{
public:
    explicit OpenEditMenuMessage(SxFunItem* item) : item(item) {}
    ~OpenEditMenuMessage() override = default;

    void messageCallback() override;

    SxFunItem* item;
};
