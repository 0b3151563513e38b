#pragma once

#include "effects/chalkboard/SxChalkboardFunItem.h"

class SxLabelSegmentController;
class SxLabelSlider;

// A photograph placed on the chalkboard and drawn as a chalk sketch with
// adjustable shading, outline and edge shape.
class SxChalkboardImageItem : public SxChalkboardFunItem
{
public:
    SxChalkboardImageItem();

    void copyFrom(SxFunItem* other) override;
    SxFunItem* createInstance() override;
    void buildItemControls(juce::Component* parent) override;
    void load(const SxPropertySet& set) override;
    void save(SxPropertySet& set) override;
    juce::String getTypeName() override { return "ChalkboardImageItem"; }
    void prepareChalk(LayerRenderContext* context) override;
    void randomizeItem() override;

    float outlineDetail = 0.25f;
    float outlineAccuracy = 0.25f;
    float shadeStrength = 0.25f;
    // 0 "None", 1 "Round", 2 "Square".
    int edgeStyle = 0;
    // 0 "Normal", 1 "Reverse".
    int shadingStyle = 0;
};
