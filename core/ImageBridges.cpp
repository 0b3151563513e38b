/*
 * Moves pixels between the straight A, R, G, B buffers and JUCE's premultiplied images, and covers
 * the way from a chosen file or encoded bytes to either kind. The panel route picks a path,
 * remembers its folder and passes the file to the codec. Encoded bytes are decoded to a straight
 * buffer first, then laid out as a JUCE image, and masks take one more conversion back to straight
 * pixels before being turned grey. Functions that return raw pointers hand ownership to the caller
 * and use null for failure.
 */
#include "core/ImageBridges.h"

#include "core/Helpers.h"
#include "core/ImageCodec.h"
#include "core/ImageRGBAPixelData.h"
#include "core/ImageRGBAPixelDataNoCopy.h"
#include "core/PhotoOpenPanel.h"
#include "core/RectRange.h"
#include "core/SxAppServices.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <algorithm>
#include <cstring>
#include <memory>

// All four source bytes are read before any is written, which is what allows both pointers to be
// the same row. Products are truncated: alpha 128 with red 200 gives 100.
void premultiplyArgbRow(const uint8_t* argb, uint8_t* bgra, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const uint8_t a = argb[4 * i], r = argb[4 * i + 1], g = argb[4 * i + 2], b = argb[4 * i + 3];
        const float f = (float) a / 255.0f;
        bgra[4 * i] = (uint8_t) (int) ((float) b * f);
        bgra[4 * i + 1] = (uint8_t) (int) ((float) g * f);
        bgra[4 * i + 2] = (uint8_t) (int) ((float) r * f);
        bgra[4 * i + 3] = a;
    }
}

// Division truncates, so a round trip can lose a level: 200 at alpha 128 is stored as 100 and
// comes back as 199. At alpha 0 the colour cannot be recovered and the pixel becomes all zeros.
void unpremultiplyBgraRow(const uint8_t* bgra, uint8_t* argb, int count)
{
    for (int i = 0; i < count; ++i)
    {
        const int b = bgra[4 * i], g = bgra[4 * i + 1], r = bgra[4 * i + 2], a = bgra[4 * i + 3];
        uint8_t* d = argb + 4 * i;
        if (a == 255)
        {
            d[0] = 255;
            d[1] = (uint8_t) r;
            d[2] = (uint8_t) g;
            d[3] = (uint8_t) b;
        }
        else if (a == 0)
        {
            d[0] = d[1] = d[2] = d[3] = 0;
        }
        else
        {
            d[0] = (uint8_t) a;
            // The cap matters when a stored colour exceeds its alpha, which valid premultiplied
            // data never has: 200 at alpha 100 would give 510.
            d[1] = (uint8_t) std::min(255, r * 255 / a);
            d[2] = (uint8_t) std::min(255, g * 255 / a);
            d[3] = (uint8_t) std::min(255, b * 255 / a);
        }
    }
}

void wrapAsJuceImage(SxImageRgbaBytes& image, juce::Image& out)
{
    out = juce::Image(juce::ImagePixelData::Ptr(new ImageRGBAPixelData(&image)));
}

// Call this once per set of pixels: a second call would take the B, G, R, A bytes for A, R, G, B,
// then scale and reorder them again.
void wrapAsJuceImageNoCopy(SxImageRgbaBytes& image, juce::Image& out)
{
    if (image.data != nullptr)
        for (int y = 0; y < image.height; ++y)
            premultiplyArgbRow(image.rowPointer(y), image.rowPointer(y), image.width);
    out = juce::Image(juce::ImagePixelData::Ptr(new ImageRGBAPixelDataNoCopy(&image)));
}

// The delegated constructor sets up width, height and the buffer that the loops below fill.
// Negative sizes are raised to 0, and an invalid image returns before its pixels are opened.
SxImageRgbaBytes::SxImageRgbaBytes(const juce::Image& image)
    : SxImageRgbaBytes(juce::jmax(0, image.getWidth()), juce::jmax(0, image.getHeight()))
{
    if (!image.isValid())
        return;
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = pixels.getLinePointer(y);
        uint8_t* dst = rowPointer(y);
        switch (pixels.pixelFormat)
        {
            case juce::Image::RGB:
                for (int x = 0; x < width; ++x)
                {
                    // Going through PixelRGB and the pixel stride keeps this independent of the
                    // byte order and of padding between pixels.
                    const auto* p = reinterpret_cast<const juce::PixelRGB*>(src + (size_t) x * (size_t) pixels.pixelStride);
                    dst[4 * x] = 255;
                    dst[4 * x + 1] = p->getRed();
                    dst[4 * x + 2] = p->getGreen();
                    dst[4 * x + 3] = p->getBlue();
                }
                break;
            case juce::Image::ARGB:
                // unpremultiplyBgraRow steps four bytes per pixel, so it only fits tightly packed
                // pixels.
                if (pixels.pixelStride == 4)
                    unpremultiplyBgraRow(src, dst, width);
                break;
            // The single channel becomes an opaque grey, not an alpha value.
            case juce::Image::SingleChannel:
                for (int x = 0; x < width; ++x)
                {
                    const uint8_t v = src[(size_t) x * (size_t) pixels.pixelStride];
                    dst[4 * x] = 255;
                    dst[4 * x + 1] = dst[4 * x + 2] = dst[4 * x + 3] = v;
                }
                break;
            case juce::Image::UnknownFormat:
            default:
                return;
        }
    }
}

// rect is both input and output: it is clamped to this image and stays so for the caller, even
// when the target is then refused for not being ARGB. Pixels replace those of the target without
// blending, at the same coordinates in both images.
void SxImageRgbaBytes::drawIntoJuceImage(juce::Image& target, float* rect, bool notify) const
{
    if (rect == nullptr || data == nullptr || width <= 0 || height <= 0)
        return;
    const float bounds[4] = { 0.0f, 0.0f, (float) (width - 1), (float) (height - 1) };
    clipRectToBounds(rect, bounds);
    if (!target.isValid() || target.getFormat() != juce::Image::ARGB)
        return;
    // Clipped a second time, now to the target, which may be smaller than this image.
    const RectRange r = RectRange::of(rect, width, height).clippedTo(target.getWidth(), target.getHeight());
    {
        juce::Image::BitmapData pixels(target, juce::Image::BitmapData::readWrite);
        for (int y = r.y0; y <= r.y1; ++y)
        {
            const uint8_t* s = rowPointer(y) + 4 * (size_t) r.x0;
            uint8_t* d = pixels.getPixelPointer(r.x0, y);
            for (int x = r.x0; x <= r.x1; ++x, s += 4, d += pixels.pixelStride)
            {
                const int a = s[0];
                // Integer premultiplication in B, G, R, A order: 200 at alpha 128 gives (25600 +
                // 127) >> 8 = 100.
                d[0] = (uint8_t) ((s[3] * a + 127) >> 8);
                d[1] = (uint8_t) ((s[2] * a + 127) >> 8);
                d[2] = (uint8_t) ((s[1] * a + 127) >> 8);
                d[3] = (uint8_t) a;
            }
        }
        if (notify && target.getPixelData() != nullptr)
            target.getPixelData()->sendDataChangeMessage();
    }
}

void SxImageAlphaByte::toJuceImage(juce::Image& out) const
{
    // At least 1 by 1 and cleared, so an empty mask yields a single transparent pixel and not an
    // invalid image.
    out = juce::Image(juce::Image::ARGB, juce::jmax(1, width), juce::jmax(1, height), true, juce::NativeImageType());
    if (data == nullptr || width <= 0 || height <= 0)
        return;
    juce::Image::BitmapData pixels(out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
    {
        const uint8_t* src = rowPointer(y);
        for (int x = 0; x < width; ++x)
        {
            const uint8_t v = src[x];
            // With alpha 255 the straight and premultiplied values are equal, so no premultiply
            // step is needed.
            reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer(x, y))->setARGB(255, v, v, v);
        }
    }
}

SxImageRgbaBytes* loadImageFile(const juce::String& path)
{
    // juce::File expects an absolute path, so relative ones are turned away before one is built.
    if (!juce::File::isAbsolutePath(path))
        return nullptr;
    return ImageCodec::readFile(juce::File(path));
}

juce::StringArray photoPanelFileTypes()
{
    return { "NEF", "CR2", "jpeg", "jpg", "png", "tiff", "tif", "psd" };
}

// Anything unusable, such as a missing setting or a folder that has since been removed, ends at
// the home folder, so the result does not need checking for an empty path.
juce::File rememberedOpenFolder()
{
    const juce::String stored = SxAppServices::get().getSettings().getValue("LastDirectory");
    juce::File folder;
    if (stored.startsWithIgnoreCase("file:"))
        folder = juce::URL(stored).getLocalFile();
    else if (juce::File::isAbsolutePath(stored))
        folder = juce::File(stored);
    if (folder == juce::File() || !folder.isDirectory())
        folder = juce::File::getSpecialLocation(juce::File::userHomeDirectory);
    return folder;
}

void rememberOpenFolder(const juce::File& chosenFile)
{
    auto& settings = SxAppServices::get().getSettings();
    settings.setValue("LastDirectory", juce::URL(chosenFile.getParentDirectory()).toString(false));
    // Saved straight away instead of waiting for a later save of the settings.
    settings.saveIfNeeded();
}

namespace
{
juce::String panelPatterns()
{
    // Matching is case-sensitive here, so each type is offered in both cases.
    juce::StringArray patterns;
    for (const auto& type : photoPanelFileTypes())
    {
        // The duplicate test is case-sensitive, so "*.nef" and "*.NEF" both stay. A mixed spelling
        // such as "Nef" matches neither pattern.
        patterns.addIfNotAlreadyThere("*." + type.toLowerCase());
        patterns.addIfNotAlreadyThere("*." + type.toUpperCase());
    }
    return patterns.joinIntoString(";");
}
}

// out is cleared first, so a cancelled panel cannot leave an earlier choice in it. The folder is
// remembered on any choice, before it is known whether the file decodes.
void chooseImagePathWithPanel(juce::File& out)
{
    out = juce::File();
    const juce::File chosen = PhotoOpenPanel::get().browseForFile(rememberedOpenFolder(), panelPatterns());
    if (chosen == juce::File())
        return;
    rememberOpenFolder(chosen);
    out = chosen;
}

SxImageRgbaBytes* openImageWithPanel()
{
    juce::File chosen;
    chooseImagePathWithPanel(chosen);
    if (chosen == juce::File())
        return nullptr;
    return loadImageFile(chosen.getFullPathName());
}

juce::Image decodeToJuceImage(const void* bytes, size_t length)
{
    if (bytes == nullptr || length < 5)
        return {};
    const std::unique_ptr<SxImageRgbaBytes> decoded(ImageCodec::decode(bytes, length));
    if (decoded == nullptr)
        return {};
    const SxImageRgbaBytes& image = *decoded;
    // The scan stops at the first alpha below 255, and the outcome fixes the format for the whole
    // image.
    bool opaque = true;
    for (size_t i = 0; i < image.byteCount() && opaque; i += 4)
        opaque = image.data[i] == 255;
    // Not cleared, because the loops below write every pixel.
    juce::Image out(opaque ? juce::Image::RGB : juce::Image::ARGB, image.width, image.height, false);
    juce::Image::BitmapData pixels(out, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < image.height; ++y)
    {
        const uint8_t* src = image.rowPointer(y);
        for (int x = 0; x < image.width; ++x, src += 4)
        {
            if (opaque)
            {
                reinterpret_cast<juce::PixelRGB*>(pixels.getPixelPointer(x, y))->setARGB(255, src[1], src[2], src[3]);
                continue;
            }
            auto* p = reinterpret_cast<juce::PixelARGB*>(pixels.getPixelPointer(x, y));
            // Straight values go in first and premultiply then scales them by the alpha just set,
            // so the order matters.
            p->setARGB(src[0], src[1], src[2], src[3]);
            p->premultiply();
        }
    }
    return out;
}

// When a stream is given, bytes and length are ignored, and the stream is read to its end.
SxImageAlphaByte* loadAlphaImageFromData(const void* bytes, size_t length, juce::MemoryInputStream* stream)
{
    juce::Image decoded;
    if (stream != nullptr)
    {
        juce::MemoryBlock remaining;
        stream->readIntoMemoryBlock(remaining);
        decoded = decodeToJuceImage(remaining.getData(), remaining.getSize());
    }
    else
    {
        decoded = decodeToJuceImage(bytes, length);
    }
    if (!decoded.isValid())
        return nullptr;
    // Translucent pixels are premultiplied and divided back on this route, so their grey may
    // differ slightly from the encoded colour. Fully transparent pixels become 0 whatever colour
    // they held.
    const SxImageRgbaBytes rgba(decoded);
    auto* mask = new SxImageAlphaByte();
    copyGrayFromRgba(*mask, rgba);
    return mask;
}
