#pragma once

#include "core/SxSmartPtr.h"

#include <array>
#include <cstddef>

// Four 32-bit floats per pixel; the channel meaning is set by whoever fills it.
class SxImageRgbaFloat : public SxSmartPtr
{
public:
    SxImageRgbaFloat();
    SxImageRgbaFloat(int width, int height);
    SxImageRgbaFloat(const SxImageRgbaFloat&) = delete;
    SxImageRgbaFloat& operator=(const SxImageRgbaFloat&) = delete;
    ~SxImageRgbaFloat() override;

    float* rowPointer(int y) const { return data + (size_t) 4 * (size_t) width * (size_t) y; }

    void setPixel(int x, int y, const float* pixel)
    {
        float* p = data + (size_t) 4 * ((size_t) y * (size_t) width + (size_t) x);
        p[0] = pixel[0];
        p[1] = pixel[1];
        p[2] = pixel[2];
        p[3] = pixel[3];
    }

    // Copies a rectangle of 16-byte pixels to the point (core/SxImageRgbaBytesResampling.cpp).
    void copyRegion(const SxImageRgbaFloat& source, const float* sourceRect, const float* destPoint);

    float* data = nullptr;
    int width = 0;
    int height = 0;
    bool ownsData = false;
};
