/*
 * Reads and writes preset files and makes the thumbnail stored in them. Reading looks at the first
 * four bytes: a known magic leads straight to the binary settings, and other content is tried as
 * XML and then as legacy lines. readFile streams the binary forms from disk and hands loaded text
 * to read, which applies the same order to bytes in memory. Writing puts the settings and the JPEG
 * behind a 12-byte head that is completed last. The thumbnail functions turn a render into the
 * JPEG bytes that write takes.
 */
#include "core/PresetFile.h"

#include "core/ImageBridges.h"
#include "core/JPEGImageFormat.h"
#include "core/SafeFileWrite.h"
#include "core/StoredText.h"
#include "core/SxImageRgbaBytes.h"

#include <cstring>
#include <limits>

namespace PresetFile
{
namespace
{
// Builds the value from single bytes, so the host's byte order does not matter: "VER3" is 56 45 52
// 33 in hex and gives 0x33524556. Fewer than four bytes give 0, which matches neither magic.
uint32_t magicOf(const void* data, size_t size)
{
    if (size < 4)
        return 0;
    const auto* b = static_cast<const uint8_t*>(data);
    return (uint32_t) b[0] | ((uint32_t) b[1] << 8) | ((uint32_t) b[2] << 16) | ((uint32_t) b[3] << 24);
}

// The bytes as text: empty when they are empty, too long or not valid UTF-8
// (a zero byte included).
juce::String textOf(const void* data, size_t size)
{
    juce::String text;
    if (size == 0 || size > (size_t) std::numeric_limits<int>::max()
        || ! StoredText::toString(static_cast<const char*>(data), size, text))
        return {};
    return text;
}

std::unique_ptr<juce::XmlElement> parseXmlText(const juce::String& text)
{
    // A quick test that spares ordinary legacy text the XML parser; leading white space is
    // allowed.
    if (! text.trimStart().startsWithChar('<'))
        return nullptr;
    return StoredText::parseXml(text);
}

// Legacy text: lines split at "\n", "\r\n" or "\r"; none when it breaks the limits.
juce::StringArray legacyLines(const char* bytes, size_t size)
{
    const juce::String text = textOf(bytes, size);
    if (text.isEmpty())
        return {};
    juce::StringArray lines;
    lines.addLines(text);
    // The limits reject the text as a whole rather than cutting it: 200 lines, or a single line of
    // 257 bytes, give no lines at all.
    if (lines.size() > maxLegacyLines)
        return {};
    for (const auto& line : lines)
        if (line.getNumBytesAsUTF8() > (size_t) maxLegacyLineBytes)
            return {};
    return lines;
}

bool loadWhole(const juce::File& file, juce::MemoryBlock& out)
{
    const juce::int64 size = file.getSize();
    // The size is checked before loading, so an oversized file is never brought into memory.
    if (! file.existsAsFile() || size <= 0 || size > maxTextBytes)
        return false;
    return file.loadFileAsData(out);
}
}

std::unique_ptr<juce::XmlElement> parseXml(const void* data, size_t size)
{
    return parseXmlText(textOf(data, size));
}

// The form alone is not enough: a "VER3" file whose set is empty is recognised but applies
// nothing.
bool Contents::appliesSomething() const
{
    if (form == Form::lines)
        return ! lines.isEmpty();
    return form != Form::none && const_cast<SxPropertySet&>(settings).getAllProperties().size() > 0;
}

Contents read(const void* data, size_t size)
{
    Contents contents;
    if (data == nullptr || size == 0)
        return contents;
    const uint32_t magic = magicOf(data, size);
    if (magic == ver3Magic || magic == ver2Magic)
    {
        // "VER3" has the magic, offset and length (4 + 4 + 4 bytes) before the settings, "VER2"
        // just the magic. Once a magic matches, the text forms are not tried, even if no settings
        // follow.
        const size_t skip = magic == ver3Magic ? 12 : 4;
        contents.form = magic == ver3Magic ? Form::ver3 : Form::ver2;
        if (size > skip)
        {
            // The false makes the stream read the caller's bytes in place, so data must stay valid
            // until the settings are read.
            juce::MemoryInputStream in(static_cast<const char*>(data) + skip, size - skip, false);
            contents.settings.readFromStream(in);
        }
        return contents;
    }

    const juce::String text = textOf(data, size);
    if (auto xml = parseXmlText(text))
    {
        contents.form = Form::xml;
        contents.settings.fromXml(*xml);
        return contents;
    }
    // Also reached by text that starts with "<" but does not parse as XML.
    contents.lines = legacyLines(static_cast<const char*>(data), size);
    if (! contents.lines.isEmpty())
        contents.form = Form::lines;
    return contents;
}

Contents readFile(const juce::File& file)
{
    Contents contents;
    juce::FileInputStream in(file);
    if (! in.openedOk() || in.getTotalLength() <= 0)
        return contents;

    char head[4] = {};
    const int got = in.read(head, 4);
    // A failed read may return a negative count, which becomes 0 here and so yields no magic.
    const uint32_t magic = magicOf(head, (size_t) juce::jmax(0, got));
    if (magic == ver3Magic || magic == ver2Magic)
    {
        contents.form = magic == ver3Magic ? Form::ver3 : Form::ver2;
        // The stream stands at 4 after the magic; skipping the offset and length brings it to 12,
        // where the settings start. The maxTextBytes limit does not apply on this path.
        if (magic == ver3Magic)
            in.skipNextBytes(8);
        contents.settings.readFromStream(in);
        return contents;
    }

    juce::MemoryBlock bytes;
    if (! loadWhole(file, bytes))
        return contents;
    return read(bytes.getData(), bytes.getSize());
}

SxPropertySet readXmlFile(const juce::File& file)
{
    SxPropertySet set;
    juce::MemoryBlock bytes;
    if (! loadWhole(file, bytes))
        return set;
    if (auto xml = parseXmlText(textOf(bytes.getData(), bytes.getSize())))
        set.fromXml(*xml);
    return set;
}

juce::StringArray readTextLines(const juce::File& file)
{
    juce::MemoryBlock bytes;
    if (! loadWhole(file, bytes))
        return {};
    if (parseXmlText(textOf(bytes.getData(), bytes.getSize())) != nullptr)
        return {};
    return legacyLines(static_cast<const char*>(bytes.getData()), bytes.getSize());
}

bool write(const juce::File& target, const SxPropertySet& settings, const juce::MemoryBlock& thumbnailJpeg)
{
    return replaceFileWithWriter(target, [&](juce::OutputStream& out) {
        // The two zeros hold the places of the offset and length, which are known only after the
        // settings and JPEG are written. With 100 bytes of settings the JPEG starts at 112; if it
        // has 5000 bytes, the end is 5112.
        bool ok = out.writeInt((int) ver3Magic) && out.writeInt(0) && out.writeInt(0) && settings.writeToStream(out);
        out.flush();
        const juce::int64 jpegOffset = out.getPosition();
        ok = ok && out.write(thumbnailJpeg.getData(), thumbnailJpeg.getSize());
        out.flush();
        const juce::int64 end = out.getPosition();
        // Both fields are 32 bits wide, so a file that ends beyond that range counts as failed
        // instead of storing cut-off numbers.
        ok = ok && end <= (juce::int64) std::numeric_limits<uint32_t>::max();
        // Goes back to byte 4, just behind the magic, and overwrites the zeros with the offset and
        // then the length.
        return ok && out.setPosition(4) && out.writeInt((int) (uint32_t) jpegOffset)
               && out.writeInt((int) (uint32_t) (end - jpegOffset));
    });
}

SxImageRgbaBytes* coverThumbnail(const SxImageRgbaBytes& render)
{
    constexpr int side = thumbnailSide;
    SxRef<SxImageRgbaBytes> canvas(new SxImageRgbaBytes(side, side));
    canvas->fill(0x000000FFu);

    const int w = render.width, h = render.height;
    const float sourceRect[4] = { 0.0f, 0.0f, (float) (w - 1), (float) (h - 1) };
    if (w > 0 && h > 0)
    {
        const double aspect = (double) w / (double) h;
        double scaledWidth = side, scaledHeight = side;
        // True for a render wider than high: the height stays 400 and the width grows. 800 x 400
        // has aspect 2 and scales to 800 x 400; 400 x 800 takes the other branch and gets a height
        // of 800.
        if (side / aspect < side)
            scaledWidth = side * aspect;
        else
            scaledHeight = side / aspect;
        // Negative on the overflowing axis, which centres the crop. The rectangles name their last
        // pixel, hence the - 1: a scaled width of 800 gives left -200 and right 599.
        const double left = (side - scaledWidth) / 2.0, top = (side - scaledHeight) / 2.0;
        const float destRect[4] = { (float) left, (float) top, (float) (left + scaledWidth - 1.0),
                                    (float) (top + scaledHeight - 1.0) };
        canvas->copyScaledRegion(render, sourceRect, destRect, 3);
    }
    else
    {
        const float origin[2] = { 0.0f, 0.0f };
        canvas->copyRegion(render, sourceRect, origin);
    }

    // The opaque grey lies beneath, so the result is opaque even where the canvas is not. The
    // caller takes over the returned image, while the canvas is released here.
    auto* grey = new SxImageRgbaBytes(side, side);
    grey->fill(0x7F7F7FFFu);
    grey->compositeOver(*canvas);
    return grey;
}

juce::MemoryBlock coverThumbnailJpeg(const SxImageRgbaBytes& render)
{
    // Declared before the juce::Image that wraps it, so it is destroyed after that image.
    SxRef<SxImageRgbaBytes> thumbnail(coverThumbnail(render));
    juce::Image image;
    wrapAsJuceImage(*thumbnail, image);
    juce::MemoryOutputStream out;
    // A new writer has no quality set, so it encodes at 0.85. When it fails, the returned block is
    // empty.
    JPEGImageFormat jpeg;
    if (! jpeg.writeImageToStream(image, out))
        return {};
    return out.getMemoryBlock();
}
}
