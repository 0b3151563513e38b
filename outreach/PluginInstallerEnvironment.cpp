/*
 * Finds the bundle that holds the carried plug-ins and provides the file operations for installing
 * them. The operations return 0 or an errno value, so callers can tell a permission problem from
 * other failures. Copying and removing walk a tree recursively through forEachChild and treat
 * symbolic links as items of their own, without following them. Copying stops at the first
 * failure, while removal carries on and reports the first one.
 */
#include "outreach/PluginInstallerEnvironment.h"

#include <cerrno>
#include <cstdio>
#include <functional>
#include <string>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#ifndef VARN_APP_BUNDLE_BUILD_FOLDER
#define VARN_APP_BUNDLE_BUILD_FOLDER ""
#endif
#ifndef VARN_APP_BUNDLE_INSTALL_FOLDER
#define VARN_APP_BUNDLE_INSTALL_FOLDER ""
#endif
#ifndef VARN_INSTALL_LIBDIR
// Must be a string literal, because it is joined to "/varn-pack" at compile time.
#define VARN_INSTALL_LIBDIR "lib"
#endif

namespace
{
std::string pathOf(const juce::File& file)
{
    return file.getFullPathName().toStdString();
}

int copyRegularFile(const std::string& from, const std::string& to, mode_t mode)
{
    const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0)
        return errno;
    // O_EXCL makes an existing destination fail with EEXIST instead of being overwritten.
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode & 07777);
    if (out < 0)
    {
        // Saved before close, which may change errno.
        const int e = errno;
        ::close(in);
        return e;
    }
    int result = 0;
    char buffer[65536];
    for (;;)
    {
        const ssize_t got = ::read(in, buffer, sizeof(buffer));
        if (got < 0)
        {
            if (errno == EINTR)
                continue;
            result = errno;
            break;
        }
        if (got == 0)
            break;
        // write may accept less than asked: if 4096 of 65536 bytes are taken, the next round
        // starts at offset 4096 with 61440 left.
        for (ssize_t done = 0; done < got;)
        {
            const ssize_t wrote = ::write(out, buffer + done, (size_t) (got - done));
            if (wrote < 0)
            {
                if (errno == EINTR)
                    continue;
                result = errno;
                break;
            }
            done += wrote;
        }
        if (result != 0)
            break;
    }
    // The umask may have removed bits at creation: with umask 022, a 0775 source starts as 0755
    // and gets its 0775 back here.
    if (result == 0 && ::fchmod(out, mode & 07777) != 0)
        result = errno;
    // Some file systems report a failed write only at close, so its result counts too, unless an
    // earlier error is already held.
    if (::close(out) != 0 && result == 0)
        result = errno;
    ::close(in);
    return result;
}

// Runs job for every entry of the folder but "." and ".."; the first failure
// (errno) is the answer, and with stopAtFailure nothing runs after it.
int forEachChild(const std::string& path, bool stopAtFailure, const std::function<int(const std::string&)>& job)
{
    DIR* folder = ::opendir(path.c_str());
    if (folder == nullptr)
        return errno;
    int result = 0;
    while (dirent* item = ::readdir(folder))
    {
        const std::string name(item->d_name);
        // Following these would make the recursive callers loop on the same folder or climb into
        // its parent.
        if (name == "." || name == "..")
            continue;
        if (const int e = job(name); e != 0 && result == 0)
            result = e;
        if (result != 0 && stopAtFailure)
            break;
    }
    ::closedir(folder);
    return result;
}

// A failure leaves the part copied so far in place; removing it is up to the caller.
int copyTree(const std::string& from, const std::string& to)
{
    struct stat info {};
    if (::lstat(from.c_str(), &info) != 0)
        return errno;
    if (S_ISLNK(info.st_mode))
    {
        std::string target((size_t) info.st_size + 1, '\0');
        const ssize_t length = ::readlink(from.c_str(), target.data(), target.size());
        if (length < 0)
            return errno;
        // readlink adds no terminating null and returns the length, so the string is cut to it.
        // The target is copied unchanged, which keeps relative links inside a bundle pointing into
        // the copy.
        target.resize((size_t) length);
        return ::symlink(target.c_str(), to.c_str()) == 0 ? 0 : errno;
    }
    if (S_ISREG(info.st_mode))
        return copyRegularFile(from, to, info.st_mode);
    // Pipes, sockets and devices are refused.
    if (! S_ISDIR(info.st_mode))
        return EINVAL;

    // The folder starts writable for its owner and gets its real mode only after it is filled; a
    // 0555 source folder could otherwise not receive its children.
    if (::mkdir(to.c_str(), 0700) != 0)
        return errno;
    int result = forEachChild(from, true, [&](const std::string& name) { return copyTree(from + "/" + name, to + "/" + name); });
    if (result == 0 && ::chmod(to.c_str(), info.st_mode & 07777) != 0)
        result = errno;
    return result;
}

int removeTree(const std::string& path)
{
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return errno;
    if (! S_ISDIR(info.st_mode))
        return ::unlink(path.c_str()) == 0 ? 0 : errno;
    int result = forEachChild(path, false, [&](const std::string& name) { return removeTree(path + "/" + name); });
    // After a child could not be removed, rmdir fails as well, but the child's error is kept
    // because it names the cause.
    if (::rmdir(path.c_str()) != 0 && result == 0)
        result = errno;
    return result;
}
}

juce::File PluginInstallerEnvironment::getRunningApplicationBundle()
{
    const juce::File executable = juce::File::getSpecialLocation(juce::File::currentExecutableFile);
    const juce::File installed = executable.getParentDirectory().getParentDirectory().getChildFile(VARN_INSTALL_LIBDIR "/varn-pack");
    // The first candidate with an Info.plist wins. For an executable in /usr/bin and the default
    // library folder, the first one tried is /usr/lib/varn-pack. If none matches, that path is
    // returned anyway and validation then reports the collection as incomplete.
    for (const juce::File& candidate : { installed, juce::File(VARN_APP_BUNDLE_BUILD_FOLDER), juce::File(VARN_APP_BUNDLE_INSTALL_FOLDER) })
        if (candidate.getChildFile("Info.plist").existsAsFile())
            return candidate;
    return installed;
}

int PluginInstallerEnvironment::createFolders(const juce::File& folder)
{
    if (folder.isDirectory())
        return 0;
    const juce::File parent = folder.getParentDirectory();
    // The root folder is its own parent, which ends the recursion.
    if (parent != folder)
        if (const int e = createFolders(parent); e != 0)
            return e;
    // EEXIST is tolerated because another process may have created the folder in the meantime; the
    // check below turns a non-folder of that name into ENOTDIR.
    if (::mkdir(pathOf(folder).c_str(), 0755) != 0 && errno != EEXIST)
        return errno;
    return folder.isDirectory() ? 0 : ENOTDIR;
}

// The destination must not exist yet, but its parent folder must.
int PluginInstallerEnvironment::copyItem(const juce::File& source, const juce::File& destination)
{
    return copyTree(pathOf(source), pathOf(destination));
}

// rename works only within one file system and cannot replace a folder that still has contents, so
// an installed bundle has to be moved aside first.
int PluginInstallerEnvironment::renameItem(const juce::File& from, const juce::File& to)
{
    return std::rename(pathOf(from).c_str(), pathOf(to).c_str()) == 0 ? 0 : errno;
}

int PluginInstallerEnvironment::removeItem(const juce::File& item)
{
    return removeTree(pathOf(item));
}
