/*
 * Turns TIFF-structured bytes into a tree of directories and back. Reading starts at the header,
 * follows the EXIF, GPS and interoperability pointers recursively under one shared budget, and
 * holds all values little-endian whatever the source order. Writing goes through appendIfd, which
 * puts a directory and all it refers to at the end of the bytes; the caller then stores its offset
 * in the header. Adding entries to a finished file takes the same route, so existing data never
 * moves and the old directory merely loses its reference.
 */
#include "core/codec/TiffStructure.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace ImageCodec::detail
{
namespace
{
constexpr size_t kMaxEntries = 4096;

// Bytes per element of a TIFF field type and the size of the pieces that are
// byte-swapped; 0 for types not handled.
size_t elementSize(uint16_t type, size_t* swapUnit = nullptr)
{
    size_t size = 0, unit = 1;
    switch (type)
    {
        case 1: case 2: case 6: case 7: size = 1; unit = 1; break;
        case 3: case 8: size = 2; unit = 2; break;
        case 4: case 9: case 11: case 13: size = 4; unit = 4; break;
        // A rational is two 32-bit numbers, so each half is swapped by itself; reversing all 8
        // bytes would exchange numerator and denominator.
        case 5: case 10: size = 8; unit = 4; break;
        case 12: size = 8; unit = 8; break;
        default: break;
    }
    if (swapUnit != nullptr)
        *swapUnit = unit;
    return size;
}

bool isPointerTag(uint16_t tag)
{
    return tag == kTagExifIfd || tag == kTagGpsIfd || tag == kTagInteropIfd;
}

struct Reader
{
    const uint8_t* data;
    size_t size;
    bool little;

    // Subtracts instead of adding, so that large offsets cannot wrap. The reads below rely on this
    // having been called.
    bool has(size_t offset, size_t bytes) const { return offset <= size && bytes <= size - offset; }
    uint16_t u16(size_t o) const
    {
        return little ? (uint16_t) (data[o] | (data[o + 1] << 8)) : (uint16_t) ((data[o] << 8) | data[o + 1]);
    }
    uint32_t u32(size_t o) const
    {
        return little ? (uint32_t) data[o] | ((uint32_t) data[o + 1] << 8) | ((uint32_t) data[o + 2] << 16)
                            | ((uint32_t) data[o + 3] << 24)
                      : ((uint32_t) data[o] << 24) | ((uint32_t) data[o + 1] << 16) | ((uint32_t) data[o + 2] << 8)
                            | (uint32_t) data[o + 3];
    }
};

// Swapping twice restores the input, so reading and writing share this function.
void swapPieces(std::vector<uint8_t>& bytes, size_t unit)
{
    if (unit < 2)
        return;
    for (size_t i = 0; i + unit <= bytes.size(); i += unit)
        std::reverse(bytes.begin() + (std::ptrdiff_t) i, bytes.begin() + (std::ptrdiff_t) (i + unit));
}

// What one walk over the directories may still spend: every directory is read
// once (pointer tags that lead back are dropped), at most kMaxDepth levels
// below the first, kMaxEntries entries and a few times the data's size in
// copied values in all.
struct WalkBudget
{
    std::set<uint32_t> visited;
    size_t entries = 0;
    size_t valueBytes = 0;
};

constexpr int kMaxDepth = 3;
constexpr size_t kMaxTotalEntries = 16384;

// Returns false only when the directory itself cannot be read. A bad entry is skipped by itself
// and the rest are kept.
bool readIfd(const Reader& r, uint32_t offset, TiffIfd& out, int depth, WalkBudget& budget)
{
    // The insertion comes last, so it records an offset only once the other checks have passed,
    // and it fails for a directory seen before, which ends pointer loops.
    if (depth > kMaxDepth || !r.has(offset, 2) || !budget.visited.insert(offset).second)
        return false;
    const size_t n = r.u16(offset);
    if (n > kMaxEntries || !r.has(offset + 2, 12 * n))
        return false;
    const size_t maxValueBytes = 2 * r.size + 65536;
    for (size_t i = 0; i < n; ++i)
    {
        // Running out of entries keeps what was read so far and still counts as success.
        if (++budget.entries > kMaxTotalEntries)
            break;
        const size_t at = offset + 2 + 12 * i;
        TiffEntry e;
        e.tag = r.u16(at);
        e.type = r.u16(at + 2);
        e.count = r.u32(at + 4);
        size_t unit = 1;
        const size_t element = elementSize(e.type, &unit);
        // Besides dropping impossible counts, this keeps the product below from overflowing.
        if (element == 0 || e.count > r.size / element)
            continue;
        const size_t bytes = element * e.count;
        // Values of up to 4 bytes sit in the entry itself, larger ones at the offset stored there:
        // two 16-bit numbers are inline, three are not.
        const size_t valueAt = bytes <= 4 ? at + 8 : r.u32(at + 8);
        if (!r.has(valueAt, bytes) || bytes > maxValueBytes - budget.valueBytes)
            continue;
        budget.valueBytes += bytes;
        e.value.assign(r.data + valueAt, r.data + valueAt + bytes);
        if (!r.little)
            swapPieces(e.value, unit);
        if (isPointerTag(e.tag) && (e.type == 4 || e.type == 13) && e.count == 1)
        {
            // Always decoded as little-endian, because the value has already been swapped if the
            // file was big-endian.
            const uint32_t sub = (uint32_t) e.value[0] | ((uint32_t) e.value[1] << 8) | ((uint32_t) e.value[2] << 16)
                                 | ((uint32_t) e.value[3] << 24);
            // The entry is dropped along with its unreadable directory, since the old offset would
            // point nowhere useful in newly written data.
            if (!readIfd(r, sub, e.subIfd, depth + 1, budget))
                continue;
        }
        out.push_back(std::move(e));
    }
    return true;
}

void put16(std::vector<uint8_t>& out, size_t at, uint16_t v, bool little)
{
    out[at] = (uint8_t) (little ? v : v >> 8);
    out[at + 1] = (uint8_t) (little ? v >> 8 : v);
}

void put32(std::vector<uint8_t>& out, size_t at, uint32_t v, bool little)
{
    for (int i = 0; i < 4; ++i)
        out[at + (size_t) i] = (uint8_t) (v >> (8 * (little ? i : 3 - i)));
}

// Appends the directory, its values and the directories it points to; returns its offset.
uint32_t appendIfd(std::vector<uint8_t>& out, TiffIfd ifd, bool little)
{
    // TIFF wants ascending tags. The directory was passed by value, so the caller's order is
    // untouched.
    std::stable_sort(ifd.begin(), ifd.end(), [](const TiffEntry& a, const TiffEntry& b) { return a.tag < b.tag; });
    if (out.size() % 2 != 0)
        out.push_back(0);
    const size_t at = out.size();
    // Space for all entries is reserved first, because values and subdirectories are appended
    // behind it. Three entries take 2 + 36 + 4 = 42 bytes; the last four stay zero, meaning no
    // further directory.
    out.resize(at + 2 + 12 * ifd.size() + 4, 0);
    put16(out, at, (uint16_t) ifd.size(), little);
    for (size_t i = 0; i < ifd.size(); ++i)
    {
        const TiffEntry& e = ifd[i];
        const size_t slot = at + 2 + 12 * i;
        put16(out, slot, e.tag, little);
        if (!e.subIfd.empty())
        {
            put16(out, slot + 2, 4, little);
            put32(out, slot + 4, 1, little);
            // The recursion may reallocate out, so positions are kept as indices and never as
            // pointers. The entry's stored value is ignored in favour of the new offset.
            const uint32_t sub = appendIfd(out, e.subIfd, little);
            put32(out, slot + 8, sub, little);
            continue;
        }
        put16(out, slot + 2, e.type, little);
        put32(out, slot + 4, e.count, little);
        std::vector<uint8_t> value = e.value;
        size_t unit = 1;
        elementSize(e.type, &unit);
        if (!little)
            swapPieces(value, unit);
        if (value.size() <= 4)
        {
            // Short values start at the first byte of the field, and the rest keeps the zeros from
            // the resize.
            std::copy(value.begin(), value.end(), out.begin() + (std::ptrdiff_t) (slot + 8));
            continue;
        }
        if (out.size() % 2 != 0)
            out.push_back(0);
        put32(out, slot + 8, (uint32_t) out.size(), little);
        out.insert(out.end(), value.begin(), value.end());
    }
    return (uint32_t) at;
}
}

// Reads only the first directory and does not follow its link to the next. littleEndian is set as
// soon as the header is accepted, even if the directory then fails.
bool readFirstIfd(const uint8_t* data, size_t size, TiffIfd& out, bool* littleEndian)
{
    out.clear();
    if (data == nullptr || size < 8)
        return false;
    bool little;
    if (data[0] == 'I' && data[1] == 'I')
        little = true;
    else if (data[0] == 'M' && data[1] == 'M')
        little = false;
    else
        return false;
    const Reader r { data, size, little };
    // BigTIFF carries 43 here and is refused, as its entries have a different size.
    if (r.u16(2) != 42)
        return false;
    if (littleEndian != nullptr)
        *littleEndian = little;
    WalkBudget budget;
    return readIfd(r, r.u32(4), out, 0, budget);
}

std::vector<uint8_t> writeTiffStructure(const TiffIfd& ifd0, bool littleEndian)
{
    std::vector<uint8_t> out(8, 0);
    out[0] = out[1] = littleEndian ? 'I' : 'M';
    put16(out, 2, 42, littleEndian);
    const uint32_t first = appendIfd(out, ifd0, littleEndian);
    put32(out, 4, first, littleEndian);
    return out;
}

bool addEntriesToTiffFile(std::vector<uint8_t>& file, const TiffIfd& entries)
{
    TiffIfd ifd0;
    bool little = false;
    // The size cap keeps the offset of the appended directory within 32 bits. Every refusal
    // happens before file is changed.
    if (!readFirstIfd(file.data(), file.size(), ifd0, &little) || !little || file.size() > 0xFFFF0000u)
        return false;
    // Entries with the same tag are removed first, so the new ones replace them instead of
    // appearing twice.
    for (const TiffEntry& e : entries)
        ifd0.erase(std::remove_if(ifd0.begin(), ifd0.end(), [&](const TiffEntry& old) { return old.tag == e.tag; }),
                   ifd0.end());
    ifd0.insert(ifd0.end(), entries.begin(), entries.end());
    const uint32_t first = appendIfd(file, ifd0, true);
    // Comes last, switching the header to the new directory once it is complete.
    put32(file, 4, first, true);
    return true;
}
}
