/*
 * Wraps the host's procedure tables for the plug-in: a globals record kept in a host handle, a
 * check for the descriptor procedures, and the closing of descriptor readers and writers. The
 * handle travels in *data between calls, so AllocateGlobals creates it once and finds it again
 * later. The two close functions use the parameters and their procedure tables without testing
 * them, so HostDescriptorAvailable must have returned true first.
 */
#include "plugin/PIUSuites.h"

#include "plugin/Globals.h"

#include <cstring>

PIUSuiteHolder sPSUIHooks { "Photoshop UIHooks Suite for Plug-ins", 5, nullptr };

void* AllocateGlobals(int16_t* result, VarnFilterRecord* filterRecord, VarnHandleProcs* handleProcs, size_t size,
                      intptr_t* data, void (*initGlobals)(void* globals))
{
    // Every later step relies on the complete set of handle procedures.
    if (data == nullptr || handleProcs == nullptr || handleProcs->newProc == nullptr
        || handleProcs->disposeProc == nullptr || handleProcs->getSizeProc == nullptr
        || handleProcs->lockProc == nullptr || handleProcs->unlockProc == nullptr || size < sizeof(Globals)
        || size > (size_t) INT32_MAX)
        return nullptr;
    void* record = nullptr;
    if (*data != 0)
    {
        const auto handle = reinterpret_cast<VarnHandle>(*data);
        if (handleProcs->getSizeProc(handle) < (int32_t) size)
            return nullptr;
        record = handleProcs->lockProc(handle, 1);
        if (record == nullptr)
            return nullptr;
    }
    else
    {
        const VarnHandle handle = handleProcs->newProc((int32_t) size);
        if (handle == nullptr)
            return nullptr;
        record = handleProcs->lockProc(handle, 1);
        if (record == nullptr)
        {
            // *data is still 0 here, so this handle is known only to this function; without the
            // disposal it would leak. The next call starts again with a new one.
            handleProcs->disposeProc(handle);
            return nullptr;
        }
        std::memset(record, 0, size);
        // Runs for a new record only. A reused one keeps the fields it had at the end of the
        // previous call.
        if (initGlobals != nullptr)
            initGlobals(record);
        *data = reinterpret_cast<intptr_t>(handle);
    }
    auto* globals = static_cast<Globals*>(record);
    // Refreshed for new and reused records alike, because the record outlives the call while the
    // caller's pointers may differ next time.
    globals->resultPtr = result;
    globals->filterRecordPtr = filterRecord;
    if (result != nullptr)
        *result = varnNoErr;
    return record;
}

bool HostDescriptorAvailable(const VarnDescriptorParameters* parameters, uint8_t* newerVersion)
{
    // Written ahead of the returns below, so the caller gets an answer even when the function
    // returns false; null parameters give 0.
    if (newerVersion != nullptr)
        *newerVersion = parameters != nullptr && parameters->version > VARN_FILTER_INTERFACE_VERSION;
    // A record smaller than the structure compiled here would lack some of the fields read below.
    if (parameters == nullptr || parameters->size < (int32_t) sizeof(VarnDescriptorParameters))
        return false;
    const VarnReadDescriptorProcs* read = parameters->readDescriptorProcs;
    const VarnWriteDescriptorProcs* write = parameters->writeDescriptorProcs;
    return read != nullptr && write != nullptr && read->openReadDescriptorProc != nullptr
           && read->closeReadDescriptorProc != nullptr && read->getKeyProc != nullptr && read->getTextProc != nullptr
           && write->openWriteDescriptorProc != nullptr && write->closeWriteDescriptorProc != nullptr
           && write->putTextProc != nullptr;
}

VarnErr HostCloseReader(VarnDescriptorParameters* parameters, VarnHandleProcs* handleProcs,
                        VarnReadDescriptorRef* reader)
{
    // The error is kept and returned last, so the reader and the descriptor are cleared even when
    // closing fails.
    const VarnErr error = parameters->readDescriptorProcs->closeReadDescriptorProc(*reader);
    *reader = nullptr;
    if (parameters->descriptor != nullptr && handleProcs != nullptr && handleProcs->disposeProc != nullptr)
        handleProcs->disposeProc(parameters->descriptor);
    parameters->descriptor = nullptr;
    return error;
}

VarnErr HostCloseWriter(VarnDescriptorParameters* parameters, VarnHandleProcs* handleProcs,
                        VarnWriteDescriptorRef* writer)
{
    // The old descriptor has to go first, since the same field receives the new one below.
    if (parameters->descriptor != nullptr && handleProcs != nullptr && handleProcs->disposeProc != nullptr)
        handleProcs->disposeProc(parameters->descriptor);
    parameters->descriptor = nullptr;
    // Starts as null, so a close that fails without filling it leaves no stale handle in the
    // parameters.
    VarnHandle descriptor = nullptr;
    const VarnErr error = parameters->writeDescriptorProcs->closeWriteDescriptorProc(*writer, &descriptor);
    *writer = nullptr;
    parameters->descriptor = descriptor;
    parameters->recordInfo = 0;
    return error;
}
