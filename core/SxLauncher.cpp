/*
 * Starts child processes with posix_spawnp and collects their exit with waitpid. startProgram
 * raises runningCount and leaves the wait to a detached thread, which lowers the count again;
 * runProgram waits on the calling thread and does not touch the count. runningLock guards the
 * count, and waitForStartedPrograms sleeps on runningChanged until it is zero.
 */
#include "core/SxLauncher.h"

#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{
std::mutex runningLock;
std::condition_variable runningChanged;
int runningCount = 0;

void reap(pid_t pid)
{
    int status = 0;
    // A signal can interrupt waitpid, so EINTR retries. Any other error ends the loop and still
    // lowers the count, or waitForStartedPrograms would block forever.
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    const std::lock_guard<std::mutex> guard(runningLock);
    --runningCount;
    runningChanged.notify_all();
}

// Starts the program; 0 when it could not be started.
pid_t spawn(const juce::StringArray& arguments)
{
    if (arguments.isEmpty() || arguments[0].isEmpty())
        return 0;

    // argv points into these strings, so storage must be filled before the pointers are taken and
    // must outlive the spawn call.
    std::vector<std::string> storage;
    storage.reserve((size_t) arguments.size());
    for (const auto& argument : arguments)
        storage.emplace_back(argument.toStdString());
    std::vector<char*> argv;
    for (auto& argument : storage)
        argv.push_back(argument.data());
    argv.push_back(nullptr);

    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return 0;
    return pid;
}
}

bool SxLauncher::startProgram(const juce::StringArray& arguments)
{
    const pid_t pid = spawn(arguments);
    if (pid == 0)
        return false;

    {
        // Counted before the reaping thread exists, so its decrement cannot come first, even when
        // the program ends at once.
        const std::lock_guard<std::mutex> guard(runningLock);
        ++runningCount;
    }
    std::thread(reap, pid).detach();
    return true;
}

bool SxLauncher::isOpenableAddress(const juce::String& address)
{
    const auto lower = address.trimStart().toLowerCase();
    return lower.startsWith("http://") || lower.startsWith("https://") || lower.startsWith("file://");
}

bool SxLauncher::openUrl(const juce::String& address)
{
    if (! isOpenableAddress(address))
        return false;
    return startProgram({ "xdg-open", address.trimStart() });
}

bool SxLauncher::revealInFileManager(const juce::File& fileOrFolder)
{
    const juce::File folder = fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory();
    if (! fileOrFolder.exists() || ! folder.isDirectory())
        return false;
    // An absolute path never starts with "-", so it cannot be read as an option.
    return startProgram({ "xdg-open", folder.getFullPathName() });
}

int SxLauncher::runProgram(const juce::StringArray& arguments)
{
    const pid_t pid = spawn(arguments);
    if (pid == 0)
        return -1;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return -1;
    // An exit status of 3 returns 3; a child ended by a signal returns -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool SxLauncher::printFile(const juce::File& file, const juce::StringArray& options)
{
    if (! file.existsAsFile())
        return false;
    juce::StringArray arguments { "lp" };
    arguments.addArray(options);
    // An absolute path never starts with "-", so it cannot be read as an option.
    arguments.add(file.getFullPathName());
    return runProgram(arguments) == 0;
}

void SxLauncher::waitForStartedPrograms()
{
    std::unique_lock<std::mutex> guard(runningLock);
    runningChanged.wait(guard, [] { return runningCount == 0; });
}
