#include "core/Helpers.h"

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"

#include <atomic>
#include <cstdio>

namespace
{
std::atomic<int> cachedCpuCount { -1 };
std::atomic<int64_t> stopwatchA { 0 };
std::atomic<int64_t> stopwatchB { 0 };

int64_t nowMilliseconds()
{
    return juce::Time::currentTimeMillis();
}
}

int getCpuCount()
{
    int count = cachedCpuCount.load();
    if (count < 0)
    {
        count = juce::SystemStats::getNumCpus();
        cachedCpuCount.store(count);
    }
    return count;
}

int64_t tic()
{
    const int64_t now = nowMilliseconds();
    stopwatchA.store(now);
    return now;
}

void tic2()
{
    stopwatchB.store(nowMilliseconds());
}

void toc()
{
    (void) nowMilliseconds();
}

juce::String formatElapsedLine(double seconds, const juce::String& label)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "Total: %f ", seconds);
    return juce::String(buffer) + label;
}

void tocLog(const juce::String& label)
{
    const double elapsed = (double) (nowMilliseconds() - stopwatchA.load()) / 1000.0;
    juce::Logger::writeToLog(formatElapsedLine(elapsed, label));
}

void toc2Log(const juce::String& label)
{
    const double elapsed = (double) (nowMilliseconds() - stopwatchB.load()) / 1000.0;
    juce::Logger::writeToLog(formatElapsedLine(elapsed, label));
}

juce::String stripLengthDigits(const juce::String& typeName)
{
    const int n = typeName.length();
    if (n == 0)
        return {};
    const int k = n <= 10 ? 1 : (n <= 101 ? 2 : 3);
    return typeName.substring(k);
}

bool detectSubjectMask(SxImageRgbaBytes*, SxImageAlphaByte*, const juce::String&)
{
    return false;
}

void setEmptyRect(float* rect)
{
    for (int i = 0; i < 4; ++i)
        rect[i] = kEmptyRect[i];
}

namespace
{
bool isEmptyValue(const float* rect)
{
    return rect[0] == kEmptyRect[0] && rect[1] == kEmptyRect[1] && rect[2] == kEmptyRect[2]
           && rect[3] == kEmptyRect[3];
}

void copyRect(float* rect, const float* source)
{
    for (int i = 0; i < 4; ++i)
        rect[i] = source[i];
}
}

void clipRectToBounds(float* rect, const float* bounds)
{
    const bool isZero = rect[0] == 0.0f && rect[1] == 0.0f && rect[2] == 0.0f && rect[3] == 0.0f;
    if (isEmptyValue(rect) || isZero)
    {
        copyRect(rect, bounds);
        return;
    }
    rect[0] = juce::jmin(juce::jmax(rect[0], bounds[0]), bounds[2]);
    rect[2] = juce::jmax(juce::jmin(rect[2], bounds[2]), bounds[0]);
    rect[1] = juce::jmin(juce::jmax(rect[1], bounds[1]), bounds[3]);
    rect[3] = juce::jmax(juce::jmin(rect[3], bounds[3]), bounds[1]);
}

void unionRect(float* rect, const float* other)
{
    if (isEmptyValue(rect))
    {
        copyRect(rect, other);
        return;
    }
    rect[0] = juce::jmin(other[0], rect[0]);
    rect[2] = juce::jmax(other[2], rect[2]);
    rect[1] = juce::jmin(other[1], rect[1]);
    rect[3] = juce::jmax(other[3], rect[3]);
}

void copyGrayFromRgba(SxImageAlphaByte& destination, const SxImageRgbaBytes& source)
{
    destination.reallocate(source.width, source.height);
    if (source.data == nullptr)
        return;
    const size_t n = destination.byteCount();
    const uint8_t* src = source.data;
    uint8_t* dst = destination.data;
    for (size_t i = 0; i < n; ++i)
        dst[i] = (uint8_t) (((int) src[4 * i + 1] + (int) src[4 * i + 2] + (int) src[4 * i + 3]) / 3);
}
