#pragma once

// Waiting in tests for what they need (a render finished, a window shown, the
// display showing it) with a deadline, never for a fixed time.

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace testsupport
{
// How long a test waits for something due soon: room for a loaded machine.
// Only a failing test waits this long.
constexpr int waitDeadlineMs = 60000;

// Built with the race detector, whose instrumented renders run many times
// slower, runUntil and waitUntil wait this many times their deadline.
#if defined(__SANITIZE_THREAD__)
constexpr int raceDetectorDeadlineFactor = 10;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr int raceDetectorDeadlineFactor = 10;
#else
constexpr int raceDetectorDeadlineFactor = 1;
#endif
#else
constexpr int raceDetectorDeadlineFactor = 1;
#endif

// Delivers messages until the condition holds or the deadline (times
// raceDetectorDeadlineFactor) passes; whether it holds.
bool runUntil(const std::function<bool()>& condition, int deadlineMs = waitDeadlineMs);

// The same off the message loop: polls the condition (another thread or
// process brings it about).
bool waitUntil(const std::function<bool()>& condition, int deadlineMs = waitDeadlineMs);

// Delivers every message posted so far (callbacks, async updates) and paints
// what windows have pending, without waiting for anything posted later.
void runPendingMessages();

// The whole display, read back once shows accepts it (a busy display takes a
// while to show what was painted): delivers messages, paints what is pending
// and grabs the screen until then, or until the deadline with the last grab.
// Each grab is saved beside the test binary as screenshots/<name>.png. An
// invalid image when the screen cannot be read.
juce::Image grabScreen(const juce::String& name, const std::function<bool(const juce::Image&)>& shows = {});
}
