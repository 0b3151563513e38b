/*
 * Plays the user and the passing of time for code that waits on a plug-in window. Each wait looks
 * first for queued work, then for a scripted close request, then lets the fake clock run to the
 * deadline, so timed tests need no real delay. Alerts, questions and the closing time go into the
 * shared record for the test to inspect.
 */
#include "ScriptedWindow.h"

#include <gtest/gtest.h>

#include <cmath>
#include <poll.h>

ScriptedWindow::ScriptedWindow(FakeClock& fakeClock, Record& windowRecord, PluginWindowFrame hostFrame,
                               std::deque<double> closeRequests, std::deque<bool> questionAnswers)
    : clock(fakeClock), record(windowRecord), host(hostFrame), closes(std::move(closeRequests)),
      answers(std::move(questionAnswers))
{
}

void ScriptedWindow::setFrameOrigin(double x, double y)
{
    record.placed = { x, y, 400, 100 };
}

void ScriptedWindow::orderOut()
{
    record.closedAt = clock.elapsed();
}

PluginWindow::Event ScriptedWindow::waitForEvent(TimedQueue& queue, double deadline)
{
    pollfd woken { queue.wakeDescriptor(), POLLIN, 0 };
    // A timeout of 0 only looks, so work already queued is handled before fake time moves.
    if (::poll(&woken, 1, 0) > 0)
    {
        queue.clearWake();
        return Event::none;
    }
    // Close times count from the clock's start, while deadline is absolute. A close at 3 with a
    // deadline of start + 5 moves the clock to start + 3 and leaves the deadline for a later wait.
    if (!closes.empty() && FakeClock::start + closes.front() <= deadline)
    {
        clock.advanceTo(FakeClock::start + closes.front());
        closes.pop_front();
        return Event::closeRequested;
    }
    if (!std::isinf(deadline))
    {
        clock.sleepFor(deadline - clock.now());
        return Event::none;
    }
    // Nothing scheduled here: only a task from another thread can go on.
    if (::poll(&woken, 1, 30000) > 0)
    {
        queue.clearWake();
        return Event::none;
    }
    ADD_FAILURE() << "the wait window stalled";
    // Goes ahead of the scripted answers, so the next question is answered with true and the
    // failed test can end.
    answers.push_front(true);
    return Event::closeRequested;
}

void ScriptedWindow::showAlert(const std::string& message, const std::string& informative)
{
    record.alerts.emplace_back(message, informative);
    record.alertThreads.push_back(std::this_thread::get_id());
}

bool ScriptedWindow::askQuestion(const std::string& message, const std::string& informative,
                                 const std::string& defaultButton, const std::string& otherButton)
{
    record.questions.push_back(message + " | " + informative + " | " + defaultButton + " | " + otherButton);
    // Once the script runs out, every question is answered with false.
    if (answers.empty())
        return false;
    const bool answer = answers.front();
    answers.pop_front();
    return answer;
}
