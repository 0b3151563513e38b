#pragma once

#include "plugin/VarnFilterHost.h"

#include <cstddef>
#include <cstdint>

// Host helpers of the plug-in: the globals handle, the descriptor reader and
// writer, and the suites the plug-in holds.

// The globals record in a host handle. When *data already holds a handle it is
// locked and reused; otherwise a new handle of size bytes is allocated through
// handleProcs, locked, zeroed, handed to initGlobals and stored in *data. Both
// roads store result and filterRecord into the record's first two fields and
// set *result to 0. Null when the host lacks a handle procedure, the handle
// cannot be allocated or locked, or a reused one is smaller than size.
void* AllocateGlobals(int16_t* result, VarnFilterRecord* filterRecord, VarnHandleProcs* handleProcs, size_t size,
                      intptr_t* data, void (*initGlobals)(void* globals));

// True when the host offers the descriptor read and write procedures.
// newerVersion (may be null) is set when the host's records are newer than ours.
bool HostDescriptorAvailable(const VarnDescriptorParameters* descriptorParameters, uint8_t* newerVersion);

// Closes the reader, disposes the host's descriptor and clears it.
VarnErr HostCloseReader(VarnDescriptorParameters* descriptorParameters, VarnHandleProcs* handleProcs,
                        VarnReadDescriptorRef* reader);

// Disposes a previous descriptor, closes the writer into a new one, stores it
// and sets recordInfo to 0. Returns the close result.
VarnErr HostCloseWriter(VarnDescriptorParameters* descriptorParameters, VarnHandleProcs* handleProcs,
                        VarnWriteDescriptorRef* writer);

// A host suite the plug-in may hold, released through the basic suite.
struct PIUSuiteHolder
{
    const char* name;
    int32_t version;
    const void* suite;
};

// The host's window-hooks suite; acquired by nothing in this plug-in, released
// after the wait window when held.
extern PIUSuiteHolder sPSUIHooks;
