/*
 * Builds one GL program from two shader texts and hands out its attribute and uniform locations.
 * The constructor strips the precision words, compiles both shaders and attaches them;
 * addAttribute then fixes locations, link makes the program usable, and uniformIndex and use come
 * after that. Failures go to GPUImageOpenGLESContext::reportFailure and show in compiled or in
 * link's result, not as exceptions.
 */
#include "layers/gpu/GLProgram.h"

#include "layers/gpu/GPUGL.h"
#include "layers/gpu/GPUImageOpenGLESContext.h"

#include <vector>

juce::String GLProgram::stripPrecisionWords(const juce::String& text)
{
    static const char* const words[] = { "precision highp float;", "precision highp int;", "highp ", "mediump ", "lowp " };
    juce::String result(text);
    // The order matters: removing "highp " first would turn "precision highp float;" into
    // "precision float;", which the first entry no longer matches.
    for (const char* word : words)
        result = result.replace(word, "", false);
    return result;
}

GLProgram::GLProgram(const juce::String& vertexText, const juce::String& fragmentText)
{
    const juce::String vertex = stripPrecisionWords(vertexText);
    const juce::String fragment = stripPrecisionWords(fragmentText);
    program = glCreateProgram();
    // Set before compiling because compileShader only ever clears it, so one failing shader is
    // enough to leave it false.
    compiled = true;
    vertexShader = compileShader(GL_VERTEX_SHADER, vertex);
    fragmentShader = compileShader(GL_FRAGMENT_SHADER, fragment);
    if (vertexShader != 0)
        glAttachShader(program, vertexShader);
    if (fragmentShader != 0)
        glAttachShader(program, fragmentShader);
}

uint32_t GLProgram::compileShader(uint32_t type, const juce::String& text)
{
    const GLuint shader = glCreateShader(type);
    if (shader == 0)
    {
        GPUImageOpenGLESContext::reportFailure("cannot create a shader object");
        compiled = false;
        return 0;
    }
    const char* source = text.toRawUTF8();
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status != GL_TRUE)
    {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log((size_t) juce::jmax(1, length), 0);
        glGetShaderInfoLog(shader, (GLsizei) log.size(), nullptr, log.data());
        GPUImageOpenGLESContext::reportFailure(juce::String(type == GL_VERTEX_SHADER ? "vertex" : "fragment")
                                               + " shader does not compile: " + juce::String(log.data()).trim());
        compiled = false;
        // The failed shader keeps its id, so it is still attached and later deleted like a good
        // one.
        return shader;
    }
    return shader;
}

GLProgram::~GLProgram()
{
    if (vertexShader != 0)
        glDeleteShader(vertexShader);
    if (fragmentShader != 0)
        glDeleteShader(fragmentShader);
    glUseProgram(0);
    if (program != 0)
        glDeleteProgram(program);
}

void GLProgram::releaseReference()
{
    if (--references == 0)
        delete this;
}

void GLProgram::addAttribute(const juce::String& name)
{
    // A repeated name keeps its first location. Positions in this list are the GL locations, so
    // the first name gets 0 and the second 1, and a binding only takes effect at the next link.
    if (attributes.contains(name))
        return;
    attributes.add(name);
    glBindAttribLocation(program, (GLuint) (attributes.size() - 1), name.toRawUTF8());
}

int GLProgram::attributeIndex(const juce::String& name) const
{
    return attributes.indexOf(name);
}

int GLProgram::uniformIndex(const juce::String& name) const
{
    return (int) glGetUniformLocation(program, name.toRawUTF8());
}

bool GLProgram::link()
{
    glLinkProgram(program);
    GLint status = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status != GL_TRUE)
    {
        char log[1024] = {};
        glGetProgramInfoLog(program, (GLsizei) sizeof(log), nullptr, log);
        GPUImageOpenGLESContext::reportFailure("program does not link: " + juce::String(log).trim());
        return false;
    }
    if (vertexShader != 0)
        glDeleteShader(vertexShader);
    if (fragmentShader != 0)
        glDeleteShader(fragmentShader);
    // Zeroed so that the destructor does not delete them twice. After a failed link they keep
    // their ids and the destructor frees them.
    vertexShader = 0;
    fragmentShader = 0;
    linked = true;
    return true;
}

void GLProgram::use()
{
    glUseProgram(program);
}
