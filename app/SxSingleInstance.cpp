/*
 * Lets one running instance per lock file receive the paths of later launches, using a file lock
 * and a Unix domain socket. The lock decides who is first; the socket only carries data.
 * becomeFirstInstance takes the lock, binds the socket and starts a listener thread, which posts
 * received paths to the message thread. When it returns false, sendToFirstInstance connects and
 * writes the paths, each ended by a zero byte, and closing the connection marks the end.
 */
#include "app/SxSingleInstance.h"

#include "core/StoredText.h"

#include <atomic>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
// Calls use(address) with an address for the socket file. A path too long for
// the address goes through a handle on its folder.
template <typename Use>
bool withSocketAddress(const juce::File& socketFile, Use use)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    std::string path = socketFile.getFullPathName().toStdString();
    int folderHandle = -1;
    // Equality is already too long, because the terminating zero must fit as well.
    if (path.size() >= sizeof(address.sun_path))
    {
        folderHandle = open(socketFile.getParentDirectory().getFullPathName().toRawUTF8(),
                            O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (folderHandle < 0)
            return false;
        // The short path under /proc/self/fd leads to the same folder, but only while the handle
        // is open, so the handle is closed after use has returned.
        path = "/proc/self/fd/" + std::to_string(folderHandle) + "/" + socketFile.getFileName().toStdString();
        if (path.size() >= sizeof(address.sun_path))
        {
            close(folderHandle);
            return false;
        }
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const bool result = use(address);
    if (folderHandle >= 0)
        close(folderHandle);
    return result;
}

// Whether another open description holds the lock file's lock.
bool isLockHeldElsewhere(const juce::File& lockFile)
{
    const int handle = open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    if (handle < 0)
        return false;
    // flock locks belong to the open description, so this fresh one conflicts even with a lock
    // held by this same process. If the lock was free it is taken briefly, and close gives it
    // back.
    const bool held = flock(handle, LOCK_EX | LOCK_NB) != 0;
    close(handle);
    return held;
}

bool sameUser(int connection)
{
    ucred credentials {};
    socklen_t length = sizeof(credentials);
    // The kernel supplies the peer's user id. A failed query counts as a different user.
    return getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0
           && credentials.uid == getuid();
}

juce::StringArray readPaths(int connection)
{
    juce::MemoryBlock bytes;
    char buffer[4096];
    for (;;)
    {
        pollfd waiting { connection, POLLIN, 0 };
        // The two seconds apply to each wait, not to the whole message. A timeout, a read error or
        // too much data discards everything received so far.
        if (poll(&waiting, 1, 2000) <= 0)
            return {};
        const ssize_t count = read(connection, buffer, sizeof(buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return {};
        if (count == 0)
            break;
        // Tested before appending, so the block never grows beyond the limit.
        if (bytes.getSize() + (size_t) count > SxSingleInstance::maxMessageBytes)
            return {};
        bytes.append(buffer, (size_t) count);
    }
    juce::StringArray paths;
    const char* data = static_cast<const char*>(bytes.getData());
    size_t start = 0;
    // For "/a", zero, "/b", zero the ends are at 2 and 5, giving bytes 0 to 1 and 3 to 4. Bytes
    // after the last zero are dropped.
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (data[i] == 0)
        {
            // A path that is not valid UTF-8 is left out.
            juce::String path;
            if (StoredText::toString(data + start, i - start, path))
                paths.add(path);
            start = i + 1;
        }
    return paths;
}
}

// Accepts connections on its own thread and posts what they carry to the
// message thread.
class SxSingleInstance::Listener : private juce::Thread
{
public:
    // Shared by the listener and its posted messages, so it outlives the listener while a message
    // is still queued. alive is checked on the message thread; destroying the owner on that thread
    // keeps a queued message from calling into it.
    struct Target
    {
        std::atomic<bool> alive { true };
        std::function<void(const juce::StringArray&)> deliver;
    };

    Listener(int socketHandle, std::shared_ptr<Target> deliveryTarget)
        : juce::Thread("SingleInstanceListener"), handle(socketHandle), target(std::move(deliveryTarget))
    {
        startThread();
    }

    ~Listener() override
    {
        // Order matters: delivery is switched off, then the thread is waited for without a time
        // limit, and only then is the handle closed, so the thread cannot poll a closed or reused
        // descriptor.
        target->alive = false;
        signalThreadShouldExit();
        stopThread(-1);
        close(handle);
    }

private:
    void run() override
    {
        while (! threadShouldExit())
        {
            pollfd waiting { handle, POLLIN, 0 };
            // The short wait lets the loop notice an exit request within about 200 ms when idle.
            if (poll(&waiting, 1, 200) <= 0)
                continue;
            const int connection = accept4(handle, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection < 0)
                continue;
            if (sameUser(connection))
            {
                const juce::StringArray paths = readPaths(connection);
                auto shared = target;
                // An empty list is posted too, so a launch without files still reaches the
                // callback.
                juce::MessageManager::callAsync([shared, paths] {
                    if (shared->alive && shared->deliver)
                        shared->deliver(paths);
                });
            }
            close(connection);
        }
    }

    int handle;
    std::shared_ptr<Target> target;
};

SxSingleInstance::SxSingleInstance(const juce::File& lockFolder, const juce::String& stem)
    : folder(lockFolder), name(stem)
{
}

SxSingleInstance::~SxSingleInstance()
{
    // Only the instance that listened removes the socket file, and it does so before giving up the
    // lock. In the other order, a new instance could bind its socket in between and have it
    // deleted.
    const bool wasFirst = listener != nullptr;
    listener.reset();
    if (wasFirst)
        unlink(getSocketFile().getFullPathName().toRawUTF8());
    if (lockHandle >= 0)
        close(lockHandle);
}

juce::File SxSingleInstance::getLockFile() const
{
    return folder.getChildFile(name + ".lock");
}

juce::File SxSingleInstance::getSocketFile() const
{
    return folder.getChildFile(name + ".socket");
}

// Returns false only when another holder has the lock. Other failures return true, so the
// application starts without receiving paths.
bool SxSingleInstance::becomeFirstInstance()
{
    if (listener != nullptr)
        return true;
    // Without a folder or lock file (a read-only home) the application still
    // runs, only without the check.
    if (! folder.createDirectory())
        return true;
    if (lockHandle < 0)
    {
        // The handle stays open for the object's lifetime, because closing it would release the
        // lock.
        lockHandle = open(getLockFile().getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (lockHandle < 0)
            return true;
    }
    if (flock(lockHandle, LOCK_EX | LOCK_NB) != 0)
        return errno != EWOULDBLOCK;

    // The lock is ours: a socket file left by an ended instance is stale.
    const juce::File socketFile = getSocketFile();
    // bind fails if the path already exists, even when nobody listens there.
    unlink(socketFile.getFullPathName().toRawUTF8());
    const int handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (handle < 0)
        return true;
    const bool listening = withSocketAddress(socketFile, [handle](const sockaddr_un& address) {
        return bind(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0
               && listen(handle, 8) == 0;
    });
    if (! listening)
    {
        close(handle);
        return true;
    }
    chmod(socketFile.getFullPathName().toRawUTF8(), 0600);

    auto target = std::make_shared<Listener::Target>();
    target->deliver = [this](const juce::StringArray& paths) {
        // onPathsReceived is looked up at delivery, so it can be set or changed after this call.
        if (onPathsReceived)
            onPathsReceived(paths);
    };
    listener = std::make_unique<Listener>(handle, target);
    return true;
}

bool SxSingleInstance::sendToFirstInstance(const juce::StringArray& paths)
{
    juce::MemoryBlock message;
    for (const auto& path : paths)
    {
        const char* text = path.toRawUTF8();
        // The extra byte is the terminating zero that readPaths splits on.
        message.append(text, std::strlen(text) + 1);
    }

    // The first instance binds its socket right after taking the lock: a
    // launch in between retries for a moment.
    for (int attempt = 0; attempt < 50; ++attempt)
    {
        const int handle = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (handle < 0)
            return false;
        const bool connected = withSocketAddress(getSocketFile(), [handle](const sockaddr_un& address) {
            return connect(handle, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0;
        });
        if (connected)
        {
            const char* data = static_cast<const char*>(message.getData());
            size_t sent = 0;
            while (sent < message.getSize())
            {
                // send may accept only part of the data, so the loop goes on from there.
                // MSG_NOSIGNAL turns a closed connection into an error instead of a signal that
                // would end the process.
                const ssize_t count = send(handle, data + sent, message.getSize() - sent, MSG_NOSIGNAL);
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0)
                    break;
                sent += (size_t) count;
            }
            close(handle);
            // True means all bytes were handed to the system, not that the first instance has read
            // them. An empty list counts as sent once connected.
            return sent == message.getSize();
        }
        close(handle);
        // With the lock free there is no instance to wait for. Otherwise up to 50 tries, 100 ms
        // apart, allow about five seconds.
        if (! isLockHeldElsewhere(getLockFile()))
            return false;
        juce::Thread::sleep(100);
    }
    return false;
}
