// The binary and compressed ("CPRP") forms of property sets: what reads back
// must write and read again to the same pairs.
#include "FuzzSupport.h"

#include "core/SxPropertySet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    SxPropertySet set;
    juce::MemoryInputStream in(data, size, false);
    set.readFromStream(in);

    juce::MemoryOutputStream written;
    if (!set.writeCompressed(written))
        __builtin_trap();
    SxPropertySet again;
    juce::MemoryInputStream back(written.getData(), written.getDataSize(), false);
    again.readFromStream(back);
    if (again.getAllProperties() != set.getAllProperties()
        || again.getAllProperties().getAllKeys() != set.getAllProperties().getAllKeys())
        __builtin_trap();
    return 0;
}
