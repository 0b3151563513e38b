/*
 * Checks the arithmetic under sprite drawing against values worked by hand: matrix layout and
 * products, lookup of uniform locations, and clipping of dirty rectangles. Matrix cases also pass
 * points through a small transform helper, which tests where a point lands and not just single
 * elements. The tests share no state.
 */
#include "layers/sprites/Matrix4.h"
#include "layers/sprites/SpriteRenderer.h"
#include "layers/sprites/UniformLocationTable.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Column-order matrix times (x, y, z, 1).
void transform(const Matrix4& m, float x, float y, float z, float* out)
{
    // Elements of one row lie four apart, so the translation sits at m[12] to m[14], and the
    // implied w of 1 brings it in.
    for (int row = 0; row < 4; ++row)
        out[row] = m[row] * x + m[4 + row] * y + m[8 + row] * z + m[12 + row];
}
}

TEST(Matrix4, RotationTranslationAndOrthoFollowTheColumnLayout)
{
    const float angle = 0.3f;
    const Matrix4 rotation = Matrix4::rotationZ(angle);
    EXPECT_FLOAT_EQ(rotation[0], std::cos(angle));
    EXPECT_FLOAT_EQ(rotation[1], std::sin(angle));
    EXPECT_FLOAT_EQ(rotation[4], -std::sin(angle));
    EXPECT_FLOAT_EQ(rotation[5], std::cos(angle));
    EXPECT_FLOAT_EQ(rotation[15], 1.0f);

    // translation x rotation: the point turns first, then moves.
    const Matrix4 model = Matrix4::multiply(Matrix4::translation(10.0f, 20.0f, 0.0f), Matrix4::rotationZ(1.5707964f));
    float p[4];
    // The quarter turn takes (1, 0) to (0, 1), and the move then gives (10, 21). In the other
    // order the point would end at (-20, 11).
    transform(model, 1.0f, 0.0f, 0.0f, p);
    EXPECT_NEAR(p[0], 10.0f, 1e-5f);
    EXPECT_NEAR(p[1], 21.0f, 1e-5f);

    // The canvas projection maps (0, 0) and (w, h) to the corners of clip space.
    const Matrix4 projection = Matrix4::ortho(0.0f, 200.0f, 0.0f, 100.0f, -1.0f, 1.0f);
    transform(projection, 0.0f, 0.0f, 0.0f, p);
    EXPECT_FLOAT_EQ(p[0], -1.0f);
    EXPECT_FLOAT_EQ(p[1], -1.0f);
    transform(projection, 200.0f, 100.0f, 0.5f, p);
    EXPECT_FLOAT_EQ(p[0], 1.0f);
    EXPECT_FLOAT_EQ(p[1], 1.0f);
    // With near -1 and far 1 the projection flips depth, so 0.5 becomes -0.5.
    EXPECT_FLOAT_EQ(p[2], -0.5f);
    EXPECT_FLOAT_EQ(p[3], 1.0f);
}

TEST(UniformLocationTable, MissingKeysAreMinusOne)
{
    UniformLocationTable table;
    EXPECT_TRUE(table.isEmpty());
    EXPECT_EQ(table.get("u_color"), -1);
    table.set("a_pos", 3);
    EXPECT_EQ(table["a_pos"], 3);
    EXPECT_EQ(table["u_opacity"], -1);
    table["u_opacity"] = 7;
    const UniformLocationTable& readOnly = table;
    EXPECT_EQ(readOnly["u_opacity"], 7);
    EXPECT_EQ(readOnly["u_pos"], -1);
}

TEST(SpriteRenderer, ClipDirtyRectRoundsOutwardAndClipsToTheCanvas)
{
    // Clipped edges are inclusive: 150 on a canvas 100 wide comes back as 99, and 80.2 on a height
    // of 50 as 49.
    struct Case
    {
        float in[4];
        int width, height;
        float out[4];
    };
    // Left and top beyond right and bottom mark an empty rectangle. It is the answer when nothing
    // overlaps, when the canvas has no width, and when the input is already empty.
    const float e[4] = { 50000.0f, 50000.0f, -50000.0f, -50000.0f };
    const Case cases[] = {
        { { 2.5f, 3.2f, 10.1f, 20.9f }, 100, 100, { 2.0f, 3.0f, 11.0f, 21.0f } },
        { { -5.0f, -7.5f, 150.0f, 80.2f }, 100, 50, { 0.0f, 0.0f, 99.0f, 49.0f } },
        { { 120.0f, 10.0f, 130.0f, 20.0f }, 100, 50, { e[0], e[1], e[2], e[3] } },
        { { e[0], e[1], e[2], e[3] }, 100, 50, { e[0], e[1], e[2], e[3] } },
        { { 0.0f, 0.0f, 5.0f, 5.0f }, 0, 50, { e[0], e[1], e[2], e[3] } },
    };
    for (const Case& c : cases)
    {
        float rect[4] = { c.in[0], c.in[1], c.in[2], c.in[3] };
        clipDirtyRect(rect, c.width, c.height);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(rect[i], c.out[i]) << "case " << (&c - cases) << " value " << i;
    }
}
