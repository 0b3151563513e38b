/*
 * Turns EXIF bytes into a libexif tree, reads or edits tags there and serialises the tree again.
 * Blocks travel through this code without the Exif prefix while libexif works with it, so load
 * adds it and save strips it. A tree lives only within one call, so calls share no state. Numbers
 * are looked up through findEntry, which hides entries of an unexpected format; setShort and
 * setRational write through entryFor, which replaces such entries.
 */
#include "core/codec/ExifBlock.h"

#include <libexif/exif-data.h>
#include <libexif/exif-utils.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace ImageCodec::detail
{
namespace
{
const uint8_t kExifPrefix[6] = { 'E', 'x', 'i', 'f', 0, 0 };
// Also keeps the sizes passed to libexif well inside unsigned int.
constexpr size_t kMaxExifBytes = 16 * 1024 * 1024;

struct ExifDataRelease
{
    void operator()(ExifData* d) const { exif_data_unref(d); }
};
using ExifDataPtr = std::unique_ptr<ExifData, ExifDataRelease>;

// The size is tested first, so empty or short data is never dereferenced. Eight bytes hold the
// byte order mark, the number 42 in that order and the offset of the first directory.
bool hasTiffHeader(const uint8_t* d, size_t size)
{
    return size >= 8 && ((d[0] == 'I' && d[1] == 'I' && d[2] == 42 && d[3] == 0)
                         || (d[0] == 'M' && d[1] == 'M' && d[2] == 0 && d[3] == 42));
}

// The options take effect during parsing, so they must be set before exif_data_load_data runs;
// load therefore starts from this empty tree.
ExifData* newExifData()
{
    ExifData* d = exif_data_new();
    if (d == nullptr)
        return nullptr;
    // Keep every tag as it stands: no dropping of unknown tags, no added ones.
    exif_data_unset_option(d, EXIF_DATA_OPTION_IGNORE_UNKNOWN_TAGS);
    exif_data_unset_option(d, EXIF_DATA_OPTION_FOLLOW_SPECIFICATION);
    exif_data_set_option(d, EXIF_DATA_OPTION_DONT_CHANGE_MAKER_NOTE);
    return d;
}

// Null stands for a missing header, an oversized block, lack of memory or a tree without entries.
ExifDataPtr load(const juce::MemoryBlock& exif)
{
    const auto* bytes = static_cast<const uint8_t*>(exif.getData());
    if (!hasTiffHeader(bytes, exif.getSize()) || exif.getSize() > kMaxExifBytes)
        return nullptr;
    juce::MemoryBlock withPrefix(kExifPrefix, sizeof(kExifPrefix));
    withPrefix.append(exif.getData(), exif.getSize());
    ExifDataPtr d(newExifData());
    if (d == nullptr)
        return nullptr;
    exif_data_load_data(d.get(), static_cast<const unsigned char*>(withPrefix.getData()),
                        (unsigned int) withPrefix.getSize());
    // exif_data_load_data returns no status, so a parse counts as successful once some directory
    // holds an entry.
    for (int i = 0; i < EXIF_IFD_COUNT; ++i)
        if (d->ifd[i] != nullptr && d->ifd[i]->count > 0)
            return d;
    return nullptr;
}

// libexif allocates the buffer and leaves freeing it to the caller. Output that lacks the prefix,
// or has nothing after it, gives an empty block.
juce::MemoryBlock save(ExifData* d)
{
    unsigned char* buffer = nullptr;
    unsigned int size = 0;
    exif_data_save_data(d, &buffer, &size);
    juce::MemoryBlock out;
    if (buffer != nullptr && size > sizeof(kExifPrefix) && std::memcmp(buffer, kExifPrefix, sizeof(kExifPrefix)) == 0)
        out.append(buffer + sizeof(kExifPrefix), size - sizeof(kExifPrefix));
    std::free(buffer);
    return out;
}

// Callers read a fixed width from the data, so the size is checked against the format: 2 bytes for
// a SHORT, 8 for a RATIONAL. A tag in another format looks absent.
ExifEntry* findEntry(ExifData* d, ExifIfd ifd, ExifTag tag, ExifFormat format)
{
    ExifEntry* e = exif_content_get_entry(d->ifd[ifd], tag);
    if (e == nullptr || e->format != format || e->components < 1 || e->data == nullptr
        || e->size < exif_format_get_size(format))
        return nullptr;
    return e;
}

// The entry for the tag with the given format, replacing one of another form.
ExifEntry* entryFor(ExifData* d, ExifIfd ifd, ExifTag tag, ExifFormat format)
{
    if (ExifEntry* e = findEntry(d, ifd, tag, format))
        return e;
    // libexif ignores a second entry with the same tag in a directory, so the old one has to go
    // first.
    if (ExifEntry* old = exif_content_get_entry(d->ifd[ifd], tag))
        exif_content_remove_entry(d->ifd[ifd], old);
    ExifEntry* e = exif_entry_new();
    if (e == nullptr)
        return nullptr;
    e->tag = tag;
    e->format = format;
    e->components = 1;
    e->size = exif_format_get_size(format);
    e->data = static_cast<unsigned char*>(std::calloc(1, e->size));
    exif_content_add_entry(d->ifd[ifd], e);
    // The directory took its own reference when the entry was added; dropping this one leaves the
    // tree as the owner, and the pointer stays usable while the tree lives.
    exif_entry_unref(e);
    return e->data != nullptr ? e : nullptr;
}

void setShort(ExifData* d, ExifIfd ifd, ExifTag tag, int value)
{
    if (ExifEntry* e = entryFor(d, ifd, tag, EXIF_FORMAT_SHORT))
        exif_set_short(e->data, exif_data_get_byte_order(d), (ExifShort) value);
}

// Raises the denominator tenfold until the scaled value is whole within 1e-6, the denominator
// reaches 100000, or another step would bring the numerator to 4.0e9, close to the 32-bit ceiling.
// 72.5 becomes 725/10. Zero, negative values and NaN give 0/1.
ExifRational rationalOf(double v)
{
    if (!(v > 0.0))
        return { 0, 1 };
    ExifLong denominator = 1;
    while (denominator < 100000 && std::fabs(v * denominator - std::round(v * denominator)) > 1e-6
           && v * denominator * 10.0 < 4.0e9)
        denominator *= 10;
    return { (ExifLong) std::round(v * denominator), denominator };
}

void setRational(ExifData* d, ExifIfd ifd, ExifTag tag, double value)
{
    if (ExifEntry* e = entryFor(d, ifd, tag, EXIF_FORMAT_RATIONAL))
        exif_set_rational(e->data, exif_data_get_byte_order(d), rationalOf(value));
}

// Meant for a tree that lacks the tag, since libexif would ignore the new entry otherwise. Empty
// text writes no tag, and the component count includes the closing zero: "ABC" counts 4.
void setAscii(ExifData* d, ExifIfd ifd, ExifTag tag, const juce::String& text)
{
    if (text.isEmpty())
        return;
    const std::string s = text.toStdString();
    ExifEntry* e = exif_entry_new();
    if (e == nullptr)
        return;
    e->tag = tag;
    e->format = EXIF_FORMAT_ASCII;
    e->components = s.size() + 1;
    e->size = (unsigned int) (s.size() + 1);
    e->data = static_cast<unsigned char*>(std::calloc(1, e->size));
    if (e->data != nullptr)
    {
        std::memcpy(e->data, s.c_str(), s.size() + 1);
        exif_content_add_entry(d->ifd[ifd], e);
    }
    exif_entry_unref(e);
}

// Updates a SHORT or LONG pixel dimension that the block already holds.
void updateDimension(ExifData* d, ExifTag tag, int value)
{
    ExifEntry* e = exif_content_get_entry(d->ifd[EXIF_IFD_EXIF], tag);
    if (e == nullptr || e->data == nullptr || e->components < 1)
        return;
    const ExifByteOrder order = exif_data_get_byte_order(d);
    // The entry keeps its format where the value fits. A width of 70000 in a SHORT would wrap to
    // 4464, so the entry is removed instead.
    if (e->format == EXIF_FORMAT_LONG && e->size >= 4)
        exif_set_long(e->data, order, (ExifLong) value);
    else if (e->format == EXIF_FORMAT_SHORT && e->size >= 2 && value <= 65535)
        exif_set_short(e->data, order, (ExifShort) value);
    else
        exif_content_remove_entry(d->ifd[EXIF_IFD_EXIF], e);
}

// Zero covers an absent tag, another format and a zero denominator alike; exifDensity takes it as
// no density.
double rationalValue(ExifData* d, ExifTag tag)
{
    ExifEntry* e = findEntry(d, EXIF_IFD_0, tag, EXIF_FORMAT_RATIONAL);
    if (e == nullptr)
        return 0.0;
    const ExifRational r = exif_get_rational(e->data, exif_data_get_byte_order(d));
    return r.denominator == 0 ? 0.0 : (double) r.numerator / (double) r.denominator;
}
}

juce::MemoryBlock exifFromPayload(const uint8_t* data, size_t size)
{
    if (data == nullptr)
        return {};
    if (size >= sizeof(kExifPrefix) && std::memcmp(data, kExifPrefix, sizeof(kExifPrefix)) == 0)
    {
        data += sizeof(kExifPrefix);
        size -= sizeof(kExifPrefix);
    }
    // Only the header is checked here; the tags are first parsed when load gets the block.
    if (!hasTiffHeader(data, size) || size > kMaxExifBytes)
        return {};
    return juce::MemoryBlock(data, size);
}

int exifOrientation(const juce::MemoryBlock& exif)
{
    ExifDataPtr d = load(exif);
    if (d == nullptr)
        return 1;
    ExifEntry* e = findEntry(d.get(), EXIF_IFD_0, EXIF_TAG_ORIENTATION, EXIF_FORMAT_SHORT);
    if (e == nullptr)
        return 1;
    const int v = exif_get_short(e->data, exif_data_get_byte_order(d.get()));
    return v >= 1 && v <= 8 ? v : 1;
}

bool exifDensity(const juce::MemoryBlock& exif, double& dpiX, double& dpiY)
{
    ExifDataPtr d = load(exif);
    if (d == nullptr)
        return false;
    const double x = rationalValue(d.get(), EXIF_TAG_X_RESOLUTION);
    const double y = rationalValue(d.get(), EXIF_TAG_Y_RESOLUTION);
    if (!(x > 0.0) || !(y > 0.0))
        return false;
    // A missing unit tag means inches, the default of the standard.
    int unit = 2;
    if (ExifEntry* e = findEntry(d.get(), EXIF_IFD_0, EXIF_TAG_RESOLUTION_UNIT, EXIF_FORMAT_SHORT))
        unit = exif_get_short(e->data, exif_data_get_byte_order(d.get()));
    // Unit 3 is dots per centimetre: 118.11 becomes about 300 dpi.
    if (unit == 3)
    {
        dpiX = x * 2.54;
        dpiY = y * 2.54;
        return true;
    }
    // Other units, such as 1 for no absolute unit, give only a ratio, so the outputs stay
    // untouched.
    if (unit != 2)
        return false;
    dpiX = x;
    dpiY = y;
    return true;
}

juce::MemoryBlock rewriteExif(const juce::MemoryBlock& exif, const ExifChanges& changes)
{
    ExifDataPtr d = load(exif);
    if (d == nullptr)
        return {};
    ExifData* data = d.get();
    setShort(data, EXIF_IFD_0, EXIF_TAG_ORIENTATION, changes.orientation);
    if (changes.setDensity)
    {
        setRational(data, EXIF_IFD_0, EXIF_TAG_X_RESOLUTION, changes.dpiX);
        setRational(data, EXIF_IFD_0, EXIF_TAG_Y_RESOLUTION, changes.dpiY);
        // The unit goes with the values, because the block may have counted in centimetres before.
        setShort(data, EXIF_IFD_0, EXIF_TAG_RESOLUTION_UNIT, 2);
    }
    if (changes.width > 0 && changes.height > 0)
    {
        updateDimension(data, EXIF_TAG_PIXEL_X_DIMENSION, changes.width);
        updateDimension(data, EXIF_TAG_PIXEL_Y_DIMENSION, changes.height);
    }
    juce::MemoryBlock out = save(data);
    if (changes.maxBytes > 0 && out.getSize() > changes.maxBytes)
    {
        // Without the thumbnail.
        std::free(data->data);
        // Pointer and size are cleared together, so the second save finds no thumbnail and
        // releasing the tree does not free the buffer twice.
        data->data = nullptr;
        data->size = 0;
        // These entries describe the thumbnail just dropped. Removal moves the rest down, so index
        // 0 is taken until none is left.
        while (data->ifd[EXIF_IFD_1]->count > 0)
            exif_content_remove_entry(data->ifd[EXIF_IFD_1], data->ifd[EXIF_IFD_1]->entries[0]);
        out = save(data);
        if (out.getSize() > changes.maxBytes)
            return {};
    }
    return out;
}

juce::MemoryBlock makeCaptureExif(const CaptureInfo& info)
{
    ExifDataPtr d(newExifData());
    if (d == nullptr)
        return {};
    ExifData* data = d.get();
    // Set before the first number is written, so that the setters, which ask the tree for its
    // order, agree with the direct writes below.
    exif_data_set_byte_order(data, EXIF_BYTE_ORDER_INTEL);
    setAscii(data, EXIF_IFD_0, EXIF_TAG_MAKE, info.make.trim());
    setAscii(data, EXIF_IFD_0, EXIF_TAG_MODEL, info.model.trim());
    setShort(data, EXIF_IFD_0, EXIF_TAG_ORIENTATION, 1);
    if (info.timestamp > 0)
    {
        // juce::Time counts milliseconds, and formatted gives local time.
        const juce::String when = juce::Time(info.timestamp * 1000).formatted("%Y:%m:%d %H:%M:%S");
        setAscii(data, EXIF_IFD_EXIF, EXIF_TAG_DATE_TIME_ORIGINAL, when);
    }
    if (info.shutterSeconds > 0.0f)
    {
        ExifRational r { 1, 1 };
        // Short exposures take the usual 1/n form: 0.004 s becomes 1/250.
        if (info.shutterSeconds < 1.0f)
            r.denominator = (ExifLong) std::lround(1.0 / info.shutterSeconds);
        else
            r = rationalOf(info.shutterSeconds);
        if (ExifEntry* e = entryFor(data, EXIF_IFD_EXIF, EXIF_TAG_EXPOSURE_TIME, EXIF_FORMAT_RATIONAL))
            exif_set_rational(e->data, EXIF_BYTE_ORDER_INTEL, r);
    }
    // Rounding to one decimal removes float noise, so 2.8f is stored as 28/10.
    if (info.aperture > 0.0f)
        setRational(data, EXIF_IFD_EXIF, EXIF_TAG_FNUMBER, std::round(info.aperture * 10.0) / 10.0);
    if (info.iso > 0.0f)
        setShort(data, EXIF_IFD_EXIF, EXIF_TAG_ISO_SPEED_RATINGS, (int) std::lround(std::min(info.iso, 65535.0f)));
    if (info.focalLength > 0.0f)
        setRational(data, EXIF_IFD_EXIF, EXIF_TAG_FOCAL_LENGTH, std::round(info.focalLength * 10.0) / 10.0);
    if (info.width > 0 && info.height > 0)
    {
        // The new tree has no dimension entries and updateDimension would add none, so they are
        // created here.
        if (ExifEntry* e = entryFor(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_X_DIMENSION, EXIF_FORMAT_LONG))
            exif_set_long(e->data, EXIF_BYTE_ORDER_INTEL, (ExifLong) info.width);
        if (ExifEntry* e = entryFor(data, EXIF_IFD_EXIF, EXIF_TAG_PIXEL_Y_DIMENSION, EXIF_FORMAT_LONG))
            exif_set_long(e->data, EXIF_BYTE_ORDER_INTEL, (ExifLong) info.height);
    }
    return save(data);
}
}
