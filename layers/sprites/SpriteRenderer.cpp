/*
 * Paints a list of sprites onto a premultiplied canvas and copies the result into the target
 * image. The public calls pack their arguments into a Job, and renderCanvas sends it either to the
 * CPU canvas or through OpenGL: load the background, draw the sprites in list order, read back. A
 * run of passes shares the framebuffer and its texture, so it has to open with firstPass, which
 * drops what an earlier run left, and end with lastPass, which frees the canvas. Targets too large
 * for one texture are cut into tiles, each a complete run of its own.
 */
#include "layers/sprites/SpriteRenderer.h"

#include "core/Helpers.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxTransform.h"
#include "imaging/SxBrush.h"
#include "layers/gpu/GPUTileGrid.h"
#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUFilterEngine.h"
#include "layers/gpu/GPUImageFilter.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"
#include "layers/sprites/Matrix4.h"
#include "layers/sprites/Sprite.h"
#include "layers/sprites/SpriteGL.h"
#include "layers/sprites/SpriteSheet.h"
#include "layers/sprites/UniformLocationTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
const char* const kVertexShader =
    "precision highp float; attribute vec4 a_position; attribute vec2 a_tex_coords; uniform mat4 u_projection_mat; "
    "uniform mat4 u_model_mat; varying vec2 tex_coord; "
    "void main() { gl_Position = u_projection_mat * u_model_mat * a_position; tex_coord = a_tex_coords; }";

// With grey scale the brush's alpha is the coverage and u_color gives the colour. That colour
// leaves the shader unmultiplied, because the paint blend of setBlending multiplies it by the
// source alpha.
const char* const kBrushFragmentShader =
    " precision highp float; varying vec2 tex_coord; uniform sampler2D u_brushTexture; uniform vec2 u_resolution;"
    " uniform vec4 u_color; uniform float u_opacity; uniform int u_do_use_grey_scale; uniform vec2 u_pos;"
    " void main() { vec4 b = texture2D(u_brushTexture, tex_coord);"
    " if (u_do_use_grey_scale > 0) gl_FragColor = vec4(u_color.rgb, u_color.a * u_opacity * b.a);"
    " else gl_FragColor = vec4(b.r * b.a, b.r * b.a, b.r * b.a, b.a * u_opacity); }";

// Stored A, R, G, B bytes to a premultiplied R, G, B, A canvas, and back.
const char* const kPremultiplyFragmentShader =
    " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
    " void main() { highp vec4 c = swizzleIn(texture2D(inputImageTexture, textureCoordinate));"
    " gl_FragColor = vec4(c.rgb * c.a, c.a); }";

// Colour 0 where the canvas is transparent.
const char* const kUnpremultiplyFragmentShader =
    " varying highp vec2 textureCoordinate; uniform sampler2D inputImageTexture;"
    " void main() { highp vec4 c = texture2D(inputImageTexture, textureCoordinate);"
    " highp vec3 rgb = c.a > 0.0 ? c.rgb / c.a : vec3(0.0); gl_FragColor = swizzleOut(vec4(rgb, c.a)); }";

// Process-wide, built on first use and kept.
GLProgram* premultiplyProgram = nullptr;
GLProgram* unpremultiplyProgram = nullptr;
// Kept between brush passes so that dirty rectangles of equal size reuse the allocation; the last
// OpenGL brush pass frees it.
std::vector<uint8_t> brushReadBackBuffer;

// Takes the pointer by reference so that the first call can store the linked program in the
// process-wide variable. The program is left in use, which the glUniform call in drawFullFrame
// relies on.
GLProgram& passProgram(GLProgram*& program, const char* fragmentBody)
{
    if (program == nullptr)
    {
        // The swizzle text comes first because the fragment bodies call its swizzleIn and
        // swizzleOut.
        program = new GLProgram(GPUShaders::kDefaultVertexShader, juce::String(GPUShaders::kSwizzleShaderText) + fragmentBody);
        program->addAttribute("position");
        program->addAttribute("inputTextureCoordinate");
        program->link();
    }
    program->use();
    return *program;
}

// Draws the texture (on unit 1) over the whole viewport with the program in use.
void drawFullFrame(GLProgram& program, uint32_t texture)
{
    const int position = program.attributeIndex("position");
    const int coordinate = program.attributeIndex("inputTextureCoordinate");
    glEnableVertexAttribArray((GLuint) position);
    glEnableVertexAttribArray((GLuint) coordinate);
    // The arrays are read from client memory, so no buffer may be bound to GL_ARRAY_BUFFER here;
    // with one bound, GL would take the pointers as offsets into it.
    glVertexAttribPointer((GLuint) position, 2, GL_FLOAT, GL_FALSE, 0, GPUImageFilter::squareVertices);
    glVertexAttribPointer((GLuint) coordinate, 2, GL_FLOAT, GL_FALSE, 0, GPUImageFilter::standardTextureCoordinates);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, texture);
    glUniform1i(program.uniformIndex("inputImageTexture"), 1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glDisableVertexAttribArray((GLuint) position);
    glDisableVertexAttribArray((GLuint) coordinate);
}

// A framebuffer with a new texture of the size as colour attachment 0.
void makeFramebuffer(int width, int height, uint32_t& framebuffer, uint32_t& texture)
{
    // Unit 0 takes the new texture's binding, so the textures on units 1 and 4, which the shaders
    // here sample, stay bound.
    glActiveTexture(GL_TEXTURE0);
    texture = SpriteGL::makeTexture(nullptr, width, height);
    GLuint name = 0;
    glGenFramebuffers(1, &name);
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        GPUImageOpenGLESContext::reportFailure("sprite canvas of " + juce::String(width) + " x " + juce::String(height)
                                               + " is incomplete");
    // The new framebuffer is still bound when the function returns.
    framebuffer = name;
}

void deleteFramebuffer(uint32_t& framebuffer)
{
    if (framebuffer == 0)
        return;
    const GLuint name = framebuffer;
    glDeleteFramebuffers(1, &name);
    framebuffer = 0;
}

// The bounds are inclusive, so equal edges are not empty: (5, 5, 5, 5) is one pixel.
bool isEmptyRect(const float* rect)
{
    return rect[0] > rect[2] || rect[1] > rect[3];
}

}

// Texture and viewport both have the image's size, so each pixel maps to one texel. A
// half-transparent red, stored as A, R, G, B = 128, 255, 0, 0, lands as about (0.5, 0, 0, 0.5).
// Blending must be off, or the result would mix with the cleared canvas. The framebuffer stays
// bound and the viewport stays at the image's size, so the caller sets its own again.
void drawPremultipliedImage(uint32_t framebuffer, const SxImageRgbaBytes& image)
{
    GLProgram& program = passProgram(premultiplyProgram, kPremultiplyFragmentShader);
    glActiveTexture(GL_TEXTURE1);
    uint32_t texture = SpriteGL::makeTexture(image.data, image.width, image.height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(0, 0, image.width, image.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    drawFullFrame(program, texture);
    SpriteGL::deleteTexture(texture);
}

namespace
{
// Reads the bound framebuffer's first width x height pixels (clipped to the
// image) into the image's rows.
void readIntoImage(SxImageRgbaBytes& image, int width, int height)
{
    // Clipping to the smaller size keeps a canvas larger than the image from writing past its
    // rows.
    const int w = std::min(width, image.width);
    const int h = std::min(height, image.height);
    if (w <= 0 || h <= 0 || image.data == nullptr)
        return;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // The row length makes GL step by whole image rows even when fewer pixels are read: 300 pixels
    // into a 400 wide image leave the last 100 of each row alone. It goes back to 0 afterwards
    // because readBack reads tightly packed rows.
    glPixelStorei(GL_PACK_ROW_LENGTH, image.width);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, image.data);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

}

// Divides the colour by alpha on the GPU, so a canvas pixel (0.5, 0.25, 0, 0.5) becomes (1, 0.5,
// 0, 0.5) before it is read. The framebuffer needs at least the image's size, and blending must be
// off. The texture is stretched over the image's size if the two differ. Framebuffer 0 is bound on
// return.
void drawUnpremultipliedAndRead(uint32_t texture, SxImageRgbaBytes& image, uint32_t framebuffer)
{
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GLProgram& program = passProgram(unpremultiplyProgram, kUnpremultiplyFragmentShader);
    glViewport(0, 0, image.width, image.height);
    drawFullFrame(program, texture);
    readIntoImage(image, image.width, image.height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// The canvas texture cannot be sampled while it is also the render target, so the result goes into
// a second texture that lives just for this call.
void readBackUnpremultiplied(uint32_t texture, SxImageRgbaBytes& image)
{
    uint32_t framebuffer = 0, target = 0;
    makeFramebuffer(image.width, image.height, framebuffer, target);
    drawUnpremultipliedAndRead(texture, image, framebuffer);
    deleteFramebuffer(framebuffer);
    SpriteGL::deleteTexture(target);
}

// On a 16 x 32 canvas (-3.2, 4.6, 20.1, 30.5) becomes (0, 4, 15, 31). A rectangle wholly to the
// left, with a right edge of -5, gets left 0 and right -5; the second test then turns it into the
// empty rectangle.
void clipDirtyRect(float* rect, int width, int height)
{
    if (isEmptyRect(rect) || width < 1 || height < 1)
    {
        setEmptyRect(rect);
        return;
    }
    rect[0] = std::max(0.0f, std::floor(rect[0]));
    rect[1] = std::max(0.0f, std::floor(rect[1]));
    rect[2] = std::min((float) (width - 1), std::ceil(rect[2]));
    rect[3] = std::min((float) (height - 1), std::ceil(rect[3]));
    if (isEmptyRect(rect))
        setEmptyRect(rect);
}

namespace
{
// The union of the sprites' turned boxes, before the draw offset.
void spriteBounds(const std::vector<Sprite*>& sprites, float* rect)
{
    setEmptyRect(rect);
    // The first box is copied rather than merged, so the empty rectangle's 50000 limits do not
    // enter the union for sprites lying beyond them.
    bool first = true;
    for (const Sprite* sprite : sprites)
    {
        if (sprite == nullptr)
            continue;
        // The box is one pixel larger than the sprite's width and height, with fractions cut off,
        // and its centre moves by half a pixel to match: position 10 and width 4 give centre 12.5
        // and size 5.
        const SxStrokePoint centre(sprite->positionX + sprite->width * 0.5f + 0.5f,
                                   sprite->positionY + sprite->height * 0.5f + 0.5f);
        const SxStrokePoint size(std::trunc(sprite->width + 1.0f), std::trunc(sprite->height + 1.0f));
        SxTransform box(centre, sprite->rotation, size);
        box.updateCorners();
        const auto b = transformBounds(box);
        if (first)
            std::copy(b.begin(), b.end(), rect);
        else
        {
            rect[0] = std::min(rect[0], b[0]);
            rect[1] = std::min(rect[1], b[1]);
            rect[2] = std::max(rect[2], b[2]);
            rect[3] = std::max(rect[3], b[3]);
        }
        first = false;
    }
}
}

// One render: the canvas is width x height; withBrush draws with the round brush.
struct SpriteRenderer::Job
{
    // Both callers fill the Job by position in a brace list, so the order of these fields must
    // match theirs. The pointers are borrowed for the duration of one renderCanvas call.
    SxImageRgbaBytes* target;
    const std::vector<Sprite*>* sprites;
    bool greyScale;
    // Null starts the canvas transparent. It may be the target itself, since it is copied to the
    // canvas before the target is written.
    const SxImageRgbaBytes* background;
    // May be null; otherwise it receives the clipped bounds even when nothing is painted.
    float* dirtyRect;
    bool firstPass;
    bool lastPass;
    bool erase;
    SpriteOffset offset;
    int width;
    int height;
    bool withBrush;
};

// Builds the round brush as a one-picture sheet. The 250 x 250 tip is white, shaped by the dab's
// mask, and its inclusive bounds therefore run from 0 to 249. No GL call is made for it here; the
// texture is uploaded by the first OpenGL brush pass.
SpriteRenderer::SpriteRenderer(const SpriteSheetList& sheetList) : sheets(sheetList)
{
    SxBrush brush(250.0f, 0.15f, 1.0f);
    brush.buildDab();
    auto* tip = new SxImageRgbaBytes(250, 250);
    tip->clear();
    if (brush.dab != nullptr)
        tip->fillColorThroughMask(SxImageRgbaBytes::packPixel(255, 255, 255, 255), *brush.dab);
    // The texture upload takes bytes as R, G, B, A without reordering, so the tip is converted
    // once here.
    tip->argbToRgba();
    brushSheet = new SpriteSheet();
    brushSheet->setAtlas(tip, false);
    SpriteEntry entry;
    entry.name = "Brush";
    entry.left = 0.0f;
    entry.top = 0.0f;
    entry.right = 249.0f;
    entry.bottom = 249.0f;
    brushSheet->addSprite(entry, 0);
}

// Inside a destructor the virtual call runs this class's releaseGLResources, so a derived renderer
// has to free GL objects of its own in its own destructor. The brush sheet is deleted last because
// releaseGLResources still writes to it.
SpriteRenderer::~SpriteRenderer()
{
    GPUImageOpenGLESContext::Binding binding;
    GPUImageOpenGLESContext::makeCurrent();
    if (binding.isValid())
    {
        releaseGLResources();
        if (program != nullptr)
            program->releaseReference();
    }
    program = nullptr;
    delete brushSheet;
    GPUImageOpenGLESContext::release();
}

juce::String SpriteRenderer::vertexShaderSource() const
{
    return kVertexShader;
}

juce::String SpriteRenderer::fragmentShaderSource() const
{
    return juce::String(GPUShaders::kSwizzleShaderText) + kBrushFragmentShader;
}

// The paint factors keep the canvas premultiplied. White at alpha 0.5 over a canvas pixel of
// colour 0.5 and alpha 0.5 gives colour 1 x 0.5 + 0.5 x 0.5 = 0.75 and alpha 0.5 x 0.5 + 0.5 =
// 0.75, still white. Erasing that pixel with source alpha 0.5 scales both to 0.375; the source
// colour plays no part.
void SpriteRenderer::setBlending(bool erase)
{
    glEnable(GL_BLEND);
    if (erase)
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
    else
        glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_ONE);
}

bool SpriteRenderer::cpuShading(CPUSpriteCanvas::Shading& shading) const
{
    shading = CPUSpriteCanvas::Shading::brush;
    return true;
}

// The names last until the end of the current OpenGL pass, where renderCanvas deletes them, or
// until releaseGLResources. Indices are stored 32 bits wide, so a draw call using them needs
// GL_UNSIGNED_INT.
void SpriteRenderer::createBuffers(const std::vector<float>& vertexValues, const std::vector<int32_t>& indexValues)
{
    GPUImageOpenGLESContext::Binding binding;
    if (! binding.isValid())
        return;
    GLuint names[2] = { 0, 0 };
    glGenBuffers(2, names);
    vertexBuffer = names[0];
    indexBuffer = names[1];
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer);
    glBufferData(GL_ARRAY_BUFFER, (GLsizeiptr) (vertexValues.size() * sizeof(float)), vertexValues.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, (GLsizeiptr) (indexValues.size() * sizeof(int32_t)), indexValues.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

// Every name is zeroed as it is deleted, so repeated calls do nothing more. It takes its own
// binding although renderCanvas already holds one when it calls this.
void SpriteRenderer::releaseGLResources()
{
    GPUImageOpenGLESContext::Binding binding;
    if (! binding.isValid())
        return;
    for (uint32_t* buffer : { &vertexBuffer, &indexBuffer })
        if (*buffer != 0)
        {
            const GLuint name = *buffer;
            glDeleteBuffers(1, &name);
            *buffer = 0;
        }
    sheets.releaseTextures();
    SpriteGL::deleteTexture(brushTexture);
    brushTextureUploaded = false;
    // The sheet holds a copy of the brush texture's name, which would otherwise still refer to the
    // deleted texture.
    if (brushSheet != nullptr)
        brushSheet->textureId = 0;
    if (framebuffer != 0)
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    SpriteGL::deleteTexture(framebufferTexture);
    deleteFramebuffer(framebuffer);
}

void SpriteRenderer::createRenderTarget(int width, int height)
{
    makeFramebuffer(width, height, framebuffer, framebufferTexture);
}

// Later passes ask whether the CPU canvas is started instead of choosing again, so a run stays on
// the engine its first pass picked.
void SpriteRenderer::render(SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                            const SxImageRgbaBytes* background, bool firstPass, bool lastPass, bool erase)
{
    CPUSpriteCanvas::Shading shading;
    if ((firstPass ? GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::sprites) && cpuShading(shading)
                   : cpuCanvas.isStarted()))
    {
        // The CPU canvas has no texture size limit.
        float dirtyRect[4];
        renderSprites(target, sprites, greyScale, background, dirtyRect, firstPass, lastPass, erase, SpriteOffset());
        return;
    }
    // With a largest texture of 4096 a tile is at most 4000 pixels on a side.
    const int tileSize = GPUImageOpenGLESContext::getMaxTextureSize() - 96;
    if (target.width <= tileSize && target.height <= tileSize)
    {
        float dirtyRect[4];
        renderSprites(target, sprites, greyScale, background, dirtyRect, firstPass, lastPass, erase, SpriteOffset());
        return;
    }
    if (tileSize < 1)
        return;

    const float size[2] = { (float) target.width, (float) target.height };
    int columns = 0, rows = 0;
    tileGridSize(size, (float) tileSize, columns, rows);
    if (columns < 1 || rows < 1)
        return;
    // Without a background, each tile starts from the pixels the target holds at that moment.
    const SxImageRgbaBytes& backgroundSource = background != nullptr ? *background : target;
    for (int column = 0; column < columns; ++column)
        for (int row = 0; row < rows; ++row)
        {
            const auto tileArea = tileRect(size, (float) tileSize, column, row);
            const float* rect = tileArea.data();
            const int left = (int) rect[0];
            const int top = (int) rect[1];
            // Tile bounds are inclusive: 4000 to 4999 is 1000 pixels.
            const int tileWidth = (int) rect[2] - left + 1;
            const int tileHeight = (int) rect[3] - top + 1;
            const float origin[2] = { 0.0f, 0.0f };
            SxRef<SxImageRgbaBytes> tile(new SxImageRgbaBytes(tileWidth, tileHeight));
            tile->copyRegion(target, rect, origin);
            SxRef<SxImageRgbaBytes> backgroundTile(new SxImageRgbaBytes(tileWidth, tileHeight));
            backgroundTile->copyRegion(backgroundSource, rect, origin);

            float dirtyRect[4] = { rect[0], rect[1], rect[2], rect[3] };
            // Each tile is both first and last pass, so no canvas is carried from one tile to the
            // next. The negative offset moves sprites into tile coordinates: in a tile whose left
            // edge is 4000, a sprite at x 4010 is drawn at 10.
            renderSprites(*tile, sprites, greyScale, backgroundTile.get(), dirtyRect, true, true, erase,
                          SpriteOffset((float) -left, (float) -top));

            const float whole[4] = { 0.0f, 0.0f, (float) (tileWidth - 1), (float) (tileHeight - 1) };
            const float at[2] = { (float) left, (float) top };
            target.copyRegion(*tile, whole, at);
        }
}

void SpriteRenderer::renderSprites(SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, bool greyScale,
                                   const SxImageRgbaBytes* background, float* dirtyRect, bool firstPass, bool lastPass,
                                   bool erase, const SpriteOffset& offset)
{
    renderCanvas({ &target, &sprites, greyScale, background, dirtyRect, firstPass, lastPass, erase, offset,
                   target.width, target.height, false });
}

void SpriteRenderer::renderWithBrush(SxImageRgbaBytes& target, const std::vector<Sprite*>& sprites, int width, int height,
                                     bool greyScale, const SxImageRgbaBytes* background, float* dirtyRect, bool firstPass,
                                     bool lastPass, bool erase)
{
    // Nothing here points the sprites back at their former pictures afterwards.
    for (Sprite* sprite : sprites)
        if (sprite != nullptr)
            sprite->setSpriteIndex(*brushSheet, 0);
    renderCanvas({ &target, &sprites, greyScale, background, dirtyRect, firstPass, lastPass, erase, SpriteOffset(),
                   width, height, true });
}

// Runs one pass. The dirty rectangle is worked out and handed to the caller before any early
// return. The order that follows matters: old resources go, the canvas is prepared, the sprites
// are drawn, the canvas is read, and only then may it be deleted.
void SpriteRenderer::renderCanvas(const Job& job)
{
    const int w = job.width;
    const int h = job.height;
    float dirty[4];
    spriteBounds(*job.sprites, dirty);
    // Within the canvas and, for the brush canvas of its own size, the target.
    clipDirtyRect(dirty, std::min(w, job.target->width), std::min(h, job.target->height));
    if (job.dirtyRect != nullptr)
        std::copy(dirty, dirty + 4, job.dirtyRect);
    if (w < 1 || h < 1 || job.target->data == nullptr)
        return;
    // Must be asked once per pass, because on a first pass the question itself releases the CPU
    // canvas.
    if (paintsOnCpu(job))
    {
        renderOnCpu(job, dirty);
        return;
    }

    GPUImageOpenGLESContext::Binding binding;
    if (! binding.isValid())
        return;
    GPUImageOpenGLESContext::makeCurrent();
    // The old canvas may have another size, so a new run does not reuse it.
    if (job.firstPass)
        releaseGLResources();

    // A later pass that finds no framebuffer, for example after a last pass deleted it, also
    // starts from the background.
    if (job.firstPass || framebuffer == 0)
    {
        if (framebuffer == 0)
            createRenderTarget(w, h);
        if (job.background != nullptr && job.background->data != nullptr)
        {
            // The background has to replace the canvas pixels, not blend with them.
            glDisable(GL_BLEND);
            drawPremultipliedImage(framebuffer, *job.background);
        }
        else
        {
            glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
            glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    // Needed even after a background was drawn, since that set the viewport to the background's
    // size.
    glViewport(0, 0, w, h);
    if (job.withBrush)
    {
        glActiveTexture(GL_TEXTURE4);
        if (! brushTextureUploaded && brushSheet->atlas != nullptr)
        {
            brushTexture = SpriteGL::makeTexture(brushSheet->atlas->data, brushSheet->atlas->width, brushSheet->atlas->height);
            brushTextureUploaded = true;
            brushSheet->textureId = brushTexture;
        }
    }
    else
        sheets.prepareTextures(job.firstPass);
    const Matrix4 projection = Matrix4::ortho(0.0f, (float) w, 0.0f, (float) h, -1.0f, 1.0f);
    if (job.firstPass && job.background == nullptr)
    {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    if (program == nullptr)
    {
        // Built here rather than in the constructor, where a derived class's shader getters would
        // not be called. The bindAttributes hook runs before link because attribute locations take
        // effect at linking.
        program = new GLProgram(getVertexShader(), getFragmentShader());
        program->addAttribute("a_position");
        program->addAttribute("a_tex_coords");
        bindAttributes(*program);
        program->link();
    }
    // Loading the background may have made another program current, and glUniform calls act on the
    // current one.
    program->use();

    glUniform1i(program->uniformIndex("u_do_use_grey_scale"), job.greyScale ? 1 : 0);
    glUniformMatrix4fv(program->uniformIndex("u_projection_mat"), 1, GL_FALSE, projection.m);
    glActiveTexture(GL_TEXTURE4);
    glUniform1i(program->uniformIndex("u_brushTexture"), 4);
    setBlending(job.erase);
    const int positionAttribute = program->attributeIndex("a_position");
    const int coordinateAttribute = program->attributeIndex("a_tex_coords");
    glUniform2f(program->uniformIndex("u_resolution"), (float) w, (float) h);

    UniformLocationTable table;
    addUniformLocations(*job.target, job.firstPass, table);
    if (positionAttribute >= 0)
        glEnableVertexAttribArray((GLuint) positionAttribute);
    if (coordinateAttribute >= 0)
        glEnableVertexAttribArray((GLuint) coordinateAttribute);
    // The table's keys differ from the shader's names for the attributes and the model matrix, so
    // a renamed shader variable needs its lookup changed here while the key stays.
    table.set("a_pos", positionAttribute);
    table.set("a_tc", coordinateAttribute);
    table.set("u_model_matrix", program->uniformIndex("u_model_mat"));
    // The brush shader does not declare u_color2, u_color3 or u_options; GL reports -1 for such
    // names and ignores writes to that location.
    for (const char* name : { "u_brushTexture", "u_color", "u_color2", "u_color3", "u_opacity", "u_pos", "u_options" })
        table.set(name, program->uniformIndex(name));

    if (job.withBrush)
    {
        glActiveTexture(GL_TEXTURE4);
        // Later brush passes skip the upload and its binding, so the texture is bound again here.
        glBindTexture(GL_TEXTURE_2D, brushTexture);
    }
    // Blending depends on order: later sprites go over earlier ones.
    for (Sprite* sprite : *job.sprites)
        if (sprite != nullptr)
            sprite->draw(*this, job.withBrush ? nullptr : &sheets, table, job.withBrush ? SpriteOffset() : job.offset);

    if (positionAttribute >= 0)
        glDisableVertexAttribArray((GLuint) positionAttribute);
    if (coordinateAttribute >= 0)
        glDisableVertexAttribArray((GLuint) coordinateAttribute);
    // The un-premultiply pass in readBack must write its values unblended, and its client-memory
    // vertex arrays need the array buffer unbound.
    glDisable(GL_BLEND);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    // glReadPixels reads whichever framebuffer is bound, so the canvas is bound again in case a
    // draw or hook changed it.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);

    readBack(job, dirty);

    for (uint32_t* buffer : { &vertexBuffer, &indexBuffer })
    {
        // glIsBuffer skips names that no longer belong to a buffer; the field is zeroed either
        // way.
        if (*buffer != 0 && glIsBuffer(*buffer))
        {
            const GLuint name = *buffer;
            glDeleteBuffers(1, &name);
        }
        *buffer = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Has to follow readBack, which still samples the canvas texture. Without lastPass both
    // objects stay for the next pass.
    if (job.lastPass)
    {
        SpriteGL::deleteTexture(framebufferTexture);
        deleteFramebuffer(framebuffer);
    }
    didFinishRender(job.lastPass);
    GPUImageOpenGLESContext::release();
}

// Expects the canvas framebuffer bound and blending off. The last pass frees the picture textures
// first, as reading needs just the canvas.
void SpriteRenderer::readBack(const Job& job, const float* dirty)
{
    SxImageRgbaBytes& target = *job.target;
    if (job.lastPass)
    {
        if (job.withBrush)
        {
            brushReadBackBuffer.clear();
            brushReadBackBuffer.shrink_to_fit();
            SpriteGL::deleteTexture(brushTexture);
            brushTextureUploaded = false;
            brushSheet->textureId = 0;
        }
        else
            sheets.releaseTextures();
        if (job.greyScale)
            readBackUnpremultiplied(framebufferTexture, target);
        else
        {
            readIntoImage(target, job.width, job.height);
            glBindFramebuffer(GL_FRAMEBUFFER, 0);
        }
        return;
    }
    if (! job.greyScale)
    {
        readIntoImage(target, job.width, job.height);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        return;
    }

    // The empty rectangle would give a width of -50000 - 50000 + 1 = -99999, which must not reach
    // the buffer size.
    if (isEmptyRect(dirty))
        return;
    const int left = (int) dirty[0], top = (int) dirty[1];
    const int w = (int) dirty[2] - left + 1, h = (int) dirty[3] - top + 1;
    std::vector<uint8_t> localBuffer;
    std::vector<uint8_t>& buffer = job.withBrush ? brushReadBackBuffer : localBuffer;
    if (buffer.size() != (size_t) w * (size_t) h * 4)
        buffer.assign((size_t) w * (size_t) h * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // Framebuffer row and image row are the same number, so no flip is needed.
    glReadPixels(left, top, w, h, GL_RGBA, GL_UNSIGNED_BYTE, buffer.data());
    for (int y = 0; y < h; ++y)
    {
        const uint32_t* in = reinterpret_cast<const uint32_t*>(buffer.data()) + (size_t) y * (size_t) w;
        uint32_t* out = reinterpret_cast<uint32_t*>(target.rowPointer(top + y)) + left;
        // On a little-endian machine this turns bytes R, G, B, A into A, R, G, B: 11 22 33 44
        // becomes 44 11 22 33. The colour stays premultiplied, since the run has not ended.
        for (int x = 0; x < w; ++x)
            out[x] = (in[x] << 8) | (in[x] >> 24);
    }
}

bool SpriteRenderer::paintsOnCpu(const Job& job)
{
    if (! job.firstPass)
        return cpuCanvas.isStarted();
    cpuCanvas.release();
    CPUSpriteCanvas::Shading shading;
    // The OpenGL read-back stretches a canvas of another size over the target.
    const bool sameSize = job.width == job.target->width && job.height == job.target->height;
    // Only the un-premultiplied read of a last pass stretches, so a canvas of another size is kept
    // off the CPU just for that combination.
    return GPUFilterEngine::usesCpu(GPUFilterEngine::Workload::sprites) && cpuShading(shading)
           && (sameSize || ! (job.greyScale && job.lastPass));
}

void SpriteRenderer::renderOnCpu(const Job& job, const float* dirty)
{
    CPUSpriteCanvas::Shading shading = CPUSpriteCanvas::Shading::brush;
    // The result can be ignored: the engine was already chosen, and only the shading is needed.
    cpuShading(shading);
    if (job.firstPass || ! cpuCanvas.isStarted())
        cpuCanvas.start(job.width, job.height, job.background);
    cpuCanvas.draw(*job.sprites, job.withBrush ? nullptr : &sheets, brushSheet,
                   job.withBrush ? SpriteOffset() : job.offset, shading, job.greyScale, job.erase);
    SxImageRgbaBytes& target = *job.target;
    // Mirrors the cases of readBack, so the target receives the same pixel layout from either
    // engine.
    if (job.lastPass)
    {
        if (job.greyScale)
            cpuCanvas.readUnpremultiplied(target);
        else
            cpuCanvas.readRaw(target);
        cpuCanvas.release();
    }
    else if (! job.greyScale)
        cpuCanvas.readRaw(target);
    else if (! isEmptyRect(dirty))
        cpuCanvas.readPremultiplied(target, dirty);
    didFinishRender(job.lastPass);
}
