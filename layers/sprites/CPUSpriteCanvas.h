#pragma once

#include "core/SxImageRgbaBytes.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteOffset.h"
#include "layers/sprites/SpriteSheetList.h"

#include <cstdint>
#include <vector>

// The sprite renderer's canvas on the CPU: the same premultiplied R, G, B, A
// canvas, quads, brush programs and blend modes as the OpenGL path, on the
// toolkit's row engine. Each band of rows draws every sprite in list order,
// so the bytes do not depend on the thread count.
class CPUSpriteCanvas
{
public:
    // The fragment programs the canvas knows.
    enum class Shading
    {
        brush,        // the renderer's own: a tinted brush (grey scale) or its red as grey
        multiplyBrush // the texel, multiplied into the canvas
    };

    // A canvas of width x height: the background premultiplied (A, R, G, B
    // bytes reordered to R, G, B, A) where it lies, transparent elsewhere.
    void start(int width, int height, const SxImageRgbaBytes* background);
    bool isStarted() const { return ! pixels.empty(); }
    int getWidth() const { return width; }
    int getHeight() const { return height; }

    // Draws the sprites in order. Each takes its sheet's atlas from sheets
    // (the last valid one stays bound, as a texture unit does), or brush when
    // sheets is null; offset is added to every position.
    void draw(const std::vector<Sprite*>& sprites, const SpriteSheetList* sheets, const SpriteSheet* brush,
              const SpriteOffset& offset, Shading shading, bool greyScale, bool erase);

    // The whole canvas into the image's first rows and columns: un-premultiplied
    // into A, R, G, B, or the raw R, G, B, A bytes.
    void readUnpremultiplied(SxImageRgbaBytes& image) const;
    void readRaw(SxImageRgbaBytes& image) const;
    // The inclusive rectangle (left, top, right, bottom) premultiplied into A, R, G, B.
    void readPremultiplied(SxImageRgbaBytes& image, const float* rect) const;

    void release();

private:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};
