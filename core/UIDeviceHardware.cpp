/*
 * Asks the kernel for the machine name on each call and swaps known names for readable ones by
 * exact match.
 */
#include "core/UIDeviceHardware.h"

#include <sys/utsname.h>

juce::String UIDeviceHardware::platform() const
{
    struct utsname info {};
    if (uname(&info) != 0)
        return {};
    return juce::String::fromUTF8(info.machine);
}

juce::String UIDeviceHardware::platformString() const
{
    const juce::String machine = platform();
    static const char* const names[][2] = {
        { "x86_64", "64-bit PC" },
        { "i686", "32-bit PC" },
        { "i386", "32-bit PC" },
        { "aarch64", "64-bit ARM computer" },
        { "armv7l", "32-bit ARM computer" },
        { "riscv64", "64-bit RISC-V computer" },
    };
    for (const auto& entry : names)
        if (machine == entry[0])
            return entry[1];
    // An unlisted name is returned as it stands, and so is the empty string of a failed uname.
    return machine;
}
