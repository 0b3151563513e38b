#pragma once

#include "core/SxImageRgbaBytes.h"
#include "layers/sprites/CPUSpriteCanvas.h"
#include "layers/gpu/GLProgram.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteOffset.h"
#include "layers/sprites/SpriteSheet.h"
#include "layers/sprites/SpriteSheetList.h"
#include "layers/sprites/UniformLocationTable.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <vector>

// Paints sprites into an image with OpenGL: the image (or a background) becomes
// the premultiplied canvas of an off-screen framebuffer, every sprite is drawn as
// two textured triangles with the brush shader and blend mode, and the canvas is
// read back. Targets larger than the largest texture size less 96 pixels are
// painted in tiles, each a complete pass.
//
// Passes: firstPass starts from the background (or transparent) with fresh sheet
// textures; lastPass reads the whole canvas back (un-premultiplied into A, R, G,
// B with greyScale, else the raw R, G, B, A canvas) and deletes it. Passes in
// between keep the canvas and, with greyScale, write only the dirty rectangle of
// their sprites into the target (premultiplied).
//
// The premultiply and un-premultiply programs and the brush read-back buffer are
// process-wide: only one sprite render may run at a time. Every entry point holds
// the shared context's binding.
//
// Where GPUFilterEngine gives sprites to the CPU engine, a renderer whose program
// the CPU canvas knows (cpuShading) paints on a CPUSpriteCanvas instead, whole
// targets at once, with the same passes; the engine is chosen on a first pass
// and kept until the last.
class SpriteRenderer
{
public:
    explicit SpriteRenderer(const SpriteSheetList& sheetList);
    SpriteRenderer(const SpriteRenderer&) = delete;
    SpriteRenderer& operator=(const SpriteRenderer&) = delete;
    virtual ~SpriteRenderer();

    // The entry point; background may be the target itself or null.
    virtual void render(SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                        const SxImageRgbaBytes* background, bool firstPass, bool lastPass, bool erase);
    // One render into one image; dirtyRect (left, top, right, bottom) receives the
    // clipped bounds of the sprites; offset is added to every sprite's position.
    virtual void renderSprites(SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                               const SxImageRgbaBytes* background, float* dirtyRect, bool firstPass, bool lastPass,
                               bool erase, const SpriteOffset& offset);
    // As renderSprites on a canvas of width x height, every sprite drawn with the
    // renderer's round brush (each sprite is pointed at the brush picture).
    virtual void renderWithBrush(SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, int width, int height,
                                 bool greyScale, const SxImageRgbaBytes* background, float* dirtyRect, bool firstPass,
                                 bool lastPass, bool erase);

    virtual juce::String vertexShaderSource() const;
    virtual juce::String fragmentShaderSource() const;
    virtual juce::String getVertexShader() const { return vertexShaderSource(); }
    virtual juce::String getFragmentShader() const { return fragmentShaderSource(); }

    // Hooks, empty here.
    virtual void bindAttributes(GLProgram& program) {}
    virtual void addUniformLocations(SxImageRgbaBytes& target, bool firstPass, UniformLocationTable& table) {}
    virtual void willDrawSprite(Sprite& sprite, const UniformLocationTable& table) {}
    virtual void didDrawSprite(Sprite& sprite, const UniformLocationTable& table) {}
    virtual void didFinishRender(bool lastPass) {}

    // Makes a vertex and an index buffer from lists such as a sheet's.
    virtual void createBuffers(const std::vector<float>& vertexValues, const std::vector<int32_t>& indexValues);
    virtual void setAuxFlagA(bool value) { auxFlagA = value; }
    virtual void setAuxFlagB(bool value) { auxFlagB = value; }
    virtual SpriteSheet* getBrushSheet() const { return brushSheet; }
    virtual void releaseGLResources();
    // Paint: colour = src x src.a + dst x (1 - src.a), alpha = src.a x (1 - dst.a) + dst.a;
    // erase: every channel = dst x (1 - src.a).
    virtual void setBlending(bool erase);
    // The CPU canvas's program for this renderer's shaders and blending; false
    // keeps it on OpenGL. A renderer with programs of its own overrides it.
    virtual bool cpuShading(CPUSpriteCanvas::Shading& shading) const;

    GLProgram* program = nullptr;
    SpriteSheetList sheets;
    uint32_t vertexBuffer = 0;
    uint32_t indexBuffer = 0;
    uint32_t framebuffer = 0;
    uint32_t framebufferTexture = 0;
    bool auxFlagA = false;
    bool auxFlagB = false;
    SpriteSheet* brushSheet = nullptr;
    bool brushTextureUploaded = false;
    uint32_t brushTexture = 0;

private:
    struct Job;
    void renderCanvas(const Job& job);
    void createRenderTarget(int width, int height);
    void readBack(const Job& job, const float* dirty);
    bool paintsOnCpu(const Job& job);
    void renderOnCpu(const Job& job, const float* dirty);

    CPUSpriteCanvas cpuCanvas;
};

// Canvas passes of the renderer (the shared GL context must be current).
// Draws the image's bytes into the framebuffer, reordered to R, G, B, A and
// premultiplied.
void drawPremultipliedImage(uint32_t framebuffer, const SxImageRgbaBytes& image);
// Draws the texture un-premultiplied into the framebuffer and reads the whole
// image back in its A, R, G, B order.
void drawUnpremultipliedAndRead(uint32_t texture, SxImageRgbaBytes& image, uint32_t framebuffer);
// The same through a temporary framebuffer of the image's size.
void readBackUnpremultiplied(uint32_t texture, SxImageRgbaBytes& image);
// Clips an inclusive left, top, right, bottom rectangle to a width x height
// canvas: outward to whole pixels, then to the canvas; the empty rectangle
// (50000, 50000, -50000, -50000) when nothing is left.
void clipDirtyRect(float* rect, int width, int height);
