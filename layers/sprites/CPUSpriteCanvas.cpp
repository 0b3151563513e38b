#include "layers/sprites/CPUSpriteCanvas.h"

#include "core/RowBands.h"
#include "imaging/BlurSupport.h"
#include "layers/sprites/Matrix4.h"
#include "layers/sprites/SpriteSheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace
{
// The pixel helpers are forced inline: the vectorised loops are built for
// several instruction sets and inline only what is forced.

// A colour in [0, 1] as the renderer stores it in an 8-bit channel.
__attribute__((always_inline)) inline int toByte(float value)
{
    const float clamped = value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
    return (int) (clamped * 255.0f + 0.5f);
}

// a x b / 255 as the blender multiplies 8-bit channels:
// (ab + (ab >> 8) + 128) >> 8.
__attribute__((always_inline)) inline int mul8(int a, int b)
{
    const int ab = a * b;
    return (ab + (ab >> 8) + 128) >> 8;
}

// a + (b - a) w / 256, rounded, for an 8-bit weight: the texture filter's step.
__attribute__((always_inline)) inline int lerp8(int a, int b, int w)
{
    return a + (((b - a) * w + 128) >> 8);
}

// Window positions carry 8 fractional bits, as the rasteriser snaps them.
constexpr int kSubpixelBits = 8;
constexpr int64_t kSubpixel = 1 << kSubpixelBits;

struct FixedPoint
{
    int64_t x, y;
};

// One quad ready to fill: its two triangles in snapped window positions, the
// affine map from window position to texture coordinates, its texture and colour.
struct Quad
{
    FixedPoint corner[4];
    int top, bottom; // rows [top, bottom) that may hold pixel centres
    double uX, uY, u0, vX, vY, v0;
    const SxImageRgbaBytes* atlas; // null: the unit has no texture
    float colour[4];               // R, G, B, A
    float opacity;
};

bool makeQuad(const Sprite& sprite, const SpriteOffset& offset, const SxImageRgbaBytes* atlas, const Matrix4& projection,
              int width, int height, Quad& quad)
{
    // Sprite::draw's quad and model matrix, then the vertex program and the viewport.
    float corners[8];
    sprite.quadCorners(corners);
    const Matrix4 model = sprite.modelMatrix(offset);
    const Matrix4 m = Matrix4::multiply(projection, model);
    const float halfWidth = (float) width * 0.5f, halfHeight = (float) height * 0.5f;
    float wx[4], wy[4];
    for (int i = 0; i < 4; ++i)
    {
        const float cx = corners[2 * i], cy = corners[2 * i + 1];
        const float clipX = m.m[0] * cx + m.m[4] * cy + m.m[12];
        const float clipY = m.m[1] * cx + m.m[5] * cy + m.m[13];
        wx[i] = clipX * halfWidth + halfWidth;
        wy[i] = clipY * halfHeight + halfHeight;
        if (! std::isfinite(wx[i]) || ! std::isfinite(wy[i]) || std::fabs(wx[i]) > 1.0e6f || std::fabs(wy[i]) > 1.0e6f)
            return false;
        quad.corner[i] = { (int64_t) std::llround((double) wx[i] * (double) kSubpixel),
                           (int64_t) std::llround((double) wy[i] * (double) kSubpixel) };
    }
    // Window position = corner 0 + s (corner 1 - corner 0) + t (corner 3 - corner 0).
    const double e1x = wx[1] - wx[0], e1y = wy[1] - wy[0];
    const double e2x = wx[3] - wx[0], e2y = wy[3] - wy[0];
    const double det = e1x * e2y - e1y * e2x;
    if (! std::isfinite(det) || std::fabs(det) < 1e-12)
        return false;
    const float* tc = sprite.textureCoords;
    const double du1 = tc[2] - tc[0], dv1 = tc[3] - tc[1], du3 = tc[6] - tc[0], dv3 = tc[7] - tc[1];
    const double sX = e2y / det, sY = -e2x / det, tX = -e1y / det, tY = e1x / det;
    quad.uX = du1 * sX + du3 * tX;
    quad.uY = du1 * sY + du3 * tY;
    quad.vX = dv1 * sX + dv3 * tX;
    quad.vY = dv1 * sY + dv3 * tY;
    quad.u0 = tc[0] - quad.uX * wx[0] - quad.uY * wy[0];
    quad.v0 = tc[1] - quad.vX * wx[0] - quad.vY * wy[0];
    int64_t low = quad.corner[0].y, high = quad.corner[0].y;
    for (const FixedPoint& p : quad.corner)
    {
        low = std::min(low, p.y);
        high = std::max(high, p.y);
    }
    quad.top = (int) std::max<int64_t>(0, (low - kSubpixel / 2) / kSubpixel - 1);
    quad.bottom = (int) std::min<int64_t>(height, (high - kSubpixel / 2) / kSubpixel + 2);
    quad.atlas = atlas;
    quad.colour[0] = (float) sprite.color[1] / 255.0f;
    quad.colour[1] = (float) sprite.color[2] / 255.0f;
    quad.colour[2] = (float) sprite.color[3] / 255.0f;
    quad.colour[3] = (float) sprite.color[0] / 255.0f;
    quad.opacity = sprite.opacity;
    return quad.top < quad.bottom;
}

// A triangle's edges as functions of the snapped pixel centre: a pixel is
// inside where every function is positive, or zero on a top or left edge.
struct Triangle
{
    int64_t a[3], b[3], c[3]; // E = a x + b y + c
    int64_t bias[3];          // 0 on top-left edges, -1 elsewhere (E + bias >= 0 is inside)
    int64_t minX, maxX, minY, maxY;
    bool empty;
};

Triangle makeTriangle(FixedPoint p0, FixedPoint p1, FixedPoint p2)
{
    Triangle t {};
    int64_t area = (p1.x - p0.x) * (p2.y - p0.y) - (p2.x - p0.x) * (p1.y - p0.y);
    t.empty = area == 0;
    if (area < 0)
        std::swap(p1, p2);
    const FixedPoint v[3] = { p0, p1, p2 };
    for (int i = 0; i < 3; ++i)
    {
        const FixedPoint& from = v[i];
        const FixedPoint& to = v[(i + 1) % 3];
        // Counter-clockwise with y up: the inside lies to the left of each edge.
        t.a[i] = -(to.y - from.y);
        t.b[i] = to.x - from.x;
        t.c[i] = -(t.a[i] * from.x + t.b[i] * from.y);
        const bool topEdge = to.y == from.y && to.x < from.x;
        const bool leftEdge = to.y < from.y;
        t.bias[i] = topEdge || leftEdge ? 0 : -1;
    }
    t.minX = std::min({ p0.x, p1.x, p2.x });
    t.maxX = std::max({ p0.x, p1.x, p2.x });
    t.minY = std::min({ p0.y, p1.y, p2.y });
    t.maxY = std::max({ p0.y, p1.y, p2.y });
    return t;
}

// The pixels [x0, x1) of the row whose centre is py (snapped) inside the triangle.
bool triangleSpan(const Triangle& t, int64_t py, int width, int& x0, int& x1)
{
    if (t.empty || py < t.minY || py > t.maxY)
        return false;
    // Candidate columns from the bounding box, then exact tests at both ends.
    int64_t first = std::max<int64_t>(0, (t.minX - kSubpixel / 2) / kSubpixel - 1);
    int64_t last = std::min<int64_t>(width - 1, (t.maxX - kSubpixel / 2) / kSubpixel + 1);
    auto inside = [&](int64_t x) {
        const int64_t px = x * kSubpixel + kSubpixel / 2;
        for (int i = 0; i < 3; ++i)
            if (t.a[i] * px + t.b[i] * py + t.c[i] + t.bias[i] < 0)
                return false;
        return true;
    };
    // The inside of a row is one run: narrow it from both ends by bisection on
    // each edge's own side.
    int64_t lo = first, hi = last;
    for (int i = 0; i < 3; ++i)
    {
        const int64_t ai = t.a[i], rest = t.b[i] * py + t.c[i] + t.bias[i];
        if (ai == 0)
        {
            if (rest < 0)
                return false;
            continue;
        }
        // ai * (x * S + S / 2) + rest >= 0.
        const double bound = (-(double) rest / (double) ai - (double) (kSubpixel / 2)) / (double) kSubpixel;
        if (ai > 0)
            lo = std::max<int64_t>(lo, (int64_t) std::ceil(bound) - 1);
        else
            hi = std::min<int64_t>(hi, (int64_t) std::floor(bound) + 1);
    }
    while (lo <= hi && ! inside(lo))
        ++lo;
    while (hi >= lo && ! inside(hi))
        --hi;
    if (lo > hi)
        return false;
    x0 = (int) lo;
    x1 = (int) hi + 1;
    return true;
}

// Round to nearest (ties to even) of a float below 2^22 in magnitude.
__attribute__((always_inline)) inline int32_t roundNearest(float value)
{
    constexpr float kShifter = 12582912.0f; // 1.5 x 2^23
    return (int32_t) ((value + kShifter) - kShifter);
}

__attribute__((always_inline)) inline int32_t clampInt(int32_t v, int32_t low, int32_t high)
{
    return v < low ? low : (v > high ? high : v);
}

__attribute__((always_inline)) inline int32_t channel(uint32_t word, int c)
{
    return (int32_t) ((word >> (8 * c)) & 255u);
}

enum class Program
{
    multiply,   // texel colour, alpha x opacity; canvas x texel + canvas x (1 - a)
    tint,       // sprite colour, alpha x opacity x texel alpha; over the canvas
    grey,       // texel red x alpha as grey, alpha x opacity; over the canvas
    eraseTinted, // the tinted alpha, taken from every channel
    eraseTexel   // texel alpha x opacity, taken from every channel
};

constexpr int kChunk = 256;

// The texture unit's taps for n pixels from (u, v) in steps of (du, dv)
// (texel units with 8 fractional bits): the word offsets of the top-left tap,
// clamped to the atlas, the steps to the right and lower taps (0 at a
// clamped edge), and the two weights.
struct Taps
{
    int32_t at[kChunk], right[kChunk], down[kChunk], wu[kChunk], wv[kChunk];
};

VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void texelTaps(float u, float v, float du, float dv, int n, int32_t w, int32_t h, Taps& taps)
{
    const float limit = 4.0e6f;
    for (int i = 0; i < n; ++i)
    {
        const float step = (float) i;
        float fu = u + du * step, fv = v + dv * step;
        fu = fu < -limit ? -limit : (fu > limit ? limit : fu);
        fv = fv < -limit ? -limit : (fv > limit ? limit : fv);
        // Texel positions with 8 fractional bits, less half a texel.
        const int32_t su = roundNearest(fu) - 128, sv = roundNearest(fv) - 128;
        const int32_t iu = su >> 8, iv = sv >> 8;
        const int32_t xa = clampInt(iu, 0, w - 1), xb = clampInt(iu + 1, 0, w - 1);
        const int32_t ya = clampInt(iv, 0, h - 1), yb = clampInt(iv + 1, 0, h - 1);
        taps.at[i] = ya * w + xa;
        taps.right[i] = xb - xa;
        taps.down[i] = (yb - ya) * w;
        taps.wu[i] = su & 255;
        taps.wv[i] = sv & 255;
    }
}

// The filtered texels of n pixels, R, G, B, A in the bytes of each word.
VARN_VECTOR_CLONES
void filterTexels(const uint32_t* atlas, const Taps& taps, int n, uint32_t* texels)
{
    uint32_t a0[kChunk], b0[kChunk], a1[kChunk], b1[kChunk];
    for (int i = 0; i < n; ++i)
    {
        const uint32_t* p = atlas + taps.at[i];
        a0[i] = p[0];
        b0[i] = p[taps.right[i]];
        a1[i] = p[taps.down[i]];
        b1[i] = p[taps.down[i] + taps.right[i]];
    }
    for (int i = 0; i < n; ++i)
    {
        const int32_t wu = taps.wu[i], wv = taps.wv[i];
        uint32_t word = 0;
#pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
        {
            const int32_t top = lerp8(channel(a0[i], c), channel(b0[i], c), wu);
            const int32_t bottom = lerp8(channel(a1[i], c), channel(b1[i], c), wu);
            word |= (uint32_t) (lerp8(top, bottom, wv) & 255) << (8 * c);
        }
        texels[i] = word;
    }
}

__attribute__((always_inline)) inline uint32_t add8Word(int32_t a, int32_t b)
{
    const int32_t sum = a + b;
    return (uint32_t) (sum > 255 ? 255 : sum);
}

// The program's colour of n texels blended into n canvas words.
template <Program program>
VARN_VECTOR_CLONES VARN_SELECTS_WITHOUT_TRAPS
void blendTexels(const uint32_t* texels, int n, const int32_t* tint, float tintAlpha, float opacity, uint32_t* canvas)
{
    for (int i = 0; i < n; ++i)
    {
        const uint32_t t = texels[i], d = canvas[i];
        const float texelAlpha = (float) channel(t, 3) / 255.0f;
        int32_t a;
        if (program == Program::tint || program == Program::eraseTinted)
            a = toByte(tintAlpha * texelAlpha);
        else
            a = toByte(texelAlpha * opacity);
        const int32_t keep = 255 - a;
        uint32_t out = 0;
        if (program == Program::eraseTinted || program == Program::eraseTexel)
        {
    #pragma GCC unroll 4
        for (int c = 0; c < 4; ++c)
                out |= (uint32_t) mul8(channel(d, c), keep) << (8 * c);
        }
        else if (program == Program::multiply)
        {
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c)
                out |= add8Word(mul8(channel(t, c), channel(d, c)), mul8(channel(d, c), keep)) << (8 * c);
            out |= add8Word(mul8(a, channel(d, 3)), mul8(channel(d, 3), keep)) << 24;
        }
        else
        {
            const int32_t grey = toByte((float) channel(t, 0) / 255.0f * texelAlpha);
#pragma GCC unroll 3
            for (int c = 0; c < 3; ++c)
            {
                const int32_t s = program == Program::tint ? tint[c] : grey;
                out |= add8Word(mul8(s, a), mul8(channel(d, c), keep)) << (8 * c);
            }
            out |= add8Word(mul8(a, 255 - channel(d, 3)), channel(d, 3)) << 24;
        }
        canvas[i] = out;
    }
}

// Fills the quad's pixels [x0, x1) of row y.
void fillSpan(const Quad& quad, Program program, int y, int x0, int x1, uint8_t* row)
{
    static const uint32_t kNoTexture = 0xFF000000u; // (0, 0, 0, 1)
    const SxImageRgbaBytes* atlas = quad.atlas;
    int32_t tint[3];
    for (int c = 0; c < 3; ++c)
        tint[c] = toByte(quad.colour[c]);
    const float tintAlpha = quad.colour[3] * quad.opacity;
    const double yc = (double) y + 0.5;
    Taps taps;
    uint32_t texels[kChunk];
    for (int start = x0; start < x1; start += kChunk)
    {
        const int n = std::min(kChunk, x1 - start);
        if (atlas != nullptr)
        {
            // Texture coordinates at the first pixel centre, stepped along the row in texel units.
            const float w256 = (float) atlas->width * 256.0f, h256 = (float) atlas->height * 256.0f;
            const double xc = (double) start + 0.5;
            const float u = (float) (quad.u0 + quad.uY * yc + quad.uX * xc) * w256;
            const float v = (float) (quad.v0 + quad.vY * yc + quad.vX * xc) * h256;
            texelTaps(u, v, (float) quad.uX * w256, (float) quad.vX * h256, n, atlas->width, atlas->height, taps);
            filterTexels(reinterpret_cast<const uint32_t*>(atlas->data), taps, n, texels);
        }
        else
            std::fill(texels, texels + n, kNoTexture);
        uint32_t* canvas = reinterpret_cast<uint32_t*>(row) + start;
        switch (program)
        {
        case Program::multiply: blendTexels<Program::multiply>(texels, n, tint, tintAlpha, quad.opacity, canvas); break;
        case Program::tint: blendTexels<Program::tint>(texels, n, tint, tintAlpha, quad.opacity, canvas); break;
        case Program::grey: blendTexels<Program::grey>(texels, n, tint, tintAlpha, quad.opacity, canvas); break;
        case Program::eraseTinted: blendTexels<Program::eraseTinted>(texels, n, tint, tintAlpha, quad.opacity, canvas); break;
        case Program::eraseTexel: blendTexels<Program::eraseTexel>(texels, n, tint, tintAlpha, quad.opacity, canvas); break;
        }
    }
}
}

void CPUSpriteCanvas::start(int canvasWidth, int canvasHeight, const SxImageRgbaBytes* background)
{
    width = std::max(0, canvasWidth);
    height = std::max(0, canvasHeight);
    pixels.assign((size_t) width * (size_t) height * 4, 0);
    if (background == nullptr || background->data == nullptr)
        return;
    const int w = std::min(width, background->width), h = std::min(height, background->height);
    parallelRows(0, h, (int64_t) w * 4, [&](int first, int end) {
        for (int y = first; y < end; ++y)
        {
            const uint8_t* in = background->rowPointer(y);
            uint8_t* out = pixels.data() + (size_t) y * (size_t) width * 4;
            for (int x = 0; x < w; ++x)
            {
                const float a = (float) in[4 * x] / 255.0f;
                for (int c = 0; c < 3; ++c)
                    out[4 * x + c] = (uint8_t) toByte((float) in[4 * x + 1 + c] / 255.0f * a);
                out[4 * x + 3] = in[4 * x];
            }
        }
    });
}

void CPUSpriteCanvas::draw(const std::vector<Sprite*>& sprites, const SpriteSheetList* sheets, const SpriteSheet* brush,
                           const SpriteOffset& offset, Shading shading, bool greyScale, bool erase)
{
    if (pixels.empty())
        return;
    const Matrix4 projection = Matrix4::ortho(0.0f, (float) width, 0.0f, (float) height, -1.0f, 1.0f);
    std::vector<Quad> quads;
    quads.reserve(sprites.size());
    const SxImageRgbaBytes* bound = nullptr;
    int boundIndex = -1;
    for (const Sprite* sprite : sprites)
    {
        if (sprite == nullptr)
            continue;
        if (sheets == nullptr)
            bound = brush != nullptr ? brush->atlas : nullptr;
        else if (sprite->sheetIndex != boundIndex)
        {
            const int i = sprite->sheetIndex;
            bound = i >= 0 && i < (int) sheets->size() && (*sheets)[(size_t) i] != nullptr ? (*sheets)[(size_t) i]->atlas
                                                                                             : nullptr;
            boundIndex = i;
        }
        const SxImageRgbaBytes* atlas = bound != nullptr && bound->data != nullptr && bound->width > 0 && bound->height > 0
                                            ? bound
                                            : nullptr;
        Quad quad;
        if (makeQuad(*sprite, offset, atlas, projection, width, height, quad))
            quads.push_back(quad);
    }
    if (quads.empty())
        return;

    const bool multiply = shading == Shading::multiplyBrush;
    // Erasing takes the tinted brush's alpha from a grey-scale canvas, else the texel's.
    const Program program = erase ? (! multiply && greyScale ? Program::eraseTinted : Program::eraseTexel)
                                  : (multiply ? Program::multiply : (greyScale ? Program::tint : Program::grey));
    int64_t rows = 0;
    for (const Quad& q : quads)
        rows += q.bottom - q.top;
    // Each quad's two triangles, as drawn: corners 0, 1, 2 and 2, 3, 0.
    std::vector<std::array<Triangle, 2>> triangles;
    triangles.reserve(quads.size());
    for (const Quad& q : quads)
        triangles.push_back({ makeTriangle(q.corner[0], q.corner[1], q.corner[2]),
                              makeTriangle(q.corner[2], q.corner[3], q.corner[0]) });
    parallelRows(0, height, std::max<int64_t>(1, rows * 256 / std::max(1, height)), [&](int first, int end) {
        for (size_t i = 0; i < quads.size(); ++i)
        {
            const Quad& quad = quads[i];
            const int y0 = std::max(first, quad.top), y1 = std::min(end, quad.bottom);
            if (y0 >= y1)
                continue;
            for (int y = y0; y < y1; ++y)
            {
                const int64_t py = (int64_t) y * kSubpixel + kSubpixel / 2;
                uint8_t* row = pixels.data() + (size_t) y * (size_t) width * 4;
                for (const Triangle& triangle : triangles[i])
                {
                    int x0 = 0, x1 = 0;
                    if (! triangleSpan(triangle, py, width, x0, x1))
                        continue;
                    fillSpan(quad, program, y, x0, x1, row);
                }
            }
        }
    });
}

void CPUSpriteCanvas::readUnpremultiplied(SxImageRgbaBytes& image) const
{
    const int w = std::min(width, image.width), h = std::min(height, image.height);
    if (image.data == nullptr || w <= 0 || h <= 0)
        return;
    parallelRows(0, h, (int64_t) w * 4, [&](int first, int end) {
        for (int y = first; y < end; ++y)
        {
            const uint8_t* in = pixels.data() + (size_t) y * (size_t) width * 4;
            uint8_t* out = image.rowPointer(y);
            for (int x = 0; x < w; ++x)
            {
                const int a = in[4 * x + 3];
                out[4 * x] = (uint8_t) a;
                const float alpha = (float) a / 255.0f;
                for (int c = 0; c < 3; ++c)
                    out[4 * x + 1 + c] = (uint8_t) (a > 0 ? toByte(((float) in[4 * x + c] / 255.0f) / alpha) : 0);
            }
        }
    });
}

void CPUSpriteCanvas::readRaw(SxImageRgbaBytes& image) const
{
    const int w = std::min(width, image.width), h = std::min(height, image.height);
    if (image.data == nullptr || w <= 0 || h <= 0)
        return;
    for (int y = 0; y < h; ++y)
        std::memcpy(image.rowPointer(y), pixels.data() + (size_t) y * (size_t) width * 4, (size_t) w * 4);
}

void CPUSpriteCanvas::readPremultiplied(SxImageRgbaBytes& image, const float* rect) const
{
    const int left = std::max(0, (int) rect[0]), top = std::max(0, (int) rect[1]);
    const int right = std::min({ (int) rect[2], width - 1, image.width - 1 });
    const int bottom = std::min({ (int) rect[3], height - 1, image.height - 1 });
    if (image.data == nullptr)
        return;
    for (int y = top; y <= bottom; ++y)
    {
        const uint8_t* in = pixels.data() + (size_t) y * (size_t) width * 4;
        uint8_t* out = image.rowPointer(y);
        for (int x = left; x <= right; ++x)
        {
            out[4 * x] = in[4 * x + 3];
            out[4 * x + 1] = in[4 * x];
            out[4 * x + 2] = in[4 * x + 1];
            out[4 * x + 3] = in[4 * x + 2];
        }
    }
}

void CPUSpriteCanvas::release()
{
    pixels.clear();
    pixels.shrink_to_fit();
    width = height = 0;
}
