/*
 * Supplies what several tests need from their surroundings: the location of test data, a private
 * scratch folder, an unwritable folder for the length of a job, and facts about the display and
 * memory. The functions do not depend on each other. Only withReadOnlyFolder touches process-wide
 * state, the effective user and group.
 */
#include "common/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace testsupport
{
juce::File testDataFolder()
{
    if (const char* env = std::getenv("VARN_TESTDATA"))
        return juce::File(juce::String::fromUTF8(env));
    return juce::File(VARN_TESTDATA_DIR);
}

juce::File makeScratchFolder(const juce::String& name)
{
    // The process id separates binaries running at once, and the tick count separates calls within
    // one process.
    auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("varn-tests")
                      .getChildFile(name + "-" + juce::String((int) getpid()) + "-"
                                    + juce::String(juce::Time::getHighResolutionTicks()));
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

void withReadOnlyFolder(const juce::File& folder, const std::function<void()>& job)
{
    const auto path = folder.getFullPathName().toStdString();
    struct stat before {};
    ::stat(path.c_str(), &before);
    ::chmod(path.c_str(), 0555);
    const bool root = ::geteuid() == 0;
    // The group goes first, because a process that has given up user 0 may no longer change its
    // group; restoring runs in the opposite order.
    if (root)
    {
        // Searching the folders above needs no more than others' execute bits.
        (void) ::setegid(65534);
        (void) ::seteuid(65534);
    }
    job();
    if (root)
    {
        (void) ::seteuid(0);
        (void) ::setegid(0);
    }
    ::chmod(path.c_str(), before.st_mode & 07777);
}

juce::MemoryBlock fuzzRegression(const juce::String& path)
{
    juce::MemoryBlock bytes;
    const juce::File file = juce::File(VARN_SOURCE_DIR).getChildFile("tests/fuzz/regressions").getChildFile(path);
    EXPECT_TRUE(file.loadFileAsData(bytes)) << file.getFullPathName();
    return bytes;
}

bool hasDisplay()
{
    // A DISPLAY that is set but empty counts as no display.
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0;
}

int64_t peakResidentBytes()
{
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes: 2048 becomes 2097152 bytes.
    return (int64_t) usage.ru_maxrss * 1024;
}
}
