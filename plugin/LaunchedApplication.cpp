/*
 * Starts a child process, collects the beginning of its standard error and tracks whether it still
 * runs. spawn connects the child to a pipe, and a reader thread drains that pipe until it ends or
 * the destructor signals stopFd. stateLock guards the ended flag and the waitpid calls, while
 * errorLock guards the collected text and its end flag. Destroying the object doesn't stop the
 * child; terminate does that.
 */
#include "plugin/LaunchedApplication.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
// Bytes of standard error kept; the rest is read and dropped.
constexpr size_t kKeptErrorBytes = 4096;

// If "aé" (bytes 61 C3 A9) is cut at length 2, the lead byte C3 needs two bytes but has one, so
// the result is 1. At length 3 the character is complete and 3 is returned.
size_t utf8CompletePrefix(const std::string& text, size_t length)
{
    // Drop a trailing lead byte whose sequence does not fit.
    size_t start = length;
    while (start > 0 && length - start < 4 && ((unsigned char) text[start - 1] & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const unsigned char lead = (unsigned char) text[start - 1];
    const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) >= needed ? length : start - 1;
}
}

std::unique_ptr<LaunchedApplication> LaunchedApplication::spawn(const std::vector<std::string>& arguments,
                                                                std::string& error)
{
    if (arguments.empty())
    {
        error = std::strerror(EINVAL);
        return nullptr;
    }
    int pipeFds[2];
    // Close-on-exec keeps other children of the host from inheriting the pipe. The duplicate made
    // on standard error doesn't carry the flag, so this child keeps it.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
    {
        error = std::strerror(errno);
        return nullptr;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    // The host's own descriptors stay with the host.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);

    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t allSignals;
    sigfillset(&allSignals);
    // A child inherits blocked and ignored signals across exec. Resetting both means the host's
    // settings can't keep SIGTERM from working in terminate.
    posix_spawnattr_setsigmask(&attributes, &noSignals);
    posix_spawnattr_setsigdefault(&attributes, &allSignals);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    // These pointers refer to the strings in arguments, which outlive the call. argv[0] must be a
    // path, because posix_spawn doesn't search PATH.
    std::vector<char*> argv;
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    pid_t child = -1;
    const int status = ::posix_spawn(&child, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(pipeFds[1]);
    // posix_spawn returns its error number instead of setting errno. The write end is already
    // closed in the parent, as otherwise the reader would never see the end of the pipe.
    if (status != 0)
    {
        ::close(pipeFds[0]);
        error = std::strerror(status);
        return nullptr;
    }
    return std::unique_ptr<LaunchedApplication>(new LaunchedApplication(child, pipeFds[0]));
}

LaunchedApplication::LaunchedApplication(pid_t processId, int errorDescriptor)
    : pid(processId), errorFd(errorDescriptor), stopFd(::eventfd(0, EFD_CLOEXEC))
{
    // Started in the body, once the descriptors it uses are set.
    errorReader = std::thread([this] { readErrors(); });
}

LaunchedApplication::~LaunchedApplication()
{
    const uint64_t one = 1;
    // Makes stopFd readable and so wakes the reader's poll. The join must come before the
    // descriptors are closed, since the thread still uses them.
    [[maybe_unused]] const ssize_t written = ::write(stopFd, &one, sizeof(one));
    errorReader.join();
    ::close(errorFd);
    ::close(stopFd);
    // A child that already ended is reaped; one that still runs is left alone.
    const std::lock_guard<std::mutex> guard(stateLock);
    reapIfEnded(WNOHANG);
}

void LaunchedApplication::readErrors()
{
    pollfd fds[2] = { { errorFd, POLLIN, 0 }, { stopFd, POLLIN, 0 } };
    char buffer[1024];
    for (;;)
    {
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            break;
        }
        // Stopping takes priority over unread output. Otherwise poll has reported the pipe, so the
        // read below doesn't block.
        if (fds[1].revents != 0)
            break;
        const ssize_t count = ::read(errorFd, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        const std::lock_guard<std::mutex> guard(errorLock);
        // Output beyond the limit is still read, because a full pipe would block the child.
        if (errors.size() < kKeptErrorBytes)
            errors.append(buffer, std::min((size_t) count, kKeptErrorBytes - errors.size()));
    }
    const std::lock_guard<std::mutex> guard(errorLock);
    // Set on every way out of the loop, including a stop or an error, so errorOutput doesn't wait
    // for a reader that has finished.
    errorPipeAtEnd = true;
    errorsRead.notify_all();
}

bool LaunchedApplication::reapIfEnded(int options)
{
    // The caller must hold stateLock. Once the child is reaped its process id may be reused, so
    // waitpid isn't called again.
    if (ended)
        return true;
    for (;;)
    {
        int status = 0;
        const pid_t result = ::waitpid(pid, &status, options);
        // ECHILD means that something else in the host process has already collected the child,
        // which counts as ended. With WNOHANG, a result of 0 means it still runs.
        if (result == pid || (result < 0 && errno == ECHILD))
        {
            ended = true;
            return true;
        }
        if (result < 0 && errno == EINTR)
            continue;
        return false;
    }
}

bool LaunchedApplication::isRunning()
{
    const std::lock_guard<std::mutex> guard(stateLock);
    return !reapIfEnded(WNOHANG);
}

bool LaunchedApplication::terminate(PluginClock& clock, double graceSeconds)
{
    {
        // Checking and signalling under one lock keeps another thread from reaping the child in
        // between, so the signal can't reach a reused process id. False means the child had
        // already ended.
        const std::lock_guard<std::mutex> guard(stateLock);
        if (reapIfEnded(WNOHANG))
            return false;
        ::kill(pid, SIGTERM);
    }
    const double deadline = clock.now() + graceSeconds;
    while (clock.now() < deadline)
    {
        if (!isRunning())
            return true;
        clock.sleepFor(0.01);
    }
    const std::lock_guard<std::mutex> guard(stateLock);
    if (!reapIfEnded(WNOHANG))
    {
        ::kill(pid, SIGKILL);
        // Waits without WNOHANG, since SIGKILL can't be caught or ignored, and holds stateLock
        // until the child is gone.
        reapIfEnded(0);
    }
    return true;
}

std::string LaunchedApplication::errorOutput(size_t limit)
{
    bool childEnded = false;
    {
        const std::lock_guard<std::mutex> guard(stateLock);
        childEnded = reapIfEnded(WNOHANG);
    }
    std::unique_lock<std::mutex> guard(errorLock);
    // A child that has gone closed its end of the pipe, unless a process it
    // started still holds it: the wait is bounded for that case.
    if (childEnded)
        errorsRead.wait_for(guard, std::chrono::seconds(2), [this] { return errorPipeAtEnd; });
    // The cut is moved back if it would split a UTF-8 character, whether it comes from limit or
    // from the cap on kept bytes.
    const size_t length = std::min(limit, errors.size());
    return errors.substr(0, utf8CompletePrefix(errors, length));
}
