#pragma once

#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"
#include "layers/sprites/SpriteEntry.h"

#include <array>
#include <cstdint>
#include <vector>

// One atlas image and the pictures it holds. While the sheet holds an atlas with
// convertAtlas set, the atlas pixels are in R, G, B, A byte order, as GL takes
// them; a borrowed atlas gets its A, R, G, B order back when the sheet goes.
class SpriteSheet
{
public:
    struct Vertex
    {
        float x = 0.0f;
        float y = 0.0f;
        float u = 0.0f;
        float v = 0.0f;
    };

    SpriteSheet();
    SpriteSheet(const SpriteSheet&) = delete;
    SpriteSheet& operator=(const SpriteSheet&) = delete;
    virtual ~SpriteSheet();

    // Stores the image (the previous atlas and the owns flag are left alone);
    // with convert, its pixels are reordered to R, G, B, A.
    virtual void setAtlas(SxImageRgbaBytes* image, bool convert);
    virtual void setOwnsAtlas(bool owns) { ownsAtlas = owns; }
    // Appends the entry as picture i with its four vertices and six indices.
    virtual void addSprite(const SpriteEntry& entry, int index);

    // Releases the current atlas, takes the new one and reads the pictures from a
    // property-set XML description ("count", then "%d_name",
    // "%d_strokeWidthScale", "%d_x", "%d_y", "%d_width", "%d_height" from 1),
    // bounds multiplied by scale. Text that is not XML leaves no pictures.
    void loadSpriteSheetDescription(SxImageRgbaBytes* newAtlas, const juce::String& description, float scale);

    // (left/W, top/H), (right/W, top/H), (right/W, bottom/H), (left/W, bottom/H) of
    // picture i; zeros for an index outside the sheet or without an atlas.
    std::array<float, 8> getTextureCoords(int index) const;
    // Picture i fitted into the box (x = width, y = height) keeping its aspect;
    // only the width carries the stroke width scale.
    SxStrokePoint fitSpriteSize(int index, const SxStrokePoint& box) const;
    // The smallest min(fitted width, fitted height) over the pictures; 50000 for none.
    float minFittedSize(const SxStrokePoint& box) const;

    int getEntryCount() const { return (int) entries.size(); }

    std::vector<SpriteEntry> entries;
    SxImageRgbaBytes* atlas = nullptr;
    bool ownsAtlas = true;
    bool convertAtlas = true;
    uint32_t textureId = 0;
    std::vector<Vertex> vertices;
    std::vector<int32_t> indices;

    // Descriptions naming more pictures than this are cut to it.
    static constexpr int kMaximumEntries = 65536;

private:
    void releaseAtlas();
};
