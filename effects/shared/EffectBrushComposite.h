#pragma once

class SxImageAlphaByte;
class SxImageRgbaBytes;
struct LayerRenderContext;

// The brush re-composite of the brush families: the output shows the picture
// with the effect and, through the family brush mask, the picture without it,
// inside the dirty rectangle of the render.
class EffectBrushComposite
{
public:
    // The context's dirty rectangle clipped to the output (0, 0, width - 1,
    // height - 1); the empty or all-zero rectangle becomes the whole output.
    static void dirtyRectangle(const LayerRenderContext* context, const SxImageRgbaBytes& output, float* rect);

    // The rectangle of the picture with the effect copied into the output.
    static void layWithPicture(SxImageRgbaBytes& output, const float* rect, const SxImageRgbaBytes* withPicture);

    // The picture without the effect laid over the output inside the rectangle
    // with its alpha scaled by the mask. Only when the mask and the picture
    // have one size, and never in a preset thumbnail render (the thumbnail
    // shows the effect without brushing). True when it was laid.
    static bool layWithoutPicture(SxImageRgbaBytes& output, const float* rect, const SxImageRgbaBytes* withoutPicture,
                                  const SxImageAlphaByte* mask, const LayerRenderContext* context);

    // Both steps inside the context's clipped dirty rectangle.
    static void recomposite(SxImageRgbaBytes& output, const LayerRenderContext* context,
                            const SxImageRgbaBytes* withPicture, const SxImageRgbaBytes* withoutPicture,
                            const SxImageAlphaByte* mask);
};
