#pragma once

#include <juce_events/juce_events.h>

class GenericAppComponent;

// Opens the photo panel once the message that posted it has been handled (the
// get-photo button posts one from its click).
class CallbackFileChooserStart : public juce::CallbackMessage
{
public:
    explicit CallbackFileChooserStart(GenericAppComponent* owner) : component(owner) {}

    void messageCallback() override;

    GenericAppComponent* component;
};
