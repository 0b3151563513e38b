/*
 * Chains two shader programs over one input: the base filter draws the first pass into
 * outputTexture, then the second pass reads that and fills secondOutputTexture. Programs, textures
 * and framebuffers come in pairs, and the overrides that make or free them run the base step and
 * then handle the second of the pair. initWithTwoPrograms has to succeed before a render. Uniforms
 * of the second pass wait in secondUniforms until each render sends them.
 */
#include "layers/gpu/GPUImageTwoPassFilter.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"
#include "layers/gpu/GPUShaders.h"

void GPUImageTwoPassFilter::initWithShaders(const juce::String& firstFragmentText, const juce::String& secondFragmentText)
{
    initWithTwoPrograms(GPUShaders::kDefaultVertexShader, firstFragmentText,
                        GPUShaders::kDefaultVertexShader, secondFragmentText);
}

void GPUImageTwoPassFilter::initWithTwoPrograms(const juce::String& firstVertexText, const juce::String& firstFragmentText,
                                                const juce::String& secondVertexText, const juce::String& secondFragmentText)
{
    // The base version is named outright, because this class's own initWithShaders takes two
    // fragment texts and would lead straight back here.
    GPUImageFilter::initWithShaders(firstVertexText, firstFragmentText);

    releaseProgram(secondFilterProgram);
    secondFilterProgram = getSecondProgram(secondVertexText, secondFragmentText);
    // A program that is already linked, as a shared one can be, is left alone: attribute bindings
    // take effect only at a link.
    if (! secondFilterProgram->linked)
    {
        secondFilterProgram->addAttribute("position");
        secondFilterProgram->addAttribute("inputTextureCoordinate");
    }
    linkSecondProgram();
    secondFilterPositionAttribute = secondFilterProgram->attributeIndex("position");
    secondFilterTextureCoordinateAttribute = secondFilterProgram->attributeIndex("inputTextureCoordinate");
    secondFilterInputTextureUniform = secondFilterProgram->uniformIndex("inputImageTexture");
    secondFilterInputTextureUniform2 = secondFilterProgram->uniformIndex("inputImageTexture2");
    secondFilterProgram->use();
}

GLProgram* GPUImageTwoPassFilter::getSecondProgram(const juce::String& vertexText, const juce::String& fragmentText)
{
    // The prefix gives the second program a lookup name of its own: a filter named "Blur" asks for
    // "secondProgramBlur".
    return lookUpProgram("secondProgram" + name, vertexText, fragmentText);
}

bool GPUImageTwoPassFilter::linkSecondProgram()
{
    return secondFilterProgram->linked || secondFilterProgram->link();
}

void GPUImageTwoPassFilter::deleteSecondProgram()
{
    releaseProgram(secondFilterProgram);
}

void GPUImageTwoPassFilter::cleanUp()
{
    GPUImageFilter::cleanUp();
    deleteSecondProgram();
}

void GPUImageTwoPassFilter::initializeOutputTexture()
{
    GPUImageFilter::initializeOutputTexture();
    GPUImageOpenGLESContext::makeCurrent();
    secondOutputTexture = makeFilterTexture();
    GPUImageOpenGLESContext::release();
}

void GPUImageTwoPassFilter::deleteOutputTexture()
{
    GPUImageFilter::deleteOutputTexture();
    deleteTexture(secondOutputTexture);
}

void GPUImageTwoPassFilter::setInputTextureForTarget(GPUImageInput* target, int index)
{
    target->setInputTexture(secondOutputTexture, index);
}

void GPUImageTwoPassFilter::createFramebuffer(GPUSize size)
{
    GPUImageFilter::createFramebuffer(size);
    // Needs the texture from initializeOutputTexture, since the framebuffer is built around it.
    secondFilterFramebuffer = makeFramebufferFor(secondOutputTexture, size);
}

void GPUImageTwoPassFilter::destroyFramebuffer()
{
    GPUImageFilter::destroyFramebuffer();
    deleteFramebuffer(secondFilterFramebuffer);
}

void GPUImageTwoPassFilter::bindOutputFramebuffer()
{
    bindFramebuffer();   // makes both framebuffers when there are none yet
    glBindFramebuffer(GL_FRAMEBUFFER, secondFilterFramebuffer);
}

void GPUImageTwoPassFilter::renderToTexture(const float* positions, const float* textureCoordinates, uint32_t sourceTexture)
{
    // Without this return the second pass would still run and clear secondOutputTexture although
    // rendering is prevented.
    if (preventRendering)
        return;
    GPUImageFilter::renderToTexture(positions, textureCoordinates, sourceTexture);
    if (secondFilterProgram == nullptr || ! secondFilterProgram->linked)
    {
        GPUImageOpenGLESContext::reportFailure("render of a second pass without a linked program");
        return;
    }

    // The target has to change before outputTexture is read, because GL leaves the result
    // undefined when a texture is sampled while it is being drawn into.
    glBindFramebuffer(GL_FRAMEBUFFER, secondFilterFramebuffer);
    secondFilterProgram->use();
    applySecondUniforms();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    glActiveTexture(GL_TEXTURE3);
    glBindTexture(GL_TEXTURE_2D, outputTexture);
    glUniform1i(secondFilterInputTextureUniform, 3);
    enableVertexArray(secondFilterPositionAttribute, positions);
    // The caller's textureCoordinates were used up in the first pass. Using them again would turn
    // or crop the picture twice.
    enableVertexArray(secondFilterTextureCoordinateAttribute, standardTextureCoordinates);
    drawQuad();
}

// These three only store the value, so they can be called before the second program exists.
void GPUImageTwoPassFilter::setSecondUniformInt(const juce::String& uniformName, int value) { secondUniforms.setInt(uniformName, value); }
void GPUImageTwoPassFilter::setSecondUniformFloat(const juce::String& uniformName, float value) { secondUniforms.setFloat(uniformName, value); }
void GPUImageTwoPassFilter::setSecondUniformSize(const juce::String& uniformName, GPUSize value) { secondUniforms.setSize(uniformName, value); }

void GPUImageTwoPassFilter::applySecondUniforms()
{
    GPUImageOpenGLESContext::makeCurrent();
    if (secondFilterProgram == nullptr || ! secondFilterProgram->linked)
    {
        GPUImageOpenGLESContext::reportFailure("render of a second pass without a linked program");
        return;
    }
    secondFilterProgram->use();
    secondUniforms.apply(*secondFilterProgram);
}
