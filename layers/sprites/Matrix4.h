#pragma once

// A 4 x 4 float matrix in column order, as GL takes it without transposing.
struct Matrix4
{
    float m[16] = {};

    float& operator[](int index) { return m[index]; }
    float operator[](int index) const { return m[index]; }

    static Matrix4 identity();
    // a x b.
    static Matrix4 multiply(const Matrix4& a, const Matrix4& b);
    // Columns (cos, sin, 0, 0), (-sin, cos, 0, 0), (0, 0, 1, 0), (0, 0, 0, 1).
    static Matrix4 rotationZ(float angle);
    static Matrix4 translation(float x, float y, float z);
    static Matrix4 ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane);
};
