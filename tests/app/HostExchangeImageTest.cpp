/*
 * Checks the exchange of images with a host program through files, from the incoming request to
 * the written result. A Request is turned into bytes and saved as the image file; the session
 * reads it into RGBA pixels and an inverted selection mask, and later converts a result back into
 * the host's plane layout for the result and flag files. Reading has to come first, because the
 * session keeps the layout and mask that the conversion relies on. Most cases use a single pixel,
 * so that each expected byte can be worked out by hand.
 */
#include "HostSessionTestSupport.h"
#include "common/TestSupport.h"
#include "core/SxPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

using namespace hosttest;

namespace
{
// Writes each value as two bytes, low byte first, whatever the byte order of the machine: 32768
// becomes 0, 128 and 256 becomes 0, 1. Values must lie within 0 to 65535, or the cast wraps them.
Bytes samples16(std::initializer_list<int> values)
{
    Bytes out;
    for (int v : values)
    {
        const uint16_t s = (uint16_t) v;
        out.push_back((uint8_t) (s & 0xFF));
        out.push_back((uint8_t) (s >> 8));
    }
    return out;
}

// Copies the bytes in storage order, which the expected values follow: alpha first, then the three
// colours.
Bytes argbOf(const SxImageRgbaBytes& image)
{
    return Bytes(image.data, image.data + image.byteCount());
}

Bytes maskOf(const SxImageAlphaByte& mask)
{
    return Bytes(mask.data, mask.data + mask.byteCount());
}

// A host session reading from a scratch exchange folder.
struct Exchange
{
    explicit Exchange(const char* name) : folder(testsupport::makeScratchFolder(name)) {}

    // Saves the request and reads it in full; the false argument asks for the pixels as well as
    // the header. A successful read removes the image file, a refused one leaves it.
    bool read(const Request& request)
    {
        writeBytes(image(), request.bytes());
        return session.readExchangeImage(image().getFullPathName(), false, effectName, actionDataLength, converted);
    }

    // Sends the result to the same path the request came from, with a zero count as the settings
    // block. The session's result pixels must have been filled by convertResult before this.
    bool writeBack()
    {
        return session.writeResultFiles(image().getFullPathName(), flag().getFullPathName(), "Varn Pack",
                                        [](ExchangeFile& file) { return writeExchangeInt32(file, 0); });
    }

    juce::File image() const { return folder.getChildFile(".VarnImg.dat"); }
    juce::File flag() const { return folder.getChildFile(".VarnData.dat"); }

    juce::File folder;
    HostSession session;
    juce::String effectName;
    // Starts at -1, so a length that was never read differs from the zero of empty settings.
    int32_t actionDataLength = -1;
    SxRef<SxImageRgbaBytes> converted;
};

// Builds a one-pixel request without row padding. The host gives the index of the last plane,
// hence planes - 1: three planes are sent as 2. The pixel must hold one byte per plane, or two in
// the 16-bit modes; nothing here checks that.
Request onePixel(int32_t mode, int32_t planes, const Bytes& pixel)
{
    Request r;
    r.imageMode = mode;
    r.inHiPlane = planes - 1;
    r.rowBytes = (int32_t) pixel.size();
    r.pixels = pixel;
    return r;
}
}

// Grey is repeated over the three colours, alpha is 255 where the host sends none, and a fifth
// plane becomes the mask as 255 minus its value, so 55 is stored as 200 and fully selected as 0.
TEST(HostExchangeImage, HostPlanesReadIntoRgbaAndAnInvertedMask)
{
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t planes;
        Bytes pixel;
        Bytes argb;
        uint8_t mask; // stored host mask byte
    };
    // The two 16-bit scales differ. RGB truncates v * 255 / 32768, so 16384 gives 127 and 1000
    // gives 7. Grey must turn 256 into 2, where that formula would give 1. The Lab request is
    // accepted, but its pixel stays all zero.
    const Case cases[] = {
        { "grey", 1, 1, { 77 }, { 255, 77, 77, 77 }, 0 },
        { "grey and alpha", 1, 2, { 77, 9 }, { 9, 77, 77, 77 }, 0 },
        { "16-bit grey full", 10, 1, samples16({ 32768 }), { 255, 255, 255, 255 }, 0 },
        { "16-bit grey zero", 10, 1, samples16({ 0 }), { 255, 0, 0, 0 }, 0 },
        { "16-bit grey 256", 10, 1, samples16({ 256 }), { 255, 2, 2, 2 }, 0 },
        { "rgb", 3, 3, { 10, 20, 30 }, { 255, 10, 20, 30 }, 0 },
        { "rgba", 3, 4, { 10, 20, 30, 40 }, { 40, 10, 20, 30 }, 0 },
        { "rgba and selection", 3, 5, { 10, 20, 30, 40, 255 }, { 40, 10, 20, 30 }, 0 },
        { "rgba and half selection", 3, 5, { 10, 20, 30, 40, 55 }, { 40, 10, 20, 30 }, 200 },
        { "16-bit rgb", 11, 3, samples16({ 32768, 16384, 0 }), { 255, 255, 127, 0 }, 0 },
        { "16-bit rgba", 11, 4, samples16({ 128, 32768, 1000, 16448 }), { 127, 0, 255, 7 }, 0 },
        { "16-bit rgba and selection", 11, 5, samples16({ 0, 0, 0, 32768, 32768 }), { 255, 0, 0, 0 }, 0 },
        { "Lab is not read", 9, 3, { 10, 20, 30 }, { 0, 0, 0, 0 }, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new session for each case, so no mask or layout carries over from the one before.
        Exchange exchange("read");
        ASSERT_TRUE(exchange.read(onePixel(c.mode, c.planes, c.pixel)));
        ASSERT_NE(exchange.converted.get(), nullptr);
        EXPECT_EQ(argbOf(*exchange.converted), c.argb);
        EXPECT_EQ(maskOf(*exchange.session.hostMask), Bytes { c.mask });
        EXPECT_FALSE(exchange.image().exists());
    }
}

TEST(HostExchangeImage, TheHeaderAloneLeavesTheFile)
{
    Exchange exchange("header");
    Request request = onePixel(3, 3, { 1, 2, 3 });
    request.effectName = "Pictora - Sumiko";
    request.settings = "<set/>";
    writeBytes(exchange.image(), request.bytes());
    ASSERT_TRUE(exchange.session.readExchangeImage(exchange.image().getFullPathName(), true, exchange.effectName,
                                                   exchange.actionDataLength, exchange.converted));
    EXPECT_EQ(exchange.effectName, "Pictora - Sumiko");
    // The settings text has six characters, and the length counts one byte more.
    EXPECT_EQ(exchange.actionDataLength, 7);
    EXPECT_TRUE(exchange.image().exists());
    // A header read produces no pixels, so the file has to stay for a full read to follow.
    EXPECT_EQ(exchange.converted.get(), nullptr);
}

TEST(HostExchangeImage, ASelectionLandsAtItsRectangleClippedToTheImage)
{
    // A 4 x 3 image; the selection covers columns 1 to 4 of rows 1 to 2, one
    // column beyond the image, in rows of 5 bytes.
    Exchange exchange("selection");
    Request request;
    request.right = 4;
    request.bottom = 3;
    // Four pixels of three bytes make a row of 12, and three rows make the 36 bytes below.
    request.rowBytes = 12;
    request.pixels = Bytes(36, 100);
    request.haveMask = 1;
    request.maskLeft = 1;
    request.maskTop = 1;
    // Right and bottom are exclusive: 5 - 1 gives four mask columns and 3 - 1 gives two rows.
    request.maskRight = 5;
    request.maskBottom = 3;
    request.maskRowBytes = 5;
    // Each row holds four mask values and one padding byte, so 50 and 99 are skipped and the
    // second row starts at 60. The reader must step by the row length, not by the mask's width.
    request.mask = { 10, 20, 30, 40, 50, /**/ 60, 70, 80, 90, 99 };
    ASSERT_TRUE(exchange.read(request));
    // Pixels outside the selection rectangle count as unselected, which the inverted mask stores
    // as 255.
    const Bytes expected = {
        255, 255, 255, 255,       //
        255, 245, 235, 225,       // 255 - 10, 20, 30 (40 falls off the right edge)
        255, 195, 185, 175,       // 255 - 60, 70, 80
    };
    EXPECT_EQ(maskOf(*exchange.session.hostMask), expected);
}

TEST(HostExchangeImage, BadRequestsAreRefused)
{
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, because the lambdas in the table capture nothing.
        void (*damage)(Request&);
    };
    // Each entry spoils one aspect of a request that is otherwise valid. Three planes need 3 bytes
    // per row, so 2 is too short, and a fourth pixel byte no longer matches the row length times
    // the height.
    const Case cases[] = {
        { "empty rectangle", [](Request& r) { r.right = 0; } },
        { "wider than 32767", [](Request& r) { r.right = 40000; } },
        { "rows too short", [](Request& r) { r.rowBytes = 2; } },
        { "pixel count off", [](Request& r) { r.pixels.push_back(0); } },
        { "mask rows missing", [](Request& r) {
             r.haveMask = 1;
             r.maskRight = 1;
             r.maskBottom = 2;
             // Two mask rows of one byte need two bytes, but one is supplied.
             r.maskRowBytes = 1;
             r.mask = { 1 };
         } },
        { "mask row too short", [](Request& r) {
             r.haveMask = 1;
             r.maskRight = 2;
             r.maskBottom = 1;
             // A mask two columns wide cannot fit in rows of one byte.
             r.maskRowBytes = 1;
             r.mask = { 1 };
         } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Exchange exchange("bad");
        Request request = onePixel(3, 3, { 1, 2, 3 });
        c.damage(request);
        EXPECT_FALSE(exchange.read(request));
        // A refused request stays on disk, unlike one that was read successfully.
        EXPECT_TRUE(exchange.image().exists());
    }

    // Counts that run past the end of the file.
    for (size_t cut : { 5, 20, 75, 80, 84 })
    {
        SCOPED_TRACE(cut);
        Exchange exchange("cut");
        Bytes bytes = onePixel(3, 3, { 1, 2, 3 }).bytes();
        // The lengths have to stay below that of the whole request, since resize would otherwise
        // append zeros instead of cutting.
        bytes.resize(cut);
        writeBytes(exchange.image(), bytes);
        // Called directly, because the helper would write the complete request over the shortened
        // file.
        EXPECT_FALSE(exchange.session.readExchangeImage(exchange.image().getFullPathName(), false, exchange.effectName,
                                                        exchange.actionDataLength, exchange.converted));
    }
}

TEST(HostExchangeImage, ResultsAreWrittenInTheHostsLayout)
{
    // Each host pixel read first sets up the host mask; the result pixel is then written.
    struct Case
    {
        const char* name;
        int32_t mode;
        int32_t planes;
        Bytes hostPixel;
        Bytes argb;
        Bytes written;
    };
    // With three 8-bit planes the colour is blended onto black: 200 * 128 / 255 gives 100. With an
    // alpha plane the colours are kept as they are. In 16 bits three planes ignore alpha, and RGB
    // scales by 32768 / 255, so 128 becomes 16448, while grey multiplies by 128, so 255 becomes
    // 32640. The selection is not restored exactly: 25701 reads as 200 and is written as 25700.
    const Case cases[] = {
        { "transparent on three planes", 3, 3, Bytes(3), { 0, 128, 200, 100 }, { 0, 0, 0 } },
        { "transparent on four planes", 3, 4, Bytes(4), { 0, 128, 200, 100 }, { 128, 200, 100, 0 } },
        { "half alpha on black", 3, 3, Bytes(3), { 128, 200, 100, 255 }, { 200 * 128 / 255, 100 * 128 / 255, 255 * 128 / 255 } },
        { "selection plane", 3, 5, { 0, 0, 0, 0, 255 }, { 255, 1, 2, 3 }, { 1, 2, 3, 255, 255 } },
        { "grey on black", 1, 1, Bytes(1), { 255, 30, 60, 90 }, { 60 } },
        { "grey and alpha", 1, 2, Bytes(2), { 10, 30, 60, 91 }, { 60, 10 } },
        { "16-bit grey", 10, 1, Bytes(2), { 255, 255, 255, 255 }, samples16({ 255 * 128 }) },
        { "16-bit rgb", 11, 3, Bytes(6), { 0, 255, 128, 1 }, samples16({ 32768, 16448, 128 }) },
        { "16-bit rgba", 11, 4, Bytes(8), { 255, 255, 0, 0 }, samples16({ 32768, 0, 0, 32768 }) },
        { "16-bit selection", 11, 5, samples16({ 0, 0, 0, 0, 25701 }), { 255, 0, 0, 0 },
          samples16({ 0, 0, 0, 32768, 200 * 32768 / 255 }) },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        Exchange exchange("write");
        ASSERT_TRUE(exchange.read(onePixel(c.mode, c.planes, c.hostPixel)));
        SxImageRgbaBytes result(1, 1);
        std::memcpy(result.data, c.argb.data(), 4);
        ASSERT_TRUE(exchange.session.convertResult(result));
        const auto* written = static_cast<const uint8_t*>(exchange.session.resultPixels.getData());
        // Compares the whole block, so surplus or missing bytes fail as well as wrong values.
        EXPECT_EQ(Bytes(written, written + exchange.session.resultPixels.getSize()), c.written);
    }
}

TEST(HostExchangeImage, RowPaddingOfTheResultIsZero)
{
    Exchange exchange("padding");
    Request request;
    request.right = 2;
    request.bottom = 2;
    // Two RGB pixels fill 6 bytes, which leaves 2 bytes of padding in each row.
    request.rowBytes = 8;
    request.pixels = Bytes(16, 50);
    ASSERT_TRUE(exchange.read(request));
    SxImageRgbaBytes result(2, 2);
    result.fill(SxImageRgbaBytes::packPixel(255, 1, 2, 3));
    ASSERT_TRUE(exchange.session.convertResult(result));
    // The block is filled with a marker and converted again, so the padding must be written as
    // zero each time and cannot pass merely because new memory happened to be zero.
    exchange.session.resultPixels.fillWith(0xEE);
    ASSERT_TRUE(exchange.session.convertResult(result));
    const auto* written = static_cast<const uint8_t*>(exchange.session.resultPixels.getData());
    EXPECT_EQ(Bytes(written, written + 16), Bytes({ 1, 2, 3, 1, 2, 3, 0, 0, 1, 2, 3, 1, 2, 3, 0, 0 }));
}

TEST(HostExchangeImage, PixelsOutsideTheSelectionKeepTheHostsOwn)
{
    // 4 x 2 RGB image; the left half is selected.
    Exchange exchange("outside");
    Request request;
    request.right = 4;
    request.bottom = 2;
    request.rowBytes = 12;
    // The values run from 0 to 230 and all differ, so a pixel taken from the wrong place shows up.
    for (int i = 0; i < 24; ++i)
        request.pixels.push_back((uint8_t) (i * 10));
    request.haveMask = 1;
    request.maskRight = 4;
    request.maskBottom = 2;
    request.maskRowBytes = 4;
    request.mask = { 255, 255, 0, 0, 255, 255, 0, 0 };
    ASSERT_TRUE(exchange.read(request));
    const SxImageRgbaBytes& source = *exchange.converted;

    SxImageRgbaBytes result(4, 2);
    result.fill(SxImageRgbaBytes::packPixel(255, 7, 7, 7));
    const SxImageAlphaByte mask = exchange.session.hostMaskAt(source.width, source.height);
    // The host's pixels are put back before the conversion, because convertResult fills its output
    // from the result image as it then stands.
    HostSession::compositeHostImage(result, source, &mask);
    ASSERT_TRUE(exchange.session.convertResult(result));
    const auto* written = static_cast<const uint8_t*>(exchange.session.resultPixels.getData());
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 3; ++c)
            {
                const int at = y * 12 + x * 3 + c;
                // Columns 0 and 1 are selected and take the new colour; columns 2 and 3 must match
                // the request byte for byte.
                EXPECT_EQ(written[at], x < 2 ? 7 : request.pixels[(size_t) at]) << x << "," << y;
            }

    // A result of another size, or a layout outside the tables, writes nothing.
    SxImageRgbaBytes other(3, 2);
    EXPECT_FALSE(exchange.session.convertResult(other));
    Exchange lab("lab");
    // The read itself succeeds for this mode, so the refusal comes from the conversion.
    ASSERT_TRUE(lab.read(onePixel(9, 3, { 1, 2, 3 })));
    SxImageRgbaBytes one(1, 1);
    EXPECT_FALSE(lab.session.convertResult(one));
}

TEST(HostExchangeImage, TheResultFileHoldsThreeBlocksAndTheFlagComesLast)
{
    Exchange exchange("writeback");
    ASSERT_TRUE(exchange.read(onePixel(3, 3, { 1, 2, 3 })));
    SxImageRgbaBytes result(1, 1);
    result.fill(SxImageRgbaBytes::packPixel(255, 9, 8, 7));
    ASSERT_TRUE(exchange.session.convertResult(result));
    ASSERT_TRUE(exchange.writeBack());

    // The order of the blocks is the name, the settings, which are the zero written by the helper,
    // and then the pixels with their length.
    Bytes expected;
    putText(expected, "Varn Pack");
    putInt(expected, 0);
    putBlock(expected, { 9, 8, 7 });
    EXPECT_EQ(readBytes(exchange.image()), expected);
    EXPECT_EQ(readBytes(exchange.flag()), Bytes({ 32, 0, 0, 0 }));
    EXPECT_EQ(exchange.folder.findChildFiles(juce::File::findFiles, false, "*.tmp").size(), 0);

    // A settings block that fails: the old result flag is gone and none is made.
    exchange.flag().replaceWithText("old");
    EXPECT_FALSE(exchange.session.writeResultFiles(exchange.image().getFullPathName(),
                                                   exchange.flag().getFullPathName(), "Varn Pack",
                                                   [](ExchangeFile&) { return false; }));
    EXPECT_FALSE(exchange.flag().exists());
    // The earlier result survives the failed write unchanged, so a failure is told by the missing
    // flag and not by the image file.
    EXPECT_EQ(readBytes(exchange.image()), expected);
    EXPECT_EQ(exchange.folder.findChildFiles(juce::File::findFiles, false, "*.tmp").size(), 0);

    // A folder that takes no new file: no result, no flag.
    Exchange locked("locked");
    ASSERT_TRUE(locked.read(onePixel(3, 3, { 1, 2, 3 })));
    ASSERT_TRUE(locked.session.convertResult(result));
    // Taking away write permission stops new files from being made in the folder. It comes after
    // the read, which itself has to write and remove a file there.
    chmod(locked.folder.getFullPathName().toRawUTF8(), 0555);
    const bool written = locked.writeBack();
    // Restored before the checks, so the folder can be written to again whatever they find.
    chmod(locked.folder.getFullPathName().toRawUTF8(), 0755);
    // Root is not bound by the permission bits, so the write may succeed and nothing is expected
    // of it.
    if (geteuid() != 0)
    {
        EXPECT_FALSE(written);
        EXPECT_FALSE(locked.flag().exists());
    }
}

TEST(HostExchangeImage, TheSettingsTextIsTheXmlFormWithTheStyleName)
{
    const juce::File file = testsupport::makeScratchFolder("settings").getChildFile("text");
    SxPropertySet settings;
    settings.setValue("overallStrength", 42);
    {
        // The inner scope ends the writer's life before the file is read back.
        ExchangeFile out(file.getFullPathName().toStdString(), "wb");
        ASSERT_TRUE(HostSession::writeExchangeActionText(out, settings, "Black & White"));
    }
    const Bytes bytes = readBytes(file);
    ASSERT_GT(bytes.size(), 5u);
    int32_t count = 0;
    std::memcpy(&count, bytes.data(), 4);
    // The count leaves out its own four bytes but includes the closing zero, which is why the text
    // below is taken as count - 1 bytes.
    EXPECT_EQ((size_t) count, bytes.size() - 4);
    EXPECT_EQ(bytes.back(), 0);
    const juce::String text = juce::String::fromUTF8(reinterpret_cast<const char*>(bytes.data() + 4), count - 1);
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));

    SxPropertySet readBack;
    const auto xml = juce::parseXML(text);
    ASSERT_NE(xml, nullptr);
    readBack.fromXml(*xml);
    // The ampersand has to be escaped in the XML and come back as it was. The style name is stored
    // among the settings under its own key.
    EXPECT_EQ(readBack.getValue("EffectName"), "Black & White");
    EXPECT_EQ(readBack.getIntValue("overallStrength"), 42);
}
