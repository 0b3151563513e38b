#pragma once

// Reading and writing the directory structure of TIFF data (a TIFF file or an
// EXIF block), used to move EXIF directories in and out of TIFF files.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ImageCodec::detail
{
struct TiffEntry
{
    uint16_t tag = 0;
    uint16_t type = 0;
    uint32_t count = 0;
    std::vector<uint8_t> value;     // little-endian element by element
    std::vector<TiffEntry> subIfd;  // the directory a pointer tag (EXIF, GPS, interoperability) leads to
};
using TiffIfd = std::vector<TiffEntry>;

constexpr uint16_t kTagExifIfd = 34665;
constexpr uint16_t kTagGpsIfd = 34853;
constexpr uint16_t kTagInteropIfd = 40965;

// The first directory of TIFF data with the directories its pointer tags lead
// to. False when the header or the directory does not fit the data.
bool readFirstIfd(const uint8_t* data, size_t size, TiffIfd& out, bool* littleEndian = nullptr);

// A standalone structure (header and first directory) in the given byte order.
std::vector<uint8_t> writeTiffStructure(const TiffIfd& ifd0, bool littleEndian);

// Adds entries to the first directory of a little-endian TIFF file: the
// directory is written again at the end with the entries (tags already there
// are replaced) and the header is pointed at it.
bool addEntriesToTiffFile(std::vector<uint8_t>& file, const TiffIfd& entries);
}
