// The harness that renders styles outside the application: preset forms and
// the single-effect stack.

#include "FactoryPresetRecipe.h"
#include "StyleRender.h"
#include "StyleRenderSession.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"

#include <gtest/gtest.h>

// Darkens by amount; reads "amount", or line 0 of a legacy text.
class ProbeStyle : public Layer
{
public:
    juce::String getStyleName() const override { return "Probe"; }
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::saveParameters(set, options);
        set.setFloat("amount", amount);
    }
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        amount = set.getFloatValue("amount", 0.0f);
        Layer::loadParameters(set, options);
    }
    // Only the first line counts, so the "7" that follows "0.5" in the lines preset has no effect.
    // JUCE returns an empty string for a missing index, so a text without lines gives amount 0.
    void loadLegacyParameters(const juce::StringArray& lines) override { amount = lines[0].getFloatValue(); }
    void render(LayerRenderContext* context) override
    {
        // Nothing here allocates outputImage, so the base render must run before the loop writes
        // into it.
        Layer::render(context);
        // Kept for after the render, because the session test expects ownerCallback to be null
        // once the session has gone.
        seenOwner = ownerCallback;
        const SxImageRgbaBytes* in = context->inputImage;
        // Byte 0 of each pixel is alpha and is copied as it is; the three colour bytes are scaled
        // and truncated. With amount 0.5 a blue of 200 becomes 100.
        for (size_t i = 0; i < in->byteCount(); ++i)
            outputImage->data[i] = i % 4 == 0 ? in->data[i] : (uint8_t) (in->data[i] * (1.0f - amount));
    }
    float amount = 0.0f;
    LayerCallback* seenOwner = nullptr;
};

namespace
{
// Builds the preset by hand: a four-byte tag, two zero integers, then the property set from byte
// 12 on.
juce::MemoryBlock ver3(const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    out.write("VER3", 4);
    out.writeInt(0);
    out.writeInt(0);
    set.writeToStream(out);
    return out.getMemoryBlock();
}

TEST(StyleRender, AppliesEveryPresetForm)
{
    SxPropertySet set;
    set.setFloat("amount", 0.5f);
    SxPropertySet empty;
    struct Case
    {
        const char* form;
        juce::MemoryBlock bytes;
        bool applied;
    };
    const Case cases[] = {
        { "VER3", ver3(set), true },
        { "VER2", FactoryPresetRecipe::ver2Form(set), true },
        { "XML", FactoryPresetRecipe::xmlForm(set), true },
        { "lines", FactoryPresetRecipe::textForm({ "0.5", "7" }), true },
        { "empty XML", FactoryPresetRecipe::xmlForm(empty), false },
        { "nothing", juce::MemoryBlock(), false },
    };
    for (const auto& c : cases)
    {
        // A fresh style for each case starts at amount 0, so a preset that is not applied must
        // leave that 0 in place.
        ProbeStyle style;
        EXPECT_EQ(StyleRender::applyPreset(style, c.bytes.getData(), c.bytes.getSize()), c.applied) << c.form;
        EXPECT_FLOAT_EQ(style.amount, c.applied ? 0.5f : 0.0f) << c.form;
    }
}

TEST(StyleRender, SessionRendersTheStyleOverThePhotograph)
{
    SxRef<SxImageRgbaBytes> photo(new SxImageRgbaBytes(30, 20));
    photo->fill(0xC8640AFFu); // alpha 255, red 10, green 100, blue 200
    ProbeStyle style;
    style.amount = 0.5f;
    {
        StyleRenderSession session(style, *photo);
        SxRef<SxImageRgbaBytes> result(session.render({}));
        ASSERT_TRUE(result);
        EXPECT_EQ(result->width, 30);
        // Blue 200, green 100 and red 10 are halved to 0x64, 0x32 and 0x05, while alpha stays
        // 0xFF.
        EXPECT_EQ(result->getPixel(5, 5), 0x643205FFu);
        EXPECT_EQ(style.seenOwner, &session);
        EXPECT_FLOAT_EQ(session.layerManagerRenderScale(), 30.0f / 1024.0f);
    }
    // The style outlives the session, so ending the inner block must clear both pointers, or they
    // would dangle.
    EXPECT_EQ(style.ownerCallback, nullptr);
    EXPECT_EQ(style.layerManager, nullptr);
}

TEST(StyleRender, CoverThumbnailCropsTheLongerSideOverGrey)
{
    SxRef<SxImageRgbaBytes> wide(new SxImageRgbaBytes(800, 400));
    wide->fill(0x000000FFu);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 200; ++x)
            wide->setPixel(0xFFFFFFFFu, x, y); // a white left quarter, cropped away
    wide->setPixel(0x00000000u, 400, 200);
    SxRef<SxImageRgbaBytes> thumb(StyleRender::coverThumbnail(*wide));
    EXPECT_EQ(thumb->width, 400);
    EXPECT_EQ(thumb->height, 400);
    // A central crop keeps x 200 to 599, just past the white quarter. Cropping from the left edge,
    // or squeezing the full width into 400, would make this corner white.
    EXPECT_EQ(thumb->getPixel(0, 0), 0x000000FFu);
    EXPECT_EQ(thumb->getPixel(399, 399), 0x000000FFu);
}
}
