#pragma once

#include "core/SxImageAlphaByte.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxStrokePoint.h"
#include "imaging/SxStroke.h"

#include <cstdint>
#include <vector>

class SxBezierCurve;
class SxOilBrush;

// Painterly strokes: value bands of a grey image traced into outlines, cut
// into short polylines coloured from the photograph, shuffled, and painted as
// rows of rotated oil dabs whose paint mixes with the canvas. Random draws come
// from the toolkit generator, so a seed always gives the same painting.

// Traces mask values in [lo, hi] (turdsize 5, corner threshold 1) and appends
// one stroke (opacity 1) per polyline of about 20 pixels, coloured by the image
// pixel under the polyline's middle point.
void traceStrokesFromMask(const SxImageRgbaBytes& image, const SxImageAlphaByte& mask, int lo, int hi,
                          std::vector<SxStroke>& strokes);

// Samples the curve like flattenBezierCurve (s per segment) and appends a
// polyline each time its length passes maxLength; the next polyline starts at
// the last point of the previous one and the short rest is dropped.
void curveToStrokes(const SxBezierCurve& curve, std::vector<std::vector<SxStrokePoint>>& polylines, float maxLength,
                    int samplesPerSegment);

// Every stroke with points takes the colour of the pixel under its middle point.
void colorStrokesFromImage(const SxImageRgbaBytes& image, std::vector<SxStroke>& strokes);

// Colours strokes[i] as colorStrokesFromImage colours lines[i], where lines
// are the same strokes before their points were resampled.
void colorStrokesFromLines(const SxImageRgbaBytes& image, const std::vector<SxStroke>& lines,
                           std::vector<SxStroke>& strokes);

// Seeds the toolkit generator and exchanges stroke i with stroke
// max(trunc(r n - 1), 0) for i = 0 .. n - 2.
void shuffleStrokes(std::vector<SxStroke>& strokes, int seed);
// The same exchanges (the same draws) in both lists, of one length.
void shuffleStrokes(std::vector<SxStroke>& strokes, std::vector<SxStroke>& alongside, int seed);

// Copies of the strokes whose points are those paintOilStrokes with resample
// gives for a brush of brushSize (paint them with resample false).
std::vector<SxStroke> resampledOilStrokes(const std::vector<SxStroke>& strokes, float brushSize);

// Paints the strokes with the brush: a table of the dab rotated by every whole
// degree, then per stroke of at least 6 points one dab a point along its
// direction, the angle drifting by a per-stroke step drawn from (index, seed).
// With resample the strokes' points are first replaced by evenly spaced ones.
void paintOilStrokes(SxImageRgbaBytes& image, std::vector<SxStroke>& strokes, SxOilBrush& brush, int seed,
                     bool resample, float opacityScale, float mix);

// One oil dab at point: the canvas is first picked up into the paint tile
// (mix), then the tile laid down through the dab (alpha). table holds 360
// rotated dabs, or is null to rotate the brush's own dab.
void stampOilDab(SxImageRgbaBytes& image, SxImageRgbaBytes& tile, const SxStrokePoint& point, float alpha,
                 float angle, float mix, SxOilBrush& brush, const std::vector<SxImageAlphaByte*>* table);

// The table entry of an angle in radians: whole degrees, wrapped once into 0..359.
int oilDabTableIndex(float angle);

// The byte tables of the paint blend, [row][column]: MUL = round((l / 255) k),
// DIV = round((k / l) 255) (255 for l = 0), OVER = trunc(l (255 - k) / 255 + k),
// all limited to 0..255. Built once, on first use.
struct OilBlendTables
{
    uint8_t multiply[256][256];
    uint8_t divide[256][256];
    uint8_t cover[256][256];
};
const OilBlendTables& oilBlendTables();

// Source over destination pixel with coverage c through the tables.
void blendOilPixel(const uint8_t* source, uint8_t* destination, int coverage);
