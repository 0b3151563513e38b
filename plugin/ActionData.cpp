/*
 * Moves the settings text between the host's action descriptor and the plug-in. On the way in,
 * ReadActionData walks the recorded keys and get_cstring turns a host text handle into a malloc'd
 * string that the globals record holds. On the way out, WriteForAction opens a writer and
 * put_cstring wraps gMemoryStream in a temporary handle. gFilterRecord must be set before a call,
 * because the host's procedures are reached through it.
 */
#include "plugin/ActionData.h"

#include "plugin/PIUSuites.h"
#include "plugin/PluginsMain.h"

#include <cstdlib>
#include <cstring>

bool ReadActionData()
{
    VarnDescriptorParameters* parameters = gFilterRecord->descriptorParameters;
    if (!HostDescriptorAvailable(parameters, nullptr))
        return false;

    const VarnKey noKeys[] = { 0 };
    VarnReadDescriptorRef reader = parameters->readDescriptorProcs->openReadDescriptorProc(parameters->descriptor, noKeys);
    if (reader != nullptr)
    {
        VarnKey key = 0;
        VarnType type = 0;
        int32_t flags = 0;
        while (parameters->readDescriptorProcs->getKeyProc(reader, &key, &type, &flags))
        {
            if (key != VARN_KEY_SETTINGS)
                continue;
            if (char* text = get_cstring(reader))
            {
                // A repeated settings key replaces the text read before it, so the last readable
                // one wins. On entry actionText must be null or malloc'd.
                std::free(globals->actionText);
                globals->actionText = text;
                globals->actionTextLength = (int64_t) std::strlen(text);
            }
        }
        HostCloseReader(parameters, gFilterRecord->handleProcs, &reader);
    }
    return parameters->playInfo != plugInDialogDisplay;
}

char* get_cstring(VarnReadDescriptorRef reader)
{
    const VarnHandleProcs* handles = gFilterRecord->handleProcs;
    VarnHandle handle = nullptr;
    if (gFilterRecord->descriptorParameters->readDescriptorProcs->getTextProc(reader, &handle) != varnNoErr
        || handle == nullptr)
        return nullptr;
    char* text = nullptr;
    const int32_t size = handles->getSizeProc(handle);
    if (const void* bytes = size >= 0 ? handles->lockProc(handle, 0) : nullptr)
    {
        // The handle's size has no room for a terminator: a size of 5 allocates 6 bytes and
        // text[5] becomes the NUL.
        text = static_cast<char*>(std::malloc((size_t) size + 1));
        if (text != nullptr)
        {
            std::memcpy(text, bytes, (size_t) size);
            text[size] = '\0';
        }
        handles->unlockProc(handle);
    }
    // The text handle is the caller's to dispose.
    handles->disposeProc(handle);
    return text;
}

int16_t WriteForAction()
{
    if (gMemoryStreamSize == 0 || gMemoryStream == nullptr)
        return varnNoErr;
    VarnDescriptorParameters* parameters = gFilterRecord->descriptorParameters;
    if (!HostDescriptorAvailable(parameters, nullptr))
        return varnNoErr;
    VarnWriteDescriptorRef writer = parameters->writeDescriptorProcs->openWriteDescriptorProc();
    if (writer == nullptr)
        return varnNoErr;
    // gMemoryStream must be NUL-terminated, because put_cstring measures it with strlen and not
    // with gMemoryStreamSize.
    put_cstring(writer, VARN_KEY_SETTINGS, gMemoryStream);
    return HostCloseWriter(parameters, gFilterRecord->handleProcs, &writer);
}

VarnErr put_cstring(VarnWriteDescriptorRef writer, VarnKey key, const char* text)
{
    const VarnHandleProcs* handles = gFilterRecord->handleProcs;
    const size_t length = std::strlen(text);
    // Handle sizes are signed 32-bit, so a length of 3,000,000,000 would turn negative in the cast
    // below.
    if (length > (size_t) INT32_MAX)
        return varnMemFullErr;
    const VarnHandle handle = handles->newProc((int32_t) length);
    if (handle == nullptr)
        return varnMemFullErr;
    if (void* bytes = handles->lockProc(handle, 0))
    {
        std::memcpy(bytes, text, length);
        handles->unlockProc(handle);
    }
    const VarnErr result = gFilterRecord->descriptorParameters->writeDescriptorProcs->putTextProc(writer, key, handle);
    // The host keeps a copy of the value.
    handles->disposeProc(handle);
    return result;
}
