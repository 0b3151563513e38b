#pragma once

#include "layers/gpu/GPUSize.h"

#include <juce_core/juce_core.h>

class GLProgram;

// Named uniform values of one program, kept until they are sent. Setting a name
// again drops its old entry and appends the new one at the end of its table.
class GPUUniformTables
{
public:
    void setInt(const juce::String& name, int value);
    void setFloat(const juce::String& name, float value);
    void setSize(const juce::String& name, GPUSize value);

    // Sends every entry, ints, then floats, then sizes (as vec2), each location
    // looked up by name in the program, which must be in use.
    void apply(const GLProgram& program) const;

    juce::Array<int> intValues;
    juce::StringArray intNames;
    juce::Array<float> floatValues;
    juce::StringArray floatNames;
    juce::Array<GPUSize> sizeValues;
    juce::StringArray sizeNames;
};
