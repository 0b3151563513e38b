/*
 * Gives the brush renderer its multiplying look: a fragment shader, the matching GL blend function
 * and the shading mode to use when drawing on the CPU. Erasing does not multiply and falls back to
 * the blending of SpriteRenderer.
 */
#include "layers/sprites/SpriteRendererMultiplyBrush.h"

#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUShaders.h"

juce::String SpriteRendererMultiplyBrush::fragmentShaderSource() const
{
    return juce::String(GPUShaders::kSwizzleShaderText)
         + " precision highp float; varying vec2 tex_coord; uniform sampler2D u_brushTexture; uniform vec2 u_resolution;"
           " uniform vec4 u_color; uniform float u_opacity; uniform int u_do_use_grey_scale; uniform vec2 u_pos;"
           " void main() { vec4 b = texture2D(u_brushTexture, tex_coord); gl_FragColor = vec4(b.rgb, b.a * u_opacity); }";
}

void SpriteRendererMultiplyBrush::setBlending(bool erase)
{
    if (erase)
    {
        SpriteRenderer::setBlending(true);
        return;
    }
    // For an opaque texel of 0.5 over a canvas value of 0.8 this gives 0.5 x 0.8 + 0.8 x (1 - 1) =
    // 0.4.
    glEnable(GL_BLEND);
    glBlendFunc(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA);
}

bool SpriteRendererMultiplyBrush::cpuShading(CPUSpriteCanvas::Shading& shading) const
{
    shading = CPUSpriteCanvas::Shading::multiplyBrush;
    return true;
}
