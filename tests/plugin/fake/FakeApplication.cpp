// A stand-in for the application in plug-in tests. It is started as
// [path, "Photoshop" + exchange folder] and behaves as VARN_FAKE_APP_MODE says:
//   apply      reads the request, writes every pixel byte inverted (255 - b) with
//              the settings text VARN_FAKE_APP_TEXT, then the result flag; exits
//   quit       exits after 200 ms without a result
//   stubborn   handles SIGTERM by logging "TERM" and carrying on; never exits
//   linger     like apply, then like stubborn
//   oversized  like apply, but the pixel block is 4096 bytes longer
//   badcounts  a result whose settings-text count runs past the end of the file
//   stderr     writes a message to standard error and exits with status 3
// VARN_FAKE_APP_DELAY (milliseconds) keeps it running that long before it
// writes anything, as a real application takes a while to start; with
// VARN_FAKE_APP_GATE it logs "waiting" and waits until that file exists.
// It logs its arguments and events to VARN_FAKE_APP_LOG and keeps a copy of the
// request in VARN_FAKE_APP_LOG + ".request". It shares no code with the plug-in.
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
std::string logPath;

void logLine(const std::string& line)
{
    if (logPath.empty())
        return;
    if (FILE* log = std::fopen(logPath.c_str(), "a"))
    {
        std::fprintf(log, "%s\n", line.c_str());
        std::fclose(log);
    }
}

std::vector<uint8_t> readAll(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* file = std::fopen(path.c_str(), "rb"))
    {
        uint8_t buffer[65536];
        size_t count;
        while ((count = std::fread(buffer, 1, sizeof(buffer), file)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + count);
        std::fclose(file);
    }
    return bytes;
}

int32_t intAt(const std::vector<uint8_t>& bytes, size_t offset)
{
    int32_t value = 0;
    if (offset + 4 <= bytes.size())
        std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

void putInt(std::vector<uint8_t>& out, int32_t value)
{
    const auto* p = reinterpret_cast<const uint8_t*>(&value);
    out.insert(out.end(), p, p + 4);
}

void putBlock(std::vector<uint8_t>& out, const void* bytes, int32_t count)
{
    putInt(out, count);
    const auto* p = static_cast<const uint8_t*>(bytes);
    out.insert(out.end(), p, p + count);
}

bool writeAll(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && ok;
}

void onTerm(int)
{
    const char line[] = "TERM\n";
    if (!logPath.empty())
    {
        FILE* log = std::fopen(logPath.c_str(), "a");
        if (log != nullptr)
        {
            std::fwrite(line, 1, sizeof(line) - 1, log);
            std::fclose(log);
        }
    }
}
}

int main(int argc, char** argv)
{
    const char* logSetting = std::getenv("VARN_FAKE_APP_LOG");
    logPath = logSetting != nullptr ? logSetting : "";
    const std::string mode = std::getenv("VARN_FAKE_APP_MODE") != nullptr ? std::getenv("VARN_FAKE_APP_MODE") : "apply";
    logLine("pid " + std::to_string((long) getpid()));
    for (int i = 0; i < argc; ++i)
        logLine("arg " + std::string(argv[i]));

    if (const char* delay = std::getenv("VARN_FAKE_APP_DELAY"))
        usleep((useconds_t) std::atoi(delay) * 1000);

    if (mode == "stderr")
    {
        std::fprintf(stderr, "fake application: cannot start\n");
        return 3;
    }
    if (const char* gate = std::getenv("VARN_FAKE_APP_GATE"))
    {
        logLine("waiting");
        while (access(gate, F_OK) != 0)
            usleep(1000);
    }
    if (mode == "stderr")
    {
        std::fprintf(stderr, "fake application: cannot start\n");
        return 3;
    }
    if (mode == "quit")
    {
        usleep(200000);
        logLine("done");
        return 0;
    }
    if (mode == "stubborn")
    {
        std::signal(SIGTERM, onTerm);
        logLine("ready");
        for (;;)
            pause();
    }

    const std::string argument = argc > 1 ? argv[1] : "";
    const std::string folder = argument.rfind("Photoshop", 0) == 0 ? argument.substr(9) : "";
    const std::string imagePath = folder + "/.VarnImg.dat";
    const std::vector<uint8_t> request = readAll(imagePath);
    if (!logPath.empty())
        writeAll(logPath + ".request", request);

    // Walk to the pixel block: name, text, 14 values, profile, pixels.
    size_t at = 0;
    at += 4 + (size_t) intAt(request, at);
    at += 4 + (size_t) intAt(request, at);
    at += 14 * 4;
    at += 4 + (size_t) intAt(request, at);
    const int32_t pixelCount = intAt(request, at);
    at += 4;
    std::vector<uint8_t> pixels;
    if (pixelCount > 0 && at + (size_t) pixelCount <= request.size())
        pixels.assign(request.begin() + (long) at, request.begin() + (long) at + pixelCount);
    for (auto& byte : pixels)
        byte = (uint8_t) (255 - byte);
    if (mode == "oversized")
        pixels.resize(pixels.size() + 4096, 0xAB);

    const char* textSetting = std::getenv("VARN_FAKE_APP_TEXT");
    const std::string text = textSetting != nullptr ? textSetting : "<settings/>";
    std::vector<uint8_t> result;
    putBlock(result, "Varn Pack", 10);
    if (mode == "badcounts")
    {
        putInt(result, 1 << 20);
        result.insert(result.end(), text.begin(), text.end());
    }
    else
    {
        if (text.empty())
            putInt(result, 0);
        else
            putBlock(result, text.c_str(), (int32_t) text.size() + 1);
        putBlock(result, pixels.data(), (int32_t) pixels.size());
    }
    ::unlink((folder + "/.VarnImg.dat").c_str());
    writeAll(imagePath, result);
    const int32_t flag = 32;
    std::vector<uint8_t> flagBytes;
    putInt(flagBytes, flag);
    writeAll(folder + "/.VarnData.dat", flagBytes);
    logLine("done");
    if (mode == "linger")
    {
        std::signal(SIGTERM, onTerm);
        logLine("ready");
        for (;;)
            pause();
    }
    return 0;
}
