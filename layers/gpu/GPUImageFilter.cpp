/*
 * Draws a source texture through a shader program into a framebuffer backed by the filter's own
 * texture, then tells the chained targets. initWithShaders prepares texture and program,
 * setInputSize makes the framebuffer, and newFrameReady renders and passes the frame on. beginPass
 * binds everything a draw needs and drawQuad draws; multi-pass filters go on with
 * drawFollowingPasses, which alternates two framebuffers. The read-back buffer and the list of
 * enabled vertex arrays are shared by all filters.
 */
#include "layers/gpu/GPUImageFilter.h"

#include "core/Helpers.h"
#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"
#include "layers/gpu/ProgramCache.h"

#include <cstdlib>
#include <typeinfo>

// Corners in triangle-strip order: bottom left, bottom right, top left, top right. The texture
// coordinates below use the same order, so the image is drawn without a flip.
const float GPUImageFilter::squareVertices[8] = { -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f };
const float GPUImageFilter::standardTextureCoordinates[8] = { 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f };
uint8_t* GPUImageFilter::readBackBuffer = nullptr;

namespace
{
// Vertex arrays enabled for the pass being drawn; disabled again after the draw so
// that no array keeps pointing at a caller's memory.
int enabledArrays[8];
// drawQuad resets this to 0, so a successful beginPass should be followed by a draw; otherwise its
// arrays stay enabled and listed.
int enabledArrayCount = 0;
}

void GPUImageFilter::newFrameReady()
{
    renderToTexture(squareVertices, standardTextureCoordinates, filterSourceTexture);
    // Waits until the GPU has finished this frame before the targets start on it.
    glFinish();
    notifyTargets();
}

void GPUImageFilter::setInputTexture(uint32_t texture, int)
{
    filterSourceTexture = texture;
}

// Ignored while readPixels has rendering blocked, which keeps the framebuffer intact. An unchanged
// size returns early too, so the framebuffer is not rebuilt for each frame.
void GPUImageFilter::setInputSize(GPUSize size, int)
{
    if (preventRendering)
        return;
    if (size.width == inputTextureSize.width && size.height == inputTextureSize.height)
        return;
    inputTextureSize = size;
    inputSizeChanged();
}

void GPUImageFilter::setInputRotation(int rotation, int)
{
    inputRotation = rotation;
}

void GPUImageFilter::endProcessing()
{
    for (auto* target : targets)
        target->endProcessing();
}

void GPUImageFilter::cleanUp()
{
    removeAllTargets();
    deleteOutputTexture();
    destroyFramebuffer();
    deleteProgram();
}

// A zero size lifts the override but leaves inputTextureSize at its last value. An existing
// framebuffer is not resized here.
void GPUImageFilter::setProcessingSize(GPUSize size)
{
    if (size.isZero())
    {
        overrideInputSize = false;
        return;
    }
    overrideInputSize = true;
    inputTextureSize = size;
    forcedProcessingSize = GPUSize::zero();
}

void GPUImageFilter::setMaximumProcessingSize(GPUSize size)
{
    if (size.isZero())
    {
        overrideInputSize = false;
        return;
    }
    overrideInputSize = true;
    forcedProcessingSize = size;
}

// Allocates the one buffer that releasePixels frees. Rows are packed without padding: a width of
// 640 gives 2560 bytes per row. Returns null, after a report, for an empty frame or when memory
// runs out.
uint8_t* GPUImageFilter::allocateReadBack(GPUSize size, bool zeroed, int& bytesPerRow)
{
    bytesPerRow = (int) (size.width * 4.0f);
    const int w = (int) size.width;
    const int h = (int) size.height;
    if (w <= 0 || h <= 0)
    {
        GPUImageOpenGLESContext::reportFailure("read-back of an empty frame");
        return nullptr;
    }
    jassert(readBackBuffer == nullptr);   // each readPixels needs its releasePixels first
    // Multiplied as size_t, since 30000 x 30000 x 4 would overflow an int.
    const size_t bytes = (size_t) w * (size_t) h * 4;
    readBackBuffer = (uint8_t*) (zeroed ? std::calloc(bytes, 1) : std::malloc(bytes));
    if (readBackBuffer == nullptr)
        GPUImageOpenGLESContext::reportFailure("no memory for a read-back of " + juce::String(w) + " x " + juce::String(h));
    return readBackBuffer;
}

void GPUImageFilter::readBoundFramebuffer(uint8_t* destination, GPUSize size)
{
    // Rows of four-byte pixels are multiples of 4 already, so this alignment adds no padding at
    // any width.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, (GLsizei) size.width, (GLsizei) size.height, GL_RGBA, GL_UNSIGNED_BYTE, destination);
}

// glReadPixels writes the full frame without knowing the size of the destination, so the image
// must match exactly before it is filled.
bool GPUImageFilter::frameMatches(const SxImageRgbaBytes& image)
{
    const GPUSize size = framebufferSize();
    if (image.data != nullptr && image.width == (int) size.width && image.height == (int) size.height
        && image.width > 0 && image.height > 0)
        return true;
    GPUImageOpenGLESContext::reportFailure("read-back into an image of another size");
    return false;
}

uint8_t* GPUImageFilter::readPixels(int& bytesPerRow)
{
    GPUImageOpenGLESContext::makeCurrent();
    bindOutputFramebuffer();
    // Rendering stays blocked until releasePixels, even if the allocation below fails and null is
    // returned.
    preventRendering = true;
    const GPUSize size = framebufferSize();
    uint8_t* buffer = allocateReadBack(size, true, bytesPerRow);
    if (buffer != nullptr)
        readBoundFramebuffer(buffer, size);
    return buffer;
}

// Call it on the filter that did the read: the buffer is shared, but the rendering block belongs
// to the instance. Without a buffer the free does nothing.
void GPUImageFilter::releasePixels()
{
    std::free(readBackBuffer);
    readBackBuffer = nullptr;
    preventRendering = false;
}

bool GPUImageFilter::readPixelsInto(SxImageRgbaBytes& image)
{
    GPUImageOpenGLESContext::makeCurrent();
    bindOutputFramebuffer();
    if (! frameMatches(image))
        return false;
    // Blocked just for the read, as the caller owns the memory and has nothing to release.
    preventRendering = true;
    readBoundFramebuffer(image.data, framebufferSize());
    preventRendering = false;
    return true;
}

void GPUImageFilter::initWithShaders(const juce::String& vertexText, const juce::String& fragmentText)
{
    if (outputTexture == 0)
        initializeOutputTexture();
    preventRendering = false;
    inputRotation = 0;
    setBackgroundColour(0.0f, 0.0f, 0.0f, 0.0f);

    GPUImageOpenGLESContext::makeCurrent();
    // Gives back the reference from an earlier initialisation, so a filter can be initialised
    // again.
    releaseProgram(filterProgram);
    filterProgram = getProgram(vertexText, fragmentText);
    // GL applies attribute bindings at link time, so they are registered before the link. A linked
    // program from the cache already has them.
    if (! filterProgram->linked)
        bindAttributes();
    // A failed link is not handled here; beginPass checks for it and reports it.
    linkProgram();
    positionAttribute = filterProgram->attributeIndex("position");
    textureCoordinateAttribute = filterProgram->attributeIndex("inputTextureCoordinate");
    inputTextureUniform = filterProgram->uniformIndex("inputImageTexture");
    filterProgram->use();
}

void GPUImageFilter::initWithFragmentShader(const juce::String& fragmentText)
{
    initWithShaders(GPUShaders::kDefaultVertexShader, fragmentText);
}

// The class name is the default cache key, so instances of one class share a program. If their
// fragment texts differ, they need different names or verifyCachedSource.
GLProgram* GPUImageFilter::getProgram(const juce::String& vertexText, const juce::String& fragmentText)
{
    if (name.isEmpty())
        name = className();
    return lookUpProgram(name, vertexText, fragmentText);
}

// typeid gives the most derived class. Some compilers put the name's length in front, as in
// "16GPUImageContrast"; those digits are stripped.
juce::String GPUImageFilter::className() const
{
    return stripLengthDigits(typeid(*this).name());
}

// Looks the key up first and creates a program if there is no usable entry. The caller returns its
// reference through releaseProgram. With verifyCachedSource a differing fragment text drops the
// entry, and a new program takes its place.
GLProgram* GPUImageFilter::lookUpProgram(const juce::String& key, const juce::String& vertexText,
                                         const juce::String& fragmentText)
{
    auto& cache = ProgramCache::getInstance();
    if (useProgramCache)
    {
        const int index = cache.find(key);
        if (GLProgram* cached = index >= 0 ? cache.programs[index] : nullptr)
        {
            if (verifyCachedSource && cache.sources[index] != fragmentText)
            {
                // Replaced: the cache lets go of it; filters still using it keep it alive.
                if (GLProgram* old = cache.remove(key))
                    old->releaseReference();
            }
            else
            {
                cached->use();
                cached->addReference();
                return cached;
            }
        }
    }
    auto* program = new GLProgram(vertexText, fragmentText);
    if (useProgramCache)
        cache.add(program, key, fragmentText);
    return program;
}

// The context is made current first because the last release may delete GL objects. The caller's
// pointer is cleared, so a second call does nothing.
void GPUImageFilter::releaseProgram(GLProgram*& program)
{
    if (program != nullptr)
    {
        GPUImageOpenGLESContext::makeCurrent();
        program->releaseReference();
        program = nullptr;
    }
}

bool GPUImageFilter::linkProgram()
{
    return filterProgram->linked || filterProgram->link();
}

void GPUImageFilter::deleteProgram()
{
    // An own program goes with its last reference; a cached one stays with the cache.
    releaseProgram(filterProgram);
}

void GPUImageFilter::bindAttributes()
{
    filterProgram->addAttribute("position");
    filterProgram->addAttribute("inputTextureCoordinate");
}

// The old framebuffer must go first: bindFramebuffer creates a new one only when the name is 0.
void GPUImageFilter::inputSizeChanged()
{
    cachedMaximumOutputSize = GPUSize::zero();
    destroyFramebuffer();
    bindFramebuffer();
}

// Gives the texture storage of the requested size and attaches it as the colour target. The
// contents are undefined until the first clear or draw. An incomplete framebuffer is reported but
// its name is still returned. The call rebinds the active texture unit, so callers select unit 1
// to spare the units that hold inputs.
uint32_t GPUImageFilter::makeFramebufferFor(uint32_t texture, GPUSize size, int internalFormat, uint32_t type)
{
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, (GLsizei) size.width, (GLsizei) size.height, 0, GL_RGBA, type, nullptr);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE)
        GPUImageOpenGLESContext::reportFailure("framebuffer of " + juce::String((int) size.width) + " x "
                                               + juce::String((int) size.height) + " is incomplete (status 0x"
                                               + juce::String::toHexString((int) status) + ")");
    glBindTexture(GL_TEXTURE_2D, 0);
    return framebuffer;
}

// Resetting the name to 0 marks the framebuffer as missing, so the next bind creates it again. The
// attached texture is kept.
void GPUImageFilter::deleteFramebuffer(uint32_t& framebuffer)
{
    if (framebuffer == 0)
        return;
    GPUImageOpenGLESContext::makeCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint name = framebuffer;
    glDeleteFramebuffers(1, &name);
    framebuffer = 0;
}

void GPUImageFilter::createFramebuffer(GPUSize size)
{
    glActiveTexture(GL_TEXTURE1);
    filterFramebuffer = makeFramebufferFor(outputTexture, size);
}

void GPUImageFilter::destroyFramebuffer()
{
    deleteFramebuffer(filterFramebuffer);
}

void GPUImageFilter::bindFramebuffer()
{
    // Before a size is known nothing is bound, and the previous framebuffer stays current. The
    // cast makes a width of 0.5 count as empty.
    if ((int) inputTextureSize.width == 0 || (int) inputTextureSize.height == 0)
        return;
    const GPUSize size = framebufferSize();
    if (filterFramebuffer == 0)
    {
        createFramebuffer(size);
        // Called right after creation so that subclasses can send uniforms that depend on the
        // size.
        framebufferSizeChanged(size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, filterFramebuffer);
    glViewport(0, 0, (GLsizei) size.width, (GLsizei) size.height);
}

void GPUImageFilter::bindOutputFramebuffer()
{
    bindFramebuffer();
}

// The previous names are overwritten without being deleted, so the filter should not hold any of
// its own. From here destroyFramebuffer deletes the adopted framebuffer.
void GPUImageFilter::adoptFramebuffer(uint32_t framebuffer, uint32_t texture, GPUSize size)
{
    filterFramebuffer = framebuffer;
    outputTexture = texture;
    inputTextureSize = size;
}

void GPUImageFilter::enableVertexArray(int attribute, const float* values)
{
    // A negative index means the shader lacks this attribute.
    if (attribute < 0)
        return;
    glEnableVertexAttribArray((GLuint) attribute);
    // GL keeps the pointer and reads the values at the draw, so they must stay valid until
    // drawQuad.
    glVertexAttribPointer((GLuint) attribute, 2, GL_FLOAT, GL_FALSE, 0, values);
    if (enabledArrayCount < (int) (sizeof(enabledArrays) / sizeof(enabledArrays[0])))
        enabledArrays[enabledArrayCount++] = attribute;
}

void GPUImageFilter::drawQuad()
{
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    for (int i = 0; i < enabledArrayCount; ++i)
        glDisableVertexAttribArray((GLuint) enabledArrays[i]);
    enabledArrayCount = 0;
}

// Prepares pass 0; on false nothing is set up and the caller must not draw.
bool GPUImageFilter::beginPass(const float* positions, const float* textureCoordinates, uint32_t sourceTexture)
{
    if (preventRendering)
        return false;
    if (filterProgram == nullptr || ! filterProgram->linked)
    {
        // Reported on every render, so that a pipeline using the filter fails.
        GPUImageOpenGLESContext::reportFailure("render of a filter without a linked program");
        return false;
    }
    GPUImageOpenGLESContext::makeCurrent();
    // Bound before the clear, which acts on the current framebuffer, and before the program is
    // selected, because framebufferSizeChanged may put another program in use.
    bindFramebuffer();
    filterProgram->use();
    applyUniforms();
    glClearColor(backgroundColour[0], backgroundColour[1], backgroundColour[2], backgroundColour[3]);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, sourceTexture);
    glUniform1i(inputTextureUniform, 2);
    enableVertexArray(positionAttribute, positions);
    enableVertexArray(textureCoordinateAttribute, textureCoordinates);
    return true;
}

void GPUImageFilter::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture)
{
    if (beginPass(positions, textureCoordinates, sourceTexture))
        drawQuad();
}

void GPUImageFilter::notifyTargets()
{
    for (int i = 0; i < targets.size(); ++i)
    {
        GPUImageInput* target = targets[i];
        if (target == targetToIgnoreForUpdates)
            continue;
        // The size goes first because a target builds its framebuffer from it. The texture itself
        // is not sent here.
        target->setInputSize(outputFrameSize(), targetTextureIndices[i]);
        target->newFrameReady();
    }
}

void GPUImageFilter::setBackgroundColour(float r, float g, float b, float a)
{
    backgroundColour[0] = r;
    backgroundColour[1] = g;
    backgroundColour[2] = b;
    backgroundColour[3] = a;
}

// These setters store values by name; applyUniforms sends them at each beginPass, since another
// filter sharing the program may have changed them.
void GPUImageFilter::setUniformInt(const juce::String& uniformName, int value) { uniforms.setInt(uniformName, value); }
void GPUImageFilter::setUniformFloat(const juce::String& uniformName, float value) { uniforms.setFloat(uniformName, value); }
void GPUImageFilter::setUniformSize(const juce::String& uniformName, GPUSize value) { uniforms.setSize(uniformName, value); }

void GPUImageFilter::applyUniforms()
{
    GPUImageOpenGLESContext::makeCurrent();
    if (filterProgram == nullptr)
        return;
    filterProgram->use();
    uniforms.apply(*filterProgram);
}

// The second name is taken by reference because createFramebuffer, overridden in a two-framebuffer
// filter, writes that member. A copy would still hold the old name at the bind below.
void GPUImageFilter::bindPairedFramebuffer(const uint32_t& secondFramebuffer)
{
    const GPUSize size = framebufferSize();
    if (filterFramebuffer == 0 || secondFramebuffer == 0)
    {
        destroyFramebuffer();
        createFramebuffer(size);
        framebufferSizeChanged(size);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, secondFramebuffer);
    glViewport(0, 0, (GLsizei) size.width, (GLsizei) size.height);
}

// Odd passes read outputTexture and write the second framebuffer; even ones read secondTexture and
// write the first. A pass thus avoids reading the texture it draws to, which GL leaves undefined.
// Stored uniforms are not sent again; the values from beginPass remain in the program.
void GPUImageFilter::beginFollowingPass(int pass, const uint32_t& secondFramebuffer, uint32_t secondTexture)
{
    uint32_t readTexture = secondTexture;
    if (pass % 2 == 1)
    {
        bindPairedFramebuffer(secondFramebuffer);
        readTexture = outputTexture;
    }
    else
    {
        GPUImageOpenGLESContext::makeCurrent();
        bindFramebuffer();
    }
    filterProgram->use();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE2);
    glBindTexture(GL_TEXTURE_2D, readTexture);
    glUniform1i(inputTextureUniform, 2);
}

void GPUImageFilter::drawFollowingPasses(int totalPasses, const uint32_t& secondFramebuffer, uint32_t secondTexture,
                                         const float* positions, const std::function<void(int)>& beforeDraw)
{
    // Starts at 1 because the caller has drawn pass 0, so a total of 0 or 1 adds nothing.
    for (int pass = 1; pass < totalPasses; ++pass)
    {
        beginFollowingPass(pass, secondFramebuffer, secondTexture);
        beforeDraw(pass);
        // drawQuad disabled the arrays after the previous pass, so they are enabled again. The
        // standard coordinates read the intermediate image whole; the caller's own were already
        // applied in pass 0.
        enableVertexArray(positionAttribute, positions);
        enableVertexArray(textureCoordinateAttribute, standardTextureCoordinates);
        drawQuad();
        glFinish();
    }
}

// The last pass has index totalPasses - 1: a total of 4 ends on pass 3 in the second framebuffer,
// a total of 3 on pass 2 in the first. The lower limit makes 0 act like 1.
uint32_t GPUImageFilter::lastPassFramebuffer(int totalPasses, uint32_t secondFramebuffer) const
{
    return juce::jmax(totalPasses - 1, 0) % 2 == 1 ? secondFramebuffer : filterFramebuffer;
}

// Reads a chosen framebuffer of a multi-pass filter. Unlike readPixels it does not block
// rendering, but the buffer still has to go back through releasePixels.
uint8_t* GPUImageFilter::readPixelsOf(uint32_t framebuffer, int& bytesPerRow)
{
    GPUImageOpenGLESContext::makeCurrent();
    glFinish();
    // Takes a pending error off GL's record, so it is not mistaken for one from the read.
    glGetError();
    const GPUSize size = framebufferSize();
    uint8_t* buffer = allocateReadBack(size, false, bytesPerRow);
    if (buffer == nullptr)
        return nullptr;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    readBoundFramebuffer(buffer, size);
    return buffer;
}

bool GPUImageFilter::readPixelsOfInto(uint32_t framebuffer, SxImageRgbaBytes& image)
{
    GPUImageOpenGLESContext::makeCurrent();
    glFinish();
    glGetError();
    // Checked before binding, so on a mismatch the image is left untouched.
    if (! frameMatches(image))
        return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    readBoundFramebuffer(image.data, framebufferSize());
    return true;
}
