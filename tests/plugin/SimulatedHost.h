#pragma once

#include "plugin/VarnFilterHost.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

struct VarnHandleBlock
{
    std::vector<uint8_t> bytes;
    int locks = 0;
};

// A host image editor in miniature: it keeps an image, a selection, a profile
// and a recorded action, hands the plug-in its filter record and handle and
// descriptor procedures, delivers the requested rectangles on advanceState and
// takes the output back. One host at a time (the procedures find it through a
// process-wide pointer).
class SimulatedHost
{
public:
    struct Run
    {
        int16_t prepare = 0;
        int16_t start = 0;
        int16_t lastContinue = 0;
        int continues = 0;
        bool finished = false;
    };

    SimulatedHost();
    ~SimulatedHost();
    SimulatedHost(const SimulatedHost&) = delete;
    SimulatedHost& operator=(const SimulatedHost&) = delete;

    // The plug-in: the entry point linked into the test, or one loaded with dlopen.
    void useEntry(VarnPluginEntry entry) { entryPoint = entry; }
    bool loadLibrary(const std::string& path);

    // An image of planes samples per pixel (bytesPerSample 1 or 2), rows without
    // padding; the host hands rows of rowPadding more bytes.
    void setImage(int width, int height, int planes, int bytesPerSample, int16_t mode, std::vector<uint8_t> pixels);
    // A selection over rect, one byte per pixel of the rectangle.
    void setSelection(VarnRect16 rect, std::vector<uint8_t> mask);
    void setProfile(const std::vector<uint8_t>& profile);
    // A recorded action holding 'aeSA' (or nothing), and how to play it.
    void setRecordedText(const std::optional<std::string>& text, int16_t playInfo);

    int16_t call(int16_t selector);
    // prepare, start, continue while the plug-in asks for data (at most
    // maxContinues calls, 1 ms apart), finish; start or continue errors end it.
    Run run(int maxContinues = 20000);

    // The recorded 'aeSA' text of the current descriptor, if any.
    std::optional<std::string> recordedText() const;
    bool hasDescriptor() const { return descriptorParameters.descriptor != nullptr; }

    const std::vector<uint8_t>& imagePixels() const { return image; }
    size_t liveHandles() const { return handles.size(); }
    // Planes of every data request (inHiPlane - inLoPlane + 1).
    const std::vector<int>& requestedPlanes() const { return planeLog; }

    VarnFilterRecord record {};
    VarnHandleProcs handleProcs {};
    VarnDescriptorParameters descriptorParameters {};
    VarnReadDescriptorProcs readProcs {};
    VarnWriteDescriptorProcs writeProcs {};
    VarnBasicSuite basicSuite {};
    intptr_t data = 0;
    int rowPadding = 3;
    // Data requests of more planes than this are refused (0: none refused).
    int refuseAbovePlanes = 0;
    // When set, the row length reported to the plug-in instead of the real one.
    int32_t reportedRowBytes = 0;
    int advanceCalls = 0;

    // Handle procedures (also used by tests to make handles).
    static VarnHandle newHandle(int32_t size);
    static void disposeHandle(VarnHandle handle);

private:
    static VarnErr advanceState();
    VarnErr deliver();
    void commitOutput();

    VarnPluginEntry entryPoint = nullptr;
    void* library = nullptr;
    int width = 0;
    int height = 0;
    int planes = 0;
    int sampleBytes = 1;
    std::vector<uint8_t> image;
    VarnRect16 selectionRect {};
    std::vector<uint8_t> selection;
    std::vector<uint8_t> inBuffer;
    std::vector<uint8_t> outBuffer;
    std::vector<uint8_t> maskBuffer;
    VarnRect16 outBufferRect {};
    int outBufferLo = 0;
    int outBufferHi = -1;
    std::vector<int> planeLog;
    std::set<VarnHandle> handles;

    friend struct SimulatedHostProcs;
};
