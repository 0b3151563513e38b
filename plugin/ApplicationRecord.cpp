/*
 * Keeps one small file per bundle identifier, holding an executable's path on its first line. Both
 * the writer and the reader get the file name from applicationRecordPath, so an identifier it
 * refuses can be neither stored nor looked up.
 */
#include "plugin/ApplicationRecord.h"

#include "plugin/ExchangeFiles.h"

#include <cstdio>
#include <fstream>
#include <unistd.h>

namespace
{
bool isIdentifierCharacter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' || c == '-'
           || c == '_';
}

std::string recordFolder()
{
    return userApplicationDataFolder() + "/" + kExchangeFolderName + "/Applications";
}
}

std::string applicationRecordPath(const std::string& bundleIdentifier)
{
    // Both dot names pass the character check below but would name a folder. A slash fails that
    // check, so the result stays directly inside the record folder.
    if (bundleIdentifier.empty() || bundleIdentifier == "." || bundleIdentifier == "..")
        return {};
    for (char c : bundleIdentifier)
        if (!isIdentifierCharacter(c))
            return {};
    return recordFolder() + "/" + bundleIdentifier;
}

bool recordApplicationPath(const std::string& bundleIdentifier, const std::string& executablePath)
{
    const std::string path = applicationRecordPath(bundleIdentifier);
    // The reader takes one line, so a path with a newline would come back cut short. The folder is
    // created last, after the arguments have passed.
    if (path.empty() || executablePath.empty() || executablePath[0] != '/'
        || executablePath.find('\n') != std::string::npos || !createExchangeFolder(recordFolder()))
        return false;
    // The process id keeps two processes from writing the same temporary file.
    const std::string temporary = path + ".tmp" + std::to_string((long) ::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << executablePath << '\n';
        if (!out.flush())
        {
            ::unlink(temporary.c_str());
            return false;
        }
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
    {
        ::unlink(temporary.c_str());
        return false;
    }
    return true;
}

std::string findRecordedApplication(const std::string& bundleIdentifier)
{
    const std::string path = applicationRecordPath(bundleIdentifier);
    if (path.empty())
        return {};
    std::ifstream in(path, std::ios::binary);
    std::string line;
    if (!std::getline(in, line) || line.empty() || line[0] != '/')
        return {};
    return line;
}
