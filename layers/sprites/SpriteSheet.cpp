/*
 * Keeps an atlas image together with the rectangles cut from it and the quads that draw them.
 * Loading a description lets go of the old atlas, rebuilds entries, vertices and indices through
 * addSprite and then reorders the new atlas's pixels for GL. Texture coordinates and fitted sizes
 * are worked out from the entries on each call, so they follow later changes to the bounds, while
 * the vertices stay as addSprite wrote them.
 */
#include "layers/sprites/SpriteSheet.h"

#include "core/PropertyLookup.h"
#include "core/StoredText.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include <algorithm>
#include <cmath>

SpriteSheet::SpriteSheet() = default;

SpriteSheet::~SpriteSheet()
{
    releaseAtlas();
}

void SpriteSheet::releaseAtlas()
{
    if (atlas == nullptr)
        return;
    // An owned atlas is released as it is; a borrowed one lives on with its owner and so gets its
    // byte order back. Both flags must still hold the values under which the atlas was taken.
    if (ownsAtlas)
        atlas->release();
    else if (convertAtlas)
        atlas->rgbaToArgb();
    atlas = nullptr;
}

void SpriteSheet::setAtlas(SxImageRgbaBytes* image, bool convert)
{
    atlas = image;
    // Remembered because releaseAtlas undoes the reordering only when this flag is set.
    convertAtlas = convert;
    if (convert && atlas != nullptr)
        atlas->argbToRgba();
}

void SpriteSheet::addSprite(const SpriteEntry& entry, int index)
{
    const float atlasWidth = atlas != nullptr ? (float) atlas->width : 0.0f;
    const float atlasHeight = atlas != nullptr ? (float) atlas->height : 0.0f;
    // The right and bottom bounds are inclusive, hence the + 1: left 10 and right 41 make a width
    // of 32. Truncation drops the fraction that scaled bounds can leave.
    const float w = std::trunc(entry.right - entry.left + 1.0f);
    const float h = std::trunc(entry.bottom - entry.top + 1.0f);
    const float u0 = entry.left / atlasWidth, u1 = entry.right / atlasWidth;
    const float v0 = entry.top / atlasHeight, v1 = entry.bottom / atlasHeight;
    vertices.push_back({ 0.0f, 0.0f, u0, v0 });
    vertices.push_back({ w, 0.0f, u1, v0 });
    vertices.push_back({ w, h, u1, v1 });
    vertices.push_back({ 0.0f, h, u0, v1 });
    // Two triangles share the quad's diagonal. Picture 2 uses vertices 8 to 11 through the indices
    // 8, 9, 10, 10, 11, 8, which begin at firstIndex 12. This holds only if index equals the
    // number of pictures added before.
    for (const int corner : { 0, 1, 2, 2, 3, 0 })
        indices.push_back(4 * index + corner);
    SpriteEntry added = entry;
    added.firstIndex = 6 * index;
    entries.push_back(added);
}

void SpriteSheet::loadSpriteSheetDescription(SxImageRgbaBytes* newAtlas, const juce::String& description, float scale)
{
    // The image already held must not pass through releaseAtlas, which would release an owned one
    // just before it is used again.
    if (newAtlas != nullptr && newAtlas == atlas)
    {
        // The same image again: back to its own order, converted once more below.
        if (convertAtlas)
            atlas->rgbaToArgb();
    }
    else
        releaseAtlas();
    entries.clear();
    vertices.clear();
    indices.clear();
    atlas = newAtlas;

    if (auto xml = StoredText::parseXml(description))
    {
        SxPropertySet stored;
        stored.fromXml(*xml);
        const PropertyLookup set(stored);
        const double countValue = set.getDoubleValue("count", 0.0);
        // The count is clamped while still a double, since converting one outside the range of int
        // is undefined. A count of -3 or one that is not finite reads no pictures.
        const int count = std::isfinite(countValue) ? (int) std::clamp(countValue, 0.0, (double) kMaximumEntries) : 0;
        for (int n = 1; n <= count; ++n)
        {
            auto number = [&] (const char* key, double fallback) {
                return set.getDoubleValue(juce::String(n) + "_" + key, fallback);
            };
            SpriteEntry entry;
            entry.name = set.getValue(juce::String(n) + "_name", {});
            entry.strokeWidthScale = (float) number("strokeWidthScale", 1.0);
            entry.left = (float) (number("x", 0.0) * scale);
            entry.top = (float) (number("y", 0.0) * scale);
            // Stores the last column inside the picture: x 10 and width 32 at scale 2 give left 20
            // and right 83, from which addSprite gets the width 64 back.
            entry.right = entry.left + (float) (number("width", 0.0) * scale) - 1.0f;
            entry.bottom = entry.top + (float) (number("height", 0.0) * scale) - 1.0f;
            addSprite(entry, n - 1);
        }
    }

    if (convertAtlas && atlas != nullptr)
        atlas->argbToRgba();
}

std::array<float, 8> SpriteSheet::getTextureCoords(int index) const
{
    std::array<float, 8> coords {};
    if (index < 0 || index >= (int) entries.size() || atlas == nullptr || atlas->width <= 0 || atlas->height <= 0)
        return coords;
    const SpriteEntry& e = entries[(size_t) index];
    const float w = (float) atlas->width, h = (float) atlas->height;
    const float values[8] = { e.left / w, e.top / h, e.right / w, e.top / h, e.right / w, e.bottom / h, e.left / w, e.bottom / h };
    std::copy(values, values + 8, coords.begin());
    return coords;
}

SxStrokePoint SpriteSheet::fitSpriteSize(int index, const SxStrokePoint& box) const
{
    if (index < 0 || index >= (int) entries.size())
        return { 0.0f, 0.0f };
    const SpriteEntry& e = entries[(size_t) index];
    const float pw = std::trunc(e.right - e.left + 1.0f);
    const float ph = std::trunc(e.bottom - e.top + 1.0f);
    const float aspect = pw / ph;
    // The longer side of the picture decides. In a 100 x 100 box with a stroke width scale of 1, a
    // 32 x 64 picture becomes 50 x 100 and a 64 x 32 one 100 x 50.
    if (aspect < 1.0f)
        return { aspect * box.y * e.strokeWidthScale, box.y };
    return { box.x * e.strokeWidthScale, box.x / aspect };
}

float SpriteSheet::minFittedSize(const SxStrokePoint& box) const
{
    // The starting value is also a ceiling: if every fitted side is larger, 50000 is still the
    // result.
    float smallest = 50000.0f;
    for (int i = 0; i < (int) entries.size(); ++i)
    {
        const SxStrokePoint fitted = fitSpriteSize(i, box);
        smallest = std::min(smallest, std::min(fitted.x, fitted.y));
    }
    return smallest;
}
