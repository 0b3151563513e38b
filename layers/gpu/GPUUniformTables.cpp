/*
 * Collects uniform values by name and sends them to a program in one go. Each table is a pair of
 * arrays in which a value and its name share an index, so both must change together.
 */
#include "layers/gpu/GPUUniformTables.h"

#include "layers/gpu/GLProgram.h"
#include "layers/gpu/GPUGL.h"

namespace
{
template <typename Value>
void setEntry(juce::Array<Value>& values, juce::StringArray& names, const juce::String& name, Value value)
{
    // Setting a, b and then a again leaves b, a, so a name occurs once per table.
    const int index = names.indexOf(name);
    if (index >= 0)
    {
        values.remove(index);
        names.remove(index);
    }
    values.add(value);
    names.add(name);
}
}

void GPUUniformTables::setInt(const juce::String& name, int value) { setEntry(intValues, intNames, name, value); }
void GPUUniformTables::setFloat(const juce::String& name, float value) { setEntry(floatValues, floatNames, name, value); }
void GPUUniformTables::setSize(const juce::String& name, GPUSize value) { setEntry(sizeValues, sizeNames, name, value); }

// The glUniform calls write to the program in use; the argument only supplies locations. The
// tables are not emptied, so the values can be sent again.
void GPUUniformTables::apply(const GLProgram& program) const
{
    for (int i = 0; i < intNames.size(); ++i)
        glUniform1i(program.uniformIndex(intNames[i]), intValues[i]);
    for (int i = 0; i < floatNames.size(); ++i)
        glUniform1f(program.uniformIndex(floatNames[i]), floatValues[i]);
    for (int i = 0; i < sizeNames.size(); ++i)
    {
        const GLfloat pair[2] = { sizeValues[i].width, sizeValues[i].height };
        glUniform2fv(program.uniformIndex(sizeNames[i]), 1, pair);
    }
}
