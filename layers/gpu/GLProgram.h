#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>

// One GL program of a vertex and a fragment shader written for OpenGL ES; the
// precision words are stripped so that a desktop GL context accepts them.
//
// A program is shared by reference: its creator holds the first reference, the
// program cache and every further filter that takes it from the cache add one.
// The last releaseReference deletes it, so a program the cache replaces stays
// alive while a filter still renders with it. Deleting touches GL: the context
// must be current.
class GLProgram
{
public:
    GLProgram(const juce::String& vertexText, const juce::String& fragmentText);
    virtual ~GLProgram();

    GLProgram(const GLProgram&) = delete;
    GLProgram& operator=(const GLProgram&) = delete;

    void addAttribute(const juce::String& name);
    int attributeIndex(const juce::String& name) const;
    int uniformIndex(const juce::String& name) const;
    bool link();
    void use();

    void addReference() { ++references; }
    void releaseReference();
    int getReferenceCount() const { return references.load(); }

    // Removes "precision highp float;", "precision highp int;", "highp ",
    // "mediump " and "lowp ", in this order.
    static juce::String stripPrecisionWords(const juce::String& text);

    juce::StringArray attributes;
    uint32_t program = 0;
    uint32_t vertexShader = 0;
    uint32_t fragmentShader = 0;
    bool linked = false;
    bool compiled = false;   // both shaders compiled

private:
    uint32_t compileShader(uint32_t type, const juce::String& text);

    std::atomic<int> references { 1 };
};
