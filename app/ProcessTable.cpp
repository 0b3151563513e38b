/*
 * Finds a process's identifier by reading its entries under /proc. identifierOf() looks through
 * the environment first and falls back to the target of the exe link. parentIdentifier() applies
 * it to the parent process, and isRunning() to each numeric folder until one matches.
 */
#include "app/ProcessTable.h"

#include <cstdio>
#include <dirent.h>
#include <string>
#include <unistd.h>

juce::String ProcessTable::identifierOf(int processId)
{
    const juce::String folder = "/proc/" + juce::String(processId);
    // Files under /proc report no size: read them to their end.
    std::string environment;
    if (FILE* file = std::fopen((folder + "/environ").toRawUTF8(), "rb"))
    {
        char buffer[4096];
        size_t count;
        // The size is tested before each append, so the text can pass 1 MiB by less than one
        // buffer. With full reads of 4096 bytes it stops after 256 of them, at 1048576 bytes.
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0 && environment.size() < (1u << 20))
            environment.append(buffer, count);
        std::fclose(file);
    }
    {
        const char* entries = environment.data();
        const size_t size = environment.size();
        for (size_t at = 0; at < size;)
        {
            // Entries are separated by zero bytes, and the bound covers a last entry without one.
            // For "A=1" followed by a zero byte, length is 3 and the next entry starts at 4.
            const size_t length = strnlen(entries + at, size - at);
            const juce::String entry = juce::String::fromUTF8(entries + at, (int) length);
            if (entry.startsWith("FLATPAK_ID="))
                return entry.fromFirstOccurrenceOf("=", false, false);
            at += length + 1;
        }
    }
    char target[4096];
    // readlink writes no terminator, so one byte is kept free for it.
    const ssize_t length = ::readlink((folder + "/exe").toRawUTF8(), target, sizeof(target) - 1);
    if (length <= 0)
        return {};
    target[length] = '\0';
    // Linux adds " (deleted)" to the link once the executable is removed or replaced: "/opt/x/host
    // (deleted)" gives "host".
    return juce::String::fromUTF8(target).fromLastOccurrenceOf("/", false, false).upToFirstOccurrenceOf(" (deleted)", false, false);
}

bool ProcessTable::parentIdentifier(juce::String& identifier)
{
    identifier = identifierOf((int) ::getppid());
    return identifier.isNotEmpty();
}

bool ProcessTable::isRunning(const juce::String& identifier)
{
    // Processes that cannot be read have an empty identifier, so an empty search would match them.
    if (identifier.isEmpty())
        return false;
    DIR* processes = ::opendir("/proc");
    if (processes == nullptr)
        return false;
    bool found = false;
    while (const dirent* entry = ::readdir(processes))
    {
        const juce::String name(entry->d_name);
        if (name.containsOnly("0123456789") && identifierOf(name.getIntValue()) == identifier)
        {
            found = true;
            break;
        }
    }
    ::closedir(processes);
    return found;
}
