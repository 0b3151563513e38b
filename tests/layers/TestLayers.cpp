#include "TestLayers.h"

#include "layers/LayerRegistry.h"

SxImageRgbaBytes* makeTestImage(int width, int height)
{
    auto* image = new SxImageRgbaBytes(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) (x * 7) & 255u, (uint32_t) (y * 5) & 255u,
                                                        (uint32_t) (x + y) & 255u),
                            x, y);
    return image;
}

void registerTestLayers()
{
    static const bool done = [] {
        registerEffectLayer(new InvertEffect());
        registerEffectLayer(new StylizedColorEffect());
        registerSubLayerEffect(new TestSubLayer());
        return true;
    }();
    (void) done;
}
