/*
 * Picks a chain of box filters by radius and installs it as the group's members. Each radius
 * change destroys the old chain and builds a new one, so targets attached to the old terminal
 * filter must be attached again.
 */
#include "layers/gpu/GPUImageGaussianBlur.h"

#include "layers/gpu/GPUImageBox12BlurFilter.h"
#include "layers/gpu/GPUImageBox8BlurFilter.h"
#include "layers/gpu/GPUImageBoxBlur.h"
#include "layers/gpu/GPUImageFractionalBoxBlurFilter.h"

void GPUImageGaussianBlur::initWithRadius(int passes, bool premultipliedAlpha, float radius)
{
    if (outputTexture == 0)
        initializeOutputTexture();
    premultiplied = premultipliedAlpha;
    setBlurRadius(passes, radius);
}

void GPUImageGaussianBlur::setBlurRadius(int passes, float radius)
{
    halfRadius = radius * 0.5f;
    destroyFilters();
    const float b = halfRadius;

    juce::Array<GPUImageOutput*> chain;
    auto makeBox8 = [this] (float spread, int count) {
        auto* filter = new GPUImageBox8BlurFilter();
        filter->useProgramCache = true;
        filter->initBlur(premultiplied);
        filter->setBlurSpread(spread);
        filter->setPasses(count);
        return filter;
    };

    // b is half the radius, so the branches change at radius 3, 24 and 175.
    if (b <= 1.5f)
    {
        auto* filter = new GPUImageFractionalBoxBlurFilter();
        filter->useProgramCache = true;
        filter->initBlur(premultiplied);
        filter->setBlurSize(b);
        filter->setPasses(passes);
        chain.add(filter);
    }
    else if (b <= 12.0f)
    {
        auto* filter = new GPUImageBoxBlur();
        // The shader is generated for the radius, so a cached program under the same name may have
        // another text and must be compared.
        filter->verifyCachedSource = true;
        if (name.isNotEmpty())
        {
            filter->useProgramCache = true;
            filter->name = name + "GPUImageBoxBlur";
        }
        filter->initBlur(passes, premultiplied, b, 1.0f);
        chain.add(filter);
    }
    else if (2.0f * b <= 175.0f)
    {
        // For radius 100, b is 50 and the spreads are 5 and then 1.
        chain.add(makeBox8(b / 10.0f, passes));
        chain.add(makeBox8(1.0f, passes));
    }
    else
    {
        // For radius 200, b is 100 and the spread is 7; pass counts are fixed here and the
        // argument is not used.
        chain.add(makeBox8(b / 10.0f * 0.7f, 4));
        auto* filter = new GPUImageBox12BlurFilter();
        filter->useProgramCache = true;
        filter->initBlur(premultiplied);
        filter->setPasses(3);
        chain.add(filter);
    }

    for (auto* filter : chain)
        addFilter(filter);
    initialFilters.add(chain.getFirst());
    terminalFilter = chain.getLast();
    if (chain.size() == 2)
    {
        // Members are owned by now; this link carries the first filter's output into the second.
        chain[0]->addTarget(chain[1]);
        inputFilterToIgnoreForUpdates = chain[1];
    }
}
