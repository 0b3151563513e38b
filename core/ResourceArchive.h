#pragma once

#include "core/ResourceGroup.h"
#include "core/SxOwned.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <juce_core/juce_core.h>
#include <juce_graphics/juce_graphics.h>

#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

// Reader of the packed resource archive "<update product name>.bin".
//
// Layout (little-endian): at 0 the 64-bit offset X of the index block; entry
// data anywhere; at X the 64-bit index length L, then L bytes of an
// SxPropertySet (binary or "CPRP" form). The index maps "binaryFileVersion" to
// the archive version and every group name to the XML form of a set with
// "Count", "Name<i>", "Location<i>" and "Size<i>". With a version above 0 the
// entry bytes are scrambled with kResourceScrambleKey.
//
// The group table is built once, on the first lookup, and then only read, so
// lookups may run on several threads at once; each entry read opens its own
// stream. Damaged archives (offsets or lengths outside the file) give nothing.

// The archive stream: the application's own when it supplies one, else a file
// stream on the first archive file found (see findResourceArchiveFile). Never null.
SxOwned<juce::InputStream> openResourceArchive();

// Where the archive file is looked for, in order: the file named by the
// environment variable VARN_RESOURCE_ARCHIVE; "<product>.bin" next to the
// executable; "<product>.bin" in ../share/varn-pack beside the executable's
// folder and in the installation's share/varn-pack. The first existing one, or
// the file next to the executable when none exists.
juce::File findResourceArchiveFile();

// (Re)reads the index and replaces the group table and the version.
void loadResourceIndex();

// The group table as last loaded (empty before the first lookup), read like a
// list (size, [], range-for). Groups stay
// valid for the rest of the process, also after the table is reloaded.
class ResourceGroupTable
{
public:
    size_t size() const;
    bool empty() const;
    const ResourceGroup& operator[](size_t index) const;
    std::vector<ResourceGroup>::const_iterator begin() const;
    std::vector<ResourceGroup>::const_iterator end() const;
    // Empties the table; the next lookup reads the index again.
    void clear() const;
};

// The archive version of the loaded table (0 before the first lookup), read as
// an integer.
class ResourceArchiveVersion
{
public:
    operator int() const;
};

inline constexpr ResourceGroupTable resourceGroups {};
inline constexpr ResourceArchiveVersion resourceArchiveVersion {};

// The first entry of the group whose name equals entry, or equals the stored
// name without its extension. On a match, buffer becomes a new array of size
// bytes (release with delete[]); otherwise both are left untouched.
void readResourceBytes(const juce::String& group, const juce::String& entry, uint8_t*& buffer, int& size);

// Number of entries of the first group of that name; 0 when there is none.
int resourceEntryCount(const juce::String& group);

// Entry names of every group of that name, in order; without keepExtension each
// name is reduced to the part after its last "/" and before its last ".".
juce::StringArray resourceEntryNames(const juce::String& group, bool keepExtension);

// The entry decoded through the image codec layer (decodeToJuceImage), or a null image.
juce::Image loadResourceImage(const juce::String& group, const juce::String& entry);

// The decoded entry as straight A, R, G, B, or null. The caller owns the image.
SxImageRgbaBytes* loadResourceRgbaImage(const juce::String& group, const juce::String& entry);

// The decoded entry as a mask of (R + G + B) / 3, or null. The caller owns it.
SxImageAlphaByte* loadResourceAlphaImage(const juce::String& group, const juce::String& entry);

// When the entry exists, block takes over its bytes; otherwise it is unchanged.
void loadResourceText(const juce::String& group, const juce::String& entry, juce::MemoryBlock& block);

// A stored entry name reduced to the part after its last "/" and before its last ".".
juce::String resourceNameWithoutExtension(const juce::String& name);
