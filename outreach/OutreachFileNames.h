#pragma once

#include <juce_core/juce_core.h>

// Names that come from servers or records and name files of the outreach
// caches: only letters, digits, ".", "_" and "-", and never "." or "..".
namespace OutreachFileNames
{
bool isSafeFileName(const juce::String& name);
}
