#include "common/TestSupport.h"

#include <cstdlib>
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
    auto folder = juce::File::getSpecialLocation(juce::File::tempDirectory)
                      .getChildFile("varn-tests")
                      .getChildFile(name + "-" + juce::String((int) getpid()) + "-"
                                    + juce::String(juce::Time::getHighResolutionTicks()));
    folder.deleteRecursively();
    folder.createDirectory();
    return folder;
}

bool hasDisplay()
{
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != 0;
}
}
