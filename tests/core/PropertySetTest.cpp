/*
 * Drives SxPropertySet through its text conversions, its binary, compressed and XML forms, its
 * image lists and its child sets, and compares the Base64 block coder with JUCE's own. Helpers at
 * the top turn a set into bytes and feed bytes back through an in-memory stream, so a test can
 * alter the bytes in between. zlib is also called directly, to unpack what the class wrote and to
 * build input that the class would not write. Reads report no status here, so the tests judge them
 * by what the set holds afterwards. Images are reference counted, and the tests give up their own
 * reference once the sets hold theirs.
 */
#include "core/Base64Blocks.h"
#include "core/SxExactFloatScope.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"

#include <gtest/gtest.h>

#include <cstring>
#include <zlib.h>

#include <cstdio>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Copies the data, so the result outlives the stream, which is a local variable in both callers.
Bytes bytesOf(const juce::MemoryOutputStream& out)
{
    const auto* p = static_cast<const uint8_t*>(out.getData());
    return Bytes(p, p + out.getDataSize());
}

Bytes binaryForm(const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE(set.writeToStream(out));
    return bytesOf(out);
}

Bytes compressedForm(const SxPropertySet& set)
{
    juce::MemoryOutputStream out;
    EXPECT_TRUE(set.writeCompressed(out));
    return bytesOf(out);
}

// zlib itself, as the reference for the stream inside the compressed form.
Bytes inflateAll(const uint8_t* data, size_t size)
{
    // Zero-initialised because inflateInit reads the allocator hooks and the input fields; null
    // hooks select zlib's default allocator.
    z_stream z {};
    inflateInit(&z);
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = (uInt) size;
    Bytes result;
    uint8_t chunk[4096];
    int status = Z_OK;
    // A complete stream leaves the loop with Z_STREAM_END. Input that stops early leaves it with
    // Z_BUF_ERROR, since inflate can make no more progress, so the loop ends either way and the
    // check below tells the two apart.
    while (status == Z_OK)
    {
        z.next_out = chunk;
        z.avail_out = sizeof(chunk);
        status = inflate(&z, Z_NO_FLUSH);
        // avail_out is what remains unused of the chunk, so the difference is the number of bytes
        // produced in this round.
        result.insert(result.end(), chunk, chunk + (sizeof(chunk) - z.avail_out));
    }
    inflateEnd(&z);
    EXPECT_EQ(status, Z_STREAM_END);
    return result;
}

Bytes deflateAll(const Bytes& data)
{
    // compressBound gives the largest size the output can need. compress2 then overwrites size
    // with the real length, and the resize cuts off the rest.
    uLongf size = compressBound((uLong) data.size());
    Bytes result(size);
    compress2(result.data(), &size, data.data(), (uLong) data.size(), 6);
    result.resize(size);
    return result;
}

// Puts the four tag bytes in front of a zlib stream, the same layout that
// BinaryAndCompressedFormsAreExact expects from writeCompressed.
Bytes withTag(const Bytes& zlibData)
{
    Bytes result { 0x43, 0x50, 0x52, 0x50 };
    result.insert(result.end(), zlibData.begin(), zlibData.end());
    return result;
}

void readBytes(SxPropertySet& set, const Bytes& bytes)
{
    // With false the stream reads the caller's bytes in place, without a copy, so they must stay
    // alive and unchanged until readFromStream returns.
    juce::MemoryInputStream in(bytes.data(), bytes.size(), false);
    set.readFromStream(in);
}

juce::StringArray keysOf(SxPropertySet& set)
{
    return set.getAllProperties().getAllKeys();
}

// Five pairs in a fixed order, among them non-ASCII text and an empty value. Other tests rely on
// both the order and the number, so a new pair here means changing their expectations too.
SxPropertySet sampleSet()
{
    SxPropertySet set;
    set.setString("name", "Wash \xc3\xa9t\xc3\xa9");
    set.setInt("count", -12);
    set.setFloat("amount", 0.25f);
    set.setBool("on", true);
    set.setString("empty", "");
    return set;
}

// Counts calls of propertyChanged. Tests reset the counter directly to leave out the changes made
// while setting up.
struct CountingSet : SxPropertySet
{
    int changes = 0;
    void propertyChanged() override { ++changes; }
};
}

TEST(PropertySet, TypedSettersStoreExactText)
{
    struct Case { float value; const char* text; };
    // "%g" keeps six significant digits and drops trailing zeros. It changes to exponent form
    // below 1e-4 or from 1e6 on, hence the neighbours 0.0001 and 1e-05, and 100000 and 1e+06.
    // Negative zero keeps its sign.
    const Case cases[] = {
        { 0.5f, "0.5" }, { 1.0f, "1" }, { 0.1f, "0.1" }, { 123.456789f, "123.457" },
        { 1234567.0f, "1.23457e+06" }, { 0.00001f, "1e-05" }, { -0.0f, "-0" }, { 0.0001f, "0.0001" },
        { 100000.0f, "100000" }, { 1000000.0f, "1e+06" }, { -2.5f, "-2.5" }, { 3.0e38f, "3e+38" },
    };
    SxPropertySet set;
    for (const auto& c : cases)
    {
        set.setFloat("f", c.value);
        EXPECT_EQ(set.getValue("f"), juce::String(c.text)) << c.value;
    }

    // Any float against the C library's own "%g".
    juce::Random random(7);
    for (int i = 0; i < 2000; ++i)
    {
        // The upper end of nextInt's range is exclusive, so the exponent runs from -12 to 11. That
        // covers both signs and both notations of "%g", and the fixed seed makes a failure
        // repeatable.
        const float v = (random.nextFloat() - 0.5f) * std::pow(10.0f, (float) random.nextInt({ -12, 12 }));
        char expected[64];
        std::snprintf(expected, sizeof(expected), "%g", (double) v);
        set.setFloat("f", v);
        ASSERT_EQ(set.getValue("f"), juce::String(expected));
    }

    set.setInt("i", -7);
    EXPECT_EQ(set.getValue("i"), "-7");
    set.setInt("i", 0);
    EXPECT_EQ(set.getValue("i"), "0");
    set.setInt("i", 255);
    EXPECT_EQ(set.getValue("i"), "255");
    set.setBool("b", true);
    EXPECT_EQ(set.getValue("b"), "1");
    set.setBool("b", false);
    EXPECT_EQ(set.getValue("b"), "0");
    set.setString("", "ignored");
    EXPECT_FALSE(set.containsKey(""));
}

// Inside an exact-floats scope every float reads back bit for bit, in
// nested sets too; the scope's end brings "%g" back.
TEST(PropertySet, ExactFloatsReadBackBitForBit)
{
    SxPropertySet set;
    juce::Random random(11);
    {
        const SxExactFloatScope exact;
        for (int i = 0; i < 2000; ++i)
        {
            const float v = (random.nextFloat() - 0.5f) * std::pow(10.0f, (float) random.nextInt({ -30, 30 }));
            SxPropertySet nested;
            nested.setFloat("f", v);
            set.setChildXml("child", nested);
            // The float passes through two layers of text: its own value string in the nested set,
            // then the XML string stored under "child" in the outer one.
            const float back = SxPropertySet::fromXmlValue(set, "child").getFloatValue("f");
            // Compares bits because == would accept 0 in place of -0.
            ASSERT_EQ(std::memcmp(&back, &v, sizeof v), 0) << v;
        }
        set.setFloat("f", 0.123456789f);
        // Nine significant digits are enough to tell any two floats apart. The float nearest to
        // 0.123456789 is about 0.12345679104, which gives the final 1.
        EXPECT_EQ(set.getValue("f"), "0.123456791");
    }
    set.setFloat("f", 0.123456789f);
    EXPECT_EQ(set.getValue("f"), "0.123457");
}

TEST(PropertySet, GettersFollowAtoiAndFallBack)
{
    struct Case { const char* text; int value; bool flag; };
    // Leading blanks and one sign are accepted, then digits up to the first other character:
    // "0x10" stops at the x and gives 0, "1.9" gives 1. The flag is true exactly where the number
    // is not 0, so the word "true" reads as false.
    const Case cases[] = {
        { "12abc", 12, true }, { "  -5", -5, true }, { "+7", 7, true }, { "true", 0, false },
        { "", 0, false }, { "0x10", 0, false }, { "\t42 ", 42, true }, { "-0", 0, false }, { "1.9", 1, true },
    };
    SxPropertySet set;
    for (const auto& c : cases)
    {
        set.setString("k", c.text);
        EXPECT_EQ(set.getIntValue("k"), c.value) << c.text;
        EXPECT_EQ(set.getBoolValue("k"), c.flag) << c.text;
    }

    set.setString("d", "-1.5e2x");
    // The exponent is part of the number and the trailing x ends it: -1.5 times 10 to the power 2
    // is -150.
    EXPECT_DOUBLE_EQ(set.getDoubleValue("d"), -150.0);
    EXPECT_FLOAT_EQ(set.getFloatValue("d"), -150.0f);
    EXPECT_EQ(set.getIntValue("missing", 9), 9);
    EXPECT_TRUE(set.getBoolValue("missing", true));
    EXPECT_FLOAT_EQ(set.getFloatValue("missing", 2.5f), 2.5f);

    // Lookup goes from the set itself to the fallback set and then to the caller's default. Text
    // found in the fallback is converted in the same way, so "+3" reads as 3.
    SxPropertySet fallback;
    fallback.setString("only", "+3");
    set.setFallbackPropertySet(&fallback);
    EXPECT_EQ(set.getIntValue("only"), 3);
    EXPECT_EQ(set.getValue("only"), "+3");
    EXPECT_EQ(set.getIntValue("nowhere", 4), 4);

    // Keys are case-sensitive.
    set.setString("Case", "1");
    EXPECT_FALSE(set.containsKey("case"));
}

TEST(PropertySet, KeyOrderAndChangeNotifications)
{
    CountingSet set;
    set.setString("a", "1");
    set.setString("b", "2");
    set.setString("a", "3");
    // Overwriting "a" leaves it at its first position instead of moving it behind "b".
    EXPECT_EQ(keysOf(set), juce::StringArray({ "a", "b" }));
    EXPECT_EQ(set.changes, 3);
    // Neither call notifies, since the stored text stays the same; setInt also produces "3", so
    // the comparison is on text and not on the setter used.
    set.setString("a", "3");
    set.setInt("a", 3);
    EXPECT_EQ(set.changes, 3);

    // Every form keeps the order.
    EXPECT_EQ(binaryForm(set), (Bytes { 2, 0, 0, 0, 'a', 0, '3', 0, 'b', 0, '2', 0 }));
    const auto xml = set.toXml();
    EXPECT_EQ(xml->toString(juce::XmlElement::TextFormat().singleLine().withoutHeader()),
              "<plist><dict><key>a</key><string>3</string><key>b</key><string>2</string></dict></plist>");
}

TEST(PropertySet, BinaryAndCompressedFormsAreExact)
{
    SxPropertySet set;
    set.setString("a", "1");
    set.setString("b", "x");
    const Bytes binary = binaryForm(set);
    // The layout is a 32-bit pair count, low byte first, then key and value in turn, each closed
    // by a zero byte. Two pairs of one-character strings take 4 + 2 * 4 = 12 bytes.
    EXPECT_EQ(binary, (Bytes { 0x02, 0, 0, 0, 0x61, 0, 0x31, 0, 0x62, 0, 0x78, 0 }));

    const Bytes compressed = compressedForm(set);
    ASSERT_GE(compressed.size(), 6u);
    // The tag is followed by the two-byte zlib header for a 32 KiB window and the default level.
    // The deflated body may differ between zlib builds, so it is compared after inflating.
    EXPECT_EQ(Bytes(compressed.begin(), compressed.begin() + 6), (Bytes { 0x43, 0x50, 0x52, 0x50, 0x78, 0x9C }));
    EXPECT_EQ(inflateAll(compressed.data() + 4, compressed.size() - 4), binary);

    const SxPropertySet empty;
    EXPECT_EQ(binaryForm(empty), (Bytes { 0, 0, 0, 0 }));
    const Bytes emptyCompressed = compressedForm(empty);
    EXPECT_EQ(inflateAll(emptyCompressed.data() + 4, emptyCompressed.size() - 4), (Bytes { 0, 0, 0, 0 }));
}

TEST(PropertySet, StreamFormsRoundTripAndAddToValues)
{
    const SxPropertySet source = sampleSet();
    for (const bool compressed : { false, true })
    {
        SxPropertySet target;
        target.setString("count", "old");
        target.setString("kept", "yes");
        // The same read call takes both forms, so the reader has to tell them apart from the bytes
        // alone.
        readBytes(target, compressed ? compressedForm(source) : binaryForm(source));
        // "empty" has an empty value, which is stored; "count" is replaced in place.
        EXPECT_EQ(keysOf(target), juce::StringArray({ "count", "kept", "name", "amount", "on", "empty" }));
        EXPECT_EQ(target.getIntValue("count"), -12);
        EXPECT_EQ(target.getValue("kept"), "yes");
        EXPECT_EQ(target.getValue("name"), source.getValue("name"));
        EXPECT_EQ(target.getValue("amount"), "0.25");
    }

    // A large value spans many read buffers.
    SxPropertySet big;
    // One million characters. The pair after it shows that reading goes on at the right byte once
    // the long value has ended.
    juce::String longText = juce::String::repeatedString("0123456789", 100000);
    big.setString("long", longText);
    big.setString("after", "z");
    for (const bool compressed : { false, true })
    {
        SxPropertySet back;
        readBytes(back, compressed ? compressedForm(big) : binaryForm(big));
        EXPECT_EQ(back.getValue("long"), longText);
        EXPECT_EQ(back.getValue("after"), "z");
    }
}

TEST(PropertySet, NestedCompressionIsUnwrappedAtMostTwice)
{
    SxPropertySet set;
    set.setString("k", "v");
    const Bytes binary = binaryForm(set);
    const Bytes once = withTag(deflateAll(binary));
    const Bytes twice = withTag(deflateAll(once));
    // After two layers are removed this one still starts with the tag instead of a pair count, so
    // the set stays empty.
    const Bytes thrice = withTag(deflateAll(twice));

    SxPropertySet a, b, c;
    readBytes(a, once);
    readBytes(b, twice);
    readBytes(c, thrice);
    EXPECT_EQ(a.getValue("k"), "v");
    EXPECT_EQ(b.getValue("k"), "v");
    EXPECT_EQ(c.getAllProperties().size(), 0);
}

TEST(PropertySet, MalformedStreamsFailCleanly)
{
    // Not const, because keysOf takes a non-const reference.
    SxPropertySet source = sampleSet();
    const Bytes binary = binaryForm(source);
    const Bytes compressed = compressedForm(source);

    // Cut at every length: a form that is not all there changes nothing, also
    // in a set that already holds values. A compressed form cut only inside its
    // checksum still holds every pair and reads whole.
    for (const Bytes* form : { &binary, &compressed })
        for (size_t length = 0; length < form->size(); ++length)
        {
            SxPropertySet set;
            set.setString("kept", "as it was");
            readBytes(set, Bytes(form->begin(), form->begin() + (long) length));
            // Only "kept" is present, so the read added nothing.
            if (set.getAllProperties().size() == 1)
            {
                EXPECT_EQ(set.getValue("kept"), "as it was") << length;
                continue;
            }
            // zlib ends its stream with a four-byte checksum, so a cut there leaves the data
            // complete. The plain form has no such tail: losing even its last byte loses the end
            // of a value.
            EXPECT_TRUE(form == &compressed) << length;
            // One more than the source because of "kept".
            EXPECT_EQ(set.getAllProperties().size(), source.getAllProperties().size() + 1) << length;
            for (const auto& key : keysOf(source))
            {
                EXPECT_EQ(set.getValue(key), source.getValue(key)) << length;
            }
        }

    struct Case { const char* what; Bytes bytes; int pairs; };
    // A pair counts only if the whole read succeeds: "count above data" holds one complete pair
    // but promises five, so it gives none. In "exact count" the last two zeros end the key w and
    // its empty value, which makes two pairs. "empty key skipped" uses up the value of the
    // nameless pair before reading k. The huge and negative counts are 2147483647 and -1 as signed
    // 32-bit numbers.
    const Case cases[] = {
        { "short count", { 1, 0 }, 0 },
        { "huge count", { 0xff, 0xff, 0xff, 0x7f, 'k', 0, 'v', 0 }, 0 },
        { "negative count", { 0xff, 0xff, 0xff, 0xff, 'k', 0, 'v', 0 }, 0 },
        { "count above data", { 5, 0, 0, 0, 'k', 0, 'v', 0, 'w' }, 0 },
        { "exact count", { 2, 0, 0, 0, 'k', 0, 'v', 0, 'w', 0, 0 }, 2 },
        { "empty key skipped", { 2, 0, 0, 0, 0, 'v', 0, 'k', 0, 'v', 0 }, 1 },
        { "tag then garbage", { 0x43, 0x50, 0x52, 0x50, 1, 2, 3, 4, 5 }, 0 },
        { "tag alone", { 0x43, 0x50, 0x52, 0x50 }, 0 },
        { "invalid UTF-8", { 1, 0, 0, 0, 0xff, 0xc3, 0, 0xe2, 0x82, 0 }, 0 },
    };
    for (const auto& c : cases)
    {
        SxPropertySet set;
        readBytes(set, c.bytes);
        EXPECT_EQ(set.getAllProperties().size(), c.pairs) << c.what;
    }

    // Damaged zlib data ends the read without harm.
    Bytes damaged = compressed;
    // Starting at 8 leaves the tag, the zlib header and the first two deflated bytes intact, so
    // inflating begins normally and meets the damage later. XOR with a non-zero value changes each
    // byte it touches.
    for (size_t i = 8; i < damaged.size(); i += 3)
        damaged[i] ^= 0x5a;
    SxPropertySet set;
    readBytes(set, damaged);
    EXPECT_LE(set.getAllProperties().size(), 5);
}

TEST(PropertySet, EndlessInflatedKeyReadsNothing)
{
    // A count, then 300 MiB of one key that never ends (a small file that
    // inflates far). After a full flush the compressor forgets its history, so
    // one compressed MiB can be repeated.
    z_stream z {};
    deflateInit(&z, 9);
    Bytes out(1 << 20);
    // Successive calls continue one zlib stream. Only the first piece therefore carries the zlib
    // header, and the second can be appended again and again.
    auto compressChunk = [&](const Bytes& in) {
        z.next_in = const_cast<Bytef*>(in.data());
        z.avail_in = (uInt) in.size();
        z.next_out = out.data();
        z.avail_out = (uInt) out.size();
        // A full flush also ends the output on a byte boundary, without which the pieces could not
        // simply be joined.
        deflate(&z, Z_FULL_FLUSH);
        EXPECT_EQ(z.avail_in, 0u);
        return Bytes(out.data(), out.data() + (out.size() - z.avail_out));
    };
    Bytes first { 1, 0, 0, 0 };
    // resize keeps the four count bytes and appends 1 MiB of 'a'. With no zero byte anywhere after
    // the count, the key never ends.
    first.resize(4 + (1 << 20), 'a');
    Bytes zlibData = compressChunk(first);
    const Bytes repeated = compressChunk(Bytes(1 << 20, 'a'));
    // The stream was never finished, so it has neither a final block nor a checksum.
    deflateEnd(&z);
    for (int i = 0; i < 299; ++i)
        zlibData.insert(zlibData.end(), repeated.begin(), repeated.end());

    SxPropertySet set;
    readBytes(set, withTag(zlibData));
    EXPECT_EQ(set.getAllProperties().size(), 0);

    // The same stream cut after 2 MiB is a cut-off file and reads nothing.
    SxPropertySet small;
    // The pieces are nearly equal in size, so 1/150 of the bytes holds about 2 of the 300 MiB.
    readBytes(small, withTag(Bytes(zlibData.begin(), zlibData.begin() + (long) (zlibData.size() / 150))));
    EXPECT_EQ(small.getAllProperties().size(), 0);
}

TEST(PropertySet, XmlFormAndChildXml)
{
    SxPropertySet set;
    set.setString("a", "x < y & \"z\"");
    set.setString("b", " b ");
    const auto xml = set.toXml();
    EXPECT_EQ(xml->getTagName(), "plist");
    ASSERT_EQ(xml->getNumChildElements(), 1);
    const auto* dict = xml->getChildElement(0);
    EXPECT_EQ(dict->getTagName(), "dict");
    // Two pairs give four children, since keys and values alternate as siblings.
    ASSERT_EQ(dict->getNumChildElements(), 4);
    EXPECT_EQ(dict->getChildElement(0)->getTagName(), "key");
    EXPECT_EQ(dict->getChildElement(1)->getTagName(), "string");
    EXPECT_EQ(dict->getChildElement(1)->getAllSubText(), "x < y & \"z\"");

    SxPropertySet parent;
    parent.setChildXml("child", set);
    const juce::String text = parent.getValue("child");
    // The line break that would follow the XML header is a space here, so the whole document fits
    // in a one-line value.
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?> <plist><dict>")) << text;
    EXPECT_FALSE(text.containsAnyOf("\r\n"));

    const SxPropertySet back = SxPropertySet::fromXmlValue(parent, "child");
    EXPECT_EQ(back.getValue("a"), set.getValue("a"));
    EXPECT_EQ(back.getValue("b"), " b ");
    EXPECT_EQ(SxPropertySet::fromXmlValue(parent, "missing").getAllProperties().size(), 0);
    parent.setString("notXml", "plain <text");
    // Text that does not parse gives an empty set, just like a missing key.
    EXPECT_EQ(SxPropertySet::fromXmlValue(parent, "notXml").getAllProperties().size(), 0);

    // Element names play no part; an odd count gives the last key an empty value;
    // the read replaces earlier values.
    auto odd = juce::parseXML("<root><d><k>one</k><v>1</v><k>two<b>!</b></k><v>2<i>x</i></v><k>last</k></d></root>");
    CountingSet target;
    target.setString("earlier", "gone");
    target.changes = 0;
    target.fromXml(*odd);
    // Five children make three pairs. Text of nested elements is joined to its parent's, so "two"
    // and "!" become "two!", and "2" and "x" become "2x".
    EXPECT_EQ(keysOf(target), juce::StringArray({ "one", "two!", "last" }));
    EXPECT_EQ(target.getValue("two!"), "2x");
    // Getting "" rather than the default proves that the key is stored with an empty value and is
    // not missing.
    EXPECT_EQ(target.getValue("last", "default"), "");
    EXPECT_EQ(target.changes, 2); // clear, then the end of the read

    auto bare = juce::parseXML("<plist/>");
    // A root without children still clears what the set held.
    target.fromXml(*bare);
    EXPECT_EQ(target.getAllProperties().size(), 0);
}

TEST(PropertySet, ImagesTravelInXml)
{
    // A new image starts with one reference, which belongs to this test; addImage takes a second
    // one for the set.
    SxImageRgbaBytes* p = new SxImageRgbaBytes(2, 1);
    SxImageRgbaBytes* q = new SxImageRgbaBytes(1, 2);
    p->setPixel(SxImageRgbaBytes::packPixel(255, 1, 2, 3), 0, 0);
    q->setPixel(SxImageRgbaBytes::packPixel(9, 8, 7, 6), 0, 1);
    SxImageAlphaByte* m = new SxImageAlphaByte(3, 1);
    m->setPixel(200, 2, 0);

    SxPropertySet set;
    set.setString("own", "1");
    set.addImage(*p, "p");
    set.addImage(*q, "q");
    set.addImage(*q, "p"); // path already listed
    set.addAlphaImage(*m, "m");
    EXPECT_EQ(p->getReferenceCount(), 2);
    // Still 2 although q was added twice: the add under the listed path "p" took no reference.
    EXPECT_EQ(q->getReferenceCount(), 2);
    // From here on the set's references alone keep the images alive.
    p->release();
    q->release();
    m->release();

    const auto xml = set.toXml();
    // The set itself is not changed.
    EXPECT_EQ(keysOf(set), juce::StringArray({ "own" }));

    SxPropertySet flat;
    flat.fromXml(*xml);
    // Reading turns the path keys into imagePaths and alphaImagePaths and removes them, while the
    // count and data keys stay as ordinary properties.
    EXPECT_EQ(keysOf(flat), juce::StringArray({ "own", "propertyImageCount", "propertyImage0_data", "propertyImage1_data",
                                                "propertyAlphaImageCount", "propertyAlphaImage0_data" }));
    {
        // Without the reader's removal the XML order is visible.
        juce::StringArray written;
        const auto* dict = xml->getChildElement(0);
        for (int i = 0; i < dict->getNumChildElements(); i += 2)
            written.add(dict->getChildElement(i)->getAllSubText());
        EXPECT_EQ(written, juce::StringArray({ "own", "propertyImageCount", "propertyImage0_data", "propertyPath0",
                                               "propertyImage1_data", "propertyPath1", "propertyAlphaImageCount",
                                               "propertyAlphaImage0_data", "propertyAlphaPath0" }));
        // Child 3 is the value of the second pair, the image count: 2, because the duplicate path
        // was not listed.
        EXPECT_EQ(dict->getChildElement(3)->getAllSubText(), "2");
    }
    ASSERT_EQ(flat.images.size(), 2);
    EXPECT_EQ(flat.imagePaths, juce::StringArray({ "p", "q" }));
    EXPECT_EQ(flat.images[0]->getPixel(0, 0), SxImageRgbaBytes::packPixel(255, 1, 2, 3));
    EXPECT_EQ(flat.images[1]->getPixel(0, 1), SxImageRgbaBytes::packPixel(9, 8, 7, 6));
    EXPECT_EQ(flat.images[0]->getReferenceCount(), 1);
    ASSERT_EQ(flat.alphaImages.size(), 1);
    EXPECT_EQ(flat.alphaImagePaths[0], "m");
    EXPECT_EQ(flat.alphaImages[0]->getPixel(2, 0), 200);

    // A second read lists nothing twice; writing again keeps the count key in place.
    flat.fromXml(*xml);
    EXPECT_EQ(flat.images.size(), 2);
    const auto again = flat.toXml();
    // Child 2 is the second key, so the count still comes directly after "own".
    EXPECT_EQ(again->getChildElement(0)->getChildElement(2)->getAllSubText(), "propertyImageCount");
}

TEST(PropertySet, ImageIndicesFromFilesAreCheckedAndBounded)
{
    SxImageRgbaBytes* image = new SxImageRgbaBytes(1, 1);
    SxPropertySet source;
    // Saving produces valid image text under "img_data", which is reused below as the value of
    // hand-written keys.
    image->save(source, "img", false);
    const juce::String data = source.getValue("img_data");
    image->release();

    // A count far above the data, a missing index, an empty value and an undecodable one.
    auto xml = juce::parseXML("<plist><dict>"
                              "<key>propertyImageCount</key><string>2000000000</string>"
                              "<key>propertyImage1_data</key><string>" + data + "</string><key>propertyPath1</key><string>one</string>"
                              "<key>propertyImage2_data</key><string></string><key>propertyPath2</key><string>two</string>"
                              "<key>propertyImage3_data</key><string>12.AB</string><key>propertyPath3</key><string>three</string>"
                              "<key>propertyImage01_data</key><string>" + data + "</string>"
                              "<key>propertyImage1999999999</key><string>x</string>"
                              "</dict></plist>");
    SxPropertySet set;
    set.fromXml(*xml);
    // Index 0 has no key and index 2 has an empty value, so neither gives an image. Index 3 claims
    // 12 bytes but has two characters; it is still listed, with its path, as an image without
    // pixels.
    EXPECT_EQ(set.imagePaths, juce::StringArray({ "one", "three" }));
    EXPECT_EQ(set.images[0]->width, 1);
    EXPECT_EQ(set.images[1]->data, nullptr);
    // The path key goes even though its index gave no image, and so does the key with index
    // 1999999999, which lies below the count. "01" is not how index 1 is written, so that key
    // stays an ordinary property.
    EXPECT_FALSE(set.containsKey("propertyPath2"));
    EXPECT_FALSE(set.containsKey("propertyImage1999999999"));
    EXPECT_TRUE(set.containsKey("propertyImage01_data"));
}

TEST(PropertySet, CopiesShareImagesAndDeepCopyChildren)
{
    SxImageRgbaBytes* image = new SxImageRgbaBytes(1, 1);
    SxPropertySet child;
    child.setString("c", "1");

    SxPropertySet set;
    set.setString("k", "v");
    set.addImage(*image, "p");
    set.addChild(child, "kid");
    set.addChild(SxPropertySet(), "kid"); // name already present
    // One reference for the test and one for the set; the copy below makes 3 and the separate add
    // to assigned makes 4.
    EXPECT_EQ(image->getReferenceCount(), 2);
    {
        SxPropertySet copy(set);
        EXPECT_EQ(image->getReferenceCount(), 3);
        EXPECT_EQ(copy.getChild("kid").getValue("c"), "1");
        SxPropertySet assigned;
        assigned.addImage(*image, "other");
        EXPECT_EQ(image->getReferenceCount(), 4);
        // Assignment drops the reference held under "other" and takes one for "p", so the total
        // stays 4.
        assigned = copy;
        EXPECT_EQ(image->getReferenceCount(), 4);
        EXPECT_EQ(assigned.imagePaths, juce::StringArray({ "p" }));
        // Self-assignment must not lose the image or count it twice.
        assigned = assigned;
        EXPECT_EQ(image->getReferenceCount(), 4);
    }
    EXPECT_EQ(image->getReferenceCount(), 2);

    // Children are deep copies, not written in any form.
    child.setString("c", "2");
    EXPECT_EQ(set.getChild("kid").getValue("c"), "1");
    EXPECT_EQ(set.getChild("nobody").getAllProperties().size(), 0);
    SxPropertySet plain;
    plain.setString("k", "v");
    plain.addImage(*image, "p");
    // plain matches set except for the child, so equal output shows that children are left out.
    EXPECT_EQ(binaryForm(set), binaryForm(plain));
    EXPECT_EQ(compressedForm(set), compressedForm(plain));
    EXPECT_EQ(set.toXml()->toString(), plain.toXml()->toString());
    // unique_ptr deletes the element it is given, so the raw pointer taken from the result must
    // belong to the caller alone.
    const std::unique_ptr<juce::XmlElement> taken(static_cast<juce::XmlElement*>(plain.toXml()));
    EXPECT_EQ(taken->toString(), plain.toXml()->toString());
    image->release();
}

TEST(Base64Blocks, MatchesTheFrameworkAndRefusesBadText)
{
    juce::Random random(3);
    // Sizes 0 to 69 cover each remainder modulo 3, and so each way the last Base64 group can be
    // filled.
    for (int size = 0; size < 70; ++size)
    {
        juce::MemoryBlock block((size_t) size);
        for (int i = 0; i < size; ++i)
            block[(size_t) i] = (char) random.nextInt(256);
        const juce::String text = encodeBase64Block(block.getData(), block.getSize());
        ASSERT_EQ(text, block.toBase64Encoding());
        juce::MemoryBlock decoded;
        ASSERT_TRUE(decodeBase64Block(text, decoded));
        ASSERT_EQ(decoded.getSize(), block.getSize());
        if (size > 0)
        {
            ASSERT_EQ(decoded, block);
        }
    }

    // The text is a byte count, a dot and exactly as many characters as the count needs at six
    // bits each: 3 bytes need 4, so "3.AB" is too short, and 2 bytes need 3, so "2.ABCD" is too
    // long. Signs, blanks, foreign characters and a count that overflows are refused as well.
    const char* bad[] = { "", "5", ".", "3.AB", "2.ABCD", "-1.", "+2.ABC", "2.AB C", "2.A-C", "99999999999999999999.AB" };
    for (const char* text : bad)
    {
        // Starts with one byte so that a size of 0 afterwards proves that a refused text empties
        // the output.
        juce::MemoryBlock decoded("x", 1);
        EXPECT_FALSE(decodeBase64Block(text, decoded)) << text;
        EXPECT_EQ(decoded.getSize(), 0u);
    }
    juce::MemoryBlock empty;
    // Zero bytes is a valid block as long as the dot is there, unlike the empty text above.
    EXPECT_TRUE(decodeBase64Block("0.", empty));
}

TEST(PropertySet, RandomlyDamagedFormsAreReadSafely)
{
    // Forms that hold an image in their XML text, damaged at random: every read
    // must end cleanly (run under the address sanitizer to see the point).
    SxImageRgbaBytes* image = new SxImageRgbaBytes(5, 4);
    SxPropertySet inner;
    inner.setString("k", "v");
    inner.addImage(*image, "p");
    image->release();
    SxPropertySet outer;
    // The image text now sits inside XML that is itself a property value, so a damaged byte can
    // hit the stream layout, the XML or the Base64 text.
    outer.setChildXml("inner", inner);
    outer.setFloat("f", 1.5f);
    const Bytes forms[] = { binaryForm(outer), compressedForm(outer) };

    juce::Random random(11);
    for (const Bytes& form : forms)
        for (int round = 0; round < 300; ++round)
        {
            Bytes damaged = form;
            const int edits = 1 + random.nextInt(4);
            for (int e = 0; e < edits; ++e)
            {
                const size_t at = (size_t) random.nextInt((int) damaged.size());
                switch (random.nextInt(3))
                {
                    case 0: damaged[at] = (uint8_t) random.nextInt(256); break;
                    // At least one byte is kept, because the next edit picks its position with
                    // nextInt, which needs a size above zero.
                    case 1: damaged.resize(std::max<size_t>(at, 1)); break;
                    default: damaged.insert(damaged.begin() + (long) at, (uint8_t) random.nextInt(256)); break;
                }
            }
            SxPropertySet set;
            readBytes(set, damaged);
            // If the damage removed or broke "inner", this is an empty set and the loop below has
            // nothing to check.
            const SxPropertySet back = SxPropertySet::fromXmlValue(set, "inner");
            // An image whose text could not be decoded may be listed without pixels, but one that
            // has pixels must have a real size.
            for (auto* img : back.images)
                EXPECT_TRUE(img->data == nullptr || (img->width > 0 && img->height > 0));
        }
}
