/*
 * Stores programs and their fragment texts under string keys, in three arrays that share one
 * index. The cache holds one counted reference for each program it stores.
 */
#include "layers/gpu/ProgramCache.h"

#include "layers/gpu/GLProgram.h"

ProgramCache& ProgramCache::getInstance()
{
    // Kept until the process ends; its programs go with the context.
    static ProgramCache* cache = new ProgramCache();
    return *cache;
}

int ProgramCache::find(const juce::String& key) const
{
    return keys.indexOf(key);
}

juce::String ProgramCache::sourceFor(const juce::String& key) const
{
    const int index = find(key);
    return index >= 0 ? sources[index] : juce::String();
}

// The pointer is lent: no reference is added for the caller.
GLProgram* ProgramCache::programFor(const juce::String& key) const
{
    const int index = find(key);
    return index >= 0 ? programs[index] : nullptr;
}

// The cache's reference is not released here but passes to the caller, as add shows when it
// replaces an entry.
GLProgram* ProgramCache::remove(const juce::String& key)
{
    const int index = find(key);
    if (index < 0)
        return nullptr;
    GLProgram* program = programs[index];
    keys.remove(index);
    programs.remove(index);
    sources.remove(index);
    return program;
}

void ProgramCache::add(GLProgram* program, const juce::String& key, const juce::String& fragmentText)
{
    if (programFor(key) != nullptr)
        if (GLProgram* old = remove(key))
            old->releaseReference();
    // This reference belongs to the cache; the caller's own is left alone.
    if (program != nullptr)
        program->addReference();
    keys.add(key);
    programs.add(program);
    sources.add(fragmentText);
}
