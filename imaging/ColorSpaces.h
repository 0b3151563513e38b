#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "imaging/HueSaturationParams.h"

#include <cstdint>

// Integer colour conversions. Hue in degrees, saturation, value and lightness
// 0..255; the three arguments are converted in place.
int rgbLightness(int r, int g, int b);        // (max + min) / 2, halves rounded up
void rgbToHsv(int& r, int& g, int& b);        // -> hue 0..359, saturation, value
void hsvToRgb(int& h, int& s, int& v);        // hue outside 0..360 leaves them unchanged
void rgbToHsl(int& r, int& g, int& b);        // -> hue 0..360, saturation, lightness
void hslToRgb(int& h, int& s, int& l);

// The hue/saturation engine; the record's tables are rebuilt on every apply.
void clearHueSaturationParams(HueSaturationParams& params);
void buildHueSaturationTables(HueSaturationParams& params);
// Builds the tables, then maps every pixel of src into dst (same size; may be
// the same image). Alpha is copied.
void applyHueSaturation(HueSaturationParams& params, const SxImageRgbaBytes& src, SxImageRgbaBytes& dst);
// Saturation change of the whole image: 0.3 is +30 %, -1 removes all colour.
void adjustSaturation(const SxImageRgbaBytes& src, SxImageRgbaBytes& dst, float amount);

// Row and column transfers; the caller passes valid rows, columns and buffers.
void writeRgbaRow(SxImageRgbaBytes& image, const uint8_t* buffer, int y);
void readRgbaRow(const SxImageRgbaBytes& image, uint8_t* buffer, int y);
void writeAlphaRow(SxImageAlphaByte& mask, const uint8_t* buffer, int y);
void readAlphaRow(const SxImageAlphaByte& mask, uint8_t* buffer, int y);
void readRgbaColumn(const SxImageRgbaBytes& image, uint32_t* values, int x);
void writeRgbaColumn(SxImageRgbaBytes& image, const uint32_t* values, int x);

