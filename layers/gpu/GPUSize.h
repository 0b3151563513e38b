#pragma once

#include <cstdint>

// Frame size handed between GPU filters. Only width and height are read; every
// size the framework makes carries 1.0 in the third field.
struct GPUSize
{
    float width = 0.0f;
    float height = 0.0f;
    float depth = 1.0f;
    float unused = 0.0f;
    int64_t reserved = 0;

    GPUSize() = default;
    GPUSize(float w, float h) : width(w), height(h) {}

    static GPUSize zero() { return {}; }

    bool isZero() const { return width == 0.0f && height == 0.0f; }
    bool hasArea() const { return (int) width > 0 && (int) height > 0; }
    bool sameSizeAs(const GPUSize& other) const { return width == other.width && height == other.height; }
};
