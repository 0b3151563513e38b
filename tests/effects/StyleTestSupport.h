#pragma once

#include "StyleRender.h"
#include "StyleRenderSession.h"

#include "core/ImageCodec.h"
#include "core/RandomSteps.h"
#include "core/ResourceArchive.h"
#include "core/RowBands.h"
#include "imaging/RandomNumbers.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/EffectStyleFactory.h"
#include "layers/FactoryPresets.h"
#include "layers/Layer.h"
#include "layers/LayerRenderContext.h"
#include "ui/SxTool.h"
#include "ui/SxToolServices.h"
#include "ui/controls/SxSlider.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// Helpers of the style tests.
namespace styletest
{
// Every factory-preset table key (registering the tables first), for
// parameterised tests.
inline std::vector<std::string> factoryTableKeys()
{
    registerFactoryPresetTables();
    std::vector<std::string> keys;
    for (const auto& key : FactoryPresets::getTableKeys())
        keys.push_back(key.toStdString());
    return keys;
}

// A photograph of the test data (owned by the caller), or null.
inline SxImageRgbaBytes* loadTestPhoto(const char* name = "chelsea.png")
{
    return StyleRender::loadPhoto(juce::File(VARN_TESTDATA_DIR).getChildFile(name));
}

// A style created by its class name, as the family's base class; null when
// the class is not registered or not of the family.
template <typename Style>
std::unique_ptr<Style> makeStyleAs(const juce::String& className)
{
    Layer* layer = EffectStyleFactory::create(className);
    auto* style = dynamic_cast<Style*>(layer);
    if (style == nullptr)
        delete layer;
    return std::unique_ptr<Style>(style);
}

inline bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

// The largest difference of any byte of two images of one size.
inline int largestDifference(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    int most = 0;
    for (size_t i = 0; i < a.byteCount(); ++i)
        most = std::max(most, std::abs((int) a.data[i] - (int) b.data[i]));
    return most;
}

// A render of the style in the single-effect stack (owned by the caller).
inline SxImageRgbaBytes* renderInSession(Layer& style, SxImageRgbaBytes& photo,
                                         const StyleRenderSession::Options& options = {})
{
    StyleRenderSession session(style, photo);
    return session.render(options);
}

// A render straight from a context of the given scale (owned by the caller).
inline SxImageRgbaBytes* renderAt(Layer& style, SxImageRgbaBytes& photo, float scale, bool fullResolution)
{
    LayerRenderContext context;
    context.scale = scale;
    context.inputImage = &photo;
    context.sourceImage = &photo;
    context.fullResolution = fullResolution;
    style.setNeedsRender(true);
    return style.getRenderedImage(&context)->clone();
}

// While it lives the resource archive holds no entries at all.
class EmptyResourceArchive
{
public:
    EmptyResourceArchive()
        : file(juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile("empty-archive.bin")),
          previous(juce::SystemStats::getEnvironmentVariable("VARN_RESOURCE_ARCHIVE", {}))
    {
        // An index block of no entries: its offset, its length, a set of 0 pairs.
        file.deleteFile();
        {
            juce::FileOutputStream out(file);
            out.writeInt64(8);
            out.writeInt64(4);
            out.writeInt(0);
        }
        setenv("VARN_RESOURCE_ARCHIVE", file.getFullPathName().toRawUTF8(), 1);
        loadResourceIndex();
    }
    ~EmptyResourceArchive()
    {
        setenv("VARN_RESOURCE_ARCHIVE", previous.toRawUTF8(), 1);
        loadResourceIndex();
        file.deleteFile();
    }

private:
    juce::File file;
    juce::String previous;
};

// Saves a render for a look (VARN_SAVE_RENDERS names the folder).
// renders(full) gives a pair of renders; on one row-engine thread and in
// bands as small as a row they hold the same bytes, preview and full size.
template <typename Renders>
void expectPairSameOnEveryThreadCount(Renders renders)
{
    for (const bool full : { false, true })
    {
        RowBands::setThreadCount(1);
        const auto one = renders(full);
        RowBands::setThreadCount(0);
        RowBands::setMinimumBandWork(1);
        const auto many = renders(full);
        RowBands::setMinimumBandWork(0);
        ASSERT_TRUE(one.first && one.second && many.first && many.second);
        EXPECT_TRUE(sameBytes(*one.first, *many.first)) << full;
        EXPECT_TRUE(sameBytes(*one.second, *many.second)) << full;
    }
}

inline void keepForALook(const SxImageRgbaBytes& image, const juce::String& name)
{
    if (const char* folder = std::getenv("VARN_SAVE_RENDERS"))
    {
        ImageCodec::WriteOptions png;
        png.format = ImageCodec::Format::png;
        ImageCodec::writeFile(image, juce::File(folder).getChildFile(name + ".png"), png);
    }
}

// The component of that name in the tree below root (root included), or null.
inline juce::Component* findByName(juce::Component& root, const juce::String& name)
{
    if (root.getName() == name)
        return &root;
    for (auto* child : root.getChildren())
        if (auto* found = findByName(*child, name))
            return found;
    return nullptr;
}

// The inner slider of a slider row (null for other rows).
inline juce::Slider* innerSlider(juce::Component* row)
{
    auto* slider = dynamic_cast<SxSlider*>(row);
    return slider != nullptr ? slider->slider : nullptr;
}

// The texts of every label in the tree below root, in tree order.
inline juce::StringArray labelTexts(juce::Component& root)
{
    juce::StringArray texts;
    if (auto* label = dynamic_cast<juce::Label*>(&root))
        texts.add(label->getText());
    for (auto* child : root.getChildren())
        texts.addArray(labelTexts(*child));
    return texts;
}

// Lays the page out at the width of the control column and writes a picture
// of it, over the column's dark grey, into the temporary folder, to be looked at.
inline bool saveSnapshot(juce::Component& page, int height, const juce::String& fileName)
{
    page.setSize(256, height);
    juce::Image snapshot(juce::Image::ARGB, page.getWidth(), page.getHeight(), true);
    {
        juce::Graphics g(snapshot);
        g.fillAll(juce::Colour(48, 48, 50));
        g.drawImageAt(page.createComponentSnapshot(page.getLocalBounds(), true, 1.0f), 0, 0);
    }
    const juce::File file = juce::File::getSpecialLocation(juce::File::tempDirectory).getChildFile(fileName);
    file.deleteFile();
    juce::FileOutputStream out(file);
    return juce::PNGImageFormat().writeImageToStream(snapshot, out);
}

// The application's tool switching: one active tool at a time.
struct ToolSwitch : SxToolServices
{
    ToolSwitch() { SxToolServices::setInstance(this); }
    ~ToolSwitch() override { SxToolServices::setInstance(nullptr); }

    SxTool* getActiveTool() const override { return active; }
    void setActiveTool(SxTool* tool) override
    {
        ++requests;
        if (active != nullptr)
            active->setActive(false);
        active = tool;
        if (tool != nullptr)
            tool->setActive(true);
    }
    void forgetTool(SxTool* tool) override
    {
        if (active == tool)
            active = nullptr;
    }

    SxTool* active = nullptr;
    int requests = 0;
};

// Puts the framework's shared generator (randomFloat, the ellipse dither) at
// a known state: its setSeed refuses the shared generator and leaves it as it was.
inline void seedSharedGenerator(int64_t seed)
{
    setSharedRandomState(seed);
}

// Both random generators at a fixed state: styles draw random values when
// they are made (the values a preset leaves out) and some renders draw too.
inline void seedGenerators(int64_t seed)
{
    seedSharedGenerator(seed);
    seedToolkitRandom((int) seed);
}

// A copy of the framework's shared generator (which cannot be seeded): two
// draws give the upper 32 of its 48 state bits twice, which fixes the lower 16,
// and from then on the copy predicts every draw of the shared generator.
class SharedGeneratorCopy
{
public:
    SharedGeneratorCopy()
    {
        auto& shared = juce::Random::getSystemRandom();
        const auto first = (uint64_t) (uint32_t) shared.nextInt();
        const auto second = (uint32_t) shared.nextInt();
        for (uint64_t low = 0; low < 65536; ++low)
        {
            const uint64_t candidate = step((first << 16) | low);
            if ((uint32_t) (candidate >> 16) == second)
            {
                state = candidate;
                found = true;
                return;
            }
        }
    }

    bool found = false;

    // The shared generator's next nextFloat.
    float nextFloat()
    {
        state = step(state);
        const auto bits = (uint32_t) (state >> 16);
        const float result = (float) bits / ((float) std::numeric_limits<uint32_t>::max() + 1.0f);
        return result == 1.0f ? 1.0f - std::numeric_limits<float>::epsilon() : result;
    }

private:
    static uint64_t step(uint64_t s) { return (s * 0x5DEECE66Dull + 11) & 0xFFFFFFFFFFFFull; }
    uint64_t state = 0;
};

}
