/*
 * Builds and combines 4 x 4 transforms for column vectors, with element (row, column) at m[column
 * * 4 + row]. In multiply(a, b) the right-hand matrix therefore acts on a point first.
 */
#include "layers/sprites/Matrix4.h"

#include <cmath>

Matrix4 Matrix4::identity()
{
    Matrix4 r;
    r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
    return r;
}

Matrix4 Matrix4::multiply(const Matrix4& a, const Matrix4& b)
{
    // The product goes into a fresh matrix, so a caller may assign the result over either
    // argument.
    Matrix4 r;
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row)
        {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += a.m[k * 4 + row] * b.m[column * 4 + k];
            r.m[column * 4 + row] = sum;
        }
    return r;
}

Matrix4 Matrix4::rotationZ(float angle)
{
    Matrix4 r = identity();
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    r.m[0] = c;
    r.m[1] = s;
    r.m[4] = -s;
    r.m[5] = c;
    return r;
}

Matrix4 Matrix4::translation(float x, float y, float z)
{
    Matrix4 r = identity();
    r.m[12] = x;
    r.m[13] = y;
    r.m[14] = z;
    return r;
}

// With left 0 and right 200, x = 50 maps to 50 * 0.01 - 1 = -0.5. Equal opposite bounds divide by
// zero.
Matrix4 Matrix4::ortho(float left, float right, float bottom, float top, float nearPlane, float farPlane)
{
    Matrix4 r;
    r.m[0] = 2.0f / (right - left);
    r.m[5] = 2.0f / (top - bottom);
    r.m[10] = -2.0f / (farPlane - nearPlane);
    r.m[12] = -(right + left) / (right - left);
    r.m[13] = -(top + bottom) / (top - bottom);
    r.m[14] = -(farPlane + nearPlane) / (farPlane - nearPlane);
    r.m[15] = 1.0f;
    return r;
}
