/*
 * Tests the image codec against independent tools: files made by an ImageMagick-style converter,
 * by libtiff or by patching bytes are decoded and compared with OpenCV's reading or with known
 * values. Files that the codec writes are read back both by itself and by the converter. The
 * fixture keeps one scratch folder for all its tests, with an opaque and a transparent 128 x 96
 * PNG that serve as sources and must not be overwritten. Damaged or oversized input must give null
 * instead of a partial image. The pixel limit is a codec-wide setting, so it is changed only
 * through a scope guard.
 */
#include "ImageFixtures.h"
#include "common/TestSupport.h"
#include "core/ImageCodec.h"
#include "core/SxImageRgbaBytes.h"

#include <gtest/gtest.h>
#include <lcms2.h>
#include <tiffio.h>
#include <libexif/exif-data.h>
#include <opencv2/imgcodecs.hpp>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace
{
using Image = std::unique_ptr<SxImageRgbaBytes>;

juce::File photo()
{
    return testsupport::testDataFolder().getChildFile("astronaut.png");
}

// Takes ownership of the raw pointer from readFile. A failed read gives an empty pointer, which
// the tests compare with nullptr.
Image read(const juce::File& file, ImageCodec::Metadata* metadata = nullptr)
{
    return Image(ImageCodec::readFile(file, metadata));
}

// Largest difference of any channel between our decode and an OpenCV one
// (B, G, R or B, G, R, A; grey when one channel).
int maxDifference(const SxImageRgbaBytes& image, const cv::Mat& reference, bool compareAlpha)
{
    // No channel can differ by more than 255, so 1000 fails every tolerance in use, and the loops
    // below never index an image of another size.
    if (image.width != reference.cols || image.height != reference.rows)
        return 1000;
    int worst = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            // Our bytes run alpha, red, green, blue, so p[1], p[2] and p[3] are set against
            // OpenCV's q[2], q[1] and q[0].
            const uint8_t* p = image.rowPointer(y) + 4 * x;
            const int channels = reference.channels();
            const uint8_t* q = reference.ptr<uint8_t>(y) + channels * x;
            const int refR = channels == 1 ? q[0] : q[2], refG = channels == 1 ? q[0] : q[1], refB = q[0];
            // A reference without alpha counts as opaque, so our decoder has to fill in 255 there.
            const int refA = channels == 4 ? q[3] : 255;
            worst = std::max({ worst, std::abs(p[1] - refR), std::abs(p[2] - refG), std::abs(p[3] - refB) });
            if (compareAlpha)
                worst = std::max(worst, std::abs(p[0] - refA));
        }
    return worst;
}

// Averages the absolute difference over the three colours and leaves alpha out. For OpenCV's c =
// 0, 1, 2 (blue, green, red) the index 3 - c reaches our bytes 3, 2 and 1.
double meanDifference(const SxImageRgbaBytes& image, const cv::Mat& bgr)
{
    double sum = 0.0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 3; ++c)
                sum += std::abs((int) image.rowPointer(y)[4 * x + 3 - c] - (int) bgr.ptr<uint8_t>(y)[bgr.channels() * x + c]);
    return sum / (3.0 * image.width * image.height);
}

cv::Mat openCvRead(const juce::File& file)
{
    // The flag keeps the depth, alpha and channel count of the file and ignores its orientation.
    // The default would turn everything into 8-bit BGR, which would spoil the alpha and float
    // comparisons.
    return cv::imread(file.getFullPathName().toStdString(), cv::IMREAD_UNCHANGED);
}

// An EXIF block made with libexif: make, model and capture time.
juce::MemoryBlock makeExif(int orientation = 1)
{
    ExifData* data = exif_data_new();
    // Fixes the byte order of the saved block. The orientation value below is stored in the same
    // order, or it would be read with its two bytes swapped.
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_MOTOROLA);
    const auto ascii = [data](ExifIfd ifd, ExifTag tag, const char* text) {
        ExifEntry* e = exif_entry_new();
        e->tag = tag;
        e->format = EXIF_FORMAT_ASCII;
        // The count of an EXIF text includes its closing zero.
        e->components = std::strlen(text) + 1;
        e->size = (unsigned int) e->components;
        // The entry owns this buffer, and libexif's default allocator releases it with free(), so
        // it must come from malloc.
        e->data = static_cast<unsigned char*>(std::malloc(e->size));
        std::memcpy(e->data, text, e->size);
        exif_content_add_entry(data->ifd[ifd], e);
        // The directory took a reference of its own when the entry was added, so dropping ours
        // leaves the entry alive until the whole data is released.
        exif_entry_unref(e);
    };
    ascii(EXIF_IFD_0, EXIF_TAG_MAKE, "Varn Test Camera");
    ascii(EXIF_IFD_0, EXIF_TAG_MODEL, "Model 7");
    ascii(EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, "2021:06:05 04:03:02");
    ExifEntry* o = exif_entry_new();
    // Added to its directory before it is initialised, because libexif finds the byte order for
    // the default value through the parent.
    exif_content_add_entry(data->ifd[EXIF_IFD_0], o);
    exif_entry_initialize(o, EXIF_TAG_ORIENTATION);
    exif_set_short(o->data, EXIF_BYTE_ORDER_MOTOROLA, (ExifShort) orientation);
    exif_entry_unref(o);
    unsigned char* bytes = nullptr;
    unsigned int size = 0;
    exif_data_save_data(data, &bytes, &size);
    exif_data_unref(data);
    juce::MemoryBlock block(bytes + 6, size - 6);   // without "Exif\0\0"
    std::free(bytes);
    return block;
}

// Returns the tag's value as libexif words it for display, so an orientation of 1 reads
// "Top-left". The result is empty when the block or the tag is missing.
juce::String exifText(const juce::MemoryBlock& block, ExifIfd ifd, ExifTag tag)
{
    if (block.getSize() == 0)
        return {};
    // libexif looks for this header in front of the TIFF data, while the codec's metadata carries
    // the block without it. The length is given because the literal contains zero bytes.
    juce::MemoryBlock withHeader("Exif\0\0", 6);
    withHeader.append(block.getData(), block.getSize());
    ExifData* data = exif_data_new_from_data(static_cast<const unsigned char*>(withHeader.getData()),
                                             (unsigned int) withHeader.getSize());
    juce::String text;
    if (ExifEntry* e = exif_content_get_entry(data->ifd[ifd], tag))
    {
        char value[256] = {};
        exif_entry_get_value(e, value, sizeof(value));
        text = value;
    }
    exif_data_unref(data);
    return text;
}

// gtest makes a new fixture object for each test, so the folder is static: created once before the
// first test and deleted after the last. The tests may leave files in it, but they have to use
// names of their own.
class ImageCodecFixtures : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        folder = new juce::File(testsupport::makeScratchFolder("codec"));
        // A 128 x 96 colour photograph and a copy with an alpha gradient.
        ASSERT_TRUE(fixtures::convert({ photo().getFullPathName(), "-resize", "128x96!", "PNG24:" + file("rgb.png").getFullPathName() }));
        // The parentheses build a second image, a 96 x 128 gradient turned to 128 x 96. With alpha
        // switched off, its grey level becomes the alpha of the combined picture, so alpha varies
        // across the image and a wrong order or scale would show.
        ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "(", "-size", "96x128", "gradient:", "-rotate", "90", ")",
                                        "-alpha", "off", "-compose", "CopyOpacity", "-composite",
                                        "PNG32:" + file("rgba.png").getFullPathName() }));
    }
    static void TearDownTestSuite()
    {
        folder->deleteRecursively();
        delete folder;
        folder = nullptr;
    }
    static juce::File file(const juce::String& name) { return folder->getChildFile(name); }
    static juce::File* folder;
};
juce::File* ImageCodecFixtures::folder = nullptr;
}

TEST_F(ImageCodecFixtures, DecodesWhatAnotherWriterWrote)
{
    struct Case
    {
        const char* name;
        juce::StringArray options;
        const char* source;
        int tolerance;
    };
    // Each tolerance covers the way through the foreign file and back. Lossless forms allow no
    // difference at all, CMYK without lossy compression allows 2 for rounding between the colour
    // models, and the JPEG-compressed ones allow more.
    const Case cases[] = {
        { "png8.png", {}, "rgb.png", 0 },
        { "png16.png", { "-depth", "16", "PNG48:" }, "rgb.png", 0 },
        { "grey.png", { "-colorspace", "Gray", "-depth", "8", "PNG8:" }, "rgb.png", 0 },
        { "lzw.tif", { "-compress", "LZW" }, "rgb.png", 0 },
        { "tiff16.tif", { "-depth", "16", "-compress", "Zip" }, "rgb.png", 0 },
        { "tiled.tif", { "-define", "tiff:tile-geometry=32x32" }, "rgb.png", 0 },
        { "planar.tif", { "-interlace", "Plane" }, "rgb.png", 0 },
        { "jpegtiff.tif", { "-compress", "JPEG", "-quality", "95" }, "rgb.png", 12 },
        { "psd8.psd", { "-depth", "8" }, "rgb.png", 0 },
        { "psd16.psd", { "-depth", "16", "-compress", "RLE" }, "rgb.png", 0 },
        { "lossless.jp2", { "-quality", "100" }, "rgb.png", 0 },
        { "codestream.j2k", { "-quality", "100" }, "rgb.png", 0 },
        { "palette.png", { "-colors", "64", "PNG8:" }, "rgb.png", 0 },
        { "cmyk.jpg", { "-colorspace", "CMYK", "-quality", "100" }, "rgb.png", 8 },
        { "cmyk.tif", { "-colorspace", "CMYK" }, "rgb.png", 2 },
        { "cmyk.psd", { "-colorspace", "CMYK", "-depth", "8" }, "rgb.png", 2 },
        { "alpha.png", { "-depth", "16", "PNG64:" }, "rgba.png", 0 },
        { "alpha.tif", { "-compress", "LZW" }, "rgba.png", 0 },
        { "alpha16.tif", { "-depth", "16" }, "rgba.png", 0 },
        { "alpha.psd", { "-depth", "8" }, "rgba.png", 0 },
        { "alpha.jp2", { "-quality", "100" }, "rgba.png", 0 },
    };
    for (const Case& c : cases)
    {
        juce::StringArray arguments { file(c.source).getFullPathName() };
        juce::String target = file(c.name).getFullPathName();
        juce::StringArray options = c.options;
        // A last option that ends in a colon is a format prefix, not an option. It is taken off
        // the list and put straight before the target path, so "PNG48:" forces 48-bit output
        // whatever the extension says.
        if (!options.isEmpty() && options[options.size() - 1].endsWith(":"))
        {
            target = options[options.size() - 1] + target;
            options.remove(options.size() - 1);
        }
        arguments.addArray(options);
        arguments.add(target);
        ASSERT_TRUE(fixtures::convert(arguments)) << c.name;
        const Image image = read(file(c.name));
        ASSERT_NE(image, nullptr) << c.name;
        cv::Mat reference = openCvRead(file(c.source));
        // These two conversions lose colour information, so the source picture is no longer the
        // right answer; OpenCV's reading of the converted file takes its place.
        if (juce::String(c.name) == "grey.png" || juce::String(c.name) == "palette.png")
            reference = openCvRead(file(c.name));
        EXPECT_LE(maxDifference(*image, reference, true), c.tolerance) << c.name;
    }
}

TEST_F(ImageCodecFixtures, JpegDecodesLikeOpenCvAndKeepsItsDensity)
{
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-quality", "90", "-density", "240", "-units",
                                    "PixelsPerInch", file("photo.jpg").getFullPathName() }));
    ImageCodec::Metadata metadata;
    const Image image = read(file("photo.jpg"), &metadata);
    ASSERT_NE(image, nullptr);
    // No tolerance, so a change in our JPEG decoder settings, such as a faster transform or
    // simpler chroma upsampling, would fail here.
    EXPECT_EQ(maxDifference(*image, openCvRead(file("photo.jpg")), true), 0);
    EXPECT_EQ(metadata.dpiX, 240.0);
    EXPECT_EQ(metadata.dpiY, 240.0);

    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-density", "50", "-units",
                                    "PixelsPerCentimeter", file("metric.png").getFullPathName() }));
    ASSERT_NE(read(file("metric.png"), &metadata), nullptr);
    // 50 pixels per centimetre are 5000 per metre, the unit PNG stores, and 5000 * 0.0254 = 127.
    EXPECT_EQ(metadata.dpiX, 127.0);

    ASSERT_NE(read(file("rgb.png"), &metadata), nullptr);
    EXPECT_EQ(metadata.exif.getSize(), 0u);
}

TEST_F(ImageCodecFixtures, RoundTripsKeepPixelsDensityAndExif)
{
    const Image rgb = read(file("rgb.png"));
    const Image rgba = read(file("rgba.png"));
    ASSERT_NE(rgb, nullptr);
    ASSERT_NE(rgba, nullptr);
    struct Case { ImageCodec::Format format; const char* name; bool lossless; };
    for (const Case c : { Case { ImageCodec::Format::jpeg, "out.jpg", false }, Case { ImageCodec::Format::png, "out.png", true },
                          Case { ImageCodec::Format::tiff, "out.tif", true }, Case { ImageCodec::Format::jpeg2000, "out.jp2", true } })
    {
        ImageCodec::WriteOptions options;
        options.format = c.format;
        // For JPEG, 0.95 matches the 95 given to OpenCV's encoder below. For JPEG 2000, 1.0 has to
        // mean lossless, since its pixels are compared with no tolerance.
        options.quality = c.format == ImageCodec::Format::jpeg ? 0.95f : 1.0f;
        // The two axes differ so that a swap of them would be noticed.
        options.metadata.dpiX = 300.0;
        options.metadata.dpiY = 150.0;
        options.metadata.exif = makeExif();
        const juce::File out = file(c.name);
        // JPEG cannot store alpha, so it gets the opaque picture; the lossless formats get the one
        // with the alpha gradient.
        ASSERT_TRUE(ImageCodec::writeFile(c.lossless ? *rgba : *rgb, out, options)) << c.name;

        ImageCodec::Metadata metadata;
        const Image back = read(out, &metadata);
        ASSERT_NE(back, nullptr) << c.name;
        const cv::Mat source = openCvRead(file(c.lossless ? "rgba.png" : "rgb.png"));
        if (c.lossless)
            EXPECT_EQ(maxDifference(*back, source, true), 0) << c.name;
        else
        {
            // About as close as OpenCV's encoder gets at the same quality.
            std::vector<uchar> encoded;
            cv::imencode(".jpg", source, encoded, { cv::IMWRITE_JPEG_QUALITY, 95 });
            const cv::Mat theirs = cv::imdecode(encoded, cv::IMREAD_COLOR);
            // Brings OpenCV's result into our byte order, so that the same function measures both
            // encoders against the same source.
            SxImageRgbaBytes theirsAsImage(theirs.cols, theirs.rows);
            for (int y = 0; y < theirs.rows; ++y)
                for (int x = 0; x < theirs.cols; ++x)
                {
                    const uint8_t* q = theirs.ptr<uint8_t>(y) + 3 * x;
                    theirsAsImage.setPixel(SxImageRgbaBytes::packPixel(255, q[2], q[1], q[0]), x, y);
                }
            // The limit moves with the picture: our mean error may exceed that of OpenCV's encoder
            // by a quarter of a level.
            EXPECT_LT(meanDifference(*back, source), meanDifference(theirsAsImage, source) + 0.25) << c.name;
        }
        // PNG's own density field counts whole pixels per metre. 300 dpi becomes 11811, which is
        // 299.9994 dpi, so an exact match needs the value rounded on the way back.
        EXPECT_EQ(metadata.dpiX, 300.0) << c.name;
        EXPECT_EQ(metadata.dpiY, 150.0) << c.name;
        EXPECT_EQ(exifText(metadata.exif, EXIF_IFD_0, EXIF_TAG_MAKE), "Varn Test Camera") << c.name;
        EXPECT_EQ(exifText(metadata.exif, EXIF_IFD_0, EXIF_TAG_MODEL), "Model 7") << c.name;
        EXPECT_EQ(exifText(metadata.exif, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL), "2021:06:05 04:03:02") << c.name;

        // Another reader sees the same pixels and, where it reads them, the density and EXIF.
        const juce::File decodedElsewhere = file(juce::String(c.name) + ".png");
        // The prefix forces four 8-bit channels, so alpha can be compared even when the picture is
        // opaque.
        ASSERT_TRUE(fixtures::convert({ out.getFullPathName(), "PNG32:" + decodedElsewhere.getFullPathName() })) << c.name;
        // Two JPEG decoders may round differently by one level; for the lossless formats both
        // readers must agree exactly.
        EXPECT_LE(maxDifference(*back, openCvRead(decodedElsewhere), true), c.lossless ? 0 : 1) << c.name;
        if (c.format != ImageCodec::Format::jpeg2000)
        {
            const juce::StringArray seen = juce::StringArray::fromTokens(fixtures::identify("%[resolution.x] %[resolution.y] %[units]", out), " ", "");
            ASSERT_EQ(seen.size(), 3) << c.name;
            // The converter may report the density per centimetre: 118.11 * 2.54 = 300 within the
            // 0.05 allowed below.
            const double scale = seen[2].containsIgnoreCase("centimeter") ? 2.54 : 1.0;
            EXPECT_NEAR(seen[0].getDoubleValue() * scale, 300.0, 0.05) << c.name;
            EXPECT_NEAR(seen[1].getDoubleValue() * scale, 150.0, 0.05) << c.name;
        }
        if (c.format == ImageCodec::Format::jpeg)
        {
            EXPECT_EQ(fixtures::identify("%[EXIF:Model]", out), "Model 7");
        }
    }

    ImageCodec::WriteOptions plain;
    plain.format = ImageCodec::Format::png;
    ASSERT_TRUE(ImageCodec::writeFile(*rgb, file("plain.png"), plain));
    ImageCodec::Metadata metadata;
    ASSERT_NE(read(file("plain.png"), &metadata), nullptr);
    EXPECT_EQ(metadata.exif.getSize(), 0u);
    // With no density set in the options, the file reads back as 72 dpi, and no EXIF block appears
    // from nowhere.
    EXPECT_EQ(metadata.dpiX, 72.0);

    ImageCodec::WriteOptions uncompressed;
    uncompressed.format = ImageCodec::Format::tiff;
    uncompressed.tiffLzw = false;
    juce::MemoryBlock small, large;
    ASSERT_TRUE(ImageCodec::encode(*rgb, uncompressed, large));
    // Only this flag changes between the two encodings, so the difference in size comes from the
    // compression alone.
    uncompressed.tiffLzw = true;
    ASSERT_TRUE(ImageCodec::encode(*rgb, uncompressed, small));
    // Uncompressed data cannot be smaller than its samples: 128 * 96 * 3 = 36864 bytes.
    EXPECT_GE(large.getSize(), 128u * 96u * 3u);
    EXPECT_LT(small.getSize(), large.getSize());
    // This file was written in the loop above, which never set tiffLzw, so the check shows that
    // LZW is the default.
    EXPECT_EQ(fixtures::identify("%[compression]", file("out.tif")), "LZW");
}

TEST_F(ImageCodecFixtures, EmbeddedProfilesConvertToSrgb)
{
    // A profile with sRGB primaries and a linear tone curve: stored 128, 64 and 200
    // are linear light, 188, 137 and 229 in sRGB.
    cmsCIExyYTRIPLE primaries = { { 0.64, 0.33, 1.0 }, { 0.30, 0.60, 1.0 }, { 0.15, 0.06, 1.0 } };
    cmsCIExyY white = { 0.3127, 0.3290, 1.0 };
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    // One curve serves all three channels, which is why it is freed only once below.
    cmsToneCurve* curves[3] = { linear, linear, linear };
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsUInt32Number size = 0;
    // Without a buffer the call only reports the size needed; the second call writes the profile
    // into a block of that size.
    cmsSaveProfileToMem(profile, nullptr, &size);
    juce::MemoryBlock bytes(size);
    cmsSaveProfileToMem(profile, bytes.getData(), &size);
    cmsCloseProfile(profile);
    cmsFreeToneCurve(linear);
    ASSERT_TRUE(file("linear.icc").replaceWithData(bytes.getData(), bytes.getSize()));

    for (const char* name : { "profiled.png", "profiled.jpg", "profiled.tif" })
    {
        // The plain colour has no profile of its own, so the option attaches the linear one
        // without converting the stored numbers. The conversion is left entirely to our decoder.
        ASSERT_TRUE(fixtures::convert({ "-size", "4x4", "xc:rgb(128,64,200)", "-profile", file("linear.icc").getFullPathName(),
                                        file(name).getFullPathName() }));
        ImageCodec::Metadata metadata;
        const Image image = read(file(name), &metadata);
        ASSERT_NE(image, nullptr) << name;
        // The metadata still hands out the embedded profile, although the returned pixels are
        // already sRGB. A caller must therefore not apply it to them again.
        EXPECT_EQ(metadata.iccProfile.getSize(), bytes.getSize()) << name;
        const uint32_t p = image->getPixel(2, 2);
        // For red, 128 / 255 = 0.502 of linear light, and 1.055 * 0.502^(1/2.4) - 0.055 = 0.737,
        // which is 188 of 255.
        EXPECT_NEAR((int) ((p >> 8) & 255), 188, 2) << name;
        EXPECT_NEAR((int) ((p >> 16) & 255), 137, 2) << name;
        EXPECT_NEAR((int) (p >> 24), 229, 2) << name;
    }
}

TEST_F(ImageCodecFixtures, OrientationIsAppliedAndReset)
{
    const Image source = read(file("rgb.png"));
    // This only sets the orientation tag; the stored pixels remain 128 x 96, and turning them is
    // the decoder's work.
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-orient", "RightTop", "-compress", "LZW",
                                    file("turned.tif").getFullPathName() }));
    // A JPEG whose EXIF asks for a quarter turn clockwise, EXIF spliced in after SOI.
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-quality", "100", "-sampling-factor", "1x1",
                                    file("plain.jpg").getFullPathName() }));
    juce::MemoryBlock jpeg;
    ASSERT_TRUE(file("plain.jpg").loadFileAsData(jpeg));
    const juce::MemoryBlock exif = makeExif(6);
    juce::MemoryBlock turned;
    // The first two bytes are the start-of-image marker. The EXIF segment follows them directly,
    // and the rest of the file is appended after it.
    turned.append(jpeg.getData(), 2);
    // A JPEG segment length counts its own two bytes and the six of the Exif header, hence the 8.
    // It is written high byte first and has to fit into 16 bits.
    const size_t length = exif.getSize() + 8;
    const uint8_t marker[4] = { 0xFF, 0xE1, (uint8_t) (length >> 8), (uint8_t) length };
    turned.append(marker, 4);
    turned.append("Exif\0\0", 6);
    turned.append(exif.getData(), exif.getSize());
    turned.append(static_cast<const char*>(jpeg.getData()) + 2, jpeg.getSize() - 2);
    ASSERT_TRUE(file("turned.jpg").replaceWithData(turned.getData(), turned.getSize()));

    for (const char* name : { "turned.tif", "turned.jpg" })
    {
        ImageCodec::Metadata metadata;
        const Image image = read(file(name), &metadata);
        ASSERT_NE(image, nullptr) << name;
        ASSERT_EQ(image->width, 96) << name;
        ASSERT_EQ(image->height, 128) << name;
        // Single pixels are compared, so the JPEG was made at quality 100 without chroma
        // subsampling; four levels cover what it still loses.
        const int tolerance = juce::String(name).endsWith("jpg") ? 4 : 0;
        // The points include corners: the result's (0, 0) must be the source's (0, 95), and (95,
        // 127) its (127, 0). A turn the other way or a mirror image would fail.
        for (int y : { 0, 50, 127 })
            for (int x : { 0, 30, 95 })
            {
                // Turned clockwise: (x, y) shows the source's (y, h - 1 - x).
                const uint32_t got = image->getPixel(x, y), want = source->getPixel(y, 95 - x);
                // Starts at 1 to skip alpha, which sits in the low byte.
                for (int c = 1; c < 4; ++c)
                    EXPECT_NEAR((int) ((got >> (8 * c)) & 255), (int) ((want >> (8 * c)) & 255), tolerance) << name << " " << x << "," << y;
            }
        if (metadata.exif.getSize() > 0)
        {
            // Once the pixels are turned, the tag has to say so. With the old value left in place,
            // a later reader would turn the picture a second time.
            EXPECT_EQ(exifText(metadata.exif, EXIF_IFD_0, EXIF_TAG_ORIENTATION), "Top-left") << name;
        }
    }
}

TEST_F(ImageCodecFixtures, BrokenFilesGiveNull)
{
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), file("whole.jpg").getFullPathName() }));
    // A progressive file holds the whole picture coarsely in its first scans, so half of it can
    // still look like a full image. It must be refused all the same.
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-interlace", "JPEG", file("progressive.jpg").getFullPathName() }));
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-quality", "100", file("whole.jp2").getFullPathName() }));
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), file("whole.tif").getFullPathName() }));
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-compress", "RLE", file("whole.psd").getFullPathName() }));
    juce::MemoryBlock jpeg, progressive, png, jp2, tiff, psd;
    file("whole.jpg").loadFileAsData(jpeg);
    file("progressive.jpg").loadFileAsData(progressive);
    file("rgb.png").loadFileAsData(png);
    file("whole.jp2").loadFileAsData(jp2);
    file("whole.tif").loadFileAsData(tiff);
    file("whole.psd").loadFileAsData(psd);
    const auto half = [](const juce::MemoryBlock& b) { return juce::MemoryBlock(b.getData(), b.getSize() / 2); };

    juce::MemoryBlock badCrc = png;
    // Eight signature bytes, four of length, four of type and 13 of header data put the first CRC
    // byte at offset 29.
    static_cast<uint8_t*>(badCrc.getData())[29] ^= 0x55;   // the IHDR chunk's CRC
    juce::MemoryBlock badIdat = png;
    static_cast<uint8_t*>(badIdat.getData())[png.getSize() / 2] ^= 0x55;

    // A little-endian TIFF whose only directory claims 100000 x 100000 RGB pixels in one strip.
    const uint8_t hugeTiff[] = { 'I', 'I', 42, 0, 8, 0, 0, 0, 6, 0,
                                 0x00, 0x01, 4, 0, 1, 0, 0, 0, 0xA0, 0x86, 0x01, 0,   // width 100000
                                 0x01, 0x01, 4, 0, 1, 0, 0, 0, 0xA0, 0x86, 0x01, 0,   // height 100000
                                 0x02, 0x01, 3, 0, 1, 0, 0, 0, 8, 0, 0, 0,           // 8 bits
                                 0x06, 0x01, 3, 0, 1, 0, 0, 0, 2, 0, 0, 0,           // RGB
                                 0x11, 0x01, 4, 0, 1, 0, 0, 0, 80, 0, 0, 0,          // strip at 80
                                 0x17, 0x01, 4, 0, 1, 0, 0, 0, 16, 0, 0, 0,          // 16 bytes
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
    juce::MemoryBlock bigPsd = psd;   // claims 30000 x 30000 with the data of 128 x 96
    uint8_t* header = static_cast<uint8_t*>(bigPsd.getData());
    // 0x7530 is 30000, high byte first as PSD stores its numbers. The height is at offset 14 and
    // the width at 18.
    const uint8_t side[4] = { 0, 0, 0x75, 0x30 };
    std::memcpy(header + 14, side, 4);
    std::memcpy(header + 18, side, 4);

    // Small files whose headers claim 60000 x 60000 pixels (the PNG with a correct CRC).
    juce::MemoryBlock hugeJpeg = jpeg;
    uint8_t* j = static_cast<uint8_t*>(hugeJpeg.getData());
    // Looks for the baseline frame header, FF C0, whose height and width follow as two big-endian
    // pairs at offsets 5 and 7; 0xEA60 is 60000. The loop bound keeps these writes inside the
    // buffer.
    for (size_t i = 2; i + 9 < hugeJpeg.getSize(); ++i)
        if (j[i] == 0xFF && j[i + 1] == 0xC0)
        {
            j[i + 5] = j[i + 7] = 0xEA;
            j[i + 6] = j[i + 8] = 0x60;
            break;
        }
    juce::MemoryBlock hugePng = png;
    // Points at the length of the first chunk: its type is at offset 4, its data at 8 and its CRC
    // at 21.
    uint8_t* ihdr = static_cast<uint8_t*>(hugePng.getData()) + 8;
    const uint8_t claimed[8] = { 0, 0, 0xEA, 0x60, 0, 0, 0xEA, 0x60 };
    std::memcpy(ihdr + 8, claimed, 8);
    // The CRC covers the four type bytes and the 13 data bytes. With the old one the file would be
    // refused for its checksum, and the claimed size would never be tested.
    const uLong crc = crc32(0, ihdr + 4, 17);
    const uint8_t crcBytes[4] = { (uint8_t) (crc >> 24), (uint8_t) (crc >> 16), (uint8_t) (crc >> 8), (uint8_t) crc };
    std::memcpy(ihdr + 21, crcBytes, 4);

    struct Case { const char* name; juce::MemoryBlock bytes; };
    const Case cases[] = {
        { "JPEG cut in half", half(jpeg) },
        { "progressive JPEG cut in half", half(progressive) },
        { "PNG with a wrong IHDR CRC", badCrc },
        { "PNG with damaged image data", badIdat },
        { "PNG cut in half", half(png) },
        { "TIFF claiming 100000 x 100000", juce::MemoryBlock(hugeTiff, sizeof(hugeTiff)) },
        { "JPEG claiming 60000 x 60000", hugeJpeg },
        { "PNG claiming 60000 x 60000", hugePng },
        { "TIFF cut in half", half(tiff) },
        { "JPEG 2000 cut in half", half(jp2) },
        { "PSD cut in half", half(psd) },
        { "PSD claiming 30000 x 30000", bigPsd },
        { "zero bytes", juce::MemoryBlock() },
        { "text", juce::MemoryBlock("hello, this is not an image", 27) },
        { "signature only", juce::MemoryBlock("\x89PNG\r\n\x1a\n", 8) },
    };
    for (const Case& c : cases)
    {
        const juce::File broken = file("broken.png");
        ASSERT_TRUE(broken.replaceWithData(c.bytes.getData(), c.bytes.getSize()));
        // Every case goes in by three ways, as a file, as memory and through the raw decoder,
        // because each has to turn down bad data by itself.
        EXPECT_EQ(read(broken), nullptr) << c.name;
        EXPECT_EQ(ImageCodec::decode(c.bytes.getData(), c.bytes.getSize()), nullptr) << c.name;
        EXPECT_EQ(ImageCodec::decodeCameraRaw(c.bytes.getData(), c.bytes.getSize()), nullptr) << c.name;
    }
    // Carries a camera raw extension, so a file without any bytes is also tried under such a name.
    const juce::File empty = file("empty.nef");
    ASSERT_TRUE(empty.replaceWithData(nullptr, 0));
    EXPECT_EQ(read(empty), nullptr);
}

namespace
{
// A small linear DNG written with libtiff: four patches (dark, red, green,
// bright) of 16-bit camera values.
bool writeLinearDng(const juce::File& file)
{
    TIFF* tif = TIFFOpen(file.getFullPathName().toRawUTF8(), "w");
    if (tif == nullptr)
        return false;
    const int width = 64, height = 48;
    const uint8_t version[4] = { 1, 4, 0, 0 };
    // An identity matrix and equal neutral values keep colour correction simple, so the grey
    // patches should stay grey and the coloured ones keep their strongest channel.
    const float identity[9] = { 1, 0, 0, 0, 1, 0, 0, 0, 1 };
    const float neutral[3] = { 1, 1, 1 };
    const uint32_t white = 65535;
    TIFFSetField(tif, TIFFTAG_SUBFILETYPE, 0);
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, 34892);   // LinearRaw
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
    TIFFSetField(tif, TIFFTAG_MAKE, "Varn");
    TIFFSetField(tif, TIFFTAG_MODEL, "Test DNG");
    TIFFSetField(tif, TIFFTAG_DNGVERSION, version);
    TIFFSetField(tif, TIFFTAG_DNGBACKWARDVERSION, version);
    TIFFSetField(tif, TIFFTAG_UNIQUECAMERAMODEL, "Varn Test DNG");
    // Tags of variable length take their count before the pointer. The version tags above have a
    // fixed length and take the pointer alone.
    TIFFSetField(tif, TIFFTAG_COLORMATRIX1, 9, identity);
    TIFFSetField(tif, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
    TIFFSetField(tif, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
    TIFFSetField(tif, TIFFTAG_WHITELEVEL, 1, &white);
    std::vector<uint16_t> row(3 * width);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Gives 0 at the top left, 1 at the top right, 2 at the bottom left and 3 at the
            // bottom right, so pixel (40, 8) is red and (8, 40) green.
            const int patch = (x < width / 2 ? 0 : 1) + (y < height / 2 ? 0 : 2);
            const uint16_t values[4][3] = { { 2000, 2000, 2000 }, { 50000, 3000, 3000 }, { 3000, 50000, 3000 }, { 60000, 60000, 60000 } };
            for (int c = 0; c < 3; ++c)
                row[3 * x + c] = values[patch][c];
        }
        TIFFWriteScanline(tif, row.data(), (uint32_t) y, 0);
    }
    TIFFClose(tif);
    return true;
}
}

TEST_F(ImageCodecFixtures, CameraRawFilesGoThroughTheRawDecoder)
{
    // The extension is in capitals, so the file has to be read whatever the letter case of its
    // name.
    const juce::File dng = file("capture.DNG");
    ASSERT_TRUE(writeLinearDng(dng));
    ImageCodec::Metadata metadata;
    const Image image = read(dng, &metadata);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 64);
    EXPECT_EQ(image->height, 48);
    // Channel 0 is alpha, then red, green and blue, following the byte order of the packed pixel.
    const auto channel = [&](int x, int y, int c) { return (int) ((image->getPixel(x, y) >> (8 * c)) & 255); };
    EXPECT_EQ(channel(8, 8, 0), 255);
    // Only relations between channels are checked, because tone curve, brightness and colour
    // conversion in the raw decoder decide the final numbers.
    EXPECT_GT(channel(40, 8, 1), channel(40, 8, 2) + 50);     // the red patch
    EXPECT_GT(channel(8, 40, 2), channel(8, 40, 1) + 50);     // the green patch
    EXPECT_GT(channel(40, 40, 2), channel(8, 8, 2) + 100);    // bright above dark
    EXPECT_EQ(exifText(metadata.exif, EXIF_IFD_0, EXIF_TAG_MAKE), "Varn");
}

// Raw data that ends early (the stated height is ten times what the file holds)
// and raw files cut short: no image where pixels are missing, and nothing is
// written to standard error either way.
TEST_F(ImageCodecFixtures, DamagedCameraRawFilesGiveNoMessages)
{
    const juce::File dng = file("damaged.dng");
    ASSERT_TRUE(writeLinearDng(dng));
    juce::MemoryBlock whole;
    ASSERT_TRUE(dng.loadFileAsData(whole));

    // The image height entry (tag 257, one SHORT or LONG, value 48) made 480.
    juce::MemoryBlock taller(whole);
    auto* bytes = static_cast<uint8_t*>(taller.getData());
    bool patched = false;
    // A directory entry takes 12 bytes. Tag 257 is 0x0101, so both its bytes are 1; then come the
    // type, a count of 1 and the value at offset 8. TIFF directories begin at even offsets, so
    // steps of two are enough.
    for (size_t i = 8; i + 12 <= taller.getSize() && !patched; i += 2)
        if (bytes[i] == 1 && bytes[i + 1] == 1 && (bytes[i + 2] == 3 || bytes[i + 2] == 4) && bytes[i + 3] == 0
            && bytes[i + 4] == 1 && bytes[i + 5] == 0 && bytes[i + 8] == 48 && bytes[i + 9] == 0)
        {
            // The value is stored low byte first: 480 becomes 224 and 1, since 1 * 256 + 224 =
            // 480.
            bytes[i + 8] = 480 & 255;
            bytes[i + 9] = 480 >> 8;
            patched = true;
        }
    // If libtiff laid out the entry differently, the file would still be whole and the case below
    // would test nothing.
    ASSERT_TRUE(patched);

    struct Case
    {
        juce::MemoryBlock bytes;
        bool pixelsMissing;
    };
    // At a height of 480 the pixels would need 64 * 480 * 6 = 184320 bytes, while the file holds
    // only 18432 of them.
    const Case cases[] = { { taller, true },
                           { juce::MemoryBlock(whole.getData(), whole.getSize() / 2), true },
                           // Only the tail of the tag data is gone; the pixels are all there.
                           { juce::MemoryBlock(whole.getData(), whole.getSize() - 64), false } };
    for (const auto& c : cases)
    {
        // gtest allows one capture at a time, so each round has to fetch its text before the next
        // one starts; nothing may leave the loop in between.
        testing::internal::CaptureStderr();
        const Image image(ImageCodec::decodeCameraRaw(c.bytes.getData(), c.bytes.getSize()));
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << c.bytes.getSize() << " bytes";
        // For the last case either an image or null is accepted, and only the silence is checked.
        if (c.pixelsMissing)
        {
            EXPECT_EQ(image, nullptr) << c.bytes.getSize() << " bytes";
        }
    }
}

namespace
{
// An 8 x 2 IEEE-float TIFF written with libtiff (32-bit RGB or 16-bit grey),
// whose samples run from below 0 to above 1 and include a NaN.
bool writeFloatTiff(const juce::File& file, int bits, int samples, std::vector<float>& written)
{
    TIFF* tif = TIFFOpen(file.getFullPathName().toRawUTF8(), "w");
    if (tif == nullptr)
        return false;
    const int width = 8, height = 2;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, bits);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif, TIFFTAG_SAMPLEFORMAT, SAMPLEFORMAT_IEEEFP);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, samples == 3 ? PHOTOMETRIC_RGB : PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    // The decoder must undo both LZW and this predictor, which rearranges the bytes of the floats,
    // before a sample has its value again.
    TIFFSetField(tif, TIFFTAG_PREDICTOR, PREDICTOR_FLOATINGPOINT);
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, 1);
    // Halves chosen exactly: 0, 0.25, 0.5, 1, 2, -1, 0.75, and a NaN.
    const uint16_t halves[8] = { 0x0000, 0x3400, 0x3800, 0x3C00, 0x4000, 0xBC00, 0x3A00, 0x7E00 };
    const float halfValues[8] = { 0.0f, 0.25f, 0.5f, 1.0f, 2.0f, -1.0f, 0.75f, NAN };
    written.clear();
    // Sized in bytes, as samples are 2 or 4 bytes wide: 8 * 3 * 32 / 8 = 96 for the RGB file and
    // 16 for the grey one.
    std::vector<uint8_t> row((size_t) width * samples * bits / 8);
    for (int y = 0; y < height; ++y)
    {
        for (int i = 0; i < width * samples; ++i)
        {
            if (bits == 32)
            {
                // The values climb from -0.3 to about 1.23 in the first row and reach 1.7 in the
                // second, so both ends need clamping. The NaN falls on the blue of pixel 1 in row
                // 1.
                const float v = i == 5 && y == 1 ? NAN : -0.3f + 1.6f * (float) (i + 7 * y) / (float) (width * samples);
                std::memcpy(&row[4 * (size_t) i], &v, 4);
                written.push_back(v);
            }
            else
            {
                // The second row starts one step later in the table, so its columns differ from
                // those of the first, and mixed-up rows would show.
                std::memcpy(&row[2 * (size_t) i], &halves[(i + y) % 8], 2);
                written.push_back(halfValues[(i + y) % 8]);
            }
        }
        TIFFWriteScanline(tif, row.data(), (uint32_t) y, 0);
    }
    TIFFClose(tif);
    return true;
}

// 0..1 (NaN as 0) to 8 bits, rounded.
int expectedByte(float v)
{
    // Written as a negation because any comparison with NaN is false: NaN, zero and negative
    // values all give 0 here. A value of 0.25 passes on and becomes 63.75, rounded to 64.
    if (!(v > 0.0f))
        return 0;
    return (int) std::lround(std::min(v, 1.0f) * 255.0f);
}

// Sets the codec's pixel limit for one scope and puts it back to 0 at the end, also when a failed
// ASSERT leaves the test early. Without that, later tests would decode under a tiny limit. It does
// not remember an earlier limit, so guards should not be nested.
struct PixelLimit
{
    explicit PixelLimit(long long pixels) { ImageCodec::setPixelLimit(pixels); }
    ~PixelLimit() { ImageCodec::setPixelLimit(0); }
};
}

TEST_F(ImageCodecFixtures, FloatTiffsAreClampedToEightBits)
{
    std::vector<float> values;
    ASSERT_TRUE(writeFloatTiff(file("float.tif"), 32, 3, values));
    const Image rgb = read(file("float.tif"));
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(rgb->width, 8);
    // OpenCV reads the same samples as floats: the independent view of the file.
    const cv::Mat reference = openCvRead(file("float.tif"));
    ASSERT_EQ(reference.type(), CV_32FC3);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
        {
            const cv::Vec3f bgr = reference.at<cv::Vec3f>(y, x);
            const uint8_t* p = rgb->rowPointer(y) + 4 * x;
            EXPECT_EQ(p[0], 255);
            for (int c = 0; c < 3; ++c)
            {
                // Index 2 - c turns OpenCV's blue, green, red into our order. The next check uses
                // the values as they were written, 24 to a row, so a mistake shared with OpenCV
                // would still be found.
                EXPECT_EQ(p[1 + c], expectedByte(bgr[2 - c])) << x << "," << y << " channel " << c;
                EXPECT_EQ(p[1 + c], expectedByte(values[(size_t) (y * 24 + x * 3 + c)])) << x << "," << y;
            }
        }

    // The writer empties the vector first, so from here on it holds only the 16 samples of the
    // grey file.
    ASSERT_TRUE(writeFloatTiff(file("half.tif"), 16, 1, values));
    const Image grey = read(file("half.tif"));
    ASSERT_NE(grey, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x)
        {
            // One grey sample has to appear in all three colours, with alpha 255.
            const int v = expectedByte(values[(size_t) (y * 8 + x)]);
            EXPECT_EQ(grey->getPixel(x, y), SxImageRgbaBytes::packPixel(255, (uint8_t) v, (uint8_t) v, (uint8_t) v))
                << x << "," << y;
        }
}

TEST_F(ImageCodecFixtures, EveryDecoderKeepsToThePixelLimit)
{
    SxImageRgbaBytes image(100, 80);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            image.setPixel(SxImageRgbaBytes::packPixel(255, (uint8_t) x, (uint8_t) y, 90), x, y);
    // The converter makes this file, as the codec's writer is used here only for the other
    // formats. Its content does not matter, only its size of 100 x 80.
    ASSERT_TRUE(fixtures::convert({ file("rgb.png").getFullPathName(), "-resize", "100x80!", file("limit.psd").getFullPathName() }));
    juce::MemoryBlock psd;
    file("limit.psd").loadFileAsData(psd);

    struct Case { const char* what; juce::MemoryBlock bytes; long long samplesPerPixel; };
    std::vector<Case> cases;
    for (const auto& [what, format] : { std::pair { "JPEG", ImageCodec::Format::jpeg }, { "PNG", ImageCodec::Format::png },
                                        { "TIFF", ImageCodec::Format::tiff } })
    {
        ImageCodec::WriteOptions options;
        options.format = format;
        juce::MemoryBlock bytes;
        ASSERT_TRUE(ImageCodec::encode(image, options, bytes));
        cases.push_back({ what, bytes, 1 });
    }
    ImageCodec::WriteOptions jp2;
    jp2.format = ImageCodec::Format::jpeg2000;
    juce::MemoryBlock jp2Bytes;
    ASSERT_TRUE(ImageCodec::encode(image, jp2, jp2Bytes));
    // The JPEG 2000 decoder keeps a sample per component: three for RGB.
    cases.push_back({ "JPEG 2000", jp2Bytes, 3 });
    cases.push_back({ "PSD", psd, 1 });

    for (const Case& c : cases)
    {
        // This is 8000 for most formats and 24000 for JPEG 2000. Decoding must work with exactly
        // this limit and fail with one less, which pins down the comparison at its edge.
        const long long needed = 100 * 80 * c.samplesPerPixel;
        {
            // The inner braces end this guard before the next one is made, so the two limits never
            // overlap.
            const PixelLimit limit(needed);
            const Image decoded(ImageCodec::decode(c.bytes.getData(), c.bytes.getSize()));
            ASSERT_NE(decoded, nullptr) << c.what;
            EXPECT_EQ(decoded->width, 100) << c.what;
        }
        const PixelLimit limit(needed - 1);
        // Wrapped in the owning pointer, so an image returned against expectation is freed.
        EXPECT_EQ(Image(ImageCodec::decode(c.bytes.getData(), c.bytes.getSize())), nullptr) << c.what;
    }
}
