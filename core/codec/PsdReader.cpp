// The merged composite image of PSD (and PSB) files: grey, indexed, RGB and
// CMYK at 8 or 16 bits, raw or PackBits, with resolution, ICC profile and EXIF
// from the image resources.
#include "core/codec/CodecInternal.h"
#include "core/codec/ExifBlock.h"

#include <algorithm>
#include <cstring>

namespace ImageCodec::detail
{
namespace
{
// Big-endian reader over borrowed bytes. The read methods advance without checking anything, so
// every read needs a has() that covers it first.
struct Cursor
{
    const uint8_t* data;
    size_t size;
    size_t at = 0;

    // Compares n with what is left instead of adding it to at, so a huge length taken from the
    // file cannot wrap around and pass.
    bool has(size_t n) const { return at <= size && n <= size - at; }
    uint32_t u16() { const uint32_t v = ((uint32_t) data[at] << 8) | data[at + 1]; at += 2; return v; }
    // The high half is read in a statement of its own because the order of two u16() calls within
    // one expression would be unspecified.
    uint32_t u32() { const uint32_t v = ((uint32_t) u16() << 16); return v | u16(); }
    uint64_t u64() { const uint64_t v = (uint64_t) u32() << 32; return v | u32(); }
};

enum Mode
{
    modeBitmap = 0,
    modeGrey = 1,
    modeIndexed = 2,
    modeRgb = 3,
    modeCmyk = 4,
    modeMultichannel = 7,
    modeDuotone = 8
};

// Walks the resource blocks and keeps what it recognises. Resources are optional to the decoder: a
// malformed block just ends the walk, and values found before it stay in out.
void readResources(const uint8_t* p, size_t size, Decoded& out)
{
    Cursor c { p, size };
    // Twelve bytes is the smallest block: signature 4, id 2, empty padded name 2, length 4.
    while (c.has(12))
    {
        if (std::memcmp(c.data + c.at, "8BIM", 4) != 0)
            return;
        c.at += 4;
        const uint32_t id = c.u16();
        const size_t nameLength = c.data[c.at];
        // The name is a length byte plus text, padded together to an even size: length 0 takes 2
        // bytes, 3 takes 4, and 4 takes 6.
        const size_t namePadded = (nameLength + 2) & ~(size_t) 1;
        if (!c.has(namePadded + 4))
            return;
        c.at += namePadded;
        const size_t length = c.u32();
        if (!c.has(length))
            return;
        const uint8_t* payload = c.data + c.at;
        if (id == 0x03ED && length >= 16)
        {
            // Fixed 16.16 pixels per inch, across and down.
            Cursor r { payload, length };
            // For example 0x00480000 / 65536 gives 72. The four bytes skipped between the two
            // values are not part of either.
            const double across = r.u32() / 65536.0;
            r.at += 4;
            const double down = r.u32() / 65536.0;
            if (across > 0.0 && down > 0.0)
            {
                out.metadata.dpiX = roundDensity(across);
                out.metadata.dpiY = roundDensity(down);
                out.hasDensity = true;
            }
        }
        else if (id == 0x040F && length > 0)
        {
            out.metadata.iccProfile = juce::MemoryBlock(payload, length);
        }
        else if (id == 0x0422 && length > 0)
        {
            out.metadata.exif = exifFromPayload(payload, length);
        }
        // Payloads are padded to even sizes. If the last one lacks its pad byte, at ends one past
        // size, which has() reports as no more data.
        c.at += (length + 1) & ~(size_t) 1;
    }
}

// PackBits into exactly out.size() bytes.
bool unpackBits(const uint8_t* in, size_t inSize, std::vector<uint8_t>& out)
{
    // Input that ends early or a run that would overshoot the row is a failure; input left over
    // once the row is full is ignored.
    size_t i = 0, o = 0;
    while (o < out.size())
    {
        if (i >= inSize)
            return false;
        // The control byte is signed: 0 to 127 copies the next n + 1 bytes, -1 to -127 repeats the
        // next byte 1 - n times, and -128 does nothing. So 0xFE is -2 and gives three copies.
        const int n = (int8_t) in[i++];
        if (n >= 0)
        {
            const size_t count = (size_t) n + 1;
            if (count > inSize - i || count > out.size() - o)
                return false;
            std::memcpy(out.data() + o, in + i, count);
            i += count;
            o += count;
        }
        else if (n != -128)
        {
            const size_t count = (size_t) (1 - n);
            if (i >= inSize || count > out.size() - o)
                return false;
            std::memset(out.data() + o, in[i++], count);
            o += count;
        }
    }
    return true;
}
}

// Takes the sections in file order, since each one's start is known only from the length of the
// one before. Metadata is stored before the pixels are decoded, so out may be partly filled when
// this returns false.
bool decodePsd(const uint8_t* data, size_t size, Decoded& out)
{
    Cursor c { data, size };
    // These 26 bytes cover every header field up to mode, so the reads below need no further
    // checks.
    if (!c.has(26) || std::memcmp(data, "8BPS", 4) != 0)
        return false;
    c.at = 4;
    const uint32_t version = c.u16();
    if (version != 1 && version != 2)
        return false;
    // The large variant widens the layer section length to 8 bytes and each row count to 4.
    const bool large = version == 2;
    c.at += 6;
    const uint32_t channels = c.u16();
    const uint32_t height = c.u32();
    const uint32_t width = c.u32();
    const uint32_t depth = c.u16();
    const uint32_t mode = c.u16();
    if (channels < 1 || channels > 56 || (depth != 8 && depth != 16))
        return false;
    int colours = 0;
    switch (mode)
    {
        // Duotone is decoded as its single grey plane; the ink description in the colour data is
        // skipped.
        case modeGrey: case modeDuotone: case modeIndexed: colours = 1; break;
        case modeRgb: colours = 3; break;
        case modeCmyk: colours = 4; break;
        default: return false;
    }
    // Extra channels are allowed, missing ones are not. An indexed sample must be one byte because
    // it selects one of 256 palette entries.
    if ((int) channels < colours || (mode == modeIndexed && depth != 8))
        return false;

    if (!c.has(4)) return false;
    const size_t colourDataLength = c.u32();
    if (!c.has(colourDataLength)) return false;
    const uint8_t* palette = c.data + c.at;
    if (mode == modeIndexed && colourDataLength < 768)
        return false;
    c.at += colourDataLength;

    if (!c.has(4)) return false;
    const size_t resourcesLength = c.u32();
    if (!c.has(resourcesLength)) return false;
    readResources(c.data + c.at, resourcesLength, out);
    c.at += resourcesLength;

    // Layer and mask information: a negative layer count says that the first
    // extra channel of the merged image is its transparency.
    if (!c.has(large ? 8 : 4)) return false;
    const uint64_t layersLength = large ? c.u64() : c.u32();
    // The length is clamped before the cast so that a 64-bit value cannot be truncated into a
    // plausible one; the second test then rejects what was clamped.
    if (!c.has((size_t) std::min<uint64_t>(layersLength, size)) || layersLength > size) return false;
    bool transparency = false;
    if (layersLength >= (large ? 10u : 6u))
    {
        Cursor l { c.data + c.at, (size_t) layersLength };
        const uint64_t infoLength = large ? l.u64() : l.u32();
        if (infoLength >= 2 && l.has(2))
            transparency = (int16_t) l.u16() < 0;
    }
    c.at += (size_t) layersLength;

    if (!c.has(2)) return false;
    const uint32_t compression = c.u16();
    if (compression > 1)
        return false;
    if (!dimensionsAreSane(width, height, size))
        return false;
    // CMYK uses all four byte slots, so its transparency is not kept.
    const int alphaChannel = (transparency || layersLength == 0) && (int) channels > colours && colours != 4 ? colours : -1;
    // Planes after the last used one are never read. RGB with five channels and transparency uses
    // planes 0 to 3.
    const int planesUsed = alphaChannel >= 0 ? colours + 1 : colours;
    const size_t bytesPerSample = depth / 8;
    const size_t rowBytes = (size_t) width * bytesPerSample;

    std::vector<size_t> rowLengths;
    if (compression == 1)
    {
        const size_t countBytes = large ? 4 : 2;
        // The table has a count for every channel, used or not, and must be read whole because the
        // pixel data starts right after it.
        const size_t rows = (size_t) channels * height;
        if (!c.has(rows * countBytes)) return false;
        rowLengths.resize(rows);
        for (size_t i = 0; i < rows; ++i)
            rowLengths[i] = large ? c.u32() : c.u16();
        // PackBits spends at least two bytes on every 128 bytes of a row.
        const size_t leastPerRow = 2 * ((rowBytes + 127) / 128);
        // A 300-byte row needs at least 6 bytes. Only the used planes are summed, and truncated
        // data is refused before the image is allocated.
        size_t total = 0;
        for (size_t i = 0; i < (size_t) planesUsed * height; ++i)
        {
            if (rowLengths[i] < leastPerRow)
                return false;
            total += rowLengths[i];
        }
        if (!c.has(total))
            return false;
    }
    else if (!c.has(rowBytes * height * (size_t) planesUsed))
    {
        return false;
    }
    out.image = allocateImage(width, height, size);
    if (out.image == nullptr)
        return false;

    out.model = colours == 4 ? ColourModel::cmykInverted : (colours == 1 && mode != modeIndexed ? ColourModel::gray : ColourModel::rgb);
    std::vector<uint8_t> row(rowBytes);
    SxImageRgbaBytes& image = *out.image;
    // No plane will write slot 0 in this case, so the alpha is made opaque up front.
    if (alphaChannel < 0 && colours != 4)
        for (int y = 0; y < image.height; ++y)
            for (int x = 0; x < image.width; ++x)
                image.rowPointer(y)[4 * x] = 255;
    // Planes are stored one after another, so each pass over the image fills one byte slot of the
    // pixels, or three for grey and indexed.
    for (int plane = 0; plane < planesUsed; ++plane)
    {
        for (uint32_t y = 0; y < height; ++y)
        {
            if (compression == 1)
            {
                const size_t length = rowLengths[(size_t) plane * height + y];
                if (!c.has(length) || !unpackBits(c.data + c.at, length, row))
                    return false;
                c.at += length;
            }
            else
            {
                std::memcpy(row.data(), c.data + c.at, rowBytes);
                c.at += rowBytes;
            }
            uint8_t* d = image.rowPointer((int) y);
            for (uint32_t x = 0; x < width; ++x)
            {
                const uint8_t v = depth == 16 ? from16(((unsigned) row[2 * x] << 8) | row[2 * x + 1]) : row[x];
                uint8_t* p = d + 4 * (size_t) x;
                // Tested first because the alpha plane of a grey or indexed image would otherwise
                // be taken for colour and overwrite slots 1 to 3.
                if (plane == alphaChannel)
                    p[0] = v;
                else if (colours == 4)
                    p[plane] = v;
                else if (mode == modeIndexed)
                {
                    // The palette is planar: 256 reds, then 256 greens, then 256 blues.
                    p[1] = palette[v];
                    p[2] = palette[256 + v];
                    p[3] = palette[512 + v];
                }
                else if (colours == 1)
                    p[1] = p[2] = p[3] = v;
                else
                    p[1 + plane] = v;
            }
        }
    }
    return true;
}
}
