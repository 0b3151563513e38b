/*
 * Shows a message and a spinner while a worker thread runs, and keeps the caller of runModal in a
 * modal loop meanwhile. runModal starts the thread and a timer; the timer re-sends the message and
 * closes the container once the thread has ended. The message is shared between the threads under
 * messageLock.
 */
#include "ui/ThreadedActivityWindow.h"

#include "ui/SxMainComponentServices.h"
#include "ui/controls/SxActivityContainer.h"

ThreadedActivityWindow::ThreadedActivityWindow(const juce::String& text, int stopTimeoutMs)
    : juce::Thread("Activity Window"), container(new SxActivityContainer()), stopTimeout(stopTimeoutMs)
{
    auto& services = SxMainComponentServices::get();
    services.hideActivityIndicator();
    if (auto* view = services.getDocumentView())
    {
        view->addAndMakeVisible(container, -1);
        container->setCentreRelative(0.5f, 0.5f);
    }
    message = text;
    container->setMessage(text);
    services.presentModalOverlay(container, true);
}

ThreadedActivityWindow::~ThreadedActivityWindow()
{
    stopTimer();
    // A subclass whose job uses its own members must stop the worker in its own destructor, as
    // those members are already gone here.
    stopWorker();
    // runModal and timerCallback dismiss the same container too, so the service has to accept one
    // that is already dismissed.
    SxMainComponentServices::get().dismissModalOverlay(container);
    delete container;
    container = nullptr;
}

void ThreadedActivityWindow::stopWorker()
{
    // Joined without a time-out: a job that is still writing its results is
    // never killed.
    stopThread(-1);
}

juce::Thread::Priority ThreadedActivityWindow::priorityFromLevel(int priority)
{
    // Levels go in pairs: 5 gives normal, 7 gives high, and 9 or more gives highest.
    if (priority <= 2)
        return juce::Thread::Priority::background;
    if (priority <= 4)
        return juce::Thread::Priority::low;
    if (priority <= 6)
        return juce::Thread::Priority::normal;
    if (priority <= 8)
        return juce::Thread::Priority::high;
    return juce::Thread::Priority::highest;
}

void ThreadedActivityWindow::startActivity()
{
    startThread();
}

void ThreadedActivityWindow::startActivityWithPriority(int priority)
{
    startThread(priorityFromLevel(priority));
}

void ThreadedActivityWindow::setStatusMessage(const juce::String& text)
{
    const juce::ScopedLock lock(messageLock);
    message = text;
    container->setMessage(text);
}

juce::String ThreadedActivityWindow::getStatusMessage() const
{
    const juce::ScopedLock lock(messageLock);
    return message;
}

bool ThreadedActivityWindow::runModal(int priority)
{
    startActivityWithPriority(priority);
    startTimer(50);
    container->startSpinner();
    {
        // The lock ends with this block; held through the modal loop, it would stall a worker that
        // sets its message.
        const juce::ScopedLock lock(messageLock);
        container->setMessage(message);
    }
    // The constructor has already presented the container as a modal overlay, so it enters the
    // modal state only if it is not in it yet.
    if (! container->isCurrentlyModal(false))
        container->enterModalState(true);
    const int result = container->runModalLoop();

    stopTimer();
    // The loop can end before the job does; this asks the thread to exit and waits for it.
    stopWorker();
    container->stopSpinner();
    container->setVisible(false);
    SxMainComponentServices::get().dismissModalOverlay(container);
    return result != 0;
}

void ThreadedActivityWindow::timerCallback()
{
    // Polled every 50 ms, so even a job that ends at once is noticed at the first tick.
    if (! isThreadRunning())
    {
        container->stopSpinner();
        SxMainComponentServices::get().dismissModalOverlay(container);
        container->setVisible(false);
        stopTimer();
        return;
    }
    const juce::ScopedLock lock(messageLock);
    container->setMessage(message);
}
