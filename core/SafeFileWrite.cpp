/*
 * Replaces files by writing a temporary sibling, getting its bytes to disk and only then renaming
 * it over the target. replaceFileWithData wraps its bytes in a callback for replaceFileWithWriter,
 * which syncs its single file through the stream. replaceFilesWithData instead writes all its
 * temporaries through plain descriptors, syncs once per distinct folder, then renames. Both paths
 * hold the same process-wide mutex from the stale-file cleanup to the last folder sync.
 */
#include "core/SafeFileWrite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <mutex>
#include <utility>

namespace
{
constexpr const char* kMarker = ".varn-save-";
constexpr int kHexDigits = 8;

// Not recursive: a write callback given to replaceFileWithWriter runs with this lock held, so it
// must not start another save. Without the lock, the cleanup of one save could delete the
// temporary that another save of the same target is still writing.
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
    // The pattern takes every file and the exact test is left to isSaveTemporaryFor, so a * or ?
    // in the target's own name is not read as a wildcard.
    for (const auto& entry : juce::RangedDirectoryIterator(folder, false, "*", juce::File::findFiles))
        if (isSaveTemporaryFor(target, entry.getFile().getFileName()))
            entry.getFile().deleteFile();
}

// A new temporary file beside target, or File() when none could be named.
juce::File newTemporaryFor(const juce::File& target)
{
    const juce::String prefix = temporaryPrefix(target);
    // A generator of its own: the process-wide one is not safe across threads,
    // and renders draw their sequences from it.
    juce::Random generator;
    for (int attempt = 0; attempt < 16; ++attempt)
    {
        // Unsigned before widening to 64 bits: a negative int would be sign-extended to 16 hex
        // digits, and isSaveTemporaryFor would no longer recognise the name. A draw of 0x1a2b
        // gives 00001a2b.
        const auto random = (juce::uint32) generator.nextInt();
        const juce::File candidate =
            target.getSiblingFile(prefix + juce::String::toHexString((juce::int64) random).paddedLeft('0', kHexDigits));
        if (!candidate.exists())
            return candidate;
    }
    return {};
}

// rename replaces an existing target in one step, but only within one file system, which is why
// the temporary is a sibling of the target.
bool renameOver(const juce::File& temporary, const juce::File& target)
{
    return std::rename(temporary.getFullPathName().toRawUTF8(), target.getFullPathName().toRawUTF8()) == 0;
}

// Runs sync (fsync: the folder's entries; syncfs: everything cached for its
// file system) on the folder.
bool syncOpenedFolder(const juce::File& folder, int (*sync)(int))
{
    const int fd = ::open(folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The descriptor is closed whether or not the sync worked; only the sync decides the result.
    const bool ok = sync(fd) == 0;
    ::close(fd);
    return ok;
}

bool syncFolder(const juce::File& folder)
{
    return syncOpenedFolder(folder, ::fsync);
}

bool syncFileSystemOf(const juce::File& folder)
{
    return syncOpenedFolder(folder, ::syncfs);
}
}

bool isSaveTemporaryFor(const juce::File& target, const juce::String& name)
{
    const juce::String prefix = temporaryPrefix(target);
    // For a target a.png the prefix is .a.png.varn-save- (17 characters), so a match has exactly
    // 25. The length test also matters because containsOnly accepts an empty remainder.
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

    const juce::File temporary = newTemporaryFor(target);
    if (temporary == juce::File())
        return false;

    bool ok;
    {
        // The inner block closes the stream before the rename or the delete below.
        juce::FileOutputStream out(temporary, 65536);
        // write is not called when the temporary could not be opened.
        ok = out.openedOk() && write(out);
        // flush() writes the buffer and syncs the file to disk.
        out.flush();
        // Read after flush, since an error on bytes still in the buffer shows only once they are
        // written out.
        ok = ok && out.getStatus().wasOk();
    }
    ok = ok && renameOver(temporary, target);
    if (!ok)
    {
        temporary.deleteFile();
        return false;
    }
    // The target already has its new content here, so the result of this sync does not change the
    // return value.
    syncFolder(target.getParentDirectory());
    return true;
}

bool replaceFilesWithData(const std::vector<FileContent>& files)
{
    const std::lock_guard<std::mutex> guard(saveLock());

    // Stale temporaries of the targets, one listing per folder.
    std::vector<juce::File> folders;
    for (const auto& file : files)
        if (std::find(folders.begin(), folders.end(), file.target.getParentDirectory()) == folders.end())
            folders.push_back(file.target.getParentDirectory());
    for (const auto& folder : folders)
        for (const auto& entry : juce::RangedDirectoryIterator(folder, false, ".*", juce::File::findFiles))
            for (const auto& file : files)
                if (file.target.getParentDirectory() == folder
                    && isSaveTemporaryFor(file.target, entry.getFile().getFileName()))
                {
                    entry.getFile().deleteFile();
                    // One match is enough; going on would delete the same entry again when a
                    // target is listed twice.
                    break;
                }

    // Every temporary file written, then one sync of the file system, then
    // the renames and one sync per folder.
    bool ok = true;
    // Pairs of temporary and target whose bytes are completely written and whose descriptor is
    // closed, but which are not yet renamed.
    std::vector<std::pair<juce::File, juce::File>> written;
    for (const auto& file : files)
    {
        // A null data pointer is accepted only with size 0, which makes an empty file.
        bool fileOk = file.target != juce::File() && !file.target.isDirectory() && (file.data != nullptr || file.size == 0);
        const juce::File temporary = fileOk ? newTemporaryFor(file.target) : juce::File();
        fileOk = fileOk && temporary != juce::File();
        if (fileOk)
        {
            // O_EXCL makes the open fail if something took the name after newTemporaryFor looked,
            // so an existing file is never overwritten.
            const int fd = ::open(temporary.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
            fileOk = fd >= 0;
            for (size_t done = 0; fileOk && done < file.size;)
            {
                // write may take fewer bytes than asked, so the loop goes on from done; a return
                // of 0 or -1 fails this file.
                const ssize_t n = ::write(fd, static_cast<const char*>(file.data) + done, file.size - done);
                fileOk = n > 0;
                done += fileOk ? (size_t) n : 0;
            }
            // close stands first in the condition so that it also runs after a failed write.
            if (fd >= 0)
                fileOk = ::close(fd) == 0 && fileOk;
            if (fileOk)
                written.emplace_back(temporary, file.target);
            else
                temporary.deleteFile();
        }
        // A failed file makes the whole result false but does not stop the files after it.
        ok = ok && fileOk;
    }
    bool synced = true;
    // The call stands left of && so that every folder is synced even after one has failed.
    for (const auto& folder : folders)
        synced = syncFileSystemOf(folder) && synced;
    // Without a successful sync nothing is renamed: all temporaries go and every target keeps its
    // old content.
    if (!synced)
    {
        ok = false;
        for (const auto& entry : written)
            entry.first.deleteFile();
        written.clear();
    }
    // Renaming before the sync could, after a power cut, leave a target's name on data that never
    // reached the disk. If a target is listed twice, the later entry is renamed last and wins.
    for (const auto& [temporary, target] : written)
        if (!renameOver(temporary, target))
        {
            ok = false;
            temporary.deleteFile();
        }
    for (const auto& folder : folders)
        syncFolder(folder);
    return ok;
}

bool replaceFileWithData(const juce::File& target, const void* data, size_t size)
{
    if (data == nullptr && size > 0)
        return false;
    // Null data gets this far only with size 0, and then out.write is not called.
    return replaceFileWithWriter(target, [data, size](juce::OutputStream& out) {
        return size == 0 || out.write(data, size);
    });
}
