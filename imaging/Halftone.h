#pragma once

// Halftone dot screens from a threshold matrix built by a spot function.

#include "core/SxImageRgbaBytes.h"

#include <cstdint>
#include <memory>

struct HalftoneSpotFunction
{
    const char* name;
    double (*function)(double x, double y);
    bool thresholdsByValue; // false: thresholds by sorted position
};

double spotRound(double x, double y);
double spotLine(double x, double y);
double spotDiamond(double x, double y);
double spotEuclideanDot(double x, double y);
double spotPsDiamond(double x, double y);

constexpr int kHalftoneSpotFunctionCount = 5;
extern const HalftoneSpotFunction halftoneSpotFunctions[kHalftoneSpotFunctionCount];

// One cell of the threshold matrix while it is sorted.
struct HalftoneCell
{
    double value;
    int index;
};

// -1, 0 or 1 as the first cell's value is smaller, equal or larger.
int compareSpotValues(const void* a, const void* b);

// n x n thresholds, row-major (row from y, column from x), in a new array that
// the caller frees with delete[]. An unknown spot index uses "Round".
uint8_t* buildHalftoneThresholds(int spotIndex, int n);

// Screens every channel of src into dst (they may be the same image). style 0
// uses angle (degrees) for all channels, 3 uses 45, any other 15/75/0 for R/G/B.
void halftoneScreen(const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, int quality, int style, int spotIndex,
                    int angle, float dotSize);
