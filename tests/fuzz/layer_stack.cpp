// The layer-stack and layer-preset forms of a property set (binary or
// compressed form) loaded into a layer stack of two small registered classes.
#include "FuzzSupport.h"

#include "core/SxImageRgbaBytes.h"
#include "core/SxPropertySet.h"
#include "layers/Layer.h"
#include "layers/LayerManager.h"
#include "layers/LayerRegistry.h"
#include "layers/LayerSaveOptions.h"
#include "layers/SubLayer.h"

// A minimal effect with one stored number beside the base layer's settings; an absent "amount"
// loads as 1.
class FuzzEffect : public Layer
{
public:
    Layer* newInstance() override { return new FuzzEffect(); }
    juce::String getStyleName() const override { return "Fuzz"; }
    void saveParameters(SxPropertySet& set, const LayerSaveOptions* options) override
    {
        Layer::saveParameters(set, options);
        set.setFloat("amount", amount);
    }
    void loadParameters(const SxPropertySet& set, const LayerSaveOptions* options) override
    {
        amount = set.getFloatValue("amount", 1.0f);
        Layer::loadParameters(set, options);
    }
    float amount = 1.0f;
};

class FuzzSubLayer : public SubLayer
{
public:
    Layer* newInstance() override { return new FuzzSubLayer(); }
    juce::String getStyleName() const override { return "FuzzSub"; }
};

namespace
{
// Builds the stack on the first call and returns the same one afterwards. The two registered
// prototypes are static because the registry is given their addresses, which must outlive this
// function. The manager is never deleted and starts with one effect as its base layer.
LayerManager& stack()
{
    static LayerManager* manager = [] {
        static FuzzEffect effect;
        static FuzzSubLayer sub;
        registerEffectLayer(&effect);
        registerSubLayerEffect(&sub);
        auto* m = new LayerManager();
        m->appendLayer(new FuzzEffect());
        return m;
    }();
    return *manager;
}
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const fuzzsupport::Split in = fuzzsupport::split(data, size);
    SxPropertySet set;
    juce::MemoryInputStream stream(in.data, in.size, false);
    set.readFromStream(stream);

    LayerManager& manager = stack();
    LayerSaveOptions options;
    // Bit 0 sets the child-set option and bit 1 picks the loader. The preset loader is not passed
    // the options, so selectors 2 and 3 behave alike.
    options.useChildSets = (uint8_t) (in.selector & 1);
    if ((in.selector & 2) == 0)
        manager.loadLayerStack(set, nullptr, &options, false);
    else
        manager.loadLayerStackPreset(set, nullptr, false);

    // What loaded saves again, and the stack goes back to its base layer.
    SxPropertySet saved;
    manager.saveLayerStack(saved, nullptr);
    SxPropertySet empty;
    // The manager is shared by all inputs, so without this reset layers from one input would
    // affect the next and a failure might not replay from its input alone.
    empty.setInt("LayerCount", 0);
    manager.loadLayerStack(empty, nullptr, nullptr, false);
    return 0;
}
