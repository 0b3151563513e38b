#pragma once

#include "core/EllipseMask.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/portrait/OilRealism.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace portraitstages
{
// What the steps up to the local equalisation read.
struct EqualisedInputs
{
    float scale = 0.0f;
    float smoothing = 0.0f;
    bool palette = false;
    std::vector<uint32_t> colours;
    bool cpuNeighbourhood = false;

    bool operator==(const EqualisedInputs& o) const
    {
        return scale == o.scale && smoothing == o.smoothing && palette == o.palette && colours == o.colours
               && cpuNeighbourhood == o.cpuNeighbourhood;
    }
};

// What the steps after it up to the flow smoothing read besides.
struct SmoothedInputs
{
    float contrast = 0.0f, saturation = 0.0f, brushSize = 0.0f, strokeLength = 0.0f, detailStrength = 0.0f;
    std::vector<EllipseMask> ellipses;
    int tensorField = 0;
    bool cpuStreamline = false;

    bool operator==(const SmoothedInputs& o) const
    {
        const auto sameEllipse = [](const EllipseMask& a, const EllipseMask& b) {
            return a.center.x == b.center.x && a.center.y == b.center.y && a.radii.x == b.radii.x
                   && a.radii.y == b.radii.y && a.angle == b.angle && a.innerFraction == b.innerFraction;
        };
        return contrast == o.contrast && saturation == o.saturation && brushSize == o.brushSize
               && strokeLength == o.strokeLength && detailStrength == o.detailStrength
               && tensorField == o.tensorField && cpuStreamline == o.cpuStreamline
               && std::equal(ellipses.begin(), ellipses.end(), o.ellipses.begin(), o.ellipses.end(), sameEllipse);
    }
};

}

// Steps 3-7 and 3-18 of a preview depend on few settings: a change of any
// other one starts from the kept picture. Each picture is kept with the
// source it was made from and the inputs of its steps; a full-size render
// neither reads nor keeps them.
struct OilRealism::RenderStages
{
    std::vector<uint8_t> source;
    int width = 0, height = 0;
    portraitstages::EqualisedInputs equalisedInputs;
    SxRef<SxImageRgbaBytes> equalised;
    portraitstages::SmoothedInputs smoothedInputs;
    SxRef<SxImageRgbaBytes> smoothed;

    bool hasSource(const SxImageRgbaBytes& image) const
    {
        return image.width == width && image.height == height && source.size() == image.byteCount()
               && std::memcmp(source.data(), image.data, source.size()) == 0;
    }

    void keepSource(const SxImageRgbaBytes& image)
    {
        source.assign(image.data, image.data + image.byteCount());
        width = image.width;
        height = image.height;
        equalised.reset();
        smoothed.reset();
    }
};

