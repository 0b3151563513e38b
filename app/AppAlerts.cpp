/*
 * Builds JUCE alert windows and reports which button closed them. The four public calls differ in
 * icon, buttons and keys, and they meet in showBox. It copies its arguments into a job, and
 * onMessageThread runs that job at once or queues it. The call returns without waiting for the
 * user, so the answer arrives later through the callback, on the message thread.
 */
#include "app/AppAlerts.h"

#include "app/GenericAppComponent.h"

namespace
{
void onMessageThread(std::function<void()> job)
{
    if (juce::MessageManager::getInstance()->isThisTheMessageThread())
        job();
    else
        juce::MessageManager::callAsync(std::move(job));
}

struct Button
{
    const char* text;
    int result;
    juce::KeyPress key;
};

// An alert window whose buttons end it with the given results; it deletes
// itself when dismissed and hands the result to answered.
void showBox(juce::MessageBoxIconType icon, const juce::String& title, const juce::String& message,
             std::initializer_list<Button> buttons, std::function<void(int)> answered)
{
    // The array behind an initializer_list ends with the caller's statement, while the job may run
    // later, so the buttons are copied into a vector that the job captures.
    std::vector<Button> list(buttons);
    onMessageThread([icon, title, message, list, answered] {
        auto* box = new juce::AlertWindow(title, message, icon, GenericAppComponent::getInstance());
        box->setDescription(message);
        for (const auto& button : list)
            box->addButton(button.text, button.result, button.key);
        // The last argument makes JUCE delete the box after dismissal, which is why nothing here
        // keeps the pointer.
        box->enterModalState(true, juce::ModalCallbackFunction::create([answered](int result) {
                                 if (answered)
                                     answered(result);
                             }),
                             true);
    });
}

const juce::KeyPress returnKey(juce::KeyPress::returnKey);
const juce::KeyPress escapeKey(juce::KeyPress::escapeKey);
}

namespace AppAlerts
{
void showInfo(const juce::String& title, const juce::String& message)
{
    showBox(juce::MessageBoxIconType::InfoIcon, title, message, { { "OK", 0, returnKey } }, nullptr);
}

void showWarning(const juce::String& title, const juce::String& message)
{
    showBox(juce::MessageBoxIconType::WarningIcon, title, message, { { "OK", 0, returnKey } }, nullptr);
}

void askOkCancel(const juce::String& title, const juce::String& message, std::function<void(bool)> answered)
{
    // Cancel shares 0 with a JUCE modal component closed without a result, so both reach the
    // caller as false.
    showBox(juce::MessageBoxIconType::InfoIcon, title, message, { { "OK", 1, returnKey }, { "Cancel", 0, escapeKey } },
            [answered](int result) {
                if (answered)
                    answered(result == 1);
            });
}

void askYesNoCancel(const juce::String& title, const juce::String& message, std::function<void(int)> answered)
{
    // An empty KeyPress leaves Yes and No without a shortcut, while Escape gives 0.
    showBox(juce::MessageBoxIconType::NoIcon, title, message,
            { { "Yes", 1, juce::KeyPress() }, { "No", 2, juce::KeyPress() }, { "Cancel", 0, escapeKey } }, answered);
}
}
