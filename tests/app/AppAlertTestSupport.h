#pragma once

// Finding and answering the application's message boxes in tests.
#include <juce_gui_basics/juce_gui_basics.h>

#include "common/Waits.h"

namespace apptest
{
// The modal message box of that title, or null.
inline juce::AlertWindow* findAlert(const juce::String& title)
{
    auto& modal = *juce::ModalComponentManager::getInstance();
    for (int i = 0; i < modal.getNumModalComponents(); ++i)
        if (auto* box = dynamic_cast<juce::AlertWindow*>(modal.getModalComponent(i)))
            if (box->getName() == title)
                return box;
    return nullptr;
}

// Waits for the box to appear (boxes from other threads come from a message).
inline juce::AlertWindow* waitForAlert(const juce::String& title)
{
    testsupport::runUntil([&] { return findAlert(title) != nullptr; });
    return findAlert(title);
}

// Ends the box with the result (the value of the pressed button) and lets its
// callback run.
inline void answerAlert(juce::AlertWindow* box, int result)
{
    if (box == nullptr)
        return;
    const juce::String title = box->getName();
    box->exitModalState(result);
    testsupport::runUntil([&] { return findAlert(title) == nullptr; });
    testsupport::runPendingMessages();
}
}
