#pragma once

#include <juce_core/juce_core.h>

#include <cstdint>

class SxImageRgbaBytes;
class SxImageAlphaByte;

inline int maxInt(int a, int b) { return b < a ? a : b; }
inline int minInt(int a, int b) { return a < b ? a : b; }
// With a NaN operand the float and double forms answer b.
inline float maxFloat(float a, float b) { return a > b ? a : b; }
inline float minFloat(float a, float b) { return a < b ? a : b; }
inline double maxDouble(double a, double b) { return a > b ? a : b; }
inline double minDouble(double a, double b) { return a < b ? a : b; }

// Processor count, asked once and cached.
int getCpuCount();

// Development stopwatches: start A, start B, and lines "Total: %f %s" in the log.
int64_t tic();
void tic2();
void toc();
void tocLog(const juce::String& label);
void toc2Log(const juce::String& label);

// The text tocLog writes for an elapsed time in seconds.
juce::String formatElapsedLine(double seconds, const juce::String& label);

// Plain class name from a run-time type name of a class at namespace scope
// ("10Watercolor" -> "Watercolor").
juce::String stripLengthDigits(const juce::String& typeName);

// Automatic subject masks are not available: always false, changes nothing.
bool detectSubjectMask(SxImageRgbaBytes* image, SxImageAlphaByte* mask, const juce::String& modelName);

// Rectangle arguments are four floats x1, y1, x2, y2 (inclusive). The empty
// value and four zeros become the bounds; anything else is clamped into them.
constexpr float kEmptyRect[4] = { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
void clipRectToBounds(float* rect, const float* bounds);
// The empty value becomes other; anything else grows to cover other (an empty
// other changes nothing).
void unionRect(float* rect, const float* other);
void setEmptyRect(float* rect);

// Resizes the mask to the image's size and sets every pixel to (R + G + B) / 3.
void copyGrayFromRgba(SxImageAlphaByte& destination, const SxImageRgbaBytes& source);

// Draws sourceRect of the image into destRect of the mask as grey values
// (R + G + B) / 3; the mask keeps its size and nothing outside destRect (or the
// mask) is written. Rectangles of the same whole-pixel size are copied pixel
// for pixel; otherwise mode 0 nearest, 1 bilinear, 2 bicubic, 3 area average,
// 4 bilinear when enlarging across else area average; other modes draw nothing.
void resampleRgbaToAlphaImage(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, const float* sourceRect,
                              const float* destRect, unsigned int mode);

// The same for the image's alpha channel: rectangles of the same whole-pixel
// size copy alpha pixel for pixel (0 outside the image); otherwise mode 0
// nearest, 1 bilinear and 2 bicubic (SxImageRgbaBytes::samplePixel) at
// x = sx1 + (sx2 - sx1) (j - dx1) / max(int(dx2 - dx1), 1), and likewise y;
// other modes draw nothing.
void resampleRgbaAlphaToAlphaImage(SxImageAlphaByte& mask, const SxImageRgbaBytes& image, const float* sourceRect,
                                   const float* destRect, unsigned int mode);
