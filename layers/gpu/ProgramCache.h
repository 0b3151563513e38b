#pragma once

#include "layers/gpu/GLProgram.h"

#include <juce_core/juce_core.h>

// Process-wide cache of compiled programs, three parallel lists index by index.
// The cache holds one reference to each program it stores (see GLProgram).
// Like the rest of the filter framework it is used under the context binding.
class ProgramCache
{
public:
    static ProgramCache& getInstance();

    // Index of the first entry with this key, or -1.
    int find(const juce::String& key) const;
    juce::String sourceFor(const juce::String& key) const;
    GLProgram* programFor(const juce::String& key) const;

    // Erases the first entry with the key and hands its reference to the caller
    // (null when there is no such entry).
    GLProgram* remove(const juce::String& key);

    // Stores the program (taking a reference) under the key; an entry with that
    // key that holds a program is removed first and its reference dropped.
    void add(GLProgram* program, const juce::String& key, const juce::String& fragmentText);

    int size() const { return keys.size(); }

    juce::StringArray keys;
    juce::Array<GLProgram*> programs;
    juce::StringArray sources;
};
