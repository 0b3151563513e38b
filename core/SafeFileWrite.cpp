#include "core/SafeFileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <mutex>

namespace
{
constexpr const char* kMarker = ".varn-save-";
constexpr int kHexDigits = 8;

std::mutex& saveLock()
{
    static std::mutex lock;
    return lock;
}

juce::String temporaryPrefix(const juce::File& target)
{
    return "." + target.getFileName() + kMarker;
}

void removeStaleTemporaries(const juce::File& target)
{
    const juce::File folder = target.getParentDirectory();
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (isSaveTemporaryFor(target, entry.getFile().getFileName()))
            entry.getFile().deleteFile();
}

bool syncFolder(const juce::File& folder)
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}
}

bool isSaveTemporaryFor(const juce::File& target, const juce::String& name)
{
    const juce::String prefix = temporaryPrefix(target);
    if (!name.startsWith(prefix) || name.length() != prefix.length() + kHexDigits)
        return false;
    return name.substring(prefix.length()).containsOnly("0123456789abcdef");
}

bool replaceFileWithWriter(const juce::File& target, const std::function<bool(juce::OutputStream&)>& write)
{
    if (target == juce::File() || target.isDirectory())
        return false;
    const std::lock_guard<std::mutex> guard(saveLock());
    removeStaleTemporaries(target);

    const juce::String prefix = temporaryPrefix(target);
    juce::File temporary;
    for (int attempt = 0; attempt < 16 && temporary == juce::File(); ++attempt)
    {
        const auto random = (juce::uint32) juce::Random::getSystemRandom().nextInt();
        const juce::File candidate = target.getSiblingFile(prefix + juce::String::toHexString((juce::int64) random).paddedLeft('0', kHexDigits));
        if (!candidate.exists())
            temporary = candidate;
    }
    if (temporary == juce::File())
        return false;

    bool ok;
    {
        juce::FileOutputStream out(temporary, 65536);
        ok = out.openedOk() && write(out);
        // flush() writes the buffer and syncs the file to disk.
        out.flush();
        ok = ok && out.getStatus().wasOk();
    }
    ok = ok && std::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
    if (!ok)
    {
        temporary.deleteFile();
        return false;
    }
    syncFolder(target.getParentDirectory());
    return true;
}

bool replaceFileWithData(const juce::File& target, const void* data, size_t size)
{
    if (data == nullptr && size > 0)
        return false;
    return replaceFileWithWriter(target, [data, size](juce::OutputStream& out) {
        return size == 0 || out.write(data, size);
    });
}
