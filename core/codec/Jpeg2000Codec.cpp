// JPEG 2000 through OpenJPEG. Reading takes JP2 files and bare codestreams;
// the JP2 boxes for density (res) and EXIF (uuid) are read here. Writing
// encodes a codestream and wraps it in JP2 boxes of our own.
#include "core/codec/CodecInternal.h"
#include "core/codec/ExifBlock.h"

#include <openjpeg.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

namespace ImageCodec::detail
{
namespace
{
// Identifies a uuid box as an EXIF carrier; readBoxes compares it and encodeJpeg2000 writes it
// ahead of the block.
const uint8_t kExifUuid[16] = { 'J', 'p', 'g', 'T', 'i', 'f', 'f', 'E', 'x', 'i', 'f', '-', '>', 'J', 'P', '2' };

// Memory behind OpenJPEG's stream callbacks, with one cursor for all of them. Reading sets data
// and size and leaves out null; writing sets out, which tells skipStream and seekStream that they
// may enlarge the buffer.
struct Stream
{
    const uint8_t* data = nullptr;
    std::vector<uint8_t>* out = nullptr;
    size_t size = 0;
    size_t position = 0;
};

OPJ_SIZE_T readStream(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<Stream*>(user);
    // OpenJPEG expects -1, not 0, at the end of the data. A request for 65536 bytes with 10 left
    // copies 10, and the next call reports the end.
    if (s->position >= s->size)
        return (OPJ_SIZE_T) -1;
    const size_t count = std::min((size_t) n, s->size - s->position);
    std::memcpy(buffer, s->data + s->position, count);
    s->position += count;
    return count;
}

// Grows the vector only when the write passes its end; after a seek back, the bytes already there
// are overwritten.
OPJ_SIZE_T writeStream(void* buffer, OPJ_SIZE_T n, void* user)
{
    auto* s = static_cast<Stream*>(user);
    if (s->position + n > s->out->size())
        s->out->resize(s->position + n);
    std::memcpy(s->out->data() + s->position, buffer, n);
    s->position += n;
    s->size = s->out->size();
    return n;
}

// The distance may be negative, so the target is computed signed. When reading, the cursor may
// land past the end; readStream then reports the end before its subtraction could wrap.
OPJ_OFF_T skipStream(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<Stream*>(user);
    const long long target = (long long) s->position + n;
    if (target < 0)
        return -1;
    if (s->out != nullptr && (size_t) target > s->out->size())
        s->out->resize((size_t) target);
    s->position = (size_t) target;
    return n;
}

// Reading refuses a target past the end, while writing fills the gap with zeros.
OPJ_BOOL seekStream(OPJ_OFF_T n, void* user)
{
    auto* s = static_cast<Stream*>(user);
    if (n < 0 || (s->out == nullptr && (size_t) n > s->size))
        return OPJ_FALSE;
    if (s->out != nullptr && (size_t) n > s->out->size())
        s->out->resize((size_t) n);
    s->position = (size_t) n;
    return OPJ_TRUE;
}

void quiet(const char*, void*) {}

opj_stream_t* makeStream(Stream& s, bool input)
{
    opj_stream_t* stream = opj_stream_create(1 << 16, input ? OPJ_TRUE : OPJ_FALSE);
    if (stream == nullptr)
        return nullptr;
    // The null argument is the release function: the Stream stays the caller's, and destroying the
    // OpenJPEG stream does not free it.
    opj_stream_set_user_data(stream, &s, nullptr);
    if (input)
    {
        // OpenJPEG works out from this how many bytes remain, and checks lengths claimed by the
        // file against it.
        opj_stream_set_user_data_length(stream, s.size);
        opj_stream_set_read_function(stream, readStream);
    }
    else
    {
        opj_stream_set_write_function(stream, writeStream);
    }
    opj_stream_set_skip_function(stream, skipStream);
    opj_stream_set_seek_function(stream, seekStream);
    return stream;
}

// Each byte is widened before the shift, since a byte of 128 or more shifted by 24 would overflow
// a signed int.
uint32_t be32(const uint8_t* p) { return ((uint32_t) p[0] << 24) | ((uint32_t) p[1] << 16) | ((uint32_t) p[2] << 8) | p[3]; }
uint16_t be16(const uint8_t* p) { return (uint16_t) ((p[0] << 8) | p[1]); }

// Calls visit(type, payload, payloadSize) for each box in the range.
template <typename Visit>
void forEachBox(const uint8_t* data, size_t size, Visit visit)
{
    size_t at = 0;
    // The cursor never passes size, so the subtraction cannot wrap. Fewer than 8 bytes left cannot
    // hold a box header.
    while (size - at >= 8)
    {
        uint64_t length = be32(data + at);
        const uint32_t type = be32(data + at + 4);
        size_t header = 8;
        // A length of 1 announces a 64-bit length after the type, and 0 means that the box runs to
        // the end of the range.
        if (length == 1)
        {
            if (size - at < 16)
                return;
            length = ((uint64_t) be32(data + at + 8) << 32) | be32(data + at + 12);
            header = 16;
        }
        else if (length == 0)
        {
            length = size - at;
        }
        // A length below the header size could stop the walk from advancing. It is compared with
        // the bytes left, not added to the cursor, so a huge value cannot overflow. Boxes already
        // visited keep their effect.
        if (length < header || length > size - at)
            return;
        visit(type, data + at + header, (size_t) length - header);
        at += (size_t) length;
    }
}

// The array size of 5 admits only four-character literals, so a name such as "res " needs its
// trailing space.
constexpr uint32_t boxType(const char (&t)[5])
{
    return ((uint32_t) (uint8_t) t[0] << 24) | ((uint32_t) (uint8_t) t[1] << 16) | ((uint32_t) (uint8_t) t[2] << 8)
           | (uint32_t) (uint8_t) t[3];
}

// Resolution box payload (resc or resd): pixels per metre as N / D * 10^E.
bool readResolution(const uint8_t* p, size_t size, double& dpiX, double& dpiY)
{
    if (size < 10)
        return false;
    // Vertical values come before horizontal ones, in the numbers and in the exponents. 11811 / 1
    // * 10^0 pixels per metre gives 299.9994 dpi, which roundDensity makes 300.
    const double vn = be16(p), vd = be16(p + 2), hn = be16(p + 4), hd = be16(p + 6);
    // Exponents are signed bytes: 0xFE is -2.
    const int ve = (int8_t) p[8], he = (int8_t) p[9];
    if (vd == 0 || hd == 0 || vn == 0 || hn == 0)
        return false;
    dpiY = vn / vd * std::pow(10.0, ve) * 0.0254;
    dpiX = hn / hd * std::pow(10.0, he) * 0.0254;
    return true;
}

// The uuid box lies at the top level and the resolution two levels down, in the "res " box of
// "jp2h", hence the nested walks.
void readBoxes(const uint8_t* data, size_t size, Decoded& out)
{
    double captureX = 0.0, captureY = 0.0;
    bool capture = false, display = false;
    forEachBox(data, size, [&](uint32_t type, const uint8_t* p, size_t n) {
        // The first box that yields EXIF wins. Requiring more than 16 bytes keeps the comparison
        // inside the payload.
        if (type == boxType("uuid") && n > 16 && std::memcmp(p, kExifUuid, 16) == 0 && out.metadata.exif.getSize() == 0)
            out.metadata.exif = exifFromPayload(p + 16, n - 16);
        if (type != boxType("jp2h"))
            return;
        forEachBox(p, n, [&](uint32_t inner, const uint8_t* q, size_t m) {
            if (inner != boxType("res "))
                return;
            forEachBox(q, m, [&](uint32_t res, const uint8_t* r, size_t k) {
                double x = 0.0, y = 0.0;
                if (res == boxType("resd") && readResolution(r, k, x, y))
                {
                    out.metadata.dpiX = roundDensity(x);
                    out.metadata.dpiY = roundDensity(y);
                    display = true;
                }
                else if (res == boxType("resc") && readResolution(r, k, x, y))
                {
                    // Held back until the walk ends, because a display resolution takes precedence
                    // whichever box comes first.
                    captureX = x;
                    captureY = y;
                    capture = true;
                }
            });
        });
    });
    if (!display && capture)
    {
        out.metadata.dpiX = roundDensity(captureX);
        out.metadata.dpiY = roundDensity(captureY);
    }
    out.hasDensity = display || capture;
}

// Finds the sample covering an image pixel in a component that may be subsampled: the position on
// the reference grid is divided by the step, then the component's own origin is taken off. With
// step 2 and origin 0, pixels 6 and 7 both read column 3. With an image origin of 1 the first
// pixel would give column -1, which the clamp turns into 0.
int componentValue(const opj_image_comp_t& c, const opj_image_t& image, int x, int y)
{
    const int dx = (int) std::max<OPJ_UINT32>(c.dx, 1), dy = (int) std::max<OPJ_UINT32>(c.dy, 1);
    const int cx = std::clamp((int) ((image.x0 + (OPJ_UINT32) x) / (OPJ_UINT32) dx) - (int) c.x0, 0, (int) c.w - 1);
    const int cy = std::clamp((int) ((image.y0 + (OPJ_UINT32) y) / (OPJ_UINT32) dy) - (int) c.y0, 0, (int) c.h - 1);
    int v = c.data[(size_t) cy * c.w + (size_t) cx];
    // Signed samples are raised by half the range, so at 8 bits -128..127 becomes 0..255.
    if (c.sgnd)
        v += 1 << (c.prec - 1);
    return v;
}

// Clamps, then scales with rounding: at 12 bits, 4095 gives 255 and 2048 gives 128. The clamp
// matters for colour conversion, whose results can leave the range.
inline uint8_t to8Bits(long long v, int precision)
{
    const long long maxValue = (1LL << precision) - 1;
    v = std::clamp(v, 0LL, maxValue);
    return (uint8_t) ((v * 255 + maxValue / 2) / maxValue);
}

bool convertImage(const opj_image_t& image, Decoded& out)
{
    const int w = out.image->width, h = out.image->height;
    const int n = (int) image.numcomps;
    for (int i = 0; i < n; ++i)
    {
        const opj_image_comp_t& c = image.comps[i];
        // componentValue relies on this: an empty component would give its clamp an upper bound
        // below the lower one. Components that are not used later are checked too.
        if (c.data == nullptr || c.w == 0 || c.h == 0 || c.prec < 1 || c.prec > 16)
            return false;
    }
    // If several components are flagged as alpha, the last one counts.
    int alpha = -1;
    for (int i = 0; i < n; ++i)
        if (image.comps[i].alpha != 0)
            alpha = i;
    const bool colour = n >= 3 && image.color_space != OPJ_CLRSPC_GRAY;
    // Without a flag, the last of four colour components or of two grey ones is taken as alpha.
    // Five components, or four in a grey image, leave the picture opaque.
    if (alpha < 0 && (n == 4 || n == 2) && (colour ? n == 4 : n == 2))
        alpha = n - 1;
    const bool ycc = colour && image.color_space == OPJ_CLRSPC_SYCC;
    out.model = colour ? ColourModel::rgb : ColourModel::gray;
    for (int y = 0; y < h; ++y)
    {
        uint8_t* row = out.image->rowPointer(y);
        for (int x = 0; x < w; ++x)
        {
            uint8_t* d = row + 4 * (size_t) x;
            d[0] = alpha >= 0 ? to8Bits(componentValue(image.comps[alpha], image, x, y), (int) image.comps[alpha].prec) : 255;
            if (!colour)
            {
                d[1] = d[2] = d[3] = to8Bits(componentValue(image.comps[0], image, x, y), (int) image.comps[0].prec);
                continue;
            }
            if (ycc)
            {
                const int prec = (int) image.comps[0].prec;
                // Chroma is centred on half the range, 128 at 8 bits. This suits signed chroma as
                // well, since componentValue has already raised it.
                const double offset = (double) (1 << (prec - 1));
                const double yy = componentValue(image.comps[0], image, x, y);
                const double cb = componentValue(image.comps[1], image, x, y) - offset;
                const double cr = componentValue(image.comps[2], image, x, y) - offset;
                // With luma 128 and red chroma 255 at 8 bits, the sum is about 306, which to8Bits
                // cuts to 255.
                d[1] = to8Bits(std::llround(yy + 1.402 * cr), prec);
                d[2] = to8Bits(std::llround(yy - 0.344136 * cb - 0.714136 * cr), prec);
                d[3] = to8Bits(std::llround(yy + 1.772 * cb), prec);
                continue;
            }
            for (int c = 0; c < 3; ++c)
                d[1 + c] = to8Bits(componentValue(image.comps[c], image, x, y), (int) image.comps[c].prec);
        }
    }
    return true;
}

// The codestream of a JP2 file (its "jp2c" box) or of a bare codestream.
bool findCodestream(const uint8_t* data, size_t size, bool boxed, const uint8_t*& codestream, size_t& length)
{
    if (!boxed)
    {
        codestream = data;
        length = size;
        return true;
    }
    codestream = nullptr;
    // The first "jp2c" box is used. The result points into the caller's data and is not a copy.
    forEachBox(data, size, [&](uint32_t type, const uint8_t* p, size_t n) {
        if (type == boxType("jp2c") && codestream == nullptr)
        {
            codestream = p;
            length = n;
        }
    });
    return codestream != nullptr;
}

// Checks the image and tile sizes of the codestream's SIZ marker before the
// decoder allocates its per-tile state: the image within the pixel limit, the
// samples the decoder keeps for all components (four bytes each, like a
// decoded pixel) too, and tiles of at least 1024 pixels on average
// (a few bytes can otherwise ask for 65535 tiles, each with state of its own).
bool sizeMarkerIsSane(const uint8_t* data, size_t size, bool boxed)
{
    const uint8_t* cs = nullptr;
    size_t n = 0;
    // The size marker must directly follow the start marker. The 40 bytes demanded after both
    // cover the fixed fields, which end at byte 38 with the component count.
    if (!findCodestream(data, size, boxed, cs, n) || n < 4 + 40 || be16(cs) != 0xFF4F || be16(cs + 2) != 0xFF51)
        return false;
    const uint8_t* siz = cs + 4;
    const unsigned markerLength = be16(siz);
    // Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz, XTsiz, YTsiz, XTOsiz, YTOsiz, Csiz,
    // then Ssiz, XRsiz, YRsiz for each component.
    const unsigned components = be16(siz + 36);
    // Each component adds three bytes, so three components need a marker of 47. Together with the
    // test against n, this keeps the reads in the loop below within the data.
    if (components < 1 || components > 16 || markerLength < 38 + 3 * components || n < 4 + (size_t) markerLength)
        return false;
    // The fields are 32 bits wide and held in 64, so the sums below cannot wrap.
    const unsigned long long x1 = be32(siz + 4), y1 = be32(siz + 8), x0 = be32(siz + 12), y0 = be32(siz + 16);
    const unsigned long long tileW = be32(siz + 20), tileH = be32(siz + 24), tileX0 = be32(siz + 28), tileY0 = be32(siz + 32);
    // A tile origin beyond the image origin is refused, which also keeps the subtractions in the
    // tile count from going below zero.
    if (x1 <= x0 || y1 <= y0 || tileW == 0 || tileH == 0 || tileX0 > x0 || tileY0 > y0)
        return false;
    const long long w = (long long) (x1 - x0), h = (long long) (y1 - y0);
    if (!dimensionsAreSane(w, h, size))
        return false;
    // Partial tiles count as whole ones: 1000 pixels in tiles of 256 make 4 columns.
    const unsigned long long tiles = ((x1 - tileX0 + tileW - 1) / tileW) * ((y1 - tileY0 + tileH - 1) / tileH);
    // An image of 1000 x 1000 may have 976 tiles. The minimum of 1 lets through images of fewer
    // than 1024 pixels.
    if (tiles > std::max<unsigned long long>(1, (unsigned long long) (w * h) / 1024))
        return false;
    const auto ceilDiv = [](unsigned long long a, unsigned long long b) { return (a + b - 1) / b; };
    unsigned long long samples = 0;
    for (unsigned c = 0; c < components; ++c)
    {
        const unsigned dx = siz[38 + 3 * c + 1], dy = siz[38 + 3 * c + 2];
        if (dx == 0 || dy == 0)
            return false;
        // Counts the grid points that fall inside the image: a width of 5 from origin 0 with step
        // 2 has 3 samples.
        samples += (ceilDiv(x1, dx) - ceilDiv(x0, dx)) * (ceilDiv(y1, dy) - ceilDiv(y0, dy));
    }
    return samples <= (unsigned long long) pixelLimit();
}

// Owns the three OpenJPEG objects, which are filled in one at a time, so an early return releases
// just those that exist. It must not be copied: both copies would destroy the same objects.
struct Codec
{
    opj_codec_t* codec = nullptr;
    opj_stream_t* stream = nullptr;
    opj_image_t* image = nullptr;
    ~Codec()
    {
        if (image != nullptr) opj_image_destroy(image);
        if (stream != nullptr) opj_stream_destroy(stream);
        if (codec != nullptr) opj_destroy_codec(codec);
    }
};

// Messages are dropped; failure reaches the callers through the return values of the OpenJPEG
// calls.
void silence(opj_codec_t* codec)
{
    opj_set_info_handler(codec, quiet, nullptr);
    opj_set_warning_handler(codec, quiet, nullptr);
    opj_set_error_handler(codec, quiet, nullptr);
}

void appendBox(std::vector<uint8_t>& out, const char (&type)[5], const std::vector<uint8_t>& payload)
{
    // The length counts its own 8 header bytes, so an empty payload gives 8.
    const uint32_t length = (uint32_t) (payload.size() + 8);
    for (int i = 3; i >= 0; --i)
        out.push_back((uint8_t) (length >> (8 * i)));
    // Four characters are copied, without the literal's closing zero.
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), payload.begin(), payload.end());
}

void put16(std::vector<uint8_t>& v, unsigned x) { v.push_back((uint8_t) (x >> 8)); v.push_back((uint8_t) x); }
void put32(std::vector<uint8_t>& v, uint32_t x) { put16(v, x >> 16); put16(v, x & 0xFFFF); }

// N / D * 10^E pixels per metre with N and D in 16 bits.
void putResolution(std::vector<uint8_t>& v, double dpiY, double dpiX)
{
    unsigned n[2], d[2];
    int e[2];
    const double values[2] = { dpiY / 0.0254, dpiX / 0.0254 };
    for (int i = 0; i < 2; ++i)
    {
        // The floor of 1 turns a zero or negative density into 1 pixel per metre and keeps the
        // division below from meeting zero.
        double ppm = std::max(values[i], 1.0);
        e[i] = 0;
        while (ppm > 65535.0 && e[i] < 20) { ppm /= 10.0; ++e[i]; }
        // Takes the largest denominator whose numerator still fits 16 bits. 300 dpi is 11811.02
        // per metre, so the denominator is 5 and the numerator 59055, which reads back as 300
        // after roundDensity.
        d[i] = (unsigned) std::clamp(std::floor(65535.0 / ppm), 1.0, 65535.0);
        n[i] = (unsigned) std::clamp(std::round(ppm * d[i]), 1.0, 65535.0);
    }
    put16(v, n[0]); put16(v, d[0]); put16(v, n[1]); put16(v, d[1]);
    v.push_back((uint8_t) (int8_t) e[0]);
    v.push_back((uint8_t) (int8_t) e[1]);
}

bool encodeCodestream(const SxImageRgbaBytes& source, bool alpha, float quality, std::vector<uint8_t>& out)
{
    const int components = alpha ? 4 : 3;
    opj_image_cmptparm_t parameters[4];
    std::memset(parameters, 0, sizeof(parameters));
    for (int i = 0; i < components; ++i)
    {
        parameters[i].dx = parameters[i].dy = 1;
        parameters[i].w = (OPJ_UINT32) source.width;
        parameters[i].h = (OPJ_UINT32) source.height;
        parameters[i].prec = 8;
        parameters[i].sgnd = 0;
    }
    Codec c;
    c.image = opj_image_create((OPJ_UINT32) components, parameters, OPJ_CLRSPC_SRGB);
    if (c.image == nullptr)
        return false;
    // opj_image_create sizes only the components; the encoder takes the image area from these
    // fields.
    c.image->x1 = (OPJ_UINT32) source.width;
    c.image->y1 = (OPJ_UINT32) source.height;
    if (alpha)
        c.image->comps[3].alpha = 1;
    for (int y = 0; y < source.height; ++y)
    {
        const uint8_t* row = source.rowPointer(y);
        for (int x = 0; x < source.width; ++x)
        {
            const size_t i = (size_t) y * (size_t) source.width + (size_t) x;
            // Source pixels are A, R, G, B, so colour k sits at byte 1 + k; alpha moves from the
            // first place to the last component.
            for (int k = 0; k < 3; ++k)
                c.image->comps[k].data[i] = row[4 * x + 1 + k];
            if (alpha)
                c.image->comps[3].data[i] = row[4 * x];
        }
    }
    opj_cparameters_t p;
    opj_set_default_encoder_parameters(&p);
    p.tcp_numlayers = 1;
    p.cp_disto_alloc = 0;
    p.cp_fixed_quality = 0;
    // Full quality is lossless: the reversible transform, with a rate of 0 for no size limit.
    // Below that, the irreversible transform aims at a signal-to-noise ratio of 20 to 50 dB;
    // quality 0.5 asks for 35.
    if (quality >= 1.0f)
    {
        p.irreversible = 0;
        p.tcp_rates[0] = 0.0f;
        p.cp_disto_alloc = 1;
    }
    else
    {
        p.irreversible = 1;
        p.cp_fixed_quality = 1;
        p.tcp_distoratio[0] = 20.0f + 30.0f * std::clamp(quality, 0.0f, 1.0f);
    }
    // Decorrelates the first three components, which hold the colours; alpha stays outside the
    // transform.
    p.tcp_mct = 1;
    // Each further resolution halves the image, so levels are dropped until the shorter side keeps
    // at least one pixel. A side of 20 allows 5, because 20 >> 4 is 1 and 20 >> 5 is 0.
    while (p.numresolution > 1 && (std::min(source.width, source.height) >> (p.numresolution - 1)) == 0)
        --p.numresolution;
    c.codec = opj_create_compress(OPJ_CODEC_J2K);
    if (c.codec == nullptr)
        return false;
    silence(c.codec);
    if (!opj_setup_encoder(c.codec, &p, c.image))
        return false;
    Stream s;
    s.out = &out;
    c.stream = makeStream(s, false);
    if (c.stream == nullptr)
        return false;
    // The order is fixed and the first failure ends the chain. The last call writes the end marker
    // and flushes the buffered bytes.
    return opj_start_compress(c.codec, c.image, c.stream) && opj_encode(c.codec, c.stream)
           && opj_end_compress(c.codec, c.stream);
}
}

bool decodeJpeg2000(const uint8_t* data, size_t size, Decoded& out)
{
    // The 12 bytes are the JP2 signature box. Other data is tried as a bare codestream and refused
    // by the next check if it does not start like one.
    const bool boxed = size >= 12 && std::memcmp(data, "\0\0\0\x0cjP  \r\n\x87\n", 12) == 0;
    if (!sizeMarkerIsSane(data, size, boxed))
        return false;
    Codec c;
    c.codec = opj_create_decompress(boxed ? OPJ_CODEC_JP2 : OPJ_CODEC_J2K);
    if (c.codec == nullptr)
        return false;
    silence(c.codec);
    opj_dparameters_t parameters;
    opj_set_default_decoder_parameters(&parameters);
    if (!opj_setup_decoder(c.codec, &parameters))
        return false;
    // In strict mode a truncated codestream fails instead of giving a partly decoded picture.
    opj_decoder_set_strict_mode(c.codec, OPJ_TRUE);
    // OpenJPEG accepts a thread count only after the decoder is set up and before the header is
    // read.
    opj_codec_set_threads(c.codec, juce::jlimit(1, 8, juce::SystemStats::getNumCpus()));
    Stream s;
    s.data = data;
    s.size = size;
    c.stream = makeStream(s, true);
    if (c.stream == nullptr || !opj_read_header(c.stream, c.codec, &c.image) || c.image == nullptr)
        return false;
    // Tests the header as OpenJPEG parsed it, because the subtractions below and convertImage need
    // a non-empty area and at least one component.
    if (c.image->x1 <= c.image->x0 || c.image->y1 <= c.image->y0 || c.image->numcomps < 1 || c.image->numcomps > 16)
        return false;
    const long long w = (long long) c.image->x1 - c.image->x0, h = (long long) c.image->y1 - c.image->y0;
    if (!dimensionsAreSane(w, h, size))
        return false;
    if (!opj_decode(c.codec, c.stream, c.image) || !opj_end_decompress(c.codec, c.stream))
        return false;
    out.image = allocateImage(w, h, size);
    if (out.image == nullptr)
        return false;
    // Only a real ICC profile (a CIELab colr box also arrives in this buffer).
    if (c.image->icc_profile_buf != nullptr && c.image->icc_profile_len >= 128
        && std::memcmp(c.image->icc_profile_buf + 36, "acsp", 4) == 0)
        out.metadata.iccProfile = juce::MemoryBlock(c.image->icc_profile_buf, c.image->icc_profile_len);
    if (boxed)
        readBoxes(data, size, out);
    if (!convertImage(*c.image, out))
    {
        // The image is still zero-filled at this point and must not pass for a decoded one.
        out.image.reset();
        return false;
    }
    return true;
}

bool encodeJpeg2000(const SxImageRgbaBytes& image, const WriteOptions& options, const juce::MemoryBlock& exif,
                    std::vector<uint8_t>& out)
{
    const bool alpha = !isOpaque(image);
    // Encoded before out is touched, so a failure leaves the caller's bytes as they were.
    std::vector<uint8_t> codestream;
    if (!encodeCodestream(image, alpha, options.quality, codestream))
        return false;

    out.clear();
    const uint8_t signature[12] = { 0, 0, 0, 12, 'j', 'P', ' ', ' ', 0x0D, 0x0A, 0x87, 0x0A };
    out.insert(out.end(), signature, signature + 12);
    std::vector<uint8_t> ftyp;
    ftyp.insert(ftyp.end(), { 'j', 'p', '2', ' ', 0, 0, 0, 0, 'j', 'p', '2', ' ' });
    appendBox(out, "ftyp", ftyp);

    // appendBox needs a finished payload to write the length, so nested boxes are built from the
    // inside out.
    std::vector<uint8_t> header, ihdr, colr, cdef, res, resolution;
    put32(ihdr, (uint32_t) image.height);
    put32(ihdr, (uint32_t) image.width);
    put16(ihdr, alpha ? 4u : 3u);
    // Depth is stored minus one, so the first 7 means 8 bits; the second is the JPEG 2000
    // compression type.
    ihdr.insert(ihdr.end(), { 7, 7, 0, 0 });
    appendBox(header, "ihdr", ihdr);
    // Method 1 names the colour space by number, and 16 is sRGB.
    colr.insert(colr.end(), { 1, 0, 0 });
    put32(colr, 16);
    appendBox(header, "colr", colr);
    if (alpha)
    {
        put16(cdef, 4);
        // Each row is channel, type and association: channels 0 to 2 are colours 1 to 3, and
        // channel 3 is opacity for the whole image.
        const unsigned channels[4][3] = { { 0, 0, 1 }, { 1, 0, 2 }, { 2, 0, 3 }, { 3, 1, 0 } };
        for (const auto& ch : channels)
            for (unsigned v : ch)
                put16(cdef, v);
        appendBox(header, "cdef", cdef);
    }
    putResolution(resolution, options.metadata.dpiY, options.metadata.dpiX);
    // Capture and display resolution get the same values, so a reader that looks for just one of
    // them finds the density.
    appendBox(res, "resc", resolution);
    appendBox(res, "resd", resolution);
    appendBox(header, "res ", res);
    appendBox(out, "jp2h", header);
    if (exif.getSize() > 0)
    {
        std::vector<uint8_t> uuid(kExifUuid, kExifUuid + 16);
        const auto* bytes = static_cast<const uint8_t*>(exif.getData());
        uuid.insert(uuid.end(), bytes, bytes + exif.getSize());
        appendBox(out, "uuid", uuid);
    }
    appendBox(out, "jp2c", codestream);
    return true;
}
}
