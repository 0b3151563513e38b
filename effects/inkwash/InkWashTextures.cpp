#include "effects/inkwash/InkWashTextures.h"

#include "core/ResourceArchive.h"
#include "effects/inkwash/StylizedWatercolor.h"
#include "layers/sprites/SpriteSheet.h"

namespace
{
// Another reference to what held holds.
template <typename Image>
SxRef<Image> shared(const SxRef<Image>& held)
{
    if (held)
        held->retain();
    return SxRef<Image>(held.get());
}
}

InkWashTextures::InkWashTextures() = default;

InkWashTextures::~InkWashTextures() = default;

void InkWashTextures::addDecodeJobs(std::vector<std::function<void()>>& jobs)
{
    const std::lock_guard<std::mutex> held(lock);
    if (! decodedFibres)
        jobs.emplace_back([this] { decodeFibres(); });
    if (! atlas)
        jobs.emplace_back([this] { decodeAtlas(); });
}

void InkWashTextures::decodeFibres()
{
    {
        const std::lock_guard<std::mutex> held(lock);
        if (decodedFibres)
            return;
    }
    SxRef<SxImageAlphaByte> decoded(loadResourceAlphaImage(StylizedWatercolor::generalGroup, "Fibers"));
    const std::lock_guard<std::mutex> held(lock);
    if (! decodedFibres)
        decodedFibres = std::move(decoded);
}

void InkWashTextures::decodeAtlas()
{
    {
        const std::lock_guard<std::mutex> held(lock);
        if (atlas)
            return;
    }
    SxRef<SxImageRgbaBytes> decoded(loadResourceRgbaImage(StylizedWatercolor::atlasGroup, "Sumiko_Brush_Atlas"));
    juce::String description;
    if (decoded)
    {
        juce::MemoryBlock block;
        loadResourceText(StylizedWatercolor::atlasGroup, "Sumiko_Color_Brush_Atlas", block);
        description = juce::String::fromUTF8((const char*) block.getData(), (int) block.getSize());
    }
    const std::lock_guard<std::mutex> held(lock);
    if (! atlas)
    {
        atlas = std::move(decoded);
        atlasDescription = description;
    }
}

SxRef<SxImageAlphaByte> InkWashTextures::fibres(int width, int height)
{
    {
        const std::lock_guard<std::mutex> held(lock);
        if (fittedFibres && fittedFibres->width == width && fittedFibres->height == height)
            return shared(fittedFibres);
    }
    decodeFibres();
    SxRef<SxImageAlphaByte> decoded;
    {
        const std::lock_guard<std::mutex> held(lock);
        decoded = shared(decodedFibres);
    }
    if (! decoded)
        return SxRef<SxImageAlphaByte>();
    SxRef<SxImageAlphaByte> fitted(new SxImageAlphaByte(*decoded));
    fitted->resize(width, height, 1);
    const std::lock_guard<std::mutex> held(lock);
    fittedFibres = shared(fitted);
    return fitted;
}

std::unique_ptr<SpriteSheet> InkWashTextures::brushSheet()
{
    decodeAtlas();
    SxRef<SxImageRgbaBytes> image;
    juce::String description;
    {
        const std::lock_guard<std::mutex> held(lock);
        image = shared(atlas);
        description = atlasDescription;
    }
    auto sheet = std::make_unique<SpriteSheet>();
    if (image)
        sheet->loadSpriteSheetDescription(image->clone(), description, 1.0f);
    return sheet;
}
