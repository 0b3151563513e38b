#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// The application's message boxes: framework alert windows in the main
// look-and-feel, shown asynchronously over the main component. Callable from
// any thread; a box asked for off the message thread is shown from it. The
// box's component name is its title and its description its message.
namespace AppAlerts
{
// An information box with one "OK" button.
void showInfo(const juce::String& title, const juce::String& message);

// A warning box with one "OK" button (failed saves and prints).
void showWarning(const juce::String& title, const juce::String& message);

// "OK" and "Cancel" with the information icon; the answer is true for OK.
void askOkCancel(const juce::String& title, const juce::String& message, std::function<void(bool)> answered);

// "Yes", "No" and "Cancel" without an icon; the answer is 1 Yes, 2 No, 0 Cancel.
void askYesNoCancel(const juce::String& title, const juce::String& message, std::function<void(int)> answered);
}
