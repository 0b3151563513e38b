/*
 * Builds the byte stream a plug-in would leave for the application and stands in for the process
 * table. Request::bytes() strings the put functions together: two texts, fourteen integers, then
 * three counted blocks. Changing the order or a size there changes the format that the reading
 * tests rely on.
 */
#pragma once

#include "app/HostSession.h"
#include "app/ProcessTable.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

namespace hosttest
{
using Bytes = std::vector<uint8_t>;

// Process information as a test sets it.
class FakeProcesses : public ProcessTable
{
public:
    // The identifier is filled in even when the result is false, so callers must go by the return
    // value.
    bool parentIdentifier(juce::String& identifier) override
    {
        identifier = parent;
        return parentReadable;
    }
    bool isRunning(const juce::String& identifier) override { return running.contains(identifier); }

    bool parentReadable = true;
    juce::String parent = "bash";
    juce::StringArray running;
};

// Appends the four bytes in the machine's own order.
inline void putInt(Bytes& out, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + 4);
}

inline void putBlock(Bytes& out, const Bytes& block)
{
    putInt(out, (int32_t) block.size());
    out.insert(out.end(), block.begin(), block.end());
}

// The count includes the closing zero: "Stormtone" is written as 10, then 9 characters and a zero.
inline void putText(Bytes& out, const std::string& text)
{
    putInt(out, (int32_t) text.size() + 1);
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
}

// A request as the plug-in writes it.
struct Request
{
    std::string effectName = "Stormtone";
    std::string settings;
    int32_t inHiPlane = 2;
    int32_t inLoPlane = 0;
    int32_t left = 0, top = 0, right = 1, bottom = 1;
    int32_t imageMode = 3;
    int32_t rowBytes = 3;
    int32_t haveMask = 0;
    int32_t maskLeft = 0, maskTop = 0, maskRight = 0, maskBottom = 0;
    int32_t maskRowBytes = 0;
    Bytes profile;
    Bytes pixels;
    Bytes mask;

    Bytes bytes() const
    {
        Bytes out;
        putText(out, effectName);
        // putText would write a count of 1 and a lone zero for empty settings; a plain 0 says
        // there are none.
        if (settings.empty())
            putInt(out, 0);
        else
            putText(out, settings);
        // Readers find these fields by position alone, so the order is part of the format.
        for (int32_t v : { inHiPlane, inLoPlane, left, top, right, bottom, imageMode, rowBytes, haveMask, maskLeft,
                           maskTop, maskRight, maskBottom, maskRowBytes })
            putInt(out, v);
        putBlock(out, profile);
        putBlock(out, pixels);
        putBlock(out, mask);
        return out;
    }
};

inline void writeBytes(const juce::File& file, const Bytes& bytes)
{
    file.replaceWithData(bytes.data(), bytes.size());
}

inline Bytes readBytes(const juce::File& file)
{
    juce::MemoryBlock block;
    file.loadFileAsData(block);
    const auto* p = static_cast<const uint8_t*>(block.getData());
    return Bytes(p, p + block.getSize());
}
}
