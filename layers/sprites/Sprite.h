#pragma once

#include "layers/sprites/Matrix4.h"
#include "layers/sprites/SpriteOffset.h"

#include <juce_core/juce_core.h>

#include <cstdint>

class SpriteRenderer;
class SpriteSheet;
class SpriteSheetList;
class UniformLocationTable;

// One placed quad showing a picture of a sprite sheet. The quad spans width x
// height from its origin corner, lands with that corner at the position (target
// pixels, y down the rows) and turns by the rotation about the pivot, half the
// size plus the pivot offset.
class Sprite
{
public:
    Sprite();
    virtual ~Sprite() = default;

    virtual juce::String getTypeName() const { return "Sprite"; }
    // Scales position and size (not the pivot offset or the origin).
    virtual void scale(float s);
    virtual void setUserValue(float value) { userValue = value; }
    virtual float getUserValue() const { return userValue; }
    virtual void setPlacement(const SpriteOffset& value) { placement = value; }
    virtual void setOptions(float a, float b, float c);

    // Stream form (little-endian ints, floats as their bit patterns): 9 floats
    // (pivot offset, position, rotation, origin, size), color R, G, B, A as 4 ints,
    // color2 likewise (version >= 256), 7 floats (opacity, user value, placement
    // x, y, options), the sheet index (version >= 257) and the sprite index
    // (version >= 258). write always writes everything; read reads what its
    // version has and leaves the rest.
    virtual void write(juce::OutputStream& out) const;
    virtual void read(juce::InputStream& in, int version);

    void setSize(float w, float h);
    void setRotation(float radians) { rotation = radians; }
    void setOpacity(float value) { opacity = value; }
    void setPosition(float x, float y);
    // Records the entry and copies its texture coordinates; the sheet index stays.
    void setSpriteIndex(const SpriteSheet& sheet, int index);

    // Draws the quad with the renderer's program in use. With sheets the sprite's
    // sheet texture is bound first; without, whatever is bound on unit 4 is used.
    void draw(SpriteRenderer& renderer, SpriteSheetList* sheets, const UniformLocationTable& table,
              const SpriteOffset& offset);
    // The quad's corners (x, y of origin, +x, +x+y, +y) and the model matrix
    // that places them, offset added to the position.
    void quadCorners(float* corners) const;
    Matrix4 modelMatrix(const SpriteOffset& offset) const;

    float pivotOffsetX = 0.0f;
    float pivotOffsetY = 0.0f;
    float positionX = 0.0f;
    float positionY = 0.0f;
    float rotation = 0.0f;
    float originX = 0.0f;
    float originY = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
    // A, R, G, B.
    uint8_t color[4] = { 255, 0, 0, 0 };
    uint8_t color2[4] = { 255, 0, 0, 0 };
    uint8_t color3[4] = { 255, 0, 0, 0 };
    float opacity = 1.0f;
    float userValue = 0.0f;
    SpriteOffset placement;
    float options[3] = { 0.0f, 0.0f, 0.0f };
    // (u, v) of the corners origin, +x, +x+y, +y.
    float textureCoords[8] = {};
    int sheetIndex = 0;
    int spriteIndex = 0;
};
