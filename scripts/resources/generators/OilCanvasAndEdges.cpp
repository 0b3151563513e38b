// The woven "Canvas" of "Oil_Effect_General" (drawn dark on white like the
// other paint textures: raised threads dark, the gaps of the weave light; the
// oil styles invert it into a height map) and the painted edge masks of
// "Oil_Edges" with their thumbnails: white where the painting shows, black
// where the primed border is painted over with loose brush strokes.

#include "../ResourceEncoding.h"
#include "../ResourceGenerators.h"
#include "GrungeNoise.h"
#include "TexturePairs.h"

using namespace grungenoise;

namespace
{
constexpr int kCanvasSize = 512;
constexpr int kEdgeWidth = 1536;
constexpr int kEdgeHeight = 1024;
constexpr int kThumbnailSize = 130;
constexpr int kEdgeCount = 8;

// A plain weave: warp and weft threads of slightly uneven width cross over
// and under each other; each thread is rounded across, slubby along, and the
// holes between threads stay dark. Tiles seamlessly.
juce::MemoryBlock wovenCanvas(const ResourceEntryDescription& desc)
{
    const int n = desc.width;
    constexpr int threads = 64; // per side: an 8-pixel period
    const float period = (float) n / (float) threads;
    Field f(n, n, 0.0f);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
        {
            const float u = (float) x / period, v = (float) y / period;
            const int column = (int) u, row = (int) v;
            const float fu = u - (float) column, fv = v - (float) row;
            // Thread profiles: rounded across the thread, slubs along it.
            const float warpWidth = 0.78f + 0.14f * hashUnit(column, 0, desc.seed);
            const float weftWidth = 0.78f + 0.14f * hashUnit(row, 1, desc.seed);
            const float across = std::fabs(fu - 0.5f) * 2.0f / warpWidth;
            const float down = std::fabs(fv - 0.5f) * 2.0f / weftWidth;
            const float warp = across < 1.0f ? std::sqrt(1.0f - across * across) : 0.0f;
            const float weft = down < 1.0f ? std::sqrt(1.0f - down * down) : 0.0f;
            const bool warpOver = ((column + row) & 1) == 0;
            // The thread on top bulges in the middle of its crossing.
            const float bulgeWarp = 0.75f + 0.25f * std::sin(fv * 3.14159265f);
            const float bulgeWeft = 0.75f + 0.25f * std::sin(fu * 3.14159265f);
            const float top = warpOver ? warp * bulgeWarp : weft * bulgeWeft;
            const float under = (warpOver ? weft : warp) * 0.55f;
            float h = std::max(top, under);
            const float slub = 0.12f * gradient((float) x / 9.0f, (float) row * 3.1f, desc.seed + 3u)
                             + 0.12f * gradient((float) column * 3.1f, (float) y / 9.0f, desc.seed + 4u);
            const float fibre = 0.08f * gradient((float) x / 1.7f, (float) y / 1.7f, desc.seed + 5u);
            h = h * (0.88f + slub) + fibre * h;
            f.at(x, y) = 1.0f - std::clamp(0.08f + 0.86f * h, 0.0f, 1.0f);
        }
    const SxImageRgbaBytes grey = f.toGreyImage();
    SxImageAlphaByte mask(n, n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            mask.setPixel((uint8_t) (grey.getPixel(x, y) & 0xFF), x, y);
    return encodePng(mask);
}

// Edge shapes: how wide the painted border is, how loosely it is brushed,
// whether the corners are rounded, and the main stroke direction.
struct EdgeStyle
{
    float margin;     // border width in pixels
    float roughness;  // wander of the paint line
    float cornerRadius;
    float strokeLength; // length of the brush marks along the side
};

constexpr EdgeStyle kStyles[kEdgeCount] = {
    { 60.0f, 14.0f, 0.0f, 90.0f },  { 80.0f, 22.0f, 40.0f, 140.0f },
    { 45.0f, 9.0f, 0.0f, 60.0f },   { 100.0f, 30.0f, 120.0f, 200.0f },
    { 70.0f, 18.0f, 260.0f, 110.0f }, { 55.0f, 26.0f, 10.0f, 40.0f },
    { 90.0f, 12.0f, 0.0f, 240.0f }, { 120.0f, 34.0f, 60.0f, 160.0f },
};

// The painted line: the inset rectangle's border pushed in and out by
// streaky noise that runs along the sides (brush marks), with dry-brush gaps
// in the thin paint next to it.
SxImageRgbaBytes paintEdge(const ResourceEntryDescription& desc)
{
    const int number =
        desc.name.upToLastOccurrenceOf(".", false, false).fromLastOccurrenceOf("-", false, false).getIntValue();
    const EdgeStyle& style = kStyles[juce::jlimit(1, kEdgeCount, number) - 1];
    const int w = kEdgeWidth, h = kEdgeHeight;
    Field f(w, h, 0.0f);
    const uint32_t seed = desc.seed;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const float along = alongEdge(x, y, w, h);
            const float across = sideDistance(x, y, w, h);
            // Streaks: stretched noise along the side, finer across it.
            const float streak = fbm(along / style.strokeLength, across / 9.0f, 4, 0.55f, seed);
            const float bristle = fbm(along / 18.0f, across / 2.2f, 2, 0.5f, seed + 7u);
            const float inside = -roundedInset((float) x, (float) y, w, h, style.margin, style.cornerRadius);
            const float d = inside + style.roughness * streak + 0.35f * style.roughness * bristle;
            float v = smoothstep(-2.0f, 2.0f, d);
            // Dry-brush gaps where thin paint lets the picture through.
            if (d < 0.0f && d > -style.margin * 0.6f)
            {
                const float dry = gradient(along / 30.0f, across / 3.0f, seed + 9u);
                if (dry > 0.55f)
                    v = std::max(v, 0.6f * smoothstep(0.55f, 0.8f, dry) * (1.0f + d / (style.margin * 0.6f)));
            }
            f.at(x, y) = v;
        }
    return f.toGreyImage();
}

juce::MemoryBlock makeEdge(const ResourceEntryDescription& desc)
{
    return texturepairs::take("oil edge " + desc.name, desc.width == kThumbnailSize,
                              [&desc]
                              {
                                  const SxImageRgbaBytes image = paintEdge(desc);
                                  return texturepairs::Encoded { encodeJpeg(image, 0.92f),
                                                                 encodeJpeg(squeezedThumbnail(image, kThumbnailSize), 0.92f) };
                              });
}

const bool registered = []
{
    auto& generators = ResourceGenerators::registry();
    generators.add(ResourceEntryDescription::archiveEntry("Oil_Effect_General", "Canvas.png", 0x0C4A5u, kCanvasSize,
                                                          kCanvasSize),
                   wovenCanvas);
    for (int i = 1; i <= kEdgeCount; ++i)
    {
        const juce::String name = juce::String::formatted("Pictora-%02d.jpg", i);
        const uint32_t seed = 0x0E1Du + 7919u * (uint32_t) i;
        generators.add(ResourceEntryDescription::archiveEntry("Oil_Edges", name, seed, kEdgeWidth, kEdgeHeight),
                       makeEdge);
        generators.add(ResourceEntryDescription::archiveEntry("Oil_Thumbnail_Edges", name, seed, kThumbnailSize,
                                                              kThumbnailSize),
                       makeEdge);
    }
    return true;
}();
}
