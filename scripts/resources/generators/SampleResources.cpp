// Small sample entries in the group "ResourceSamples" that the tests of the
// archive reader and the texture store read back.
#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"

namespace
{
// R = 4x, G = 8y (both modulo 256), B = 128, opaque.
juce::MemoryBlock gradient(const ResourceEntryDescription& desc)
{
    SxImageRgbaBytes image(desc.width, desc.height);
    for (int y = 0; y < desc.height; ++y)
        for (int x = 0; x < desc.width; ++x)
            image.setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) (4 * x) & 255, (uint32_t) (8 * y) & 255, 128), x, y);
    return encodePng(image);
}

// Opaque (10, 20, 31) everywhere.
juce::MemoryBlock swatch(const ResourceEntryDescription& desc)
{
    SxImageRgbaBytes image(desc.width, desc.height);
    image.fill(SxImageRgbaBytes::packPixel(255, 10, 20, 31));
    return encodePng(image);
}

// White with alpha 255 - 16x, straight.
juce::MemoryBlock translucent(const ResourceEntryDescription& desc)
{
    SxImageRgbaBytes image(desc.width, desc.height);
    for (int y = 0; y < desc.height; ++y)
        for (int x = 0; x < desc.width; ++x)
            image.setPixel(SxImageRgbaBytes::packPixel((uint32_t) juce::jmax(0, 255 - 16 * x), 255, 255, 255), x, y);
    return encodePng(image);
}

// Uniform grey noise from the seed.
juce::MemoryBlock grain(const ResourceEntryDescription& desc)
{
    SxImageAlphaByte mask(desc.width, desc.height);
    juce::Random random((juce::int64) desc.seed);
    for (size_t i = 0; i < mask.byteCount(); ++i)
        mask.data[i] = (uint8_t) random.nextInt(256);
    return encodePng(mask);
}

const bool registered = [] {
    auto& generators = ResourceGenerators::registry();
    generators.add(ResourceEntryDescription::archiveEntry("ResourceSamples", "Gradient.png", 0, 64, 32), gradient);
    generators.add(ResourceEntryDescription::archiveEntry("ResourceSamples", "Swatch.png", 0, 8, 8), swatch);
    generators.add(ResourceEntryDescription::archiveEntry("ResourceSamples", "Translucent.png", 0, 16, 4), translucent);
    generators.add(ResourceEntryDescription::archiveEntry("ResourceSamples", "Grain.png", 1234, 64, 64), grain);
    generators.add(ResourceEntryDescription::storeRow("ResourceSamples.db", "SampleThumbnails", "Gradient.png", 0, 64, 32),
                   gradient);
    return true;
}();
}
