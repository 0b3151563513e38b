#pragma once

class SxImageRgbaBytes;
class SxImageAlphaByte;

// Box and fractional-radius blurs. Source first, destination second; the two
// may be the same image. Box means use every pixel of the (2r + 1) square that
// lies inside the image (the divisor shrinks at the edges), r = trunc(radius + 0.5),
// each channel truncated. A radius below 1 copies.
void blurRgbaBox(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
// Writes only inside rect (x1, y1, x2, y2 inclusive; nullptr = whole image); the
// sums still read the source outside it.
void blurAlphaBox(const SxImageAlphaByte& source, SxImageAlphaByte& destination, const float* rect, float radius);

// Any radius >= 0: below 3 a blend of the two neighbouring integer box radii,
// from 3 up two box passes at half the radius.
void blurRgba(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
void blurAlpha(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);

// Continuous in the radius at every size: a blend of blurRgba / blurAlpha at the
// two neighbouring whole radii.
void blurRgbaFractional(const SxImageRgbaBytes& source, SxImageRgbaBytes& destination, float radius);
void blurAlphaFractional(const SxImageAlphaByte& source, SxImageAlphaByte& destination, float radius);
