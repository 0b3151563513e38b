#pragma once

#include "core/EllipseMask.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "effects/portrait/OilRealism.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace portraitstages
{
// The pictures a preview keeps, in render order: after the skin smoothing
// (the bilateral filter), after the local equalisation, after the strokes are
// laid over the unstroked picture, after the local contrast, after the flow
// smoothing.
enum Stage
{
    skinSmoothed,
    equalised,
    stroked,
    contrasted,
    smoothed,
    stageCount
};

// What the steps up to each stage read; a stage's picture serves a render
// whose inputs equal its own up to that stage.
struct StageInputs
{
    // Up to the skin smoothing.
    float scale = 0.0f;
    float smoothing = 0.0f;
    bool cpuNeighbourhood = false;
    // Up to the equalisation.
    bool palette = false;
    std::vector<uint32_t> colours;
    // Up to the strokes.
    float contrast = 0.0f, brushSize = 0.0f, detailStrength = 0.0f;
    std::vector<EllipseMask> ellipses;
    // Up to the local contrast.
    float saturation = 0.0f;
    // Up to the flow smoothing.
    float strokeLength = 0.0f;
    int tensorField = 0;
    bool cpuTensorWalk = false;

    bool sameUpTo(const StageInputs& o, int stage) const
    {
        const auto sameEllipse = [](const EllipseMask& a, const EllipseMask& b) {
            return a.center.x == b.center.x && a.center.y == b.center.y && a.radii.x == b.radii.x
                   && a.radii.y == b.radii.y && a.angle == b.angle && a.innerFraction == b.innerFraction;
        };
        if (! (scale == o.scale && smoothing == o.smoothing && cpuNeighbourhood == o.cpuNeighbourhood))
            return false;
        if (stage >= equalised && ! (palette == o.palette && colours == o.colours))
            return false;
        if (stage >= stroked
            && ! (contrast == o.contrast && brushSize == o.brushSize && detailStrength == o.detailStrength
                  && std::equal(ellipses.begin(), ellipses.end(), o.ellipses.begin(), o.ellipses.end(),
                                sameEllipse)))
            return false;
        if (stage >= contrasted && saturation != o.saturation)
            return false;
        return stage < smoothed
               || (strokeLength == o.strokeLength && tensorField == o.tensorField && cpuTensorWalk == o.cpuTensorWalk);
    }
};

// One kept picture: the image, the detail mask as the next step reads it
// (stroked and contrasted only) and the inputs it was made from.
struct KeptPicture
{
    SxRef<SxImageRgbaBytes> image;
    std::unique_ptr<SxImageAlphaByte> detail;
    StageInputs inputs;
};

// The canvas texture tiled over the picture, with what it was made from.
struct KeptCanvas
{
    std::unique_ptr<SxImageAlphaByte> tiled;
    bool linen = false;
    float strength = 0.0f, scale = 0.0f;

    bool serves(bool otherLinen, float otherStrength, float otherScale) const
    {
        return tiled != nullptr && linen == otherLinen && strength == otherStrength && scale == otherScale;
    }
};
}

// A control acts from some step on: a preview after its change starts from
// the latest picture the last previews kept whose inputs it shares; the tiled
// canvas serves every preview of the same canvas settings. Everything is kept
// with the source it was made from; a full-size render neither reads nor
// keeps them.
struct OilRealism::RenderStages
{
    std::vector<uint8_t> source;
    int width = 0, height = 0;
    portraitstages::KeptPicture pictures[portraitstages::stageCount];
    portraitstages::KeptCanvas canvas;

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
        for (auto& picture : pictures)
            picture = portraitstages::KeptPicture();
        canvas = portraitstages::KeptCanvas();
    }

    // The latest stage whose picture serves these inputs, or -1.
    int latestFor(const portraitstages::StageInputs& inputs) const
    {
        for (int stage = portraitstages::stageCount - 1; stage >= 0; --stage)
            if (pictures[stage].image && pictures[stage].inputs.sameUpTo(inputs, stage))
                return stage;
        return -1;
    }

    void keep(int stage, const SxImageRgbaBytes& image, const SxImageAlphaByte* detail,
              const portraitstages::StageInputs& inputs)
    {
        auto& picture = pictures[stage];
        picture.image.reset(image.clone());
        picture.detail.reset(detail != nullptr ? new SxImageAlphaByte(*detail) : nullptr);
        picture.inputs = inputs;
    }
};
