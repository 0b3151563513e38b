#include "StyleRender.h"

#include "core/ImageCodec.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerSaveOptions.h"

#include <cmath>

namespace
{
bool startsWith(const juce::MemoryBlock& block, const char* magic)
{
    return block.getSize() >= 4 && std::memcmp(block.getData(), magic, 4) == 0;
}

bool applySet(Layer& style, const SxPropertySet& set)
{
    if (const_cast<SxPropertySet&>(set).getAllProperties().size() == 0)
        return false;
    const LayerSaveOptions noOptions;
    style.loadParameters(set, &noOptions);
    return true;
}
}

namespace StyleRender
{
bool applyPreset(Layer& style, const void* data, size_t size)
{
    juce::MemoryBlock block(data, size);
    if (startsWith(block, "VER3") || startsWith(block, "VER2"))
    {
        const size_t skip = startsWith(block, "VER3") ? 12 : 4;
        if (block.getSize() < skip)
            return false;
        juce::MemoryInputStream in((const char*) block.getData() + skip, block.getSize() - skip, false);
        SxPropertySet set;
        set.readFromStream(in);
        return applySet(style, set);
    }

    const juce::String text = juce::String::fromUTF8((const char*) block.getData(), (int) block.getSize());
    if (auto xml = juce::parseXML(text))
    {
        SxPropertySet set;
        set.fromXml(*xml);
        return applySet(style, set);
    }

    juce::StringArray lines;
    lines.addLines(text);
    if (text.isEmpty())
        return false;
    style.loadLegacyParameters(lines);
    return true;
}

SxImageRgbaBytes* coverThumbnail(const SxImageRgbaBytes& rendered)
{
    constexpr int side = 400;
    SxRef<SxImageRgbaBytes> canvas(new SxImageRgbaBytes(side, side));
    canvas->fill(0x000000FFu);

    const int w = rendered.width, h = rendered.height;
    if (w > 0 && h > 0)
    {
        const double aspect = (double) w / (double) h;
        double sw = side, sh = side;
        if (side / aspect < side)
            sw = side * aspect;
        else
            sh = side / aspect;
        const double left = (side - sw) / 2.0, top = (side - sh) / 2.0;
        const float sourceRect[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
        const float destRect[4] = { (float) left, (float) top, (float) (left + sw - 1.0), (float) (top + sh - 1.0) };
        canvas->copyScaledRegion(rendered, sourceRect, destRect, 3);
    }

    auto* grey = new SxImageRgbaBytes(side, side);
    grey->fill(0x7F7F7FFFu);
    grey->compositeOver(*canvas);
    return grey;
}

SxImageRgbaBytes* loadPhoto(const juce::File& file)
{
    return ImageCodec::readFile(file);
}
}
