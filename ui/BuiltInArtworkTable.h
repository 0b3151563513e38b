#pragma once

#include <cstddef>

// One built-in picture: its name and PNG bytes (made by scripts/artwork).
struct BuiltInArtworkEntry
{
    const char* name;
    const unsigned char* data;
    size_t size;
    int width;
    int height;
};

extern const BuiltInArtworkEntry builtInArtworkEntries[];
extern const int builtInArtworkEntryCount;
