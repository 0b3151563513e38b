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
    // The registry keeps the prototypes for the life of the process; the tests
    // own them, so that they go at exit.
    static juce::OwnedArray<Layer> prototypes;
    static const bool done = [] {
        registerEffectLayer(prototypes.add(new InvertEffect()));
        registerEffectLayer(prototypes.add(new StylizedColorEffect()));
        registerSubLayerEffect(prototypes.add(new TestSubLayer()));
        return true;
    }();
    (void) done;
}
