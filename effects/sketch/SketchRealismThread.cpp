/*
 * Runs a fixed chain of filters in place on the caller's work image, one thread object per run.
 * The constructor only binds the images and amounts; run() does the work, and the destructor waits
 * for it to end. The source part is only read, and is mixed in twice to temper the filters before
 * it.
 */
#include "effects/sketch/SketchRealismThread.h"

#include "imaging/Blurs.h"
#include "imaging/ColorSpaces.h"
#include "imaging/LocalEqualization.h"

#include <CImg.h>

SketchRealismThread::SketchRealismThread(SxImageRgbaBytes& workImage, const SxImageRgbaBytes& sourcePart,
                                         SxTensorField* tensors, const LayerRenderContext& context, float a, float b,
                                         float e, float f, float g)
    : juce::Thread("SketchRealismThread"), workImage(workImage), sourcePart(sourcePart), tensors(tensors),
      context(context), a(a), b(b), e(e), f(f), g(g)
{
}

SketchRealismThread::~SketchRealismThread()
{
    // A thread object is never deleted while it runs.
    waitForThreadToExit(-1);
}

void SketchRealismThread::run()
{
    // The system keeps 15 bytes of a thread's name and takes no longer one.
    juce::Thread::setCurrentThreadName(getThreadName().substring(0, 15));
    SxImageRgbaBytes& image = workImage;
    const float s = context.scale;
    // The field is taken before the filters below change the image; one that already holds data is
    // used as it is.
    if (tensors != nullptr && tensors->is_empty())
        computeDiffusionTensors(*tensors, image, false, false, 1.75f, 1.0f);

    const float k1 = f * 0.45f + 0.25f;
    bilateralSmoothRgb(image, 1, 5.5f * s, 18.0f, 15.0f);
    image.mixWith(sourcePart, nullptr, 1.0f - k1);

    equalizeLocalHistogram(image, image, 0.45f, 1.0f, 3.0f, 0.3f, 0.45f);

    image.mixWith(sourcePart, nullptr, (1.0f - b) * 0.4f);

    const float k2 = f * 0.65f + 0.35f;
    {
        // The smoothing overwrites the image, so its input is kept to mix back. With f = 1, k2 is
        // 1 and the kept copy gets weight 0.
        SxRef<SxImageRgbaBytes> kept(image.clone());
        bilateralSmoothRgb(image, 1, 5.5f * s, 18.0f, 15.0f);
        image.mixWith(*kept, nullptr, 1.0f - k2);
    }

    adjustSaturation(image, image, g);

    {
        SxRef<SxImageRgbaBytes> scratch(image.clone());
        sharpenRgba(image, *scratch, (double) (100.0f * s), (double) (b * 0.75f + 0.25f));
    }

    // With a = e = 0.5 this is (0.575 + 0.2) x (0.55 x 100) = 42.625; with both at 0 it is still
    // 4.
    const double amount = ((double) e * 1.15 + 0.2) * (((double) a * 0.7 + 0.2) * 100.0);
    smoothAlongTensors(image, tensors, (float) amount, 1.1f, 60.0f, s);
}
