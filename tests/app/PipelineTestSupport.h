#pragma once

// A started main component with two test styles in its first product, whose
// renders can be counted, held back and told apart, and synthetic photographs.

#include "AppTestSupport.h"

#include "app/GenericAppDocument.h"
#include "app/RenderThread.h"
#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/LayerManager.h"

#include <atomic>
#include <memory>

namespace pipelinetest
{
// An effect that writes its level into the red channel of every pixel it
// renders; it can hold its render until released.
class MarkingEffect : public Layer
{
public:
    explicit MarkingEffect(const juce::String& styleName) : name(styleName) {}

    Layer* newInstance() override { return new MarkingEffect(name); }
    juce::String getStyleName() const override { return name; }
    juce::String getStyleLongName() const override { return name; }

    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::saveParameters(set, options);
        set.setInt("level", level);
    }
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::loadParameters(set, options);
        level = set.getIntValue("level", 0);
    }

    void render(LayerRenderContext* context) override
    {
        Layer::render(context);
        ++renders;
        lastScale = context->scale;
        lastFullResolution = context->fullResolution;
        if (onRender)
            onRender(*context);
        if (holdRenders)
        {
            entered.signal();
            release.wait(-1);
        }
        const int value = level.load();
        outputImage->copyPixelsFrom(*context->inputImage);
        for (int y = 0; y < outputImage->height; ++y)
        {
            uint8_t* row = outputImage->rowPointer(y);
            for (int x = 0; x < outputImage->width; ++x)
                row[4 * x + 1] = (uint8_t) value;
        }
    }

    void controlChanged(juce::Component* control) override
    {
        renderRunningAtControlChange = GenericAppComponent::getInstance()->getCurrentPreviewRender() != nullptr;
        Layer::controlChanged(control);
    }

    juce::String name;
    std::atomic<int> level { 0 };
    std::atomic<int> renders { 0 };
    std::atomic<float> lastScale { 0.0f };
    std::atomic<bool> lastFullResolution { false };
    std::atomic<bool> holdRenders { false };
    juce::WaitableEvent entered, release { true };
    std::function<void(LayerRenderContext&)> onRender;
    bool renderRunningAtControlChange = true;
};

// The application's component with styles A and B in front of the first product.
class PipelineComponent : public SingleAppComponent
{
public:
    PipelineComponent()
    {
        setSize(1300, 1000);
        startUp();
    }

    void buildEffectCategories() override
    {
        SingleAppComponent::buildEffectCategories();
        categories[0]->styles.insert(0, styleB);
        categories[0]->styles.insert(0, styleA);
        currentCategoryIndex = 0;
    }

    // Sets a synthetic photograph up as the open document (the first preview
    // render starts).
    void setUpPhotograph(SxImageRgbaBytes* photograph)
    {
        sourceImage.reset(photograph);
        setUpDocumentForNewImage(false);
    }

    // setUpPhotograph, then the first render completes.
    bool openAndRender(SxImageRgbaBytes* photograph)
    {
        setUpPhotograph(photograph);
        return deliverCompletion();
    }

    // Lets a running preview render finish through its completion message.
    bool deliverCompletion()
    {
        return testsupport::runUntil([this] { return getCurrentPreviewRender() == nullptr; });
    }

    // Registry styles live as long as the process, as in the application.
    MarkingEffect* styleA = new MarkingEffect("Style A");
    MarkingEffect* styleB = new MarkingEffect("Style B");
};

// A photograph whose pixel (x, y) is (255, x mod 256, y mod 256, 40).
inline SxImageRgbaBytes* gradientPhotograph(int width, int height)
{
    auto* image = new SxImageRgbaBytes(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image->setPixel(SxImageRgbaBytes::packPixel(255, (uint32_t) x % 256, (uint32_t) y % 256, 40), x, y);
    return image;
}

// The red channel of a packed pixel.
inline int redOf(uint32_t packed)
{
    return (int) ((packed >> 8) & 0xff);
}
}
