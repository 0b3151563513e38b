#pragma once

#include "plugin/PluginClock.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

// The application process that a plug-in started: spawned without a shell,
// with its standard error read into a small buffer by a thread of its own (so
// the application never blocks on a full pipe). "Running" means this child
// has not ended; a child that ended is reaped at once.
class LaunchedApplication
{
public:
    // Starts arguments[0] with the arguments. Null, with error set to the
    // system's message, when the process cannot be started.
    static std::unique_ptr<LaunchedApplication> spawn(const std::vector<std::string>& arguments, std::string& error);

    ~LaunchedApplication();
    LaunchedApplication(const LaunchedApplication&) = delete;
    LaunchedApplication& operator=(const LaunchedApplication&) = delete;

    pid_t processId() const { return pid; }
    bool isRunning();

    // Sends SIGTERM and, when the child still runs after graceSeconds on the
    // clock, SIGKILL; waits for it to end. True when it was running.
    bool terminate(PluginClock& clock, double graceSeconds = 5.0);

    // The first bytes (at most limit) the child wrote to its standard error,
    // cut before an incomplete UTF-8 sequence at the end. Once the child has
    // ended, first waits (at most 2 s) until the pipe has been read to its end.
    std::string errorOutput(size_t limit);

private:
    LaunchedApplication(pid_t pid, int errorFd);
    void readErrors();
    bool reapIfEnded(int options);

    pid_t pid = -1;
    bool ended = false;
    std::mutex stateLock;

    int errorFd = -1;
    int stopFd = -1;
    mutable std::mutex errorLock;
    std::condition_variable errorsRead;
    bool errorPipeAtEnd = false;
    std::string errors;
    std::thread errorReader;
};
