/*
 * Redirects the process to a scratch environment and turns raw fuzz bytes into typed inputs. The
 * fuzzer's initialisation hook runs the set-up, so the pixel limit and the folder variables are in
 * force when the first input arrives. The remaining helpers keep no state: a split points into the
 * fuzzer's buffer and is valid only as long as that buffer.
 */
#include "FuzzSupport.h"

#include "core/ImageCodec.h"
#include "core/StoredText.h"
#include "core/SxPropertySet.h"

#include <cstring>

#include <cstdlib>
#include <unistd.h>

namespace fuzzsupport
{
namespace
{
juce::File scratchHome()
{
    return juce::File::getSpecialLocation(juce::File::tempDirectory)
        .getChildFile("varn-fuzz-" + juce::String((int) getpid()));
}
}

void setUp()
{
    ImageCodec::setPixelLimit(kPixelLimit);
    const juce::File home = scratchHome();
    home.getChildFile(".config").createDirectory();
    // The exit handler takes no captures, so it works the folder out again from the process id.
    std::atexit([] { scratchHome().deleteRecursively(); });
    setenv("HOME", home.getFullPathName().toRawUTF8(), 1);
    setenv("XDG_CONFIG_HOME", home.getChildFile(".config").getFullPathName().toRawUTF8(), 1);
}

Split split(const uint8_t* data, size_t size)
{
    Split s;
    if (size == 0)
        return s;
    s.selector = data[0];
    s.data = data + 1;
    s.size = size - 1;
    return s;
}

bool textOf(const uint8_t* data, size_t size, juce::String& out)
{
    return StoredText::toString(reinterpret_cast<const char*>(data), size, out);
}

bool storedValueOf(const uint8_t* data, size_t size, juce::String& out)
{
    // The size test comes first so that memcmp never reads past a short input.
    if (size >= 4 && std::memcmp(data, "CPRP", 4) == 0)
    {
        SxPropertySet set;
        juce::MemoryInputStream in(data, size, false);
        set.readFromStream(in);
        out = set.getValue("k");
        return set.containsKey("k");
    }
    return textOf(data, size, out);
}
}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzsupport::setUp();
    return 0;
}
