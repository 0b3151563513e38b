#pragma once

#include "core/SxPropertySet.h"
#include "core/SxTransform.h"

// A placed item's box with its selection flag.
class SxPlacement : public SxTransform
{
public:
    using SxTransform::SxTransform;
    ~SxPlacement() override;

    void updateCorners() override;
    void rescale(const SxStrokePoint& newSize, const SxStrokePoint& oldSize, int mode) override;
    // Keeps this item fixed relative to a reference box that moved from
    // oldReference to newReference; updates the corners.
    virtual void followTransform(const SxTransform& newReference, const SxTransform& oldReference);

    // A nested set under key: "origImageSize.x", "origImageSize.y",
    // "transform.center.x", "transform.center.y", "transform.scale.x",
    // "transform.scale.y", "transform.orientation", "isSelected". Mode 1 stores
    // positions and sizes in a 1000 x 1000 space.
    virtual void save(SxPropertySet& set, const juce::String& key, const SxStrokePoint& imageSize, int mode) const;
    // Reads the values back for an image of imageSize: values saved with their
    // image size are fitted and centred into it (any mode but 1); values of the
    // 1000 x 1000 space are mapped with the mode. Updates the corners.
    virtual void load(const SxPropertySet& set, const juce::String& key, const SxStrokePoint& imageSize, int mode);

    bool isSelected = false;
};
