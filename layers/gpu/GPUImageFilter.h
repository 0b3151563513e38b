#pragma once

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUImageOutput.h"
#include "layers/gpu/GPUUniformTables.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>

// A filter with one program and one input: renders a full-frame quad from its
// input texture into its own texture through a framebuffer of the input's size,
// then passes the result to its targets. The base of every concrete filter.
//
// Life cycle: construct (no GL work), optionally set useProgramCache,
// verifyCachedSource and name, initialise with the shader texts, chain with
// addTarget, render, read back, then cleanUp and delete. All of it inside a
// GPUImageOpenGLESContext::Binding.
class GPUImageFilter : public GPUImageOutput
{
public:
    GPUImageFilter() = default;
    ~GPUImageFilter() override = default;

    void newFrameReady() override;
    void setInputTexture(uint32_t texture, int index) override;
    int nextAvailableTextureIndex() override { return 0; }
    void setInputSize(GPUSize size, int index) override;
    void setInputRotation(int rotation, int index) override;
    GPUSize maximumOutputSize() override { return GPUSize::zero(); }
    void endProcessing() override;
    void cleanUp() override;
    void setProcessingSize(GPUSize size) override;
    void setMaximumProcessingSize(GPUSize size) override;
    using GPUImageOutput::readPixels;
    using GPUImageOutput::readPixelsInto;
    uint8_t* readPixels(int& bytesPerRow) override;
    void releasePixels() override;
    bool readPixelsInto(SxImageRgbaBytes& image) override;
    GPUSize readBackSize() override { return framebufferSize(); }

    virtual void initWithShaders(const juce::String& vertexText, const juce::String& fragmentText);
    virtual void initWithFragmentShader(const juce::String& fragmentText);
    virtual GLProgram* getProgram(const juce::String& vertexText, const juce::String& fragmentText);
    virtual bool linkProgram();
    virtual void deleteProgram();
    virtual void bindAttributes();
    virtual void framebufferSizeChanged(GPUSize size) {}
    virtual GPUSize rotatedSize(GPUSize size, int index) { return size; }
    virtual juce::Point<float> rotatedTextureCoordinate(juce::Point<float> point, int rotation) { return point; }
    virtual void inputSizeChanged();
    virtual GPUSize framebufferSize() { return inputTextureSize; }
    virtual void createFramebuffer(GPUSize size);
    virtual void destroyFramebuffer();
    virtual void bindFramebuffer();
    virtual void bindOutputFramebuffer();
    virtual void adoptFramebuffer(uint32_t framebuffer, uint32_t texture, GPUSize size);
    virtual void renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture);
    virtual void notifyTargets();
    virtual GPUSize outputFrameSize() { return inputTextureSize; }
    virtual void setBackgroundColour(float r, float g, float b, float a);
    virtual void setUniformInt(const juce::String& uniformName, int value);
    virtual void setUniformFloat(const juce::String& uniformName, float value);
    virtual void setUniformSize(const juce::String& uniformName, GPUSize value);
    virtual void applyUniforms();

    // The quad every pass draws, as a triangle strip, and its texture coordinates.
    static const float squareVertices[8];
    static const float standardTextureCoordinates[8];

    // The process-wide read-back buffer held between readPixels and releasePixels.
    static uint8_t* readBackBuffer;

    uint32_t filterSourceTexture = 0;
    uint32_t filterFramebuffer = 0;
    GLProgram* filterProgram = nullptr;
    int positionAttribute = -1;
    int textureCoordinateAttribute = -1;
    int inputTextureUniform = -1;
    float backgroundColour[4] = { 0.0f, 0.0f, 0.0f, 0.0f };
    int inputRotation = 0;
    bool preventRendering = false;
    bool useProgramCache = false;
    juce::String name;
    bool verifyCachedSource = false;
    GPUUniformTables uniforms;

protected:
    // The class name as the run-time type information spells it, without its length digits.
    juce::String className() const;

    // Program look-up under a cache key: shares a cached program, replaces it when
    // verifyCachedSource finds another text, or builds a new one. The caller owns
    // one reference to the answer.
    GLProgram* lookUpProgram(const juce::String& key, const juce::String& vertexText, const juce::String& fragmentText);
    // Drops the filter's reference to a program and clears the pointer.
    static void releaseProgram(GLProgram*& program);

    // The first steps of a pass: framebuffer, program, named uniforms, clear, the
    // source texture on unit 2 and the two vertex arrays; the quad is left to draw.
    // False (nothing done) while rendering is prevented or without a program.
    bool beginPass(const float* positions, const float* textureCoordinates, uint32_t sourceTexture);
    // Draws the strip and disables the vertex arrays that were enabled for it.
    static void drawQuad();
    static void enableVertexArray(int attribute, const float* values);

    // A framebuffer with the texture of this size as colour attachment 0, made on unit 1;
    // an incomplete framebuffer is reported. internalFormat GL_RGBA32F with type
    // GL_FLOAT gives a float framebuffer.
    static uint32_t makeFramebufferFor(uint32_t texture, GPUSize size, int internalFormat = 0x1908 /* GL_RGBA */,
                                       uint32_t type = 0x1401 /* GL_UNSIGNED_BYTE */);
    static void deleteFramebuffer(uint32_t& framebuffer);

    // Allocates the process-wide read-back buffer for the frame; null (reported) when
    // the frame is empty or memory is short.
    static uint8_t* allocateReadBack(GPUSize size, bool zeroed, int& bytesPerRow);
    // Reads the bound framebuffer into memory of the frame's size.
    static void readBoundFramebuffer(uint8_t* destination, GPUSize size);
    bool frameMatches(const SxImageRgbaBytes& image);

    // Multi-pass filters that ping-pong between their own framebuffer and a second
    // one. bindPairedFramebuffer binds the second (making both first when either is
    // missing) with the frame's viewport.
    void bindPairedFramebuffer(const uint32_t& secondFramebuffer);
    // The start of pass k > 0: binds the framebuffer it draws into (the second for
    // odd k, else the filter's own), uses the program, clears to transparent and
    // binds the texture the last pass drew (outputTexture or the second texture)
    // on unit 2 as "inputImageTexture".
    void beginFollowingPass(int pass, const uint32_t& secondFramebuffer, uint32_t secondTexture);
    // Draws passes 1 .. totalPasses - 1 over the whole frame, each begun by
    // beginFollowingPass and finished; beforeDraw(pass) sends the pass's own values.
    void drawFollowingPasses(int totalPasses, const uint32_t& secondFramebuffer, uint32_t secondTexture,
                             const float* positions, const std::function<void(int)>& beforeDraw);
    // The framebuffer the last of totalPasses passes drew into.
    uint32_t lastPassFramebuffer(int totalPasses, uint32_t secondFramebuffer) const;
    // Read-back of the framebuffer the last pass drew into (no hold on rendering).
    uint8_t* readPixelsOf(uint32_t framebuffer, int& bytesPerRow);
    bool readPixelsOfInto(uint32_t framebuffer, SxImageRgbaBytes& image);
};
