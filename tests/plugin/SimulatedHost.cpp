/*
 * Acts as the image editor around a plug-in: it fills a filter record with procedure tables, calls
 * the entry point with selectors and serves pixel rectangles on request. The plug-in sets
 * rectangles in the record and calls advanceState, which first stores the previous output in the
 * image and then copies out the newly requested areas. Handles are tracked in a set, so tests can
 * count the live ones and the destructor can free the rest. Recorded actions travel as flat key
 * and text entries inside such handles. An entry point and an image have to be set before run.
 */
#include "SimulatedHost.h"

#include "plugin/Globals.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace
{
// The procedures are plain function pointers without a context argument, so they find the host
// here. It is set by the constructor and cleared by the destructor.
SimulatedHost* currentHost = nullptr;

// Only four zeros mean "nothing requested". A rectangle such as 5, 5, 5, 5 has no area but still
// counts as a request.
bool isEmpty(const VarnRect16& r)
{
    return r.top == 0 && r.left == 0 && r.bottom == 0 && r.right == 0;
}

// Descriptor handles hold (key, length, bytes) entries.
std::map<VarnKey, std::string> parseDescriptor(VarnHandle handle)
{
    std::map<VarnKey, std::string> entries;
    if (handle == nullptr)
        return entries;
    const auto& bytes = handle->bytes;
    size_t at = 0;
    // Expects the layout written by serialise. Eight bytes are the key and length in front of each
    // text, so a shorter rest ends the walk.
    while (at + 8 <= bytes.size())
    {
        VarnKey key;
        uint32_t length;
        std::memcpy(&key, bytes.data() + at, 4);
        std::memcpy(&length, bytes.data() + at + 4, 4);
        at += 8;
        entries[key] = std::string(reinterpret_cast<const char*>(bytes.data() + at), length);
        at += length;
    }
    return entries;
}

// Entries come out in key order, whatever order they were added in. The text "other value" takes 4
// + 4 + 11 = 19 bytes.
std::vector<uint8_t> serialise(const std::map<VarnKey, std::string>& entries)
{
    std::vector<uint8_t> bytes;
    for (const auto& [key, text] : entries)
    {
        const uint32_t length = (uint32_t) text.size();
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&key), reinterpret_cast<const uint8_t*>(&key) + 4);
        bytes.insert(bytes.end(), reinterpret_cast<const uint8_t*>(&length),
                     reinterpret_cast<const uint8_t*>(&length) + 4);
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

// The iterator points into this object's own map, so it is set at the first getKey, after openRead
// has filled the entries.
struct Reader
{
    std::map<VarnKey, std::string> entries;
    std::map<VarnKey, std::string>::iterator current;
    bool started = false;
};

struct Writer
{
    std::map<VarnKey, std::string> entries;
};
}

struct VarnDescriptorReader : Reader
{
};
struct VarnDescriptorWriter : Writer
{
};

struct SimulatedHostProcs
{
    static int32_t getSize(VarnHandle handle) { return (int32_t) handle->bytes.size(); }
    static VarnErr setSize(VarnHandle handle, int32_t size)
    {
        // Resizing can move the bytes, so a pointer obtained from lock earlier must not be used
        // afterwards.
        handle->bytes.resize((size_t) size);
        return 0;
    }
    static void* lock(VarnHandle handle, uint8_t)
    {
        // The count is only kept, not enforced: a locked handle can still be resized or disposed.
        ++handle->locks;
        return handle->bytes.data();
    }
    static void unlock(VarnHandle handle) { --handle->locks; }

    static VarnReadDescriptorRef openRead(VarnHandle descriptor, const VarnKey*)
    {
        if (descriptor == nullptr)
            return nullptr;
        auto* reader = new VarnDescriptorReader;
        reader->entries = parseDescriptor(descriptor);
        return reader;
    }
    static VarnErr closeRead(VarnReadDescriptorRef reader)
    {
        delete reader;
        return 0;
    }
    static uint8_t getKey(VarnReadDescriptorRef reader, VarnKey* key, VarnType* type, int32_t* flags)
    {
        // The first call lands on the first entry and later calls step on. At the end the iterator
        // stays put, so further calls keep returning 0. The entry reached here is the one getText
        // reads.
        if (!reader->started)
        {
            reader->current = reader->entries.begin();
            reader->started = true;
        }
        else if (reader->current != reader->entries.end())
        {
            ++reader->current;
        }
        if (reader->current == reader->entries.end())
            return 0;
        *key = reader->current->first;
        *type = VARN_TYPE_TEXT;
        *flags = 0;
        return 1;
    }
    static VarnErr getText(VarnReadDescriptorRef reader, VarnHandle* text)
    {
        // Valid only after getKey has returned 1. The text goes into a new handle that counts as
        // live until the caller disposes of it.
        const std::string& value = reader->current->second;
        *text = SimulatedHost::newHandle((int32_t) value.size());
        std::memcpy((*text)->bytes.data(), value.data(), value.size());
        return 0;
    }
    static VarnWriteDescriptorRef openWrite() { return new VarnDescriptorWriter; }
    static VarnErr closeWrite(VarnWriteDescriptorRef writer, VarnHandle* descriptor)
    {
        const std::vector<uint8_t> bytes = serialise(writer->entries);
        *descriptor = SimulatedHost::newHandle((int32_t) bytes.size());
        std::memcpy((*descriptor)->bytes.data(), bytes.data(), bytes.size());
        // Closing consumes the writer, so the reference is dead after this call; the new
        // descriptor handle belongs to the caller.
        delete writer;
        return 0;
    }
    static VarnErr putText(VarnWriteDescriptorRef writer, VarnKey key, VarnHandle text)
    {
        // A key put twice keeps the last text.
        writer->entries[key] = std::string(text->bytes.begin(), text->bytes.end());
        return 0;
    }

    static uint8_t abort() { return 0; }
    static void progress(int32_t, int32_t) {}
    static VarnErr display(const void*, const VarnRect16*, int32_t, int32_t, void*) { return 0; }
    static int32_t acquireSuite(const char*, int32_t, const void** suite)
    {
        *suite = nullptr;
        // Every suite request fails, so the plug-in has to manage with the procedures in the
        // record.
        return -1;
    }
    static int32_t releaseSuite(const char*, int32_t) { return 0; }
};

VarnHandle SimulatedHost::newHandle(int32_t size)
{
    auto* handle = new VarnHandleBlock;
    handle->bytes.resize((size_t) size);
    // A handle made while no host exists is not tracked, and its maker has to dispose of it.
    if (currentHost != nullptr)
        currentHost->handles.insert(handle);
    return handle;
}

void SimulatedHost::disposeHandle(VarnHandle handle)
{
    // Leaving the set first keeps the host's destructor from deleting the handle a second time.
    if (currentHost != nullptr)
        currentHost->handles.erase(handle);
    delete handle;
}

SimulatedHost::SimulatedHost()
{
    currentHost = this;
    handleProcs = { (int32_t) sizeof(VarnHandleProcs), VARN_FILTER_INTERFACE_VERSION, &newHandle, &disposeHandle,
                    &SimulatedHostProcs::getSize, &SimulatedHostProcs::setSize, &SimulatedHostProcs::lock,
                    &SimulatedHostProcs::unlock };
    readProcs = { (int32_t) sizeof(VarnReadDescriptorProcs), VARN_FILTER_INTERFACE_VERSION,
                  &SimulatedHostProcs::openRead, &SimulatedHostProcs::closeRead, &SimulatedHostProcs::getKey,
                  &SimulatedHostProcs::getText };
    writeProcs = { (int32_t) sizeof(VarnWriteDescriptorProcs), VARN_FILTER_INTERFACE_VERSION,
                   &SimulatedHostProcs::openWrite, &SimulatedHostProcs::closeWrite, &SimulatedHostProcs::putText };
    descriptorParameters = { (int32_t) sizeof(VarnDescriptorParameters), VARN_FILTER_INTERFACE_VERSION,
                             plugInDialogDisplay, 0, nullptr, &writeProcs, &readProcs };
    basicSuite = { (int32_t) sizeof(VarnBasicSuite), VARN_FILTER_INTERFACE_VERSION, &SimulatedHostProcs::acquireSuite,
                   &SimulatedHostProcs::releaseSuite };

    record.size = (int32_t) sizeof(VarnFilterRecord);
    record.version = VARN_FILTER_INTERFACE_VERSION;
    record.hostSig = VARN_FOUR_CHAR_CODE('S', 'I', 'M', 'H');
    record.abortProc = &SimulatedHostProcs::abort;
    record.progressProc = &SimulatedHostProcs::progress;
    record.advanceState = &SimulatedHost::advanceState;
    record.displayPixels = &SimulatedHostProcs::display;
    record.handleProcs = &handleProcs;
    record.descriptorParameters = &descriptorParameters;
    record.sSPBasic = &basicSuite;
}

SimulatedHost::~SimulatedHost()
{
    // The host lets go of the plug-in's globals record, and the text it owns.
    if (data != 0)
    {
        // The handle's bytes begin with the Globals record, so its text has to be freed before the
        // loop below deletes the handles.
        auto* handle = reinterpret_cast<VarnHandle>(data);
        std::free(reinterpret_cast<Globals*>(handle->bytes.data())->actionText);
    }
    for (VarnHandle handle : handles)
        delete handle;
    if (library != nullptr)
        dlclose(library);
    currentHost = nullptr;
}

bool SimulatedHost::loadLibrary(const std::string& path)
{
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a call, and
    // RTLD_LOCAL keeps the library's symbols out of the lookup for libraries loaded later.
    library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr)
        return false;
    entryPoint = reinterpret_cast<VarnPluginEntry>(dlsym(library, "PluginMain"));
    return entryPoint != nullptr;
}

void SimulatedHost::setImage(int w, int h, int p, int bytesPerSample, int16_t mode, std::vector<uint8_t> pixels)
{
    // Drops output still pending for the previous image, which commitOutput would otherwise write
    // into the new one.
    inBuffer.clear();
    outBuffer.clear();
    maskBuffer.clear();
    width = w;
    height = h;
    planes = p;
    sampleBytes = bytesPerSample;
    image = std::move(pixels);
    record.imageSize = { (int16_t) h, (int16_t) w };
    record.planes = (int16_t) p;
    record.imageMode = mode;
    record.filterRect = { 0, 0, (int16_t) h, (int16_t) w };
}

void SimulatedHost::setSelection(VarnRect16 rect, std::vector<uint8_t> mask)
{
    selectionRect = rect;
    selection = std::move(mask);
    record.haveMask = 1;
    // setImage resets this to the whole image, so the selection has to be set after the image.
    record.filterRect = rect;
}

void SimulatedHost::setProfile(const std::vector<uint8_t>& profile)
{
    record.iCCprofileData = newHandle((int32_t) profile.size());
    std::memcpy(record.iCCprofileData->bytes.data(), profile.data(), profile.size());
    record.iCCprofileSize = (int32_t) profile.size();
}

void SimulatedHost::setRecordedText(const std::optional<std::string>& text, int16_t playInfo)
{
    descriptorParameters.playInfo = playInfo;
    std::map<VarnKey, std::string> entries;
    // An unrelated entry is always present, so the plug-in has to look for its own key, and a
    // missing text still gives a descriptor with content.
    entries[VARN_FOUR_CHAR_CODE('o', 't', 'h', 'r')] = "other value";
    if (text)
        entries[VARN_KEY_SETTINGS] = *text;
    const std::vector<uint8_t> bytes = serialise(entries);
    descriptorParameters.descriptor = newHandle((int32_t) bytes.size());
    std::memcpy(descriptorParameters.descriptor->bytes.data(), bytes.data(), bytes.size());
}

std::optional<std::string> SimulatedHost::recordedText() const
{
    // Reads whichever descriptor the parameters hold now, so after a run it shows one the plug-in
    // has put there. Without a descriptor the map is empty and the result is nullopt.
    const auto entries = parseDescriptor(descriptorParameters.descriptor);
    const auto found = entries.find(VARN_KEY_SETTINGS);
    if (found == entries.end())
        return std::nullopt;
    return found->second;
}

int16_t SimulatedHost::call(int16_t selector)
{
    int16_t result = 0;
    // data is passed by address, so what the plug-in stores there in one call is handed back to it
    // in the next.
    entryPoint(selector, &record, &data, &result);
    return result;
}

SimulatedHost::Run SimulatedHost::run(int maxContinues)
{
    Run outcome;
    // The result of prepare is only noted; start is called whatever it was.
    outcome.prepare = call(filterSelectorPrepare);
    outcome.start = call(filterSelectorStart);
    if (outcome.start != 0)
        return outcome;
    // One rectangle that is not all zeros is enough to go on. Reaching maxContinues also leads to
    // finish and sets finished, so a test that cares has to compare continues with its limit.
    while (!(isEmpty(record.inRect) && isEmpty(record.outRect) && isEmpty(record.maskRect))
           && outcome.continues < maxContinues)
    {
        outcome.lastContinue = call(filterSelectorContinue);
        ++outcome.continues;
        if (outcome.lastContinue != 0)
            return outcome;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    call(filterSelectorFinish);
    outcome.finished = true;
    return outcome;
}

VarnErr SimulatedHost::advanceState()
{
    return currentHost->deliver();
}

void SimulatedHost::commitOutput()
{
    // An empty buffer means no output was handed out since the last commit.
    if (outBuffer.empty())
        return;
    const int rows = outBufferRect.bottom - outBufferRect.top;
    const int columns = outBufferRect.right - outBufferRect.left;
    const int count = outBufferHi - outBufferLo + 1;
    // Must match the row length used by copyRect: 10 columns of 3 planes with 2-byte samples and
    // padding 3 give 10 * 3 * 2 + 3 = 63 bytes. In the image itself rows have no padding: in a
    // 1-byte image 100 wide with 4 planes, row 2, column 5, plane 1 is at (2 * 100 + 5) * 4 + 1 =
    // 821.
    const size_t rowBytes = (size_t) (columns * count * sampleBytes + rowPadding);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x)
            std::memcpy(&image[(((size_t) (y + outBufferRect.top) * width + (size_t) (x + outBufferRect.left)) * planes
                                + (size_t) outBufferLo)
                               * sampleBytes],
                        &outBuffer[(size_t) y * rowBytes + (size_t) x * count * sampleBytes],
                        (size_t) (count * sampleBytes));
    // Marks the output as taken, so it is not written again.
    outBuffer.clear();
}

VarnErr SimulatedHost::deliver()
{
    ++advanceCalls;
    // Has to come first: the copies below must see the plug-in's latest pixels, and the output
    // buffer is about to be refilled. Output therefore reaches the image only at the next
    // advanceState, not when the plug-in writes it.
    commitOutput();
    inBuffer.clear();
    maskBuffer.clear();
    // The old buffers are gone, so a rectangle left empty, or a refused request, gives the plug-in
    // a null pointer instead of a stale one.
    record.inData = nullptr;
    record.outData = nullptr;
    record.maskData = nullptr;

    // Also used for output, so that buffer starts with the current pixels and samples the plug-in
    // leaves alone are written back unchanged.
    const auto copyRect = [&](const VarnRect16& r, int lo, int hi, std::vector<uint8_t>& buffer) {
        const int rows = r.bottom - r.top;
        const int columns = r.right - r.left;
        const int count = hi - lo + 1;
        const size_t rowBytes = (size_t) (columns * count * sampleBytes + rowPadding);
        buffer.assign(rowBytes * (size_t) rows, 0);
        for (int y = 0; y < rows; ++y)
            for (int x = 0; x < columns; ++x)
                std::memcpy(&buffer[(size_t) y * rowBytes + (size_t) x * count * sampleBytes],
                            &image[(((size_t) (y + r.top) * width + (size_t) (x + r.left)) * planes + (size_t) lo)
                                   * sampleBytes],
                            (size_t) (count * sampleBytes));
        return (int32_t) rowBytes;
    };

    if (!isEmpty(record.inRect))
    {
        const int count = record.inHiPlane - record.inLoPlane + 1;
        // Logged before the check, so refused requests appear in the log too.
        planeLog.push_back(count);
        // With a limit of 2, planes 0 to 3 make a count of 4 and are refused; the earlier output
        // is already stored by then.
        if (refuseAbovePlanes > 0 && count > refuseAbovePlanes)
            return -30;
        record.inRowBytes = copyRect(record.inRect, record.inLoPlane, record.inHiPlane, inBuffer);
        record.inData = inBuffer.data();
        // Only the reported number changes; the buffer keeps its real row length.
        if (reportedRowBytes != 0)
            record.inRowBytes = reportedRowBytes;
    }
    if (!isEmpty(record.outRect))
    {
        record.outRowBytes = copyRect(record.outRect, record.outLoPlane, record.outHiPlane, outBuffer);
        record.outData = outBuffer.data();
        // The plug-in may change the record before its next advanceState, so the commit relies on
        // these copies of the rectangle and planes.
        outBufferRect = record.outRect;
        outBufferLo = record.outLoPlane;
        outBufferHi = record.outHiPlane;
    }
    if (record.haveMask != 0 && !isEmpty(record.maskRect) && !selection.empty())
    {
        const int columns = record.maskRect.right - record.maskRect.left;
        const int rows = record.maskRect.bottom - record.maskRect.top;
        // The mask has one byte per pixel whatever the sample size, so 10 columns with padding 3
        // make rows of 13 bytes.
        record.maskRowBytes = columns + rowPadding;
        maskBuffer.assign((size_t) record.maskRowBytes * (size_t) rows, 0);
        // Selection rows are read from the start at maskRect's width, so maskRect has to match the
        // rectangle given to setSelection.
        for (int y = 0; y < rows; ++y)
            std::memcpy(&maskBuffer[(size_t) y * (size_t) record.maskRowBytes], &selection[(size_t) y * (size_t) columns],
                        (size_t) columns);
        record.maskData = maskBuffer.data();
    }
    return 0;
}
