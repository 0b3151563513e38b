#pragma once

#include "plugin/HostImageDescription.h"

#include <cstdint>
#include <cstdio>
#include <string>

// One open exchange file: a buffered stdio stream that knows the file's size,
// so that every count read from it can be checked against the bytes there.
class ExchangeFile
{
public:
    ExchangeFile() = default;
    // Opens path with an fopen mode ("rb", "r+b", "wb", "w+b").
    ExchangeFile(const std::string& path, const char* mode);
    ExchangeFile(const ExchangeFile&) = delete;
    ExchangeFile& operator=(const ExchangeFile&) = delete;
    ExchangeFile(ExchangeFile&& other) noexcept;
    ExchangeFile& operator=(ExchangeFile&& other) noexcept;
    ~ExchangeFile();

    bool isOpen() const { return file != nullptr; }
    FILE* handle() const { return file; }

    // Bytes between the read position and the end of the file (0 when closed).
    int64_t remaining() const;

    // Closes the stream; false when a write failed or closing failed.
    bool close();

private:
    FILE* file = nullptr;
};

// The largest settings text a reader accepts.
constexpr int64_t kExchangeTextLimit = 256ll * 1024 * 1024;

bool isExchangeFileOpen(const ExchangeFile& file);
bool closeExchangeFile(ExchangeFile& file);

// Readers: false when the file holds fewer bytes than asked for, or a count
// that is negative or larger than what is left.
bool readExchangeInt32(ExchangeFile& file, int32_t& value);
// A count that is at least 0 and fits in what is left of the file.
bool readExchangeCount(ExchangeFile& file, int32_t& count);
// A counted text: the bytes up to the first NUL (or all of them). Longer texts
// than limit are refused.
bool readExchangeString(ExchangeFile& file, std::string& text, int64_t limit = kExchangeTextLimit);
bool readExchangeBytes(ExchangeFile& file, void* buffer, int64_t count);
bool skipExchangeBytes(ExchangeFile& file, int64_t count);
bool readExchangeHeader(ExchangeFile& file, HostImageDescription& description);

// Writers: false when the file takes fewer bytes.
bool writeExchangeInt32(ExchangeFile& file, int32_t value);
// Length + 1, the bytes and one NUL.
bool writeExchangeString(ExchangeFile& file, const std::string& text);
// The count, then the bytes (nothing more for 0).
bool writeExchangeBlob(ExchangeFile& file, const void* bytes, int32_t count);
bool writeExchangeHeader(ExchangeFile& file, const HostImageDescription& description);
