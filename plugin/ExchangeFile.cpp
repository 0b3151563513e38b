/*
 * Reads and writes the pieces of an exchange file: 32-bit integers, counted texts and blobs, and
 * the image header. The readers end up in readExchangeBytes, which compares the wanted count with
 * remaining() before it touches the stream. Values are stored in the machine's own byte order,
 * with no conversion. An ExchangeFile owns its stream, so moving it leaves the source closed.
 */
#include "plugin/ExchangeFile.h"

#include "plugin/ExchangeFiles.h"

#include <array>
#include <sys/stat.h>
#include <utility>

namespace
{
// The header values in file order.
template <typename Description>
auto headerFields(Description& d)
{
    // Reader and writer share this list, so their field order can't drift apart. A const
    // description yields pointers to const.
    return std::array<decltype(&d.inHiPlane), HostImageDescription::fieldCount> {
        &d.inHiPlane,    &d.inLoPlane,    &d.inRectLeft,    &d.inRectTop,     &d.inRectRight,
        &d.inRectBottom, &d.imageMode,    &d.inRowBytes,    &d.haveMask,      &d.maskRectLeft,
        &d.maskRectTop,  &d.maskRectRight, &d.maskRectBottom, &d.maskRowBytes
    };
}
}

ExchangeFile::ExchangeFile(const std::string& path, const char* mode)
    : file(std::fopen(path.c_str(), mode))
{
}

ExchangeFile::ExchangeFile(ExchangeFile&& other) noexcept
    : file(std::exchange(other.file, nullptr))
{
}

ExchangeFile& ExchangeFile::operator=(ExchangeFile&& other) noexcept
{
    if (this != &other)
    {
        // The stream held so far is closed first, or it would leak; the self-check keeps a
        // self-move from closing the only stream.
        close();
        file = std::exchange(other.file, nullptr);
    }
    return *this;
}

ExchangeFile::~ExchangeFile()
{
    close();
}

int64_t ExchangeFile::remaining() const
{
    if (file == nullptr)
        return 0;
    struct stat info {};
    const off_t position = ::ftello(file);
    if (position < 0 || ::fstat(::fileno(file), &info) != 0)
        return 0;
    return info.st_size > position ? (int64_t) (info.st_size - position) : 0;
}

bool ExchangeFile::close()
{
    if (file == nullptr)
        return true;
    // The error flag has to be read before fclose, which releases the stream even when it fails.
    // That is also why file becomes null in both cases.
    const bool clean = std::ferror(file) == 0;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    return clean && closed;
}

bool isExchangeFileOpen(const ExchangeFile& file)
{
    return file.isOpen();
}

bool closeExchangeFile(ExchangeFile& file)
{
    return file.close();
}

bool readExchangeBytes(ExchangeFile& file, void* buffer, int64_t count)
{
    if (!file.isOpen() || count < 0 || count > file.remaining())
        return false;
    return count == 0 || std::fread(buffer, 1, (size_t) count, file.handle()) == (size_t) count;
}

bool skipExchangeBytes(ExchangeFile& file, int64_t count)
{
    // fseeko would accept a position past the end, so the count is checked first.
    if (!file.isOpen() || count < 0 || count > file.remaining())
        return false;
    return count == 0 || ::fseeko(file.handle(), (off_t) count, SEEK_CUR) == 0;
}

bool readExchangeInt32(ExchangeFile& file, int32_t& value)
{
    return readExchangeBytes(file, &value, sizeof(value));
}

bool readExchangeCount(ExchangeFile& file, int32_t& count)
{
    // The count's own four bytes are already consumed here: in a 10-byte file a leading count of 6
    // passes and 7 is refused.
    return readExchangeInt32(file, count) && count >= 0 && count <= file.remaining();
}

bool readExchangeString(ExchangeFile& file, std::string& text, int64_t limit)
{
    int32_t count = 0;
    if (!readExchangeCount(file, count) || count > limit)
        return false;
    // Memory is allocated only after the count has been checked against the file and the limit. On
    // failure text keeps its old value.
    std::string bytes((size_t) count, '\0');
    if (!readExchangeBytes(file, bytes.data(), count))
        return false;
    // "ab" is stored as count 3 with bytes a, b, NUL and comes back as "ab". The whole count is
    // consumed even if a NUL comes earlier.
    const size_t end = bytes.find('\0');
    if (end != std::string::npos)
        bytes.resize(end);
    text = std::move(bytes);
    return true;
}

bool readExchangeHeader(ExchangeFile& file, HostImageDescription& description)
{
    // The 14 values take 56 bytes and are read into a local array first, so a short file leaves
    // the description unchanged.
    int32_t values[HostImageDescription::fieldCount];
    if (!readExchangeBytes(file, values, sizeof(values)))
        return false;
    const auto fields = headerFields(description);
    for (int i = 0; i < HostImageDescription::fieldCount; ++i)
        *fields[(size_t) i] = values[i];
    return true;
}

bool writeExchangeInt32(ExchangeFile& file, int32_t value)
{
    return file.isOpen() && std::fwrite(&value, sizeof(value), 1, file.handle()) == 1;
}

bool writeExchangeString(ExchangeFile& file, const std::string& text)
{
    // The stored count includes the NUL, so the longest text is 2,147,483,646 bytes.
    if (text.size() >= (size_t) INT32_MAX)
        return false;
    const std::string withTerminator = text + '\0';
    return WriteData(file.handle(), withTerminator.data(), (int32_t) withTerminator.size());
}

bool writeExchangeBlob(ExchangeFile& file, const void* bytes, int32_t count)
{
    return WriteData(file.handle(), bytes, count);
}

bool writeExchangeHeader(ExchangeFile& file, const HostImageDescription& description)
{
    int32_t values[HostImageDescription::fieldCount];
    const auto fields = headerFields(description);
    for (int i = 0; i < HostImageDescription::fieldCount; ++i)
        values[i] = *fields[(size_t) i];
    return file.isOpen() && std::fwrite(values, sizeof(values), 1, file.handle()) == 1;
}
