/*
 * Stands in for the wait window where there is no display: it keeps the title and frame in memory,
 * prints messages to standard error and answers without a user.
 */
#include "plugin/HeadlessPluginWindow.h"

#include <cstdio>

HeadlessPluginWindow::HeadlessPluginWindow(const PluginWindowLayout& layout)
    : windowTitle(layout.title)
{
    ownFrame.width = layout.width;
    ownFrame.height = layout.height;
}

void HeadlessPluginWindow::setFrameOrigin(double x, double y)
{
    ownFrame.x = x;
    ownFrame.y = y;
}

PluginWindow::Event HeadlessPluginWindow::waitForEvent(TimedQueue& queue, double deadline)
{
    // Returns when the queue has work or the deadline passes. There is no user input to report, so
    // the event is none in both cases.
    queue.waitForWork(deadline);
    return Event::none;
}

void HeadlessPluginWindow::showAlert(const std::string& message, const std::string& informative)
{
    std::fprintf(stderr, "%s: %s: %s\n", windowTitle.c_str(), message.c_str(), informative.c_str());
}

bool HeadlessPluginWindow::askQuestion(const std::string& message, const std::string& informative,
                                       const std::string&, const std::string& otherButton)
{
    std::fprintf(stderr, "%s: %s: %s (%s)\n", windowTitle.c_str(), message.c_str(), informative.c_str(),
                 otherButton.c_str());
    // False stands for the other button, the one printed in the message.
    return false;
}
