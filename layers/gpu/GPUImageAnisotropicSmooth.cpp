/*
 * Runs an along-the-flow smoothing shader several times over a pair of textures. initWithFlowField
 * builds a shader with the length and scale written in as constants. renderToTexture uploads the
 * flow image, draws pass 0 from the caller's texture and leaves later passes to
 * drawFollowingPasses, which swap the two framebuffers. The read-back works out from totalPasses
 * which framebuffer was written last, so the count must stay the same between render and
 * read-back.
 */
#include "layers/gpu/GPUImageAnisotropicSmooth.h"

#include "core/SxImageRgbaBytes.h"
#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUFlowShaders.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

#include <algorithm>
#include <iomanip>
#include <locale>
#include <sstream>

juce::String GPUImageAnisotropicSmooth::documentScaleText(float documentScale)
{
    std::ostringstream scaleText;
    // The classic locale keeps the decimal separator a point whatever the global locale is; GLSL
    // would not accept a comma. 1.256 becomes "1.26".
    scaleText.imbue(std::locale::classic());
    scaleText << std::fixed << std::setprecision(2) << (double) documentScale;
    return juce::String(scaleText.str());
}

// Goes through the text and back, so a caller can calculate with exactly the rounded scale the
// shader holds: 0.333 gives 0.33.
float GPUImageAnisotropicSmooth::documentScaleAsWritten(float documentScale)
{
    return documentScaleText(documentScale).getFloatValue();
}

juce::String GPUImageAnisotropicSmooth::fragmentShaderText(float length, float documentScale)
{
    // The cast cuts after the lower limit is applied: a length of 7.9 is written as 7, and 0.4 as
    // 1.
    const juce::String body = juce::String(GPUFlowShaders::kAnisotropicSmoothFragmentBody)
                                  .replace("HARD_CODED_LENGTH", juce::String((int) std::max(length, 1.0f)))
                                  .replace("DOC_SCALE", documentScaleText(documentScale));
    return juce::String(GPUShaders::kSwizzleShaderText) + GPUFlowShaders::kColourFunctions + body;
}

void GPUImageAnisotropicSmooth::initializeOutputTexture()
{
    GPUImageOpenGLESContext::makeCurrent();
    glActiveTexture(GL_TEXTURE1);
    outputTexture = makeFilterTexture();
    secondTexture = makeFilterTexture();
}

void GPUImageAnisotropicSmooth::deleteOutputTexture()
{
    GPUImageOpenGLESContext::makeCurrent();
    deleteTexture(outputTexture);
    deleteTexture(secondTexture);
}

// Both textures get storage of the same size, because they trade the roles of source and target
// from pass to pass.
void GPUImageAnisotropicSmooth::createFramebuffer(GPUSize size)
{
    glActiveTexture(GL_TEXTURE1);
    filterFramebuffer = makeFramebufferFor(outputTexture, size);
    secondFramebuffer = makeFramebufferFor(secondTexture, size);
}

void GPUImageAnisotropicSmooth::destroyFramebuffer()
{
    GPUImageFilter::destroyFramebuffer();
    deleteFramebuffer(secondFramebuffer);
}

void GPUImageAnisotropicSmooth::bindSecondFramebuffer()
{
    bindPairedFramebuffer(secondFramebuffer);
}

// A count of 0 or 1 gives a single pass, since pass 0 is drawn without looking at the count.
void GPUImageAnisotropicSmooth::setTotalPasses(int count)
{
    totalPasses = count;
}

void GPUImageAnisotropicSmooth::initWithShadersAndPasses(const juce::String& vertexText, const juce::String& fragmentText,
                                                         int passes)
{
    initWithShaders(vertexText, fragmentText);
    totalPasses = passes;
    currentPass = 0;
    filterPassUniform = filterProgram->uniformIndex("filterPass");
}

void GPUImageAnisotropicSmooth::initWithFlowField(const SxImageRgbaBytes* flow, float length, float documentScale)
{
    flowField = flow;
    initWithShaders(GPUShaders::kDefaultVertexShader, fragmentShaderText(length, documentScale));
    tensorImageTextureUniform = filterProgram->uniformIndex("tensorImageTexture");
    filterPassUniform = filterProgram->uniformIndex("filterPass");
    setFlowMapping(0.0f, 0.0f, 1.0f, 1.0f);
}

// GPUSize serves here as a plain pair of floats. For a frame covering the right half of the flow
// image, origin (0.5, 0) and scale (0.5, 1) take frame x 0.5 to flow x 0.75.
void GPUImageAnisotropicSmooth::setFlowMapping(float originX, float originY, float scaleX, float scaleY)
{
    setUniformSize("flowOrigin", GPUSize(originX, originY));
    setUniformSize("flowScale", GPUSize(scaleX, scaleY));
}

// glUniform1f writes to the program in use, so this must follow beginPass or beginFollowingPass.
void GPUImageAnisotropicSmooth::sendTexelSize()
{
    glUniform1f(texelWidthUniform, texelWidth);
    glUniform1f(texelHeightUniform, texelHeight);
}

void GPUImageAnisotropicSmooth::renderToTexture(const float* positions, const float* textureCoordinates,
                                                uint32_t sourceTexture)
{
    if (preventRendering)
        return;
    if (flowField == nullptr || flowField->data == nullptr || flowField->width <= 0 || flowField->height <= 0)
    {
        GPUImageOpenGLESContext::reportFailure("flow smoothing without a flow field");
        return;
    }
    GPUImageOpenGLESContext::makeCurrent();
    // Unit 4 keeps the flow bound through the whole render: the passes put their input in unit 2,
    // and framebuffers are created with unit 1 active.
    glActiveTexture(GL_TEXTURE4);
    replaceTextureWithPixels(flowTexture, flowField->data, flowField->width, flowField->height, GL_LINEAR);

    if (beginPass(positions, textureCoordinates, sourceTexture))
    {
        glUniform1i(tensorImageTextureUniform, 4);
        glUniform1i(filterPassUniform, currentPass);
        sendTexelSize();
        drawQuad();

        // The callback runs once the pass's framebuffer, program and input are bound, just before
        // its draw.
        drawFollowingPasses(totalPasses, secondFramebuffer, secondTexture, positions, [this] (int pass) {
            currentPass = pass;
            glUniform1i(filterPassUniform, pass);
            sendTexelSize();
        });
    }
    // Reached even when beginPass refuses, so the uploaded flow does not outlive the call.
    deleteTexture(flowTexture);
}

uint8_t* GPUImageAnisotropicSmooth::readPixels(int& bytesPerRow)
{
    return readPixelsOf(lastPassFramebuffer(totalPasses, secondFramebuffer), bytesPerRow);
}

bool GPUImageAnisotropicSmooth::readPixelsInto(SxImageRgbaBytes& image)
{
    return readPixelsOfInto(lastPassFramebuffer(totalPasses, secondFramebuffer), image);
}
