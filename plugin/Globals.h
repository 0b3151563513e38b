#pragma once

#include "plugin/VarnFilterHost.h"

#include <cstdint>

// The per-run record that the plug-in keeps in a host handle. It begins with
// the two fields that AllocateGlobals fills.
struct Globals
{
    int16_t* resultPtr;
    VarnFilterRecord* filterRecordPtr;
    // The recorded settings text read from the host's action (malloc'd), or null.
    char* actionText;
    // Length of actionText without its terminator; 0 when there is none.
    int64_t actionTextLength;
    // Set by the continue step once it has seen the result flag file.
    uint8_t resultFound;
};
