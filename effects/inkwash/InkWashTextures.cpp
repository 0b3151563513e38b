/*
 * Decodes the ink-wash textures on demand and shares them between threads under one mutex. A
 * decode tests its slot under the lock, reads the resource without it, then locks again and stores
 * the result if the slot is still empty. fibres() and brushSheet() start the decode themselves, so
 * running the jobs of addDecodeJobs() first is optional.
 */
#include "effects/inkwash/InkWashTextures.h"

#include "core/ResourceArchive.h"
#include "core/SxSmartPtr.h"
#include "effects/inkwash/StylizedWatercolor.h"
#include "layers/sprites/SpriteSheet.h"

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
        // The lock is given up before the slow read, so other callers are not held up. Two threads
        // may decode the same texture; the later result is dropped.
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
        // Both are stored under one lock, so brushSheet() cannot take the image without its
        // description.
        atlas = std::move(decoded);
        atlasDescription = description;
    }
}

SxRef<SxImageAlphaByte> InkWashTextures::fibres(int width, int height)
{
    {
        const std::lock_guard<std::mutex> held(lock);
        if (fittedFibres && fittedFibres->width == width && fittedFibres->height == height)
            return shareRef(fittedFibres.get());
    }
    // std::mutex is not recursive, so this call must stay outside the locked blocks.
    decodeFibres();
    SxRef<SxImageAlphaByte> decoded;
    {
        const std::lock_guard<std::mutex> held(lock);
        decoded = shareRef(decodedFibres.get());
    }
    if (! decoded)
        return SxRef<SxImageAlphaByte>();
    // resize() works in place, so it gets a copy and the shared decode keeps its size.
    SxRef<SxImageAlphaByte> fitted(new SxImageAlphaByte(*decoded));
    fitted->resize(width, height, 1);
    const std::lock_guard<std::mutex> held(lock);
    // One size is kept: asking for 800 x 600, 400 x 300 and 800 x 600 again resizes three times.
    fittedFibres = shareRef(fitted.get());
    return fitted;
}

std::unique_ptr<SpriteSheet> InkWashTextures::brushSheet()
{
    decodeAtlas();
    SxRef<SxImageRgbaBytes> image;
    juce::String description;
    {
        const std::lock_guard<std::mutex> held(lock);
        image = shareRef(atlas.get());
        description = atlasDescription;
    }
    auto sheet = std::make_unique<SpriteSheet>();
    if (image)
        sheet->loadSpriteSheetDescription(image->clone(), description, 1.0f);
    return sheet;
}
