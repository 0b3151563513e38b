/*
 * The doubles stand in for both sides of the layer model: layers that a manager can stack, render,
 * save and copy, and the callbacks and services it reports to. They do little real work and mostly
 * count calls or keep the last arguments in public fields, which a test reads afterwards. Images
 * follow reference counting by release, so it matters which double owns one and which only points
 * to it.
 */
#pragma once

// Small layers, callbacks and services for the layer-model tests. Effect
// classes live at global scope, as real effects do, so that their stored class
// names are the plain names.

#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerAppServices.h"
#include "layers/LayerCallback.h"
#include "layers/LayerManager.h"
#include "layers/LayerManagerCallback.h"
#include "layers/SubLayer.h"

#include <atomic>

// The base image layer of a test stack: its image is the photograph.
class TestBaseLayer : public Layer
{
public:
    // Takes over the caller's reference, which the destructor releases; a null image is allowed.
    explicit TestBaseLayer(SxImageRgbaBytes* image) : source(image) {}
    ~TestBaseLayer() override
    {
        if (source != nullptr)
            source->release();
    }
    // The image is cloned because each instance releases its own; sharing the pointer would
    // release it twice.
    Layer* newInstance() override { return new TestBaseLayer(source != nullptr ? source->clone() : nullptr); }
    juce::String getStyleName() const override { return "Base"; }
    // Hands out the layer's own image, not a copy, so writing to the result changes the source.
    SxImageRgbaBytes* getRenderedImage(LayerRenderContext*) override
    {
        ++renders;
        return source;
    }
    SxImageRgbaBytes* source;
    int renders = 0;
};

// Blends every colour channel toward its inverse by strength; alpha is kept.
class InvertEffect : public Layer
{
public:
    // A virtual call in a constructor stays in this class, so an override of resetParameters in a
    // derived class would not run here.
    InvertEffect() { resetParameters(); }
    ~InvertEffect() override { ++destroyed; }
    Layer* newInstance() override { return new InvertEffect(); }
    juce::String getStyleName() const override { return "Invert"; }
    juce::String getStyleLongName() const override { return "Invert Colours"; }
    void resetParameters() override { strength = 1.0f; }
    // A fixed value instead of a random one keeps the tests repeatable, and it differs from the
    // reset value 1.
    void randomizeParameters() override { strength = 0.25f; }
    void controlChanged(juce::Component* control) override
    {
        lastControl = control;
        Layer::controlChanged(control);
    }
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::saveParameters(set, options);
        set.setFloat("strength", strength);
    }
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        // Sets saved without the key load at full strength, the same value that a reset gives.
        strength = set.getFloatValue("strength", 1.0f);
        Layer::loadParameters(set, options);
    }
    void render(LayerRenderContext* context) override
    {
        Layer::render(context);
        ++renders;
        // Runs even when there is no image to work on, as does the count above.
        onRender();
        const SxImageRgbaBytes* in = context->inputImage;
        if (in == nullptr || outputImage == nullptr)
            return;
        // The loop is bounded by the input, so outputImage must hold at least as many bytes.
        const size_t n = in->byteCount();
        for (size_t i = 0; i < n; ++i)
        {
            const int v = in->data[i];
            // Byte 0 of each pixel is alpha. For v = 200, strength 1 gives 200 - 145 = 55, and
            // strength 0.25 gives 163.75, rounded to 164. Strength from 0 to 1 keeps the result
            // within a byte.
            outputImage->data[i] = (i % 4 == 0) ? (uint8_t) v : (uint8_t) std::lround(v + (255 - 2 * v) * strength);
        }
    }
    // Hook for derived test effects to act in the middle of a render.
    virtual void onRender() {}

    float strength = 1.0f;
    int renders = 0;
    juce::Component* lastControl = nullptr;
    // Shared by all instances, derived ones included, and not reset here, so a test should compare
    // against the count it started with.
    static inline std::atomic<int> destroyed { 0 };
};

// Registered under a name that older files spell with "V4".
class StylizedColorEffect : public InvertEffect
{
public:
    // Needed although nothing else differs: the inherited version would create a plain
    // InvertEffect and lose the class name.
    Layer* newInstance() override { return new StylizedColorEffect(); }
};

class TestSubLayer : public SubLayer
{
public:
    explicit TestSubLayer(int p = 0) : position(p) {}
    // The copy keeps the position, but its counters start at zero.
    Layer* newInstance() override { return new TestSubLayer(position); }
    int getSubLayerPosition() const override { return position; }
    void beginFullResolution(SxImageRgbaBytes* image, SxImageRgbaBytes* settings) override
    {
        ++begins;
        SubLayer::beginFullResolution(image, settings);
    }
    void applyAsSubLayerBelow(LayerRenderContext*, SxImageRgbaBytes* image) override
    {
        ++appliedBelow;
        // Overwrites the whole image with one opaque colour, so a test can recognise from any
        // pixel that this ran.
        image->fill(SxImageRgbaBytes::packPixel(255, 1, 2, 3));
    }
    int position;
    int begins = 0;
    int appliedBelow = 0;
};

struct RecordingManagerCallback : LayerManagerCallback
{
    void startPreviewRender(bool showOverlay, const float* region) override
    {
        ++starts;
        lastRegionWasNull = region == nullptr;
        // The four values are copied, so the caller's array need not outlive the call. A null
        // region leaves the previous values in place; check lastRegionWasNull before reading them.
        if (region != nullptr)
            for (int k = 0; k < 4; ++k)
                lastRegion[k] = region[k];
    }
    void requestPreviewRender(bool, const float*) override {}
    float layerManagerRenderScale() override { return scale; }
    void layerSelectionChanged() override { ++selectionChanges; }

    int starts = 0;
    bool lastRegionWasNull = false;
    float lastRegion[4] = {};
    float scale = 1.0f;
    int selectionChanges = 0;
};

struct RecordingOwner : LayerCallback
{
    SxImageRgbaBytes* getWorkingImage() override { return working; }
    SxImageRgbaBytes* getSourceImage() override { return nullptr; }
    void repaintDocument() override {}
    void layerStackChanged() override { ++stackChanges; }
    void setActiveTool(SxTool*) override {}
    // Set by the test and not released here.
    SxImageRgbaBytes* working = nullptr;
    int stackChanges = 0;
};

// Application services that record region renders and answer a chosen limit.
struct ScopedTestServices : LayerAppServices
{
    // Registers itself for its own lifetime. The destructor sets the instance to null and does not
    // bring back an earlier one, so keep just one alive at a time.
    ScopedTestServices() { LayerAppServices::setInstance(this); }
    ~ScopedTestServices() override { LayerAppServices::setInstance(nullptr); }
    int getMaxLayers() const override { return maxLayers; }
    // Unlike the region of startPreviewRender, rect must point to four values and may not be null.
    void renderPreviewRegion(const float* rect, bool flag) override
    {
        ++regionRenders;
        for (int k = 0; k < 4; ++k)
            lastRect[k] = rect[k];
    }
    int maxLayers = 10;
    int regionRenders = 0;
    float lastRect[4] = {};
};

// A width x height test image with distinct pixels.
SxImageRgbaBytes* makeTestImage(int width, int height);

// Registers the test classes once per process.
void registerTestLayers();
