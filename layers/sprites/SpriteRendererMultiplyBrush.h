#pragma once

#include "layers/sprites/SpriteRendererOriginalBrush.h"

// Multiplies the brush picture into the canvas: the fragment is (b.rgb, b.a x
// opacity) for the texel b, blended as every channel = src x dst + dst x
// (1 - src.a), so a texel of alpha 0 and colour 0 changes nothing and an opaque
// grey texel scales the colour channels under it and keeps their alpha.
class SpriteRendererMultiplyBrush : public SpriteRendererOriginalBrush
{
public:
    using SpriteRendererOriginalBrush::SpriteRendererOriginalBrush;

    juce::String fragmentShaderSource() const override;
    void setBlending(bool erase) override;
    bool cpuShading(CPUSpriteCanvas::Shading& shading) const override;
};
