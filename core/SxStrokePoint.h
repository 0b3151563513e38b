#pragma once

// The system's point record: six 32-bit floats. Geometry, transforms and sizes
// use x and y only (a size travels as x = width, y = height).
struct SxStrokePoint
{
    float x = 0.0f;
    float y = 0.0f;
    float pressure = 1.0f;
    float orientation = 0.0f;
    float tiltX = 0.0f;
    float tiltY = 0.0f;

    SxStrokePoint() = default;
    SxStrokePoint(float px, float py) : x(px), y(py) {}
    SxStrokePoint(float px, float py, float p, float o, float tx, float ty)
        : x(px), y(py), pressure(p), orientation(o), tiltX(tx), tiltY(ty) {}

    bool operator==(const SxStrokePoint& other) const
    {
        return x == other.x && y == other.y && pressure == other.pressure && orientation == other.orientation
               && tiltX == other.tiltX && tiltY == other.tiltY;
    }
    bool operator!=(const SxStrokePoint& other) const { return !(*this == other); }
};

static_assert(sizeof(SxStrokePoint) == 24, "six packed floats");
