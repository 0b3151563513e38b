#include "core/SxPropertySet.h"

#include "core/ImageStreams.h"
#include "core/PropertyLookup.h"
#include "core/StoredText.h"
#include "core/SxExactFloatScope.h"
#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace
{
constexpr int32_t kCompressedTag = 0x50525043; // "CPRP" in file order
constexpr int kMaxUnwrapDepth = 2;
// A compressed form inflates to at most kInflateFloor bytes plus kInflateRatio
// bytes per byte taken from the stored stream (honest forms, photographs among
// their values, stay far below; zlib alone allows about 1032 to 1).
constexpr int64_t kInflateFloor = (int64_t) 32 << 20;
constexpr int64_t kInflateRatio = 64;

// Appends and replaces pairs of a StringPairArray without its linear key
// search, so that reading many pairs stays linear. New keys go at the end.
class PairWriter
{
public:
    explicit PairWriter(juce::StringPairArray& target)
        : keys(const_cast<juce::StringArray&>(target.getAllKeys())),
          values(const_cast<juce::StringArray&>(target.getAllValues())),
          ignoreCase(target.getIgnoresCase())
    {
        index.reserve((size_t) keys.size());
        for (int i = 0; i < keys.size(); ++i)
            index.emplace(normalise(keys[i]), i);
    }

    void set(const juce::String& key, const juce::String& value)
    {
        const auto found = index.find(normalise(key));
        if (found != index.end())
        {
            values.set(found->second, value);
            return;
        }
        index.emplace(normalise(key), keys.size());
        keys.add(key);
        values.add(value);
    }

private:
    juce::String normalise(const juce::String& key) const { return ignoreCase ? key.toLowerCase() : key; }

    juce::StringArray& keys;
    juce::StringArray& values;
    const bool ignoreCase;
    std::unordered_map<juce::String, int> index;
};

// A forward-only buffered reader that finds zero-terminated strings inside its
// buffer, with a limit on the bytes it takes from its source. Over inflated
// data the limit also follows the bytes the reader of the stored stream has
// taken (stored), so that a small stream cannot inflate without bound.
class StringStreamReader : public juce::InputStream
{
public:
    StringStreamReader(juce::InputStream& sourceStream, int64_t byteLimit, const StringStreamReader* storedReader)
        : source(sourceStream), limit(byteLimit), stored(storedReader),
          buffer((size_t) SxPropertySet::kStreamBufferSize)
    {
    }

    int64_t bytesTaken() const { return taken; }

    juce::int64 getTotalLength() override { return -1; }
    juce::int64 getPosition() override { return position; }
    bool setPosition(juce::int64 newPosition) override { return newPosition == position; }

    bool isExhausted() override { return ! ensureData(); }

    int read(void* destination, int maxBytes) override
    {
        auto* d = static_cast<char*>(destination);
        int done = 0;
        while (done < maxBytes && ensureData())
        {
            const int n = std::min(maxBytes - done, end - start);
            std::memcpy(d + done, buffer.get() + start, (size_t) n);
            start += n;
            done += n;
        }
        position += done;
        return done;
    }

    enum class StringResult { terminated, cutOff, tooLong };

    // Collects bytes up to the next zero byte (consumed, not stored) or the end of
    // the data; the text stays zero-terminated in out. A string that runs past
    // maxLength or the reader's byte limit is tooLong.
    StringResult readString(std::vector<char>& out, size_t maxLength)
    {
        out.clear();
        for (;;)
        {
            if (! ensureData())
            {
                if (limitReached)
                    return StringResult::tooLong;
                out.push_back(0);
                return StringResult::cutOff;
            }
            const char* from = buffer.get() + start;
            const auto* zero = static_cast<const char*>(std::memchr(from, 0, (size_t) (end - start)));
            const int n = zero != nullptr ? (int) (zero - from) : end - start;
            if (out.size() + (size_t) n > maxLength)
                return StringResult::tooLong;
            out.insert(out.end(), from, from + n);
            start += n;
            position += n;
            if (zero != nullptr)
            {
                ++start;
                ++position;
                out.push_back(0);
                return StringResult::terminated;
            }
        }
    }

private:
    bool ensureData()
    {
        if (start < end)
            return true;
        if (sourceDone)
            return false;
        start = end = 0;
        int64_t allowed = std::min<int64_t>(SxPropertySet::kStreamBufferSize, limit - taken);
        if (stored != nullptr)
            allowed = std::min(allowed, kInflateFloor + kInflateRatio * stored->bytesTaken() - taken);
        if (allowed <= 0)
        {
            limitReached = sourceDone = true;
            return false;
        }
        const int n = source.read(buffer.get(), (int) allowed);
        if (n <= 0)
        {
            sourceDone = true;
            return false;
        }
        end = n;
        taken += n;
        return true;
    }

    juce::InputStream& source;
    const int64_t limit;
    const StringStreamReader* const stored;
    int64_t taken = 0;
    juce::int64 position = 0;
    juce::HeapBlock<char> buffer;
    int start = 0;
    int end = 0;
    bool sourceDone = false;
    bool limitReached = false;
};

// The text of a string read by readString (its last byte is the terminator);
// false when the bytes are not valid UTF-8.
bool stringFromBytes(const std::vector<char>& bytes, juce::String& out)
{
    return StoredText::toString(bytes.data(), bytes.size() - 1, out);
}

// Reads one stream form into the writer. True only when the whole form was
// there: the count was read and every pair ended with its terminators. Inside
// a compressed form, storedReader is the reader of the stored bytes.
bool readPairs(juce::InputStream& in, int64_t byteLimit, PairWriter& writer, int depth,
               const StringStreamReader* storedReader)
{
    StringStreamReader reader(in, byteLimit, storedReader);

    char tagBytes[4];
    if (reader.read(tagBytes, 4) != 4)
        return false;
    const int32_t tag = (int32_t) juce::ByteOrder::littleEndianInt(tagBytes);

    // One value holds at most the stored form of the largest image allowed; a
    // level inflates to at most two such values.
    const int64_t valueLimit = ImageStreams::maxStoredTextBytes();
    if (tag == kCompressedTag)
    {
        if (depth >= kMaxUnwrapDepth)
            return false;
        juce::GZIPDecompressorInputStream inflated(&reader, false, juce::GZIPDecompressorInputStream::zlibFormat);
        return readPairs(inflated, 2 * valueLimit, writer, depth + 1, storedReader != nullptr ? storedReader : &reader);
    }
    if (tag < 0)
        return false;

    std::vector<char> key, value;
    juce::String keyText, valueText;
    for (int32_t i = 0; i < tag; ++i)
    {
        if (reader.isExhausted())
            return false;
        if (reader.readString(key, (size_t) valueLimit) != StringStreamReader::StringResult::terminated
            || reader.readString(value, (size_t) valueLimit) != StringStreamReader::StringResult::terminated)
            return false;
        if (!stringFromBytes(key, keyText) || !stringFromBytes(value, valueText))
            return false;
        if (keyText.isNotEmpty())
            writer.set(keyText, valueText);
    }
    return true;
}

bool writePairs(juce::OutputStream& out, const juce::StringPairArray& pairs)
{
    const juce::StringArray& keys = pairs.getAllKeys();
    const juce::StringArray& values = pairs.getAllValues();
    bool ok = out.writeInt(keys.size());
    for (int i = 0; i < keys.size() && ok; ++i)
    {
        const char* k = keys[i].toRawUTF8();
        const char* v = values[i].toRawUTF8();
        ok = out.write(k, std::strlen(k) + 1) && out.write(v, std::strlen(v) + 1);
    }
    return ok;
}

// Decimal index after prefix in key, optionally followed by suffix; the digits
// must be the canonical form of the index (no sign, no leading zeros).
bool parseIndexedKey(const juce::String& key, const char* prefix, const char* suffix, int& index)
{
    const char* s = key.toRawUTF8();
    const size_t prefixLength = std::strlen(prefix);
    if (std::strncmp(s, prefix, prefixLength) != 0)
        return false;
    s += prefixLength;
    const char* digitsEnd = s;
    while (*digitsEnd >= '0' && *digitsEnd <= '9')
        ++digitsEnd;
    if (digitsEnd == s || digitsEnd - s > 10 || (*s == '0' && digitsEnd - s > 1))
        return false;
    if (std::strcmp(digitsEnd, suffix) != 0)
        return false;
    long long v = 0;
    for (const char* p = s; p < digitsEnd; ++p)
        v = v * 10 + (*p - '0');
    if (v > 0x7fffffff)
        return false;
    index = (int) v;
    return true;
}

// The text under key, from the set or the first of its fallback sets that has
// the key.
std::optional<juce::String> textLookup(const juce::PropertySet& set, juce::StringRef key)
{
    for (const juce::PropertySet* s = &set; s != nullptr; s = s->getFallbackPropertySet())
    {
        const juce::ScopedLock sl(s->getLock());
        if (s->containsKey(key))
            return s->getValue(key);
    }
    return std::nullopt;
}
}

SxPropertySet::SxPropertySet() : juce::PropertySet(false) {}

SxPropertySet::SxPropertySet(const SxPropertySet& other) : juce::PropertySet(other)
{
    copyListsFrom(other);
}

SxPropertySet& SxPropertySet::operator=(const SxPropertySet& other)
{
    if (this == &other)
        return *this;
    releaseLists();
    copyListsFrom(other);
    juce::PropertySet::operator=(other);
    return *this;
}

SxPropertySet::~SxPropertySet()
{
    releaseLists();
}

void SxPropertySet::copyListsFrom(const SxPropertySet& other)
{
    for (int i = 0; i < other.images.size(); ++i)
    {
        other.images[i]->retain();
        images.add(other.images[i]);
        imagePaths.add(other.imagePaths[i]);
    }
    for (int i = 0; i < other.alphaImages.size(); ++i)
    {
        other.alphaImages[i]->retain();
        alphaImages.add(other.alphaImages[i]);
        alphaImagePaths.add(other.alphaImagePaths[i]);
    }
    for (int i = 0; i < other.children.size(); ++i)
    {
        children.add(new SxPropertySet(*other.children[i]));
        childNames.add(other.childNames[i]);
    }
}

void SxPropertySet::releaseLists()
{
    for (auto* image : images)
        image->release();
    for (auto* image : alphaImages)
        image->release();
    images.clear();
    imagePaths.clear();
    alphaImages.clear();
    alphaImagePaths.clear();
    children.clear();
    childNames.clear();
}

SxPropertySet SxPropertySet::fromXmlValue(const juce::PropertySet& source, juce::StringRef key)
{
    SxPropertySet result;
    const juce::String text = source.getValue(key);
    if (text.isEmpty())
        return result;

    if (auto root = StoredText::parseXml(text))
        result.fromXml(*root);
    return result;
}

void SxPropertySet::setInt(juce::StringRef key, int value)
{
    setValue(key, juce::String(value));
}

void SxPropertySet::setString(juce::StringRef key, const juce::String& value)
{
    setValue(key, value);
}

void SxPropertySet::setFloat(juce::StringRef key, float value)
{
    // std::to_chars in general form with precision 6 is "%g" in the C locale;
    // nine digits tell every float apart.
    char text[64];
    const int digits = SxExactFloatScope::isActive() ? 9 : 6;
    const auto result = std::to_chars(text, text + sizeof(text), (double) value, std::chars_format::general, digits);
    setValue(key, juce::String(text, (size_t) (result.ptr - text)));
}

void SxPropertySet::setBool(juce::StringRef key, bool value)
{
    setValue(key, value ? "1" : "0");
}

void SxPropertySet::setChildXml(juce::StringRef key, const SxPropertySet& child)
{
    const auto xml = child.toXml();
    setValue(key, xml->toString(juce::XmlElement::TextFormat().singleLine()));
}

int SxPropertySet::getIntValue(juce::StringRef key, int defaultValue) const noexcept
{
    const auto text = textLookup(*this, key);
    return text.has_value() ? StoredText::parseInt(text->toRawUTF8()) : defaultValue;
}

bool SxPropertySet::getBoolValue(juce::StringRef key, bool defaultValue) const noexcept
{
    const auto text = textLookup(*this, key);
    return text.has_value() ? StoredText::parseInt(text->toRawUTF8()) != 0 : defaultValue;
}

double SxPropertySet::getDoubleValue(juce::StringRef key, double defaultValue) const noexcept
{
    const auto text = textLookup(*this, key);
    return text.has_value() ? StoredText::parseDouble(text->toRawUTF8()) : defaultValue;
}

float SxPropertySet::getFloatValue(juce::StringRef key, float defaultValue) const noexcept
{
    return (float) getDoubleValue(key, (double) defaultValue);
}

SxOwned<juce::XmlElement> SxPropertySet::toXml() const
{
    SxPropertySet copy(*this);

    // The image keys go into the copy through one writer, so that sets of many
    // images stay linear; each image still writes itself (into a set of its own).
    {
        PairWriter writer(copy.getAllProperties());
        const auto addImages = [&writer](const auto& list, const juce::StringArray& paths, const char* countKey,
                                          const char* imagePrefix, const char* pathPrefix) {
            if (list.isEmpty())
                return;
            writer.set(countKey, juce::String(list.size()));
            for (int i = 0; i < list.size(); ++i)
            {
                SxPropertySet saved;
                list[i]->save(saved, imagePrefix + juce::String(i), false);
                const auto& pairs = saved.getAllProperties();
                for (int k = 0; k < pairs.size(); ++k)
                    writer.set(pairs.getAllKeys()[k], pairs.getAllValues()[k]);
                writer.set(pathPrefix + juce::String(i), paths[i]);
            }
        };
        addImages(images, imagePaths, "propertyImageCount", "propertyImage", "propertyPath");
        addImages(alphaImages, alphaImagePaths, "propertyAlphaImageCount", "propertyAlphaImage", "propertyAlphaPath");
    }

    const juce::ScopedLock sl(getLock());
    auto plist = std::make_unique<juce::XmlElement>("plist");
    auto* dict = plist->createNewChildElement("dict");
    const juce::StringArray& keys = copy.getAllProperties().getAllKeys();
    const juce::StringArray& values = copy.getAllProperties().getAllValues();
    // Added last to first at the front: appending would walk the list each time.
    for (int i = keys.size(); --i >= 0;)
    {
        auto* value = new juce::XmlElement("string");
        value->addTextElement(values[i]);
        dict->prependChildElement(value);
        auto* key = new juce::XmlElement("key");
        key->addTextElement(keys[i]);
        dict->prependChildElement(key);
    }
    return plist;
}

void SxPropertySet::fromXml(const juce::XmlElement& root)
{
    const juce::ScopedLock sl(getLock());
    clear();

    const juce::XmlElement* dict = nullptr;
    for (auto* child = root.getFirstChildElement(); child != nullptr; child = child->getNextElement())
        if (! child->isTextElement())
        {
            dict = child;
            break;
        }

    if (dict != nullptr)
    {
        std::vector<const juce::XmlElement*> items;
        for (auto* child = dict->getFirstChildElement(); child != nullptr; child = child->getNextElement())
            if (! child->isTextElement())
                items.push_back(child);

        PairWriter writer(getAllProperties());
        for (size_t k = 0; k < items.size(); k += 2)
            writer.set(items[k]->getAllSubText(), k + 1 < items.size() ? items[k + 1]->getAllSubText() : juce::String());

        takeImagesFromValues(false);
        takeImagesFromValues(true);
    }

    if (getAllProperties().size() > 0)
        propertyChanged();
}

void SxPropertySet::takeImagesFromValues(bool alpha)
{
    const char* countKey = alpha ? "propertyAlphaImageCount" : "propertyImageCount";
    const char* imagePrefix = alpha ? "propertyAlphaImage" : "propertyImage";
    const char* pathPrefix = alpha ? "propertyAlphaPath" : "propertyPath";

    const int count = getIntValue(countKey);
    if (count <= 0)
        return;

    // Walking every index up to a count read from a file could take forever, so
    // only the indices that some key names are visited, in ascending order; an
    // index without keys would do nothing.
    juce::StringPairArray& pairs = getAllProperties();
    std::vector<int> indices;
    for (const auto& key : pairs.getAllKeys())
    {
        int index = -1;
        if (parseIndexedKey(key, imagePrefix, "_data", index) || parseIndexedKey(key, imagePrefix, "", index)
            || parseIndexedKey(key, pathPrefix, "", index))
            if (index < count)
                indices.push_back(index);
    }
    if (indices.empty())
        return;
    std::sort(indices.begin(), indices.end());
    indices.erase(std::unique(indices.begin(), indices.end()), indices.end());

    // One table for every lookup, one pass for every removal: large sets stay linear.
    auto& paths = alpha ? alphaImagePaths : imagePaths;
    std::unordered_set<juce::String> listed(paths.begin(), paths.end());
    std::unordered_set<juce::String> removed;
    {
        const PropertyLookup lookup(*this);
        for (const int i : indices)
        {
            const juce::String imageKey = imagePrefix + juce::String(i);
            const juce::String pathKey = pathPrefix + juce::String(i);
            const juce::String path = lookup.getValue(pathKey);
            if (const juce::String* data = lookup.find(imageKey + "_data"); data != nullptr && data->isNotEmpty())
            {
                // The reader's reference becomes the set's.
                const auto keep = [&](auto* image, auto& list) {
                    if (!listed.insert(path).second)
                    {
                        image->release();
                        return;
                    }
                    list.add(image);
                    paths.add(path);
                };
                if (alpha)
                    keep(ImageStreams::maskFromStoredText(*data), alphaImages);
                else
                    keep(ImageStreams::imageFromStoredText(*data), images);
            }
            removed.insert(imageKey);
            removed.insert(pathKey);
        }
    }

    auto& keys = const_cast<juce::StringArray&>(pairs.getAllKeys());
    auto& values = const_cast<juce::StringArray&>(pairs.getAllValues());
    int kept = 0;
    for (int i = 0; i < keys.size(); ++i)
    {
        if (removed.count(keys[i]) != 0)
            continue;
        if (kept != i)
        {
            keys.getReference(kept).swapWith(keys.getReference(i));
            values.getReference(kept).swapWith(values.getReference(i));
        }
        ++kept;
    }
    keys.removeRange(kept, keys.size() - kept);
    values.removeRange(kept, values.size() - kept);
}

void SxPropertySet::addImage(SxImageRgbaBytes& image, const juce::String& path)
{
    if (imagePaths.contains(path))
        return;
    image.retain();
    images.add(&image);
    imagePaths.add(path);
}

void SxPropertySet::addAlphaImage(SxImageAlphaByte& image, const juce::String& path)
{
    if (alphaImagePaths.contains(path))
        return;
    image.retain();
    alphaImages.add(&image);
    alphaImagePaths.add(path);
}

bool SxPropertySet::writeToStream(juce::OutputStream& out) const
{
    return writePairs(out, const_cast<SxPropertySet*>(this)->getAllProperties());
}

bool SxPropertySet::writeCompressed(juce::OutputStream& out) const
{
    if (! out.writeInt(kCompressedTag))
        return false;
    juce::GZIPCompressorOutputStream compressor(out, 6, 0);
    const bool ok = writePairs(compressor, const_cast<SxPropertySet*>(this)->getAllProperties());
    compressor.flush();
    return ok;
}

void SxPropertySet::readFromStream(juce::InputStream& in)
{
    // Pairs are collected aside and applied only when the whole form was read,
    // so a cut-off or damaged file leaves the set as it was.
    juce::StringPairArray incoming(getAllProperties().getIgnoresCase());
    PairWriter collector(incoming);
    if (!readPairs(in, std::numeric_limits<int64_t>::max(), collector, 0, nullptr))
        return;
    PairWriter writer(getAllProperties());
    const juce::StringArray& keys = incoming.getAllKeys();
    const juce::StringArray& values = incoming.getAllValues();
    for (int i = 0; i < keys.size(); ++i)
        writer.set(keys[i], values[i]);
}

void SxPropertySet::addChild(const SxPropertySet& child, const juce::String& name)
{
    if (childNames.contains(name))
        return;
    children.add(new SxPropertySet(child));
    childNames.add(name);
}

SxPropertySet SxPropertySet::getChild(const juce::String& name) const
{
    const int index = childNames.indexOf(name);
    if (index < 0)
        return {};
    return *children[index];
}
