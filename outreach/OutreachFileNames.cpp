/*
 * Accepts a name only from a fixed character list, which leaves out both path separators.
 */
#include "outreach/OutreachFileNames.h"

namespace OutreachFileNames
{
bool isSafeFileName(const juce::String& name)
{
    if (name.isEmpty() || name == "." || name == "..")
        return false;
    return name.containsOnly("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789._-");
}
}
