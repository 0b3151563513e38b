/*
 * Works out where the exchange files live and provides the basic file operations on them. The home
 * folder feeds resolveUserFolder, which gives the data and Documents folders;
 * exchangeFolderForHost picks one of these, and FrRelativeToAbsolutePath joins a stored name to
 * it. The path functions change nothing on disk. The helpers at the end create, test and remove
 * files, and report failure through their result where they have one.
 */
#include "plugin/ExchangeFiles.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

const char* const FxImageFile = "/.VarnImg.dat";
const char* const FxFlagFile = "/.VarnFlag.dat";
const char* const FxFlagFileIn = "/.VarnData.dat";
const char* const FxActionDataFile = "/.VarnActionData.dat";
const char* const kExchangeFolderName = "VarnoltCommon";

namespace
{
bool isDirectory(const std::string& path)
{
    struct stat info {};
    return !path.empty() && ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string trimmed(const std::string& text)
{
    const char* spaces = " \t\r\n";
    const size_t first = text.find_first_not_of(spaces);
    if (first == std::string::npos)
        return {};
    // For "  ab " first is 2 and the last kept character is at 3, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(spaces) - first + 1);
}

bool isQuote(char c)
{
    return c == '"' || c == '\'';
}

// An absolute path with "~" expanded, "." and ".." resolved, repeated and
// trailing slashes removed.
std::string normalisedPath(std::string path)
{
    if (path.empty())
        return path;
    // Only "~" alone or "~/" is expanded; another user's "~name" is treated as an ordinary
    // component.
    if (path[0] == '~' && (path.size() == 1 || path[1] == '/'))
        path = userHomeFolder() + path.substr(1);
    std::vector<std::string> parts;
    size_t start = 0;
    // "/a/./b//../c/" becomes "/a/c": the empty pieces and "." are skipped, and ".." removes b. A
    // ".." at the root has nothing to remove and is ignored. A relative path would come out with a
    // leading slash, so callers pass absolute ones or "~".
    while (start <= path.size())
    {
        size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        const std::string part = path.substr(start, end - start);
        if (part == "..")
        {
            if (!parts.empty())
                parts.pop_back();
        }
        else if (!part.empty() && part != ".")
        {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string result;
    for (const auto& part : parts)
        result += "/" + part;
    return result.empty() ? "/" : result;
}

// An entry of ~/.config/user-dirs.dirs that names an existing folder, else fallback.
std::string resolveUserFolder(const char* type, const char* fallback)
{
    const std::string home = userHomeFolder();
    std::ifstream lines(home + "/.config/user-dirs.dirs");
    std::string line;
    while (std::getline(lines, line))
    {
        const size_t first = line.find_first_not_of(" \t");
        // Only the start of the line is compared with the type, so comment lines, which begin with
        // "#", don't match.
        if (first == std::string::npos || line.compare(first, std::strlen(type), type) != 0)
            continue;
        std::string value = line.substr(first);
        // The search resumes behind the inserted text. Otherwise a home path that itself contained
        // "$HOME" would be replaced forever.
        for (size_t at = value.find("$HOME"); at != std::string::npos; at = value.find("$HOME", at + home.size()))
            value.replace(at, 5, home);
        const size_t equals = value.find('=');
        // A line without "=" gives an empty value, which fails the folder test below, and the
        // search goes on with the next line.
        value = equals == std::string::npos ? std::string() : trimmed(value.substr(equals + 1));
        if (!value.empty() && isQuote(value.front()))
        {
            value.erase(0, 1);
            if (!value.empty() && isQuote(value.back()))
                value.pop_back();
        }
        if (!value.empty() && value[0] != '/' && value[0] != '~')
            continue;
        const std::string folder = normalisedPath(value);
        if (isDirectory(folder))
            return folder;
    }
    // The fallback is returned without a check that it exists.
    return normalisedPath(fallback);
}
}

std::string userHomeFolder()
{
    if (const char* home = std::getenv("HOME"))
        return home;
    if (const passwd* entry = ::getpwuid(::getuid()))
        return entry->pw_dir;
    return {};
}

std::string userApplicationDataFolder()
{
    return resolveUserFolder("XDG_CONFIG_HOME", "~/.config");
}

std::string userDocumentsFolder()
{
    return resolveUserFolder("XDG_DOCUMENTS_DIR", "~/Documents");
}

std::string exchangeFolderForHost(uint32_t hostSig)
{
    const uint32_t affinitySignature = (uint32_t) 'A' << 24 | (uint32_t) 'f' << 16 | (uint32_t) 'f' << 8 | 'P';
    // Both conditions must hold; the same host without the environment variable uses the shared
    // folder.
    if (hostSig == affinitySignature && std::getenv("APP_SANDBOX_CONTAINER_ID") != nullptr)
        return userDocumentsFolder();
    std::string folder = userApplicationDataFolder();
    // A data folder of "/" already ends in a slash and would otherwise give "//VarnoltCommon/".
    if (folder != "/")
        folder += "/";
    return folder + kExchangeFolderName + "/";
}

void FrRelativeToAbsolutePath(std::string& path, const std::string& folder)
{
    std::string name;
    name.reserve(path.size());
    for (size_t i = 0; i < path.size(); ++i)
    {
        // A doubled backslash, as in an escaped string, counts as a single separator.
        if (path[i] == '\\')
        {
            name += '/';
            if (i + 1 < path.size() && path[i + 1] == '\\')
                ++i;
        }
        else
        {
            name += path[i];
        }
    }

    std::string result = folder;
    size_t skip = 0;
    // With folder "/a/b/" and name "../x", the loops cut the folder to "/a", skip becomes 2 and
    // the result is "/a/x".
    if (name.compare(0, 2, "..") == 0)
    {
        // Back over trailing slashes, the last component and the slashes before it.
        size_t end = result.size();
        while (end > 0 && result[end - 1] == '/')
            --end;
        while (end > 0 && result[end - 1] != '/')
            --end;
        while (end > 0 && result[end - 1] == '/')
            --end;
        if (end > 0)
            result.resize(end);
        skip = 2;
    }
    else if (!name.empty() && name[0] == '.')
    {
        // One leading dot is dropped, so "./x" joins as "/x". The stored exchange names begin with
        // a slash, and so keep the dot of their hidden file name.
        skip = 1;
    }
    else if (!name.empty() && name[0] == '/')
    {
        skip = 0;
    }
    else if (!result.empty() && result.back() != '/')
    {
        result += '/';
    }

    // Keeps the join to one slash: "/a/" with "/.VarnImg.dat" and "/a" with "/.VarnImg.dat" both
    // give "/a/.VarnImg.dat".
    if (!result.empty() && result.back() == '/' && skip < name.size() && name[skip] == '/')
        ++skip;
    result.append(name, skip < name.size() ? skip : name.size(), std::string::npos);
    path = result;
}

bool WriteData(FILE* file, const void* bytes, int32_t count)
{
    if (file == nullptr || count < 0 || (count > 0 && bytes == nullptr))
        return false;
    if (std::fwrite(&count, sizeof(count), 1, file) != 1)
        return false;
    return count == 0 || std::fwrite(bytes, 1, (size_t) count, file) == (size_t) count;
}

bool writeExchangeFlagFile(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const int32_t value = kExchangeFlagValue;
    const bool written = std::fwrite(&value, sizeof(value), 1, file) == 1;
    // fclose stands first so that it runs even after a failed write, and it also reports errors
    // from flushing the buffer.
    return std::fclose(file) == 0 && written;
}

bool exchangePathExists(const std::string& path)
{
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0;
}

bool exchangeFileReadable(const std::string& path)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    std::fclose(file);
    return true;
}

void removeExchangeFile(const std::string& path)
{
    ::unlink(path.c_str());
}

bool createExchangeFolder(const std::string& folder)
{
    if (folder.empty())
        return false;
    std::string partial;
    size_t start = 0;
    while (start < folder.size())
    {
        size_t end = folder.find('/', start);
        if (end == std::string::npos)
            end = folder.size();
        // For "/a/b" the prefixes are "", "/a" and "/a/b". The result of mkdir is ignored because
        // another process may create the folder first; the final test decides.
        partial = folder.substr(0, end);
        if (!partial.empty() && !isDirectory(partial))
            ::mkdir(partial.c_str(), 0755);
        start = end + 1;
    }
    return isDirectory(folder);
}
