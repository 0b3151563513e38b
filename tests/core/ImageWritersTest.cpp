// The JPEG and PNG writers of framework images, read back with libjpeg and libpng.
#include "core/Base64Blocks.h"
#include "core/JPEGImageFormat.h"
#include "core/PNGImageFormat.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

namespace
{
// The base member has to stay first: libjpeg only knows the address of the jpeg_error_mgr, and
// jpegFail casts that same address back to the whole struct to reach jump.
struct JpegErrors
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

// Replaces libjpeg's default error_exit, which prints the message and ends the process. libjpeg
// does not expect this handler to return, so it jumps back to the setjmp in readJpeg instead.
[[noreturn]] void jpegFail(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// What libjpeg reads back from a written file.
struct ReadJpeg
{
    // Set only after the last scan line has been decoded and libjpeg has finished, so a file that
    // breaks off with an error at any stage answers false.
    bool ok = false;
    int width = 0, height = 0;
    // The unit starts at -1, which no JFIF header can give: 0 means a bare aspect ratio, 1 dots
    // per inch and 2 dots per centimetre.
    int densityUnit = -1, densityX = 0, densityY = 0;
    bool sawJfif = false;
    std::vector<std::pair<int, std::string>> markers;  // APPn and COM segments in file order
    std::vector<int> luminanceTable;                    // natural order
    std::vector<uint8_t> rgb;
};

// Decodes the whole file in the order libjpeg asks for: error handler, decompressor, source,
// markers to keep, header, pixels. Header facts are copied into the result before decoding starts,
// because the decompressor owns the originals and frees them at the end.
ReadJpeg readJpeg(const juce::MemoryBlock& bytes)
{
    ReadJpeg result;
    jpeg_decompress_struct info {};
    JpegErrors errors {};
    // jpeg_std_error fills the struct with the default handlers, so error_exit can only be
    // replaced after it. Both come before jpeg_create_decompress, which may itself report an
    // error.
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegFail;
    // Answers 0 when the jump point is set and 1 when jpegFail comes back to it. The struct was
    // zeroed above, so destroying it also works if the failure came before anything was allocated.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&info);
        return result;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, static_cast<const unsigned char*>(bytes.getData()), (unsigned long) bytes.getSize());
    // libjpeg drops the contents of APPn and COM segments unless told to keep them before the
    // header is read. The limit of 0xFFFF is more than one segment can hold, so none is cut short.
    for (int m = 0; m < 16; ++m)
        jpeg_save_markers(&info, JPEG_APP0 + m, 0xFFFF);
    jpeg_save_markers(&info, JPEG_COM, 0xFFFF);
    jpeg_read_header(&info, TRUE);
    result.width = (int) info.image_width;
    result.height = (int) info.image_height;
    result.sawJfif = info.saw_JFIF_marker;
    result.densityUnit = info.density_unit;
    result.densityX = info.X_density;
    result.densityY = info.Y_density;
    // The length is passed along because segment data may contain zero bytes, which would
    // otherwise end the string early.
    for (auto m = info.marker_list; m != nullptr; m = m->next)
        result.markers.emplace_back(m->marker, std::string((const char*) m->data, m->data_length));
    if (info.quant_tbl_ptrs[0] != nullptr)
        for (int i = 0; i < 64; ++i)
            result.luminanceTable.push_back(info.quant_tbl_ptrs[0]->quantval[i]);
    // jpeg_read_header chooses a default output colour space, so this must follow it and precede
    // jpeg_start_decompress. The buffer below counts on the resulting three bytes per pixel.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    result.rgb.resize((size_t) result.width * (size_t) result.height * 3);
    // jpeg_read_scanlines advances output_scanline itself, which both ends the loop and moves the
    // row pointer to the next line.
    while (info.output_scanline < info.output_height)
    {
        JSAMPROW row = result.rgb.data() + (size_t) info.output_scanline * (size_t) result.width * 3;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    result.ok = true;
    return result;
}

struct ReadPng
{
    bool ok = false;
    int width = 0, height = 0, colourType = -1, channels = 0;
    bool hasPhys = false, hasSbit = false;
    png_uint_32 physX = 0, physY = 0;
    int physUnit = -1;
    int sbitRed = 0, sbitAlpha = 0;
    std::vector<uint8_t> pixels;
};

// Read cursor over a block it does not own; the block must outlive the reading. The position never
// passes the block's size, so the subtraction in readPngBytes cannot wrap round.
struct PngSource
{
    const juce::MemoryBlock* bytes;
    size_t position = 0;
};

// libpng wants exactly the requested number of bytes and takes no short count, so running out must
// be raised as an error. png_error does not return; it jumps to the setjmp in readPng.
void readPngBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source->bytes->getSize() - source->position)
        png_error(png, "short");
    std::memcpy(out, static_cast<const char*>(source->bytes->getData()) + source->position, length);
    source->position += length;
}

// Reads the information chunks first, then the rows without any conversion, so the pixels keep the
// channel layout of the file: four bytes each with alpha, three without.
ReadPng readPng(const juce::MemoryBlock& bytes)
{
    ReadPng result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    PngSource source { &bytes };
    if (setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return result;
    }
    png_set_read_fn(png, &source, readPngBytes);
    // Reads everything up to the first image data chunk, which is where pHYs and sBIT must already
    // have appeared.
    png_read_info(png, info);
    result.width = (int) png_get_image_width(png, info);
    result.height = (int) png_get_image_height(png, info);
    result.colourType = png_get_color_type(png, info);
    result.channels = png_get_channels(png, info);
    int unit = 0;
    result.hasPhys = png_get_pHYs(png, info, &result.physX, &result.physY, &unit) != 0;
    result.physUnit = unit;
    png_color_8p sbit = nullptr;
    // The pointer leads into memory owned by info, so the values are copied out before the read
    // struct is destroyed.
    if (png_get_sBIT(png, info, &sbit) != 0 && sbit != nullptr)
    {
        result.hasSbit = true;
        result.sbitRed = sbit->red;
        result.sbitAlpha = sbit->alpha;
    }
    const size_t rowBytes = png_get_rowbytes(png, info);
    result.pixels.resize(rowBytes * (size_t) result.height);
    for (int y = 0; y < result.height; ++y)
        png_read_row(png, result.pixels.data() + rowBytes * (size_t) y, nullptr);
    // Reads on through the closing chunk, so a file that is cut off after its last row still
    // counts as a failure.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    result.ok = true;
    return result;
}

// The image is created without clearing its memory, which is fine only because the fill covers its
// full bounds straight away.
juce::Image solidImage(juce::Image::PixelFormat format, int w, int h, juce::Colour colour)
{
    juce::Image image(format, w, h, false);
    image.clear(image.getBounds(), colour);
    return image;
}

// The format is not const because writing can change it: a format without a quality takes on the
// default, as the quality test shows. EXPECT is used since gtest's ASSERT macros cannot leave a
// function that returns a value.
juce::MemoryBlock writeJpeg(const juce::Image& image, JPEGImageFormat& format)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE(format.writeImageToStream(image, out));
    return out.getMemoryBlock();
}

juce::MemoryBlock writeJpeg(const juce::Image& image)
{
    JPEGImageFormat format;
    return writeJpeg(image, format);
}

juce::MemoryBlock writePng(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE(PNGImageFormat().writeImageToStream(image, out));
    return out.getMemoryBlock();
}

// The standard luminance table of the JPEG standard (Annex K.1), natural order.
const int annexLuminance[64] = {
    16, 11, 10, 16, 24,  40,  51,  61,  12, 12, 14, 19, 26,  58,  60,  55,
    14, 13, 16, 24, 40,  57,  69,  56,  14, 17, 22, 29, 51,  87,  80,  62,
    18, 22, 37, 56, 68,  109, 103, 77,  24, 35, 55, 64, 81,  104, 113, 92,
    49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98, 112, 100, 103, 99,
};

// The table at quality q: scale 5000 / q below 50, else 200 - 2q, limited to 1..255.
std::vector<int> scaledLuminance(int q)
{
    // At quality 85 the scale is 30, so the first entry becomes (16 * 30 + 50) / 100 = 5. At 1 the
    // scale is 5000 and 16 grows to 800, limited to 255; at 100 it is 0 and each entry is raised
    // to 1. The quality must not be 0, which would divide by zero.
    const int scale = q < 50 ? 5000 / q : 200 - 2 * q;
    std::vector<int> table;
    for (int v : annexLuminance)
        table.push_back(juce::jlimit(1, 255, (v * scale + 50) / 100));
    return table;
}

// Counts bytes without keeping them and refuses any write that would pass the budget as a whole,
// leaving the count unchanged. It stands for a disk that fills up while an image is being written.
class RefusingStream : public juce::OutputStream
{
public:
    explicit RefusingStream(size_t allowed) : budget(allowed) {}
    void flush() override {}
    bool setPosition(juce::int64) override { return false; }
    juce::int64 getPosition() override { return (juce::int64) written; }
    bool write(const void*, size_t n) override
    {
        if (written + n > budget)
            return false;
        written += n;
        return true;
    }
    size_t budget, written = 0;
};
}

TEST(ImageWriters, DensityFromTheImageProperties)
{
    struct Case
    {
        const char* name;
        juce::var resX, resY;
        int jpegX, jpegY;
        png_uint_32 pngX, pngY;
    };
    // One unusable axis sends both back to 72 in the JPEG, whose density fields have 16 bits:
    // 70000 does not fit there but does in PNG. PNG values are the unrounded dpi times 39.3701, so
    // 300.5 gives 11831, not the 11811 of 300. The 2755907 pins that factor, as dividing by 0.0254
    // would give 2755906.
    const Case cases[] = {
        { "none", juce::var(), juce::var(), 72, 72, 2835, 2835 },
        { "300", 300.0, 300.0, 300, 300, 11811, 11811 },
        { "resX 0", 0.0, 300.0, 72, 72, 2835, 2835 },
        { "resX 70000", 70000.0, 300.0, 72, 72, 2755907, 11811 },
        { "300.5 rounds to even", 300.5, 301.5, 300, 302, 11831, 11870 },
        { "different axes", 240.0, 120.0, 240, 120, 9449, 4724 },
        { "negative", -5.0, 300.0, 72, 72, 2835, 2835 },
    };
    for (const auto& c : cases)
    {
        juce::Image image = solidImage(juce::Image::ARGB, 16, 8, juce::Colours::orange);
        // A void value leaves the property absent, which is a different case from a stored 0.
        if (! c.resX.isVoid())
            image.getProperties()->set("resX", c.resX);
        if (! c.resY.isVoid())
            image.getProperties()->set("resY", c.resY);

        const ReadJpeg jpeg = readJpeg(writeJpeg(image));
        ASSERT_TRUE(jpeg.ok) << c.name;
        EXPECT_TRUE(jpeg.sawJfif) << c.name;
        EXPECT_EQ(jpeg.densityUnit, 1) << c.name;
        EXPECT_EQ(jpeg.densityX, c.jpegX) << c.name;
        EXPECT_EQ(jpeg.densityY, c.jpegY) << c.name;

        const ReadPng png = readPng(writePng(image));
        ASSERT_TRUE(png.ok) << c.name;
        EXPECT_TRUE(png.hasPhys) << c.name;
        EXPECT_EQ(png.physUnit, PNG_RESOLUTION_METER) << c.name;
        EXPECT_EQ(png.physX, c.pngX) << c.name;
        EXPECT_EQ(png.physY, c.pngY) << c.name;
    }
}

TEST(ImageWriters, PremultipliedColoursAreWrittenStraight)
{
    // Premultiplied red 64 at alpha 128 is straight red 64 * 255 / 128 = 127.
    juce::Image image(juce::Image::ARGB, 32, 32, true);
    {
        // The inner braces end this access before the image is handed to the writers, so the pixel
        // data is released first.
        juce::Image::BitmapData pixels(image, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
            {
                // setARGB stores the four components as given, already premultiplied, whereas
                // setPixelAt would start from a straight colour.
                auto* p = reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer(x, y));
                if (x < 16)
                    p->setARGB(128, 64, 32, 0);
                else
                    p->setARGB(0, 0, 0, 0);
            }
    }
    const ReadPng png = readPng(writePng(image));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB_ALPHA);
    EXPECT_TRUE(png.hasSbit);
    EXPECT_EQ(png.sbitRed, 8);
    EXPECT_EQ(png.sbitAlpha, 8);
    const uint8_t* left = png.pixels.data();
    EXPECT_EQ(left[0], 127);
    // 32 * 255 / 128 is 63.75, so the expected 63 also fixes that the division cuts off rather
    // than rounds.
    EXPECT_EQ(left[1], 63);
    EXPECT_EQ(left[2], 0);
    EXPECT_EQ(left[3], 128);
    // Column 20 of the first row, in the fully transparent half, at four bytes per pixel.
    const uint8_t* right = png.pixels.data() + 4 * 20;
    EXPECT_EQ(right[0] + right[1] + right[2] + right[3], 0);

    JPEGImageFormat best;
    best.setQuality(1.0f);
    const ReadJpeg jpeg = readJpeg(writeJpeg(image, best));
    ASSERT_TRUE(jpeg.ok);
    // Row 8, column 4, well away from the edge at column 16 where compression could mix the
    // halves. The expected 127 shows that alpha is dropped from the straight colour; blending over
    // black would leave 64.
    const uint8_t* centre = jpeg.rgb.data() + (8 * 32 + 4) * 3;
    EXPECT_NEAR(centre[0], 127, 3);
    EXPECT_NEAR(centre[1], 63, 3);
    const uint8_t* black = jpeg.rgb.data() + (8 * 32 + 28) * 3;
    EXPECT_LE(black[0] + black[1] + black[2], 6);
}

TEST(ImageWriters, RgbImagesAreWrittenWithoutAlpha)
{
    const juce::Image image = solidImage(juce::Image::RGB, 20, 10, juce::Colour(200, 100, 50));
    const ReadPng png = readPng(writePng(image));
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png.pixels[0], 200);
    EXPECT_EQ(png.pixels[1], 100);
    EXPECT_EQ(png.pixels[2], 50);

    const ReadJpeg jpeg = readJpeg(writeJpeg(image));
    ASSERT_TRUE(jpeg.ok);
    // Neither side is a multiple of the 8 pixel JPEG block, so this also checks that the padding
    // does not show in the stored size.
    EXPECT_EQ(jpeg.width, 20);
    EXPECT_EQ(jpeg.height, 10);
    EXPECT_NEAR(jpeg.rgb[0], 200, 3);
    EXPECT_NEAR(jpeg.rgb[1], 100, 3);
    EXPECT_NEAR(jpeg.rgb[2], 50, 3);
}

TEST(ImageWriters, JpegQualityDefaultsTo85AndIsClamped)
{
    const juce::Image image = solidImage(juce::Image::ARGB, 16, 16, juce::Colours::grey);
    struct Case
    {
        float quality;
        int expected;
    };
    // The table in the file reveals the quality really used. A negative entry means setQuality is
    // not called at all; 0 and 7 must end up at the limits 1 and 100.
    for (const Case c : { Case { -1.0f, 85 }, Case { 0.0f, 1 }, Case { 0.5f, 50 }, Case { 0.3f, 30 }, Case { 1.0f, 100 },
                          Case { 7.0f, 100 } })
    {
        JPEGImageFormat format;
        if (c.quality >= 0.0f)
            format.setQuality(c.quality);
        const ReadJpeg jpeg = readJpeg(writeJpeg(image, format));
        ASSERT_TRUE(jpeg.ok);
        EXPECT_EQ(jpeg.luminanceTable, scaledLuminance(c.expected)) << c.quality;
    }

    // An unset quality reads as negative until the first write, which stores the default in the
    // format object.
    JPEGImageFormat unset;
    EXPECT_LT(unset.getQuality(), 0.0f);
    writeJpeg(image, unset);
    EXPECT_FLOAT_EQ(unset.getQuality(), 0.85f);
}

TEST(ImageWriters, StoredMarkersAreWrittenAfterTheJfifHeader)
{
    const std::string exif = std::string("Exif\0\0", 6) + "II*\0payload";
    const std::string jfif = std::string("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
    const std::string adobe = "Adobe\0\144\0\0\0\0\1";
    const std::string shortApp0 = "JFI";
    const std::string comment = "hello";

    juce::Image image = solidImage(juce::Image::ARGB, 8, 8, juce::Colours::white);
    auto& properties = *image.getProperties();
    // 224 and 225 are APP0 and APP1, 254 is COM. 0xD9 is the end-of-image marker, which would cut
    // the file short if it were written among the headers.
    const std::vector<std::pair<int, std::string>> stored = {
        { 224, jfif }, { 225, exif }, { 224, adobe }, { 224, shortApp0 }, { 254, comment }, { 0xD9, "end" },
    };
    properties.set("markerCount", (int) stored.size());
    for (int i = 0; i < (int) stored.size(); ++i)
    {
        properties.set("Marker" + juce::String(i), stored[(size_t) i].first);
        properties.set("MarkerData" + juce::String(i),
                       encodeBase64Block(stored[(size_t) i].second.data(), stored[(size_t) i].second.size()));
    }

    const ReadJpeg jpeg = readJpeg(writeJpeg(image));
    ASSERT_TRUE(jpeg.ok);
    ASSERT_EQ(jpeg.markers.size(), 4u);
    // The encoder's own JFIF header comes first; the stored JFIF and Adobe APP0
    // segments are left out, the short APP0, APP1 and COM are kept in order; a
    // code that is no APPn or COM is not written.
    EXPECT_EQ(jpeg.markers[0].first, 224);
    // Only the identifier is compared, because the rest of this segment comes from the encoder and
    // not from the stored data.
    EXPECT_EQ(jpeg.markers[0].second.substr(0, 5), std::string("JFIF\0", 5));
    EXPECT_EQ(jpeg.markers[1], std::make_pair(225, exif));
    EXPECT_EQ(jpeg.markers[2], std::make_pair(224, shortApp0));
    EXPECT_EQ(jpeg.markers[3], std::make_pair(254, comment));
}

TEST(ImageWriters, FailuresAnswerFalse)
{
    juce::MemoryOutputStream out;
    EXPECT_FALSE(JPEGImageFormat().writeImageToStream(juce::Image(), out));
    EXPECT_FALSE(PNGImageFormat().writeImageToStream(juce::Image(), out));

    // Wider than a JPEG can be: libjpeg fails before the first scan line.
    juce::MemoryOutputStream wide;
    EXPECT_FALSE(JPEGImageFormat().writeImageToStream(juce::Image(juce::Image::RGB, 70000, 1, true), wide));

    // A stream that stops taking bytes part way.
    juce::Image noisy(juce::Image::ARGB, 256, 256, false);
    // The fixed seed gives the same noise on each run. Random colours hardly compress, so 65536
    // pixels need far more than the 2000 bytes allowed and both writers are sure to meet the
    // refusal.
    juce::Random random(7);
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            noisy.setPixelAt(x, y, juce::Colour((juce::uint32) random.nextInt() | 0xff000000u));
    RefusingStream jpegStream(2000), pngStream(2000);
    EXPECT_FALSE(JPEGImageFormat().writeImageToStream(noisy, jpegStream));
    EXPECT_FALSE(PNGImageFormat().writeImageToStream(noisy, pngStream));
}
