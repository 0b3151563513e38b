#pragma once

// Finding and answering the application's message boxes in tests.
#include <juce_gui_basics/juce_gui_basics.h>

namespace apptest
{
// Delivers messages until the condition holds (or a generous limit passes).
template <typename Condition>
bool pumpUntil(Condition condition)
{
    for (int i = 0; i < 300 && ! condition(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    return condition();
}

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
    pumpUntil([&] { return findAlert(title) != nullptr; });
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
    pumpUntil([&] { return findAlert(title) == nullptr; });
    juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
}
}
